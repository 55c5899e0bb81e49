#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Renderer;

// Screen captures waiting for the next frame. The renderer serves them at the end of a frame:
// the running scene is drawn again into an offscreen target of the window size and saved.
class ScreenCapture {
public:
    using Done = std::function<void(bool ok, const std::string& path)>;

    static ScreenCapture& getInstance();

    void request(std::string fullPath, Done done);
    bool hasPending() const { return !pending_.empty(); }
    // Renders and writes every pending capture; their callbacks are posted to the main-thread
    // queue, so they run at the start of the next frame, outside rendering.
    void renderPending(Renderer& renderer);

private:
    struct Request {
        std::string path;
        Done done;
    };

    ScreenCapture() = default;

    std::vector<Request> pending_;
};

} // namespace engine
