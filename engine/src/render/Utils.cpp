#include "engine/Utils.h"

#include <utility>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "render/ScreenCapture.h"

namespace engine {

namespace utils {

void captureScreen(std::function<void(bool ok, const std::string& path)> done,
                   const std::string& filename) {
    std::string path = !filename.empty() && filename.front() == '/'
                           ? filename
                           : FileUtils::getInstance().getWritablePath() + filename;
    ScreenCapture::getInstance().request(std::move(path), std::move(done));
    // The capture happens when a frame is drawn, so make sure one is.
    Director::getInstance()->setNeedsRedraw();
}

} // namespace utils

} // namespace engine
