// Native methods of the JVM test's driver: they make the game's calls and probe the JNI host
// from inside the loaded library.
#include <string>
#include <vector>

#include <jni.h>

#include "JniHostBridge.h"
#include "Manager/HostCalls.h"
#include "Manager/NativeManager.h"
#include "engine/Director.h"
#include "engine/EventCustom.h"
#include "engine/EventDispatcher.h"

namespace {

// Names in order of arrival. The listeners added by listen append to it and heard empties it, so
// each read reports what came since the read before. No lock guards it, so dispatching an event
// and calling heard must not overlap.
std::vector<std::string> gHeard;

} // namespace

extern "C" {

// Returns how often the share callback had run by the time the calls were made. The callback
// refers to a local counter, so it may only run while this method is still on the stack.
JNIEXPORT jint JNICALL Java_net_talkmystery_test_BridgeDriver_runGameCalls(JNIEnv*, jclass)
{
    int completions = 0;
    auto done = [&completions] { ++completions; };
    NativeManager::showRectangle(568.5f, true);
    NativeManager::hideRectangle();
    NativeManager::shareTwitter("「消えた手紙🎉」のダメ男はだれ？\n#zanmo男", "", done);
    NativeManager::shareTwitter("人物紹介「ミカ」\n#zanmo男", "/tmp/writable/screenshot.png", done);
    NativeManager::openURL("https://example.org/review?app=talk&lang=ja");
    NativeManager::showAdstir();
    NativeManager::confirmMessage("ステージ選択に戻りますか？", "はい", "いいえ");
    NativeManager::sendScreen("ステージ12");
    NativeManager::sendEvent("ヒント", "ヒント見る", "最初の３回");
    NativeManager::showIntestitial();
    // Bytes that are not UTF-8 (a stray 0xFF, a cut-off sequence) must not abort the VM.
    NativeManager::sendScreen("bad\xff\xe3\x81" "end");
    // Both 𠮷 and 😀 lie above U+FFFF: four bytes each in UTF-8, a surrogate pair each in a Java
    // string.
    NativeManager::sendScreen("𠮷野家 😀");
    return completions;
}

// Checks do not stop at the first failure; their texts are gathered and returned, and an empty
// string means that all of them held.
JNIEXPORT jstring JNICALL Java_net_talkmystery_test_BridgeDriver_probeBridge(JNIEnv* env, jclass)
{
    engine::HostBridge* host = engine::HostBridge::current();
    std::string failures;
    // Each text states what should have been true. Two failures "a" and "b" come back as "a; b".
    auto expect = [&failures](bool ok, const std::string& what) {
        if (!ok) {
            failures += std::string(failures.empty() ? "" : "; ") + what;
        }
    };
    expect(host != nullptr, "no host installed at load");
    if (host != nullptr) {
        const std::string cls = HostCalls::kHostClass;
        // The Java class is the other side of the wire: every method the game calls must be
        // there under exactly the game's signature.
        for (const HostCalls::Method& method : HostCalls::all()) {
            expect(host->hasStaticMethod(cls, method.name, method.signature),
                   std::string(method.name) + method.signature + " found");
        }
        expect(!host->hasStaticMethod(cls, "showRectangle", "(FI)V"), "wrong signature not found");
        expect(!host->callStatic(cls, "showBanner", "()V", {}).has_value(), "missing method is a no-op");
        // The arguments fit the signature given, so only the method lookup can turn this call
        // down.
        expect(!host->callStatic(cls, "showRectangle", "(FI)V", {1.0f, 2}).has_value(),
               "wrong signature is a no-op");
        const HostCalls::Method& hide = HostCalls::get(HostCalls::Id::hideRectangle);
        expect(!host->callStatic("net/talkmystery/NoSuchActivity", hide.name, hide.signature, {}).has_value(),
               "missing class is a no-op");
        const HostCalls::Method& screen = HostCalls::get(HostCalls::Id::sendScreen);
        // Here the lookup succeeds, so the refusal has to come from comparing the argument with
        // the signature.
        expect(!host->callStatic(cls, screen.name, screen.signature, {42}).has_value(),
               "mistyped argument is refused");
        // A value here means that the call was made, even though the method returns void and
        // throws.
        expect(host->callStatic(cls, "explode", "()V", {}).has_value(), "throwing method was called");
        // With an exception pending, most JNI calls are not allowed, and the echo call below makes
        // some.
        expect(!env->ExceptionCheck(), "exception cleared");
        // The added angle brackets show that the text really passed through Java.
        auto echoed = host->callStatic(cls, "echo", "(Ljava/lang/String;)Ljava/lang/String;",
                                       {std::string("ヒント 🎉")});
        expect(echoed && *echoed == engine::HostValue(std::string("<ヒント 🎉>")), "string result round trip");
    }
    return JniHostBridge::newString(env, failures);
}

// Nothing here removes the listeners, so call this once, before the events to be heard.
JNIEXPORT void JNICALL Java_net_talkmystery_test_BridgeDriver_listen(JNIEnv*, jclass)
{
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    for (const char* name : {NativeManager::kEventAdstirSuccess, NativeManager::kEventAdstirFailed,
                             NativeManager::kEventConfirmPositive, NativeManager::kEventConfirmNegative}) {
        // Captures nothing, so the listener stays valid after this method has returned.
        events->addCustomEventListener(name, [](engine::EventCustom* e) { gHeard.push_back(e->getEventName()); });
    }
}

JNIEXPORT jstring JNICALL Java_net_talkmystery_test_BridgeDriver_heard(JNIEnv* env, jclass)
{
    std::string joined;
    for (const std::string& name : gHeard) {
        joined += (joined.empty() ? "" : ",") + name;
    }
    gHeard.clear();
    return JniHostBridge::newString(env, joined);
}

} // extern "C"
