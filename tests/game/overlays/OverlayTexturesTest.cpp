// The picture viewer and the profile card close themselves: their pictures leave the texture
// cache at the end of that frame, not at the next scene change, and load again when reopened.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Layer/ImageLayer.h"
#include "Layer/ProfileDetailLayer.h"
#include "OverlayTestSupport.h"
#include "engine/FileUtils.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/TextureCache.h"

namespace {

using engine::Vec2;
using overlaytest::OverlayFixture;

class OverlayTexturesTest : public OverlayFixture {
protected:
    static bool cached(const std::string& image)
    {
        const std::string path = engine::FileUtils::getInstance().fullPathForFilename(image);
        return engine::TextureCache::getInstance()->getTextureForKey(path) != nullptr;
    }
};

TEST_F(OverlayTexturesTest, AClosedOverlaysPicturesLeaveTheCacheAndLoadAgainWhenReopened)
{
    struct Overlay {
        const char* what;
        std::function<engine::Node*()> open;
        std::function<void()> close;
        // The pictures it shows (nothing else on the plain scene does).
        std::vector<std::string> pictures;
    };
    const Overlay overlays[] = {
        {"picture viewer", [] { return ImageLayer::create("ill_012.png"); },
         [this] { harness_->tap(Vec2{320, 1130}); }, {"image/illust/ill_012.png"}},
        {"profile card", [] { return ProfileDetailLayer::create(0, ""); },
         [this] { ASSERT_TRUE(harness_->tapNode("overlay/card/close_button")); },
         {"image/profile/detail/base.png", "image/profile/detail/bg_0.png", "image/icon/icon_0.png",
          "image/profile/detail/word_0.png", "image/profile/detail/btn_close.png",
          "image/profile/detail/btn_tw.png"}},
    };
    for (const Overlay& overlay : overlays) {
        SCOPED_TRACE(overlay.what);
        show(overlay.open());
        for (const std::string& picture : overlay.pictures) {
            ASSERT_TRUE(cached(picture)) << picture;
        }
        overlay.close();
        harness_->stepFrames(1);
        ASSERT_EQ(harness_->find("overlay"), nullptr) << "closed";
        for (const std::string& picture : overlay.pictures) {
            EXPECT_FALSE(cached(picture)) << picture;
        }

        // Over the same scene again: every picture is read from its file once more.
        const std::size_t loads = engine::TextureCache::getInstance()->getLoadCount();
        engine::Node* again = overlay.open();
        again->setPosition(320, 568);
        harness_->runningScene()->addChild(again, 0, "overlay");
        harness_->stepFrames(1);
        EXPECT_EQ(engine::TextureCache::getInstance()->getLoadCount(), loads + overlay.pictures.size());
        for (const std::string& picture : overlay.pictures) {
            EXPECT_TRUE(cached(picture)) << picture;
        }
    }
}

} // namespace
