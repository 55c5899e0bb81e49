#include "Manager/NativeManager.h"

#include <vector>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/HostBridge.h"
#include "engine/RenderView.h"

using engine::HostBridge;
using engine::HostValue;

namespace {

constexpr float kDesignHeight = 1136.0f;

// One call of a static host method; false when there is no host or it lacks the method.
bool callHost(const char* method, const char* signature, std::vector<HostValue> args = {})
{
    HostBridge* host = HostBridge::current();
    if (host == nullptr) {
        return false;
    }
    return host->callStatic(NativeManager::kHostClass, method, signature, args).has_value();
}

void dispatch(const char* eventName)
{
    if (!engine::Director::isAlive()) {
        return;
    }
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(eventName);
}

} // namespace

void NativeManager::showRectangle(float position, bool flag)
{
    callHost("showRectangle", "(FZ)V", {position, flag});
}

void NativeManager::hideRectangle()
{
    callHost("hideRectangle", "()V");
}

void NativeManager::shareTwitter(const std::string& text, const std::string& imagePath,
                                 const std::function<void()>& completion)
{
    // The callback is the caller's: it runs here, once the host has taken the request, and
    // never when the host could not be asked.
    if (callHost("shareTwitter", "(Ljava/lang/String;Ljava/lang/String;)V", {text, imagePath}) && completion) {
        completion();
    }
}

void NativeManager::openURL(const std::string& url)
{
    callHost("openURL", "(Ljava/lang/String;)V", {url});
}

void NativeManager::showAdstir()
{
    callHost("showAdstir", "()V");
}

void NativeManager::confirmMessage(const std::string& message, const std::string& positiveLabel,
                                   const std::string& negativeLabel)
{
    callHost("confirmMessage", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
             {message, positiveLabel, negativeLabel});
}

void NativeManager::sendScreen(const std::string& screenName)
{
    callHost("sendScreen", "(Ljava/lang/String;)V", {screenName});
}

void NativeManager::sendEvent(const std::string& category, const std::string& action,
                              const std::string& label)
{
    callHost("sendEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
             {category, action, label});
}

void NativeManager::showIntestitial()
{
    callHost("showInterstitial", "()V");
}

float NativeManager::bannerPosition(float designUnits)
{
    float frameHeight = kDesignHeight;
    if (engine::Director::isAlive()) {
        if (engine::RenderView* view = engine::Director::getInstance()->getRenderView()) {
            frameHeight = view->getFrameSize().height;
        }
    }
    return frameHeight / kDesignHeight * designUnits;
}

void NativeManager::adstirSuccess()
{
    dispatch(kEventAdstirSuccess);
}

void NativeManager::adstirFailed()
{
    dispatch(kEventAdstirFailed);
}

void NativeManager::confirmPositive()
{
    dispatch(kEventConfirmPositive);
}

void NativeManager::confirmNegative()
{
    dispatch(kEventConfirmNegative);
}

bool NativeManager::dispatchHostAnswer(const std::string& eventName)
{
    struct Entry {
        const char* event;
        void (*run)();
    };
    static const Entry entries[] = {
        {kEventAdstirSuccess, adstirSuccess},
        {kEventAdstirFailed, adstirFailed},
        {kEventConfirmPositive, confirmPositive},
        {kEventConfirmNegative, confirmNegative},
    };
    for (const Entry& entry : entries) {
        if (eventName == entry.event) {
            entry.run();
            return true;
        }
    }
    return false;
}
