/*
 * Carries calls both ways between the game and the host. Outbound methods pack their arguments and
 * go through callHost(), which takes the name and signature from the HostCalls table. Inbound
 * entry points go through dispatch(), which raises a custom event for whichever screen is
 * listening. Either direction quietly does nothing when the other side is absent.
 */
#include "Manager/NativeManager.h"

#include <vector>

#include "Manager/HostCalls.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/HostBridge.h"
#include "engine/RenderView.h"

using engine::HostBridge;
using engine::HostValue;

namespace {

constexpr float kDesignHeight = 1136.0f;

using Id = HostCalls::Id;

// One call of a static host method; false when there is no host or it lacks the method.
bool callHost(Id id, const std::vector<HostValue>& args = {})
{
    // Fetched anew for each call, so a bridge that appears or goes away between calls is noticed.
    HostBridge* host = HostBridge::current();
    if (host == nullptr) {
        return false;
    }
    const HostCalls::Method& method = HostCalls::get(id);
    // Only the presence of a result counts; its value is dropped. shareTwitter() is the one caller
    // that uses the answer.
    return host->callStatic(HostCalls::kHostClass, method.name, method.signature, args).has_value();
}

void dispatch(const char* eventName)
{
    // Checked before getInstance(), so a host answer that arrives with no director alive is
    // dropped.
    if (!engine::Director::isAlive()) {
        return;
    }
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(eventName);
}

} // namespace

void NativeManager::showRectangle(float position, bool flag)
{
    // The C++ type of each argument decides the kind it is sent as, so these must stay a float and
    // a bool, in this order, to match "(FZ)V".
    callHost(Id::showRectangle, {position, flag});
}

void NativeManager::hideRectangle()
{
    callHost(Id::hideRectangle);
}

void NativeManager::shareTwitter(const std::string& text, const std::string& imagePath,
                                 const std::function<void()>& completion)
{
    // The callback is the caller's: it runs here, once the host has taken the request, and
    // never when the host could not be asked.
    if (callHost(Id::shareTwitter, {text, imagePath}) && completion) {
        completion();
    }
}

void NativeManager::openURL(const std::string& url)
{
    callHost(Id::openURL, {url});
}

void NativeManager::showAdstir()
{
    callHost(Id::showAdstir);
}

void NativeManager::confirmMessage(const std::string& message, const std::string& positiveLabel,
                                   const std::string& negativeLabel)
{
    // All three are strings, so the signature cannot reveal a swapped order; message, positive
    // label, negative label is what the host receives.
    callHost(Id::confirmMessage, {message, positiveLabel, negativeLabel});
}

void NativeManager::sendScreen(const std::string& screenName)
{
    callHost(Id::sendScreen, {screenName});
}

void NativeManager::sendEvent(const std::string& category, const std::string& action,
                              const std::string& label)
{
    callHost(Id::sendEvent, {category, action, label});
}

void NativeManager::showIntestitial()
{
    callHost(Id::showInterstitial);
}

float NativeManager::bannerPosition(float designUnits)
{
    // Without a director or a view the ratio is 1 and the design units come back unchanged.
    float frameHeight = kDesignHeight;
    if (engine::Director::isAlive()) {
        if (engine::RenderView* view = engine::Director::getInstance()->getRenderView()) {
            frameHeight = view->getFrameSize().height;
        }
    }
    // Scales by height alone: on a frame 2272 pixels high the ratio is 2, so 50 design units
    // become 100 pixels.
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
    // Pairs each event name with its entry point, so an answer given by name takes the same path
    // as a direct call. A new entry point needs a row here to be reachable by name.
    static const Entry entries[] = {
        {kEventAdstirSuccess, adstirSuccess},
        {kEventAdstirFailed, adstirFailed},
        {kEventConfirmPositive, confirmPositive},
        {kEventConfirmNegative, confirmNegative},
    };
    for (const Entry& entry : entries) {
        if (eventName == entry.event) {
            entry.run();
            // True means the name was recognised; dispatch() may still have dropped the event if
            // no director was alive.
            return true;
        }
    }
    return false;
}
