// The library's side of the host activity: JNI_OnLoad gives the engine the game's identity and
// installs the JNI host, and the four native methods the activity declares turn the host's
// answers into the game's events.
#include <memory>

#include <jni.h>

#include "App/GameOptions.h"
#include "JniHostBridge.h"
#include "Manager/NativeManager.h"
#include "engine/AppIdentity.h"

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/)
{
    engine::AppIdentity::setCurrent(GameOptions::identity());
    engine::HostBridge::setCurrent(std::make_unique<JniHostBridge>(vm));
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* /*vm*/, void* /*reserved*/)
{
    engine::HostBridge::setCurrent(nullptr);
}

// The receiver is the class for static natives and the activity for instance ones; neither is
// used. Each dispatches its event at once, on the calling thread.
JNIEXPORT void JNICALL Java_net_talkmystery_TalkMysteryActivity_adstirSuccess(JNIEnv*, jobject)
{
    NativeManager::adstirSuccess();
}

JNIEXPORT void JNICALL Java_net_talkmystery_TalkMysteryActivity_adstirFailed(JNIEnv*, jobject)
{
    NativeManager::adstirFailed();
}

JNIEXPORT void JNICALL Java_net_talkmystery_TalkMysteryActivity_confirmPositive(JNIEnv*, jobject)
{
    NativeManager::confirmPositive();
}

JNIEXPORT void JNICALL Java_net_talkmystery_TalkMysteryActivity_confirmNegative(JNIEnv*, jobject)
{
    NativeManager::confirmNegative();
}

} // extern "C"
