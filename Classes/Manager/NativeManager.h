#pragma once

#include <functional>
#include <string>

// The game's only road to the host activity: banners, interstitials, rewarded video, sharing,
// the confirmation dialog, analytics and links. Each outbound call is one static method of the
// host class (HostCalls), found by name and JNI signature at the time of the call (nothing is
// cached); when the host lacks the method the call does nothing.
//
// The host answers through the four entry points at the bottom, which dispatch the named
// custom events synchronously on the engine's event dispatcher. Main thread only.
class NativeManager {
public:
    // Custom events raised by the entry points.
    static constexpr const char* kEventAdstirSuccess = "adstir_callback_sccess";
    static constexpr const char* kEventAdstirFailed = "adstir_callback_failed";
    static constexpr const char* kEventConfirmPositive = "confirm_positive";
    static constexpr const char* kEventConfirmNegative = "confirm_negative";

    // Rectangle banner at `position` frame pixels (see bannerPosition); the flag is always true.
    static void showRectangle(float position, bool flag);
    static void hideRectangle();
    // Shares `text` with the image file at `imagePath` ("" for text only). `completion` runs
    // once, right after the host method returns; it is skipped when the host lacks the method.
    static void shareTwitter(const std::string& text, const std::string& imagePath,
                             const std::function<void()>& completion);
    static void openURL(const std::string& url);
    // Starts a rewarded video; answered by kEventAdstirSuccess or kEventAdstirFailed.
    static void showAdstir();
    // Asks a yes/no question; answered by kEventConfirmPositive or kEventConfirmNegative.
    static void confirmMessage(const std::string& message, const std::string& positiveLabel,
                               const std::string& negativeLabel);
    static void sendScreen(const std::string& screenName);
    static void sendEvent(const std::string& category, const std::string& action,
                          const std::string& label);
    // Shows an interstitial (host method "showInterstitial").
    static void showIntestitial();

    // A distance in design units converted to frame pixels: frame height / 1136 × `designUnits`.
    // What the callers of showRectangle pass.
    static float bannerPosition(float designUnits);

    // Entry points the host calls (JNI "adstirSuccess", "adstirFailed", "confirmPositive",
    // "confirmNegative"): each dispatches its event now, on the calling thread.
    static void adstirSuccess();
    static void adstirFailed();
    static void confirmPositive();
    static void confirmNegative();
    // Runs the entry point of one of the four event names; false (nothing dispatched) for any
    // other name. For hosts and scripts that answer by event name.
    static bool dispatchHostAnswer(const std::string& eventName);

    NativeManager() = delete;
};
