/*
 * Answers the game's host calls on a computer: callStatic matches class, name and signature, then
 * passes the arguments to one private method per call. Overlays hang under a single root node that
 * attachRoot keeps in the director's notification tree, each under a fixed name by which it is
 * found and removed. Answers about videos and confirmations travel back through NativeManager.
 * Callbacks stored outside the host hold a weak pointer to self_ and must lock it before they
 * touch the host.
 */
#include "DesktopHost.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <system_error>

#include <SDL.h>
#include <curl/curl.h>
#include <picojson.h>

#include "HouseAdCardLayer.h"
#include "NoticeLayer.h"
#include "PicturesDirectory.h"
#include "Manager/HostCalls.h"
#include "Manager/NativeManager.h"
#include "RewardedVideoLayer.h"
#include "engine/Application.h"
#include "engine/DelayTime.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/RemoveSelf.h"
#include "engine/RenderView.h"
#include "engine/Sequence.h"

using engine::HostValue;

namespace {

// Height of the design space the overlays are placed in. It also stands in for the frame height
// when there is no view, which makes the scale in showRectangle 1.
constexpr float kDesignHeight = 1136.0f;

// The host method the game asks for, or null unless class, name and signature all match.
const HostCalls::Method* lookUp(const std::string& cls, const std::string& name, const std::string& signature)
{
    if (cls != HostCalls::kHostClass) {
        return nullptr;
    }
    const HostCalls::Method* method = HostCalls::find(name);
    // A known name with another signature counts as not found, so hasStaticMethod and callStatic
    // agree on which calls exist.
    return method != nullptr && signature == method->signature ? method : nullptr;
}

bool headless()
{
    return engine::Application::isHeadless();
}

// The string argument at index i, or an empty string when the index is past the end or the value
// holds another type. The fallback is static because a reference to it is returned and must
// outlive the call.
const std::string& str(const std::vector<HostValue>& args, std::size_t i)
{
    static const std::string none;
    const auto* s = i < args.size() ? std::get_if<std::string>(&args[i]) : nullptr;
    return s ? *s : none;
}

// "talk_mystery_2024-05-01_21-30-05.png" in local time; "..._2.png" and on for a second copy
// within the same second.
std::string datedPictureName(std::time_t when, int copy)
{
    std::tm local{};
    localtime_r(&when, &local);
    // A stamp such as 2024-05-01_21-30-05 takes 19 characters plus the terminator, so the buffer
    // has room to spare.
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
    std::string name = std::string("talk_mystery_") + stamp;
    if (copy > 1) {
        // Appended piece by piece: GCC 12's -Wrestrict misreads "_" + std::to_string() at -O3.
        name += '_';
        name += std::to_string(copy);
    }
    name += ".png";
    return name;
}

// Whether `name` is an executable file in one of the folders of `searchPath` (":"-separated).
bool onSearchPath(const std::string& name, const std::string& searchPath)
{
    namespace fs = std::filesystem;
    std::size_t begin = 0;
    // After the last folder begin lands one past the size, which ends the loop. For
    // "/bin:/usr/bin", 13 characters long, begin goes 0, 5, 14.
    while (begin <= searchPath.size()) {
        std::size_t end = searchPath.find(':', begin);
        if (end == std::string::npos) {
            end = searchPath.size();
        }
        const std::string folder = searchPath.substr(begin, end - begin);
        // An empty entry is skipped, not read as the current folder.
        if (!folder.empty()) {
            std::error_code error;
            // With an error_code a missing or unreadable folder does not throw; the search just
            // moves on to the next one. Links are followed, so a link to an executable file counts
            // as well.
            const fs::file_status status = fs::status(fs::path(folder) / name, error);
            const fs::perms runnable = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
            if (!error && fs::is_regular_file(status) && (status.permissions() & runnable) != fs::perms::none) {
                return true;
            }
        }
        begin = end + 1;
    }
    return false;
}

// Wall-clock seconds since the Unix epoch, with the fraction kept.
double unixSeconds()
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

} // namespace

// self_ points back at this host, and callbacks keep weak pointers to it. Locking one shows that
// the host still exists but does not prolong its life: what is shared is the pointer, not the
// host. That is enough as long as everything runs on the main thread.
DesktopHost::DesktopHost() : self_(std::make_shared<DesktopHost*>(this)) {}

DesktopHost::~DesktopHost()
{
    // Goes first, so a callback that fires during the rest of the teardown finds its weak pointer
    // expired and leaves the host alone.
    self_.reset();
    // Everything below is undone through the director, and asking for its instance makes no sense
    // once it is gone.
    if (!engine::Director::isAlive()) {
        return;
    }
    stopListening(videoListeners_);
    stopListening(confirmListeners_);
    if (root_) {
        engine::Director* director = engine::Director::getInstance();
        // attachRoot either made the root the notification node itself or hung it under an
        // existing one; each case has its own way back.
        if (director->getNotificationNode() == root_.get()) {
            director->setNotificationNode(nullptr);
        } else {
            root_->removeFromParentAndCleanup(true);
        }
    }
}

bool DesktopHost::hasStaticMethod(const std::string& cls, const std::string& name, const std::string& signature)
{
    return lookUp(cls, name, signature) != nullptr;
}

std::optional<HostValue> DesktopHost::callStatic(const std::string& cls, const std::string& name,
                                                 const std::string& signature, const std::vector<HostValue>& args)
{
    const HostCalls::Method* method = lookUp(cls, name, signature);
    if (method == nullptr) {
        engine::log("desktop host: no method %s%s", name.c_str(), signature.c_str());
        return std::nullopt;
    }
    switch (method->id) {
    case HostCalls::Id::showRectangle: {
        // A missing argument, or one that is not a float, counts as 0, which puts the banner on
        // the bottom edge of the visible area.
        const auto* position = args.empty() ? nullptr : std::get_if<float>(&args[0]);
        showRectangle(position ? *position : 0.0f);
        break;
    }
    case HostCalls::Id::hideRectangle: hideRectangle(); break;
    case HostCalls::Id::shareTwitter: shareTwitter(str(args, 0), str(args, 1)); break;
    case HostCalls::Id::openURL: openURL(str(args, 0)); break;
    case HostCalls::Id::showAdstir: showAdstir(); break;
    case HostCalls::Id::confirmMessage: confirmMessage(str(args, 0), str(args, 1), str(args, 2)); break;
    case HostCalls::Id::sendScreen: sendScreen(str(args, 0)); break;
    case HostCalls::Id::sendEvent: sendEvent(str(args, 0), str(args, 1), str(args, 2)); break;
    case HostCalls::Id::showInterstitial: showInterstitial(); break;
    }
    // A present but default value: the call was carried out and has nothing to return. nullopt
    // above means instead that there is no such method.
    return std::optional<HostValue>(std::in_place);
}

// Creates the root on first use and attaches it again whenever it hangs nowhere, so an overlay can
// be added to the result at any time. A root already in place is left as it is.
engine::Node* DesktopHost::attachRoot()
{
    engine::Director* director = engine::Director::getInstance();
    if (!root_) {
        root_ = engine::Node::create();
        root_->setName(kRootName);
    }
    // The director may have been purged since (tests): put the root back where it belongs.
    if (root_->getParent() == nullptr && director->getNotificationNode() != root_.get()) {
        // A notification node set by someone else is kept, and the root becomes its child. The
        // high z-order puts the overlays above its lower-ordered children.
        if (engine::Node* existing = director->getNotificationNode()) {
            existing->addChild(root_.get(), 1000, kRootName);
        } else {
            director->setNotificationNode(root_.get());
        }
    }
    return root_.get();
}

// Does nothing when there is no root or no overlay of that name, so callers need not check first.
void DesktopHost::removeOverlay(const char* name)
{
    if (!root_) {
        return;
    }
    if (engine::Node* overlay = root_->getChildByName(name)) {
        overlay->removeFromParentAndCleanup(true);
    }
}

void DesktopHost::showRectangle(float position)
{
    // The game passes a distance in frame pixels; the banner's bottom edge sits that far
    // above the bottom of the screen.
    float frameHeight = kDesignHeight;
    if (engine::RenderView* view = engine::Director::getInstance()->getRenderView()) {
        frameHeight = view->getFrameSize().height;
    }
    // On a frame 2272 pixels high, a position of 500 becomes 500 × 1136 / 2272 = 250 design units.
    // A height of 0 leaves the position unscaled, which avoids a division by zero.
    float designY = frameHeight > 0 ? position * kDesignHeight / frameHeight : position;

    // The card is 300 × 250 design units: every dialog leaves that much room above the
    // position it gives, where a phone's medium rectangle scaled to the design (533 × 444)
    // would cover the dialogs' own buttons.
    removeOverlay(kBannerName);
    auto* banner = HouseAdCardLayer::createBanner();
    engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // Centred across the visible area: with a width of 640, the 300-wide card starts 170 from the
    // left.
    banner->setPosition(
        engine::Vec2{origin.x + (visible.width - HouseAdCardLayer::kBannerWidth) / 2, origin.y + designY});
    // The z-orders stack the overlays: banner 10, interstitial 20, video 30, notice 40, with the
    // highest on top.
    attachRoot()->addChild(banner, 10, kBannerName);
}

void DesktopHost::hideRectangle()
{
    removeOverlay(kBannerName);
}

void DesktopHost::showInterstitial()
{
    removeOverlay(kInterstitialName);
    // The close callback is stored in the layer, not in the host, so it reaches the host through
    // the weak pointer only.
    std::weak_ptr<DesktopHost*> weak = self_;
    auto* ad = HouseAdCardLayer::createInterstitial([weak] {
        if (auto self = weak.lock()) {
            (*self)->removeOverlay(kInterstitialName);
        }
    });
    ad->setPosition(engine::Director::getInstance()->getVisibleOrigin());
    attachRoot()->addChild(ad, 20, kInterstitialName);
}

void DesktopHost::showAdstir()
{
    // One video at a time, as on the phone: a second request while one runs is ignored.
    if (root_ && root_->getChildByName(kVideoName) != nullptr) {
        return;
    }
    std::weak_ptr<DesktopHost*> weak = self_;
    auto finish = [weak](bool watched) {
        // Closing comes before answering. It removes the host's own listeners, so the answer sent
        // next is not taken for one from elsewhere, and it frees the overlay's name in case the
        // game asks for another video while it handles the answer.
        if (auto self = weak.lock()) {
            (*self)->closeVideo();
            watched ? NativeManager::adstirSuccess() : NativeManager::adstirFailed();
        }
    };
    auto* video = RewardedVideoLayer::create(videoSeconds_, [finish] { finish(true); }, [finish] { finish(false); });
    video->setPosition(engine::Director::getInstance()->getVisibleOrigin());
    attachRoot()->addChild(video, 30, kVideoName);
    // Answered by someone else (a script, a test): the overlay goes without a second answer.
    listenForAnswers(videoListeners_, NativeManager::kEventAdstirSuccess, NativeManager::kEventAdstirFailed, true);
}

// Reached both from the video's own ending and from a listener that heard an answer. Both steps
// accept that there is nothing left to undo.
void DesktopHost::closeVideo()
{
    stopListening(videoListeners_);
    removeOverlay(kVideoName);
}

void DesktopHost::confirmMessage(const std::string& message, const std::string& positive,
                                 const std::string& negative)
{
    if (!headless()) {
        // Return picks the positive button and Escape the negative one. The numbers 0 and 1 are
        // the ids that come back in `chosen`. The labels are only pointed to, which works because
        // the strings outlive the blocking call below.
        const SDL_MessageBoxButtonData buttons[] = {
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, negative.c_str()},
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, positive.c_str()},
        };
        engine::RenderView* view = engine::Director::getInstance()->getRenderView();
        SDL_MessageBoxData data{};
        data.flags = SDL_MESSAGEBOX_INFORMATION;
        data.window = view ? view->getWindow() : nullptr;
        data.title = "確認";
        data.message = message.c_str();
        data.numbuttons = 2;
        data.buttons = buttons;
        // Only id 1 counts as positive. Any other value, such as this initial -1, is answered as
        // negative.
        int chosen = -1;
        if (SDL_ShowMessageBox(&data, &chosen) != 0) {
            // No box can be shown: the player stays where they are.
            engine::log("desktop host: no message box (%s); answering \"%s\"", SDL_GetError(), negative.c_str());
            chosen = 0;
        }
        answerLater(chosen == 1 ? NativeManager::kEventConfirmPositive : NativeManager::kEventConfirmNegative);
        return;
    }
    engine::log("desktop host: confirm \"%s\" [%s / %s]", message.c_str(), positive.c_str(), negative.c_str());
    // Reached only when headless; with a box on screen the queue is not touched. Each confirmation
    // uses up one entry from the front, and it goes through answerLater too, so the game gets its
    // answer after this call has returned, just as with the box.
    if (!queuedAnswers_.empty()) {
        bool answer = queuedAnswers_.front();
        queuedAnswers_.pop_front();
        answerLater(answer ? NativeManager::kEventConfirmPositive : NativeManager::kEventConfirmNegative);
        return;
    }
    // Stays set until one of the two confirm events arrives and the listener clears it. A further
    // confirmation in the meantime replaces the listeners, so they do not pile up.
    confirmPending_ = true;
    listenForAnswers(confirmListeners_, NativeManager::kEventConfirmPositive, NativeManager::kEventConfirmNegative,
                     false);
}

void DesktopHost::answerLater(const char* eventName)
{
    std::weak_ptr<DesktopHost*> weak = self_;
    // The queued function runs after this call has returned, so it takes its own copy of the name
    // instead of the caller's pointer.
    std::string event = eventName;
    engine::MainThreadQueue::shared().post([weak, event] {
        // No member is used here. The lock only tells whether the host still exists; if it does
        // not, the answer is dropped.
        if (weak.lock()) {
            NativeManager::dispatchHostAnswer(event);
        }
    });
}

// Puts one listener on each of the two events and keeps both in `listeners`. Whichever event comes
// first ends the wait and removes the pair: for a video by closing the overlay, for a confirmation
// by clearing the pending flag.
void DesktopHost::listenForAnswers(std::vector<engine::RefPtr<engine::EventListenerCustom>>& listeners,
                                   const char* first, const char* second, bool video)
{
    stopListening(listeners);
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    std::weak_ptr<DesktopHost*> weak = self_;
    for (const char* name : {first, second}) {
        listeners.emplace_back(events->addCustomEventListener(name, [weak, video](engine::EventCustom*) {
            auto self = weak.lock();
            if (!self) {
                return;
            }
            if (video) {
                (*self)->closeVideo();
            } else {
                (*self)->confirmPending_ = false;
                (*self)->stopListening((*self)->confirmListeners_);
            }
        }));
    }
}

void DesktopHost::stopListening(std::vector<engine::RefPtr<engine::EventListenerCustom>>& listeners)
{
    // Moved out first: removing may run while one of these listeners is being called.
    std::vector<engine::RefPtr<engine::EventListenerCustom>> old;
    // After the swap the caller's list is empty, so a nested call finds nothing to remove, while
    // `old` keeps the listeners referenced until the loop is done.
    old.swap(listeners);
    // Without a director there is no dispatcher to unregister from; leaving the function just
    // releases the references.
    if (!engine::Director::isAlive()) {
        return;
    }
    for (auto& listener : old) {
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(listener.get());
    }
}

std::string DesktopHost::shareLink(const std::string& text)
{
    std::string link = "https://twitter.com/intent/tweet?text=";
    // Percent-encoding keeps characters with a meaning in a link from ending the text early: "a&b"
    // becomes "a%26b". The buffer belongs to curl and has to go back through curl_free. If
    // escaping fails, the link is returned without any text.
    if (char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()))) {
        link += escaped;
        curl_free(escaped);
    }
    return link;
}

void DesktopHost::shareTwitter(const std::string& text, const std::string& imagePath)
{
    if (imagePath.empty()) {
        engine::log("desktop host: share (text only)");
    } else {
        // A web link cannot carry a file: the player finds the picture in their pictures folder.
        keepSharedPicture(imagePath);
    }
    // The link is opened whether or not the picture could be kept.
    openLink(shareLink(text));
}

void DesktopHost::keepSharedPicture(const std::string& imagePath)
{
    namespace fs = std::filesystem;
    // Cleared up front, so that after any early return below it does not name the copy of an
    // earlier share.
    lastSavedPicture_.clear();
    std::string dir = picturesDirectory_;
    // A folder set through setPicturesDirectory wins, headless or not. The user's own folder is
    // looked up only when none is set and there is a screen.
    if (dir.empty()) {
        if (headless()) {
            engine::log("desktop host: share with image %s (headless: no copy kept)", imagePath.c_str());
            return;
        }
        dir = PicturesDirectory::find();
    }
    std::error_code error;
    if (dir.empty() || !fs::is_directory(dir, error)) {
        engine::log("desktop host: no pictures folder \"%s\" for %s", dir.c_str(), imagePath.c_str());
        showNotice("スクリーンショットを保存できませんでした\n保存先のフォルダがありません：" + dir);
        return;
    }
    if (!fs::is_regular_file(imagePath, error)) {
        engine::log("desktop host: no picture at %s to keep", imagePath.c_str());
        showNotice("スクリーンショットを保存できませんでした\n画像がまだできていません");
        return;
    }
    // Read once, so all the names tried below carry the same stamp and differ only in the copy
    // number.
    const std::time_t now = std::time(nullptr);
    fs::path target;
    // Tries the plain name first, then "_2" up to "_99", and stops at the first one not taken.
    for (int copy = 1; copy < 100; ++copy) {
        target = fs::path(dir) / datedPictureName(now, copy);
        if (!fs::exists(target, error)) {
            break;
        }
    }
    if (!fs::copy_file(imagePath, target, fs::copy_options::none, error)) {
        engine::log("desktop host: cannot copy %s to %s: %s", imagePath.c_str(), target.c_str(),
                    error.message().c_str());
        // Nothing half-written is left behind.
        std::error_code ignored;
        if (fs::exists(target, ignored) && fs::file_size(target, ignored) != fs::file_size(imagePath, ignored)) {
            fs::remove(target, ignored);
        }
        showNotice("スクリーンショットを保存できませんでした\n" + dir + " に書き込めません");
        return;
    }
    // Set only once the copy has succeeded, since lastSavedPicture() reports it as a kept file.
    lastSavedPicture_ = target.string();
    engine::log("desktop host: shared picture kept as %s", lastSavedPicture_.c_str());
    showNotice("スクリーンショットを保存しました\n" + lastSavedPicture_);
}

void DesktopHost::showNotice(const std::string& text)
{
    // A newer notice replaces the one on screen.
    removeOverlay(kNoticeName);
    attachRoot()->addChild(NoticeLayer::create(text), 40, kNoticeName);
}

void DesktopHost::openURL(const std::string& url)
{
    // Only web links reach the browser; anything else (file:, javascript:, a program) is refused.
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        engine::log("desktop host: not opening \"%s\" (not an http or https link)", url.c_str());
        return;
    }
    if (!openLink(url)) {
        // The player pressed something and must see why nothing happened.
        showNotice(std::string(kLinkFailedMessage) + "\n" + url);
    }
}

bool DesktopHost::openLink(const std::string& url)
{
    // Recorded before the attempt, so the list also holds links that then fail to open.
    openedLinks_.push_back(url);
    // A replacement browser is asked even when headless. It is called through a copy, so it may
    // call setBrowser without destroying the function that is running.
    if (browser_) {
        Browser open = browser_;
        return open(url);
    }
    if (headless()) {
        engine::log("desktop host: would open %s", url.c_str());
        return true;
    }
    return openInSystemBrowser(url);
}

bool DesktopHost::openInSystemBrowser(const std::string& url)
{
    // On Linux and the BSDs SDL hands the link to xdg-open without waiting for it, so it
    // reports success even where there is no xdg-open at all: look for it first.
    const std::string platform = SDL_GetPlatform();
    if (platform == "Linux" || platform == "FreeBSD" || platform == "NetBSD" || platform == "OpenBSD") {
        const char* searchPath = std::getenv("PATH");
        if (!onSearchPath("xdg-open", searchPath ? searchPath : "")) {
            engine::log("desktop host: cannot open %s: no xdg-open on the PATH", url.c_str());
            return false;
        }
    }
    // SDL returns 0 on success, which means the link was handed over, not that a page was seen to
    // open.
    if (SDL_OpenURL(url.c_str()) != 0) {
        engine::log("desktop host: cannot open %s: %s", url.c_str(), SDL_GetError());
        return false;
    }
    return true;
}

void DesktopHost::sendScreen(const std::string& name)
{
    // picojson keeps an object's members in a sorted map, so the keys are written as name, time,
    // type whatever the order of these assignments.
    picojson::object line;
    line["type"] = picojson::value("screen");
    line["name"] = picojson::value(name);
    line["time"] = picojson::value(unixSeconds());
    appendAnalytics(picojson::value(line).serialize());
}

void DesktopHost::sendEvent(const std::string& category, const std::string& action, const std::string& label)
{
    picojson::object line;
    line["type"] = picojson::value("event");
    line["category"] = picojson::value(category);
    line["action"] = picojson::value(action);
    line["label"] = picojson::value(label);
    line["time"] = picojson::value(unixSeconds());
    appendAnalytics(picojson::value(line).serialize());
}

void DesktopHost::appendAnalytics(const std::string& jsonLine)
{
    const std::string path = engine::FileUtils::getInstance().getWritablePath() + kAnalyticsFile;
    // Opened and closed again for each record: append mode keeps the earlier lines, and binary
    // mode keeps '\n' a single byte on every platform.
    std::ofstream out(path, std::ios::app | std::ios::binary);
    out << jsonLine << '\n';
    // A file that could not be opened shows up here as well, because writing to an unopened stream
    // fails. The loss is logged and the game goes on.
    if (!out) {
        engine::log("desktop host: cannot append to %s", path.c_str());
    }
}
