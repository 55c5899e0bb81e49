/*
 * Turns the configured house-ad list into one chosen ad, then writes that ad into a node tree and
 * lays a tap area over it. loadAd checks the placement and gets the list from a file or over HTTP,
 * serve picks an entry, and finish stores the outcome and runs the callback. renderAdViews needs a
 * stored ad, so it has to follow a successful load. The source, the link opener and the rotation
 * positions are shared by all clients, while the requests and the loaded ad belong to one. Answers
 * that arrive after a client's end are dropped through its alive_ token.
 */
#include "nend_module/NendNativeAdClient.h"

#include <cstdint>
#include <map>

#include "HouseAd.h"
#include "HouseAdSource.h"
#include "NendNativeAdTapArea.h"
#include "engine/HttpClient.h"
#include "engine/Label.h"
#include "engine/MainThreadQueue.h"
#include "engine/Node.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "nend_module/NendNativeAdBinder.h"
#include "nend_module/NendNativeAdLog.h"
#include "nend_module/NendNativeSprite.h"

namespace nend_module {

namespace {

std::string gSource;
NendNativeAdClient::LinkOpener gOpener;
// Where each list goes on next, so that placements sharing a list show different ads in turn.
std::map<std::string, int> gNextAd;

// Accepts exactly 40 characters from 0-9 and a-f. Upper-case hex digits are refused, so a key has
// to be given in lower case.
bool isHex40(const std::string& key)
{
    if (key.size() != 40) {
        return false;
    }
    for (char c : key) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

// Exactly six decimal digits: "012345" passes, while "12345" and "12345a" do not. The id stays a
// string, which keeps leading zeros.
bool isSpotId(const std::string& id)
{
    if (id.size() != 6) {
        return false;
    }
    for (char c : id) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// The first node named `name` in `root`'s subtree, breadth first; null when none.
engine::Node* findDescendant(engine::Node* root, const std::string& name)
{
    // A name left unset in the binder must not match a node that has no name either.
    if (name.empty()) {
        return nullptr;
    }
    // Each pass looks at the children of one level and collects them as the next level, so a
    // shallow match wins over a deeper one, and among siblings the earlier child wins. The root
    // itself is never compared.
    std::vector<engine::Node*> level{root};
    while (!level.empty()) {
        std::vector<engine::Node*> next;
        for (engine::Node* node : level) {
            for (engine::Node* child : node->getChildren()) {
                if (child->getName() == name) {
                    return child;
                }
                next.push_back(child);
            }
        }
        level = std::move(next);
    }
    return nullptr;
}

// An ad picture is small on screen and comes from the network: a tighter size and a byte cap.
constexpr engine::PictureLimits kAdPictureLimits{2048, std::int64_t{1024} * 1024, std::size_t{2} << 20};

engine::Texture* decodeImage(const std::string& bytes, const std::string& url)
{
    return engine::TextureCache::decodePicture(bytes, kAdPictureLimits, url);
}

} // namespace

NendNativeAdClient::NendNativeAdClient(std::string apiKey, std::string spotId,
                                       int advertisingExplicitly)
    : apiKey_(std::move(apiKey)), spotId_(std::move(spotId)),
      advertisingExplicitly_(advertisingExplicitly)
{
}

NendNativeAdClient::~NendNativeAdClient()
{
    // The HTTP client would drop the answers anyway (the weak handle is gone); cancelling
    // spares the worker the rest of the transfer.
    if (!requests_.empty()) {
        engine::HttpClient& http = engine::HttpClient::getInstance();
        for (RequestId id : requests_) {
            http.cancel(id);
        }
    }
}

void NendNativeAdClient::setAdSource(std::string source) { gSource = std::move(source); }

const std::string& NendNativeAdClient::getAdSource() { return gSource; }

void NendNativeAdClient::setLinkOpener(LinkOpener opener) { gOpener = std::move(opener); }

void NendNativeAdClient::openLink(const std::string& link)
{
    // The link is checked here as well as in the list parser, because this static method can be
    // called with a string that never went through a list.
    if (!HouseAdSource::isWebLink(link)) {
        NendNativeAdLog::log(NendNativeAdLog::kError, "refused to open a link that is not http(s)");
        return;
    }
    NendNativeAdLog::log(NendNativeAdLog::kInfo, "click %s", link.c_str());
    if (gOpener) {
        // The opener may call setLinkOpener while it runs. Calling a copy keeps the running
        // function alive when gOpener is replaced.
        LinkOpener opener = gOpener;
        opener(link);
    } else {
        NendNativeAdLog::log(NendNativeAdLog::kError, "no link opener installed");
    }
}

std::string NendNativeAdClient::getShortText() const
{
    return current_ ? current_->shortText : std::string();
}

std::string NendNativeAdClient::getLink() const { return current_ ? current_->link : std::string(); }

// Posts a task that runs only if the client still exists by then. Tasks capture a plain this
// pointer, so the token test must come before the task touches any member. The lock is not held
// during the task, which leaves a callback free to destroy the client.
void NendNativeAdClient::later(std::function<void()> task)
{
    std::weak_ptr<Token> alive = alive_;
    engine::MainThreadQueue::shared().post([alive, task = std::move(task)] {
        if (alive.lock()) {
            task();
        }
    });
}

// Every path for a live client ends in one call of finish, including the refusals, which go
// through later so that the caller gets its answer after loadAd has returned.
void NendNativeAdClient::loadAd(LoadCallback callback)
{
    // loadCount_ counts refused attempts too. pendingLoads_ is taken back in finish, so a new
    // early exit that skipped finish would leave it too high for good.
    ++loadCount_;
    ++pendingLoads_;
    if (!isHex40(apiKey_) || !isSpotId(spotId_)) {
        later([this, callback] {
            finish(kInvalidPlacement, "invalid api key or spot id", std::nullopt, callback);
        });
        return;
    }
    // A copy fixes the source for this load: a setAdSource call made before the answer arrives
    // affects later loads, not this one. The same string also serves as the key of the rotation.
    const std::string source = gSource;
    if (source.empty()) {
        later([this, callback] {
            finish(kSourceMissing, "no ad source configured", std::nullopt, callback);
        });
        return;
    }
    if (HouseAdSource::isRemote(source)) {
        fetchRemoteList(source, std::move(callback));
        return;
    }
    // The list is read when the answer is due, never inside loadAd.
    later([this, source, callback] {
        HouseAdSource::Result list = HouseAdSource::readFile(source);
        if (list.code != kSuccess) {
            finish(list.code, list.message, std::nullopt, callback);
            return;
        }
        serve(list.ads, source, callback);
    });
}

void NendNativeAdClient::fetchRemoteList(const std::string& url, LoadCallback callback)
{
    std::weak_ptr<Token> alive = alive_;
    // The callback needs the request's id, but get returns it only after the callback has been
    // built. The shared cell is filled by the assignment and read when the answer comes.
    auto id = std::make_shared<RequestId>(0);
    *id = engine::HttpClient::getInstance().get(
        url, [this, alive, id, url, callback](const engine::HttpResponse& response) {
            // This test has to stay first, since untrack and finish use members of a client that
            // may be gone.
            if (!alive.lock()) {
                return;
            }
            untrack(*id);
            if (!response.succeeded) {
                // An HTTP status outside 200-299 is passed on as the result code, so a missing
                // page reports 404. A status of 0, or a 2xx answer that still did not succeed,
                // becomes kNetworkFailure.
                const int code = response.status > 0 && (response.status < 200 || response.status >= 300)
                                     ? static_cast<int>(response.status)
                                     : kNetworkFailure;
                finish(code, "ad list request failed: " + response.error, std::nullopt, callback);
                return;
            }
            HouseAdSource::Result list = HouseAdSource::parse(response.body);
            if (list.code != kSuccess) {
                finish(list.code, list.message, std::nullopt, callback);
                return;
            }
            serve(list.ads, url, callback);
        });
    track(*id);
}

// Picks the next ad of the list in turn and applies the client's choice of mark. The list must not
// be empty, because its size is used as a divisor; both callers come here only after kSuccess.
void NendNativeAdClient::serve(const std::vector<HouseAd>& ads, const std::string& source,
                               LoadCallback callback)
{
    auto next = gNextAd.find(source);
    // The first use of a source starts at a random entry. With three ads and a start of 2, the
    // loads show ads[2], ads[0], ads[1] and so on.
    if (next == gNextAd.end()) {
        next = gNextAd.emplace(source, engine::randomInt(0, static_cast<int>(ads.size()) - 1)).first;
    }
    // The list may have become shorter since the position was stored, hence the modulo on reading:
    // a stored 4 with three ads left picks ads[1] and stores 2.
    const HouseAd& chosen = ads[static_cast<std::size_t>(next->second) % ads.size()];
    next->second = static_cast<int>((static_cast<std::size_t>(next->second) + 1) % ads.size());

    LoadedAd ad{chosen.prText, chosen.shortText, chosen.image, chosen.link, nullptr};
    // Any other setting keeps the mark from the list, which the parser has already made non-empty.
    if (advertisingExplicitly_ == kMarkPR) {
        ad.prText = "PR";
    } else if (advertisingExplicitly_ == kMarkKoukoku) {
        ad.prText = "広告";
    }
    // A resource path or an empty image needs no download, so the ad counts as loaded at once. A
    // resource picture is looked up when the ad is rendered.
    if (!HouseAdSource::isWebLink(ad.image)) {
        finish(kSuccess, "", std::move(ad), callback);
        return;
    }
    // A remote picture is fetched before the ad counts as loaded; without it the ad still
    // shows its texts.
    std::weak_ptr<Token> alive = alive_;
    auto id = std::make_shared<RequestId>(0);
    const std::string imageUrl = ad.image;
    *id = engine::HttpClient::getInstance().get(
        imageUrl, [this, alive, id, ad, callback](const engine::HttpResponse& response) mutable {
            if (!alive.lock()) {
                return;
            }
            untrack(*id);
            if (response.succeeded) {
                ad.texture = decodeImage(response.body, ad.image);
            }
            // Covers a failed download as well as bytes that gave no texture. Both are logged, and
            // the load still ends in kSuccess.
            if (!ad.texture) {
                NendNativeAdLog::log(NendNativeAdLog::kError, "ad image unavailable: %s",
                                     ad.image.c_str());
            }
            finish(kSuccess, "", std::move(ad), callback);
        });
    track(*id);
}

// Settles one load. A failure leaves current_ as it was, so an ad from an earlier load can still
// be rendered. The count and current_ are updated before the callback, which may therefore render
// the new ad or start another load right away.
void NendNativeAdClient::finish(int code, const std::string& message, std::optional<LoadedAd> ad,
                                const LoadCallback& callback)
{
    --pendingLoads_;
    if (code == kSuccess && ad) {
        current_ = std::move(ad);
        NendNativeAdLog::log(NendNativeAdLog::kInfo, "loaded \"%s\"", current_->shortText.c_str());
    } else {
        NendNativeAdLog::log(NendNativeAdLog::kError, "load failed (%d): %s", code, message.c_str());
    }
    // The callback may end this client (a row removed from inside it): run a copy, touch
    // nothing after.
    LoadCallback run = callback;
    if (run) {
        run(code, message);
    }
}

// Fills whichever of the named nodes exist; a missing node, or one of an unsuitable type, is
// passed over without an error. Calling it again on the same container replaces the texts, the
// picture and the link.
void NendNativeAdClient::renderAdViews(engine::Node* container, NendNativeAdBinder* binder)
{
    if (!container || !binder) {
        return;
    }
    if (!current_) {
        NendNativeAdLog::log(NendNativeAdLog::kError, "renderAdViews before an ad has loaded");
        return;
    }
    if (auto* label = dynamic_cast<engine::Label*>(findDescendant(container, binder->getPrText_Name()))) {
        label->setString(current_->prText);
    }
    if (auto* label =
            dynamic_cast<engine::Label*>(findDescendant(container, binder->getShortTitle_Name()))) {
        label->setString(current_->shortText);
    }
    if (engine::Node* target = findDescendant(container, binder->getAdImage_Name())) {
        // A picture decoded during the load comes first; otherwise the image string goes to the
        // texture cache.
        engine::Texture* texture = current_->texture.get();
        if (!texture && !current_->image.empty()) {
            texture = engine::TextureCache::getInstance()->addImage(current_->image);
        }
        // NendNativeSprite has to be tested before engine::Sprite, its base class, or it would
        // take the plain branch. The two differ without a texture: fill empties the kit's sprite,
        // while a plain sprite keeps the picture it had.
        if (auto* sprite = dynamic_cast<NendNativeSprite*>(target)) {
            sprite->fill(texture);
        } else if (auto* plain = dynamic_cast<engine::Sprite*>(target); plain && texture) {
            // The size is saved and put back so that the layout's size holds, whatever size the
            // new texture brings.
            const engine::Size size = plain->getContentSize();
            plain->setTexture(texture);
            plain->setContentSize(size);
        }
    }
    // An area from an earlier render is found by its name and reused, so repeated renders do not
    // stack several areas that would each open the link on one tap.
    auto* area = dynamic_cast<NendNativeAdTapArea*>(container->getChildByName(NendNativeAdTapArea::kName));
    if (!area) {
        area = NendNativeAdTapArea::create();
        area->setAnchorPoint({0, 0});
        area->setPosition(0, 0);
        container->addChild(area);
    }
    // The size is copied at this moment. If the container is resized later, the tappable region
    // follows at the next render.
    area->setContentSize(container->getContentSize());
    area->setLink(current_->link);
    NendNativeAdLog::log(NendNativeAdLog::kInfo, "impression \"%s\"", current_->shortText.c_str());
}

} // namespace nend_module
