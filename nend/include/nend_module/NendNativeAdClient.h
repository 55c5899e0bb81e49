#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/RefPtr.h"
#include "engine/Texture.h"

namespace engine {
class Node;
}

namespace nend_module {

class NendNativeAdBinder;
struct HouseAd;

// One placement's ad client. It serves house ads from the list named by setAdSource (a
// resource file, or an http(s) address read through the engine's HTTP client), in turn.
//
// loadAd always answers later, on the main thread, exactly once per load: kSuccess with an ad
// ready for renderAdViews, or another code with a message. Destroying the client drops every
// load still in flight: its callback never runs. Main thread only.
class NendNativeAdClient {
public:
    using LoadCallback = std::function<void(int resultCode, const std::string& message)>;
    using LinkOpener = std::function<void(const std::string& link)>;

    static constexpr int kSuccess = 200;
    static constexpr int kNoAd = 204;             // the list holds no ad that can be shown
    static constexpr int kInvalidPlacement = 400; // the API key or the spot id is malformed
    static constexpr int kSourceMissing = 404;    // no list configured, or none at the path
    static constexpr int kSourceMalformed = 500;  // the list is not what the kit reads
    static constexpr int kNetworkFailure = 503;   // a remote list without an HTTP answer

    // Advertising-explicit styles: the list's own mark, or one of the kit's.
    static constexpr int kMarkFromList = 0;
    static constexpr int kMarkPR = 1;
    static constexpr int kMarkKoukoku = 2;

    // `apiKey` is 40 lowercase hexadecimal digits, `spotId` six decimal digits; loads of a
    // client with anything else fail with kInvalidPlacement.
    NendNativeAdClient(std::string apiKey, std::string spotId, int advertisingExplicitly);
    ~NendNativeAdClient();
    NendNativeAdClient(const NendNativeAdClient&) = delete;
    NendNativeAdClient& operator=(const NendNativeAdClient&) = delete;

    void loadAd(LoadCallback callback);
    // Fills the children of `container` named by `binder` with the ad of the load being
    // answered (or, outside a callback, of the last successful load), and lays a tap area
    // over the container that opens the ad's link. Does nothing before an ad has loaded.
    void renderAdViews(engine::Node* container, NendNativeAdBinder* binder);

    const std::string& getApiKey() const { return apiKey_; }
    const std::string& getSpotId() const { return spotId_; }
    // Loads asked for and not yet answered.
    int getPendingLoadCount() const { return pendingLoads_; }
    // Every loadAd call this client has taken.
    int getLoadCount() const { return loadCount_; }
    bool hasAd() const { return current_.has_value(); }
    // The texts of the ad renderAdViews would draw ("" before any ad).
    std::string getShortText() const;
    std::string getLink() const;

    // Process-wide configuration, set by the game before it creates clients.
    static void setAdSource(std::string source);
    static const std::string& getAdSource();
    // What a tap on a rendered ad calls with the ad's link; without one the tap is only logged.
    static void setLinkOpener(LinkOpener opener);
    static void openLink(const std::string& link);

private:
    struct LoadedAd {
        std::string prText;
        std::string shortText;
        std::string image;
        std::string link;
        engine::RefPtr<engine::Texture> texture; // a remote image, decoded
    };
    struct Token {};
    using RequestId = std::uint64_t;

    // Runs `task` at the next drain of the main-thread queue, unless this client is gone.
    void later(std::function<void()> task);
    void fetchRemoteList(const std::string& url, LoadCallback callback);
    // Picks the next ad of `ads` and, for a remote image, fetches it before answering.
    void serve(const std::vector<HouseAd>& ads, const std::string& source, LoadCallback callback);
    void finish(int code, const std::string& message, std::optional<LoadedAd> ad,
                const LoadCallback& callback);
    void track(RequestId id) { requests_.insert(id); }
    void untrack(RequestId id) { requests_.erase(id); }

    std::string apiKey_;
    std::string spotId_;
    int advertisingExplicitly_ = kMarkFromList;
    std::optional<LoadedAd> current_;
    int pendingLoads_ = 0;
    int loadCount_ = 0;
    std::set<RequestId> requests_;
    // Callbacks queued for later hold a weak handle to this; it dies with the client.
    std::shared_ptr<Token> alive_ = std::make_shared<Token>();
};

} // namespace nend_module
