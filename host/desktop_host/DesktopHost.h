#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "NoticeLayer.h"
#include "engine/EventListenerCustom.h"
#include "engine/HostBridge.h"
#include "engine/Node.h"
#include "engine/RefPtr.h"

// The host for a player at a computer, behind the same interface as the phone's.
//
// - Banner and interstitial: cards of our house ads (the native-ad kit's list, as in the chat)
//   drawn above the game (the director's notification node); the interstitial closes with its
//   ×, the banner goes when the game hides it. A tap on an ad opens its link through openURL.
// - Rewarded video: a house ad with a countdown; watched to the end it answers
//   "adstir_callback_sccess", closed early "adstir_callback_failed", once either way.
// - Confirmation: an SDL message box with the two labels, answered at the next frame. Headless
//   there is no box: the answer is one queued beforehand (queueConfirmAnswer), else it stays
//   pending until a script or test answers through NativeManager.
// - Share: a web share-intent link with the text, opened in the browser; openURL opens http
//   and https links in the browser. Never through a shell, and headless nothing is opened: the
//   links are logged and kept. A share with an image keeps a copy of it, named with the date
//   and time, in the user's pictures folder, and a notice on screen says where it went or
//   that it could not be saved. Headless, a copy is kept only in a folder set for it.
// - Analytics: one JSON object per line in analytics.jsonl in the writable directory.
// - A link given to openURL that no browser opens: a notice on screen, with the address, for
//   a few seconds.
//
// Main thread only.
class DesktopHost : public engine::HostBridge {
public:
    static constexpr const char* kAnalyticsFile = "analytics.jsonl";
    // Names of the overlays under the notification node's "desktop_host" child.
    static constexpr const char* kRootName = "desktop_host";
    static constexpr const char* kBannerName = "ad_banner";
    static constexpr const char* kInterstitialName = "ad_interstitial";
    static constexpr const char* kVideoName = "ad_video";
    // The notice of a link that could not be opened or of a shared picture kept.
    static constexpr const char* kNoticeName = "notice";
    static constexpr float kNoticeSeconds = NoticeLayer::kSeconds;
    static constexpr const char* kLinkFailedMessage = "ブラウザを開けませんでした";

    // Opens a web link; false when it could not.
    using Browser = std::function<bool(const std::string& url)>;

    DesktopHost();
    ~DesktopHost() override;

    bool hasStaticMethod(const std::string& cls, const std::string& name,
                         const std::string& signature) override;
    std::optional<engine::HostValue> callStatic(const std::string& cls, const std::string& name,
                                                const std::string& signature,
                                                const std::vector<engine::HostValue>& args) override;

    // How long the rewarded video runs (5 s unless changed).
    void setVideoSeconds(float seconds) { videoSeconds_ = seconds; }
    // Headless: the answer to the next confirmation that has none yet, oldest first.
    void queueConfirmAnswer(bool positive) { queuedAnswers_.push_back(positive); }
    bool isConfirmPending() const { return confirmPending_; }

    // Where shared pictures are kept, in place of the user's pictures folder (players and tests).
    void setPicturesDirectory(std::string dir) { picturesDirectory_ = std::move(dir); }
    // The copy the last share kept ("" when it kept none).
    const std::string& lastSavedPicture() const { return lastSavedPicture_; }
    // Replaces the system browser (tests); null puts it back.
    void setBrowser(Browser browser) { browser_ = std::move(browser); }
    // Links handed to the browser (or, headless, that would have been), oldest first.
    const std::vector<std::string>& openedLinks() const { return openedLinks_; }
    // The node holding the overlays (null before the first one).
    engine::Node* overlayRoot() const { return root_.get(); }

    // A web share-intent link carrying `text`.
    static std::string shareLink(const std::string& text);
    // Hands `url` to the system's browser; false when that cannot be done.
    static bool openInSystemBrowser(const std::string& url);

private:
    void showRectangle(float position);
    void hideRectangle();
    void shareTwitter(const std::string& text, const std::string& imagePath);
    void openURL(const std::string& url);
    void showAdstir();
    void confirmMessage(const std::string& message, const std::string& positive, const std::string& negative);
    void sendScreen(const std::string& name);
    void sendEvent(const std::string& category, const std::string& action, const std::string& label);
    void showInterstitial();

    engine::Node* attachRoot();
    void removeOverlay(const char* name);
    void closeVideo();
    // False when the browser could not be opened.
    bool openLink(const std::string& url);
    // Copies a shared picture into the pictures folder and says on screen how that went.
    void keepSharedPicture(const std::string& imagePath);
    void showNotice(const std::string& text);
    void appendAnalytics(const std::string& jsonLine);
    // Delivers a host answer at the start of the next frame, unless this host is gone by then.
    void answerLater(const char* eventName);
    void listenForAnswers(std::vector<engine::RefPtr<engine::EventListenerCustom>>& listeners,
                          const char* first, const char* second, bool video);
    void stopListening(std::vector<engine::RefPtr<engine::EventListenerCustom>>& listeners);

    engine::RefPtr<engine::Node> root_;
    std::vector<engine::RefPtr<engine::EventListenerCustom>> videoListeners_;
    std::vector<engine::RefPtr<engine::EventListenerCustom>> confirmListeners_;
    std::deque<bool> queuedAnswers_;
    bool confirmPending_ = false;
    float videoSeconds_ = 5.0f;
    std::vector<std::string> openedLinks_;
    std::string picturesDirectory_;
    std::string lastSavedPicture_;
    Browser browser_;
    // Expires with the host; work queued for later checks it first.
    std::shared_ptr<DesktopHost*> self_;
};
