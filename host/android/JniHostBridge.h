#pragma once

#include <jni.h>

#include "engine/HostBridge.h"

// The phone's host: static methods of a Java class, called through JNI. Every call looks the
// class and the method up afresh, converts the arguments as the signature says (strings as
// UTF-16 Java strings), calls, and releases every reference it made. A missing class or method,
// or an exception thrown by the host, is logged and cleared; the game goes on.
//
// Supported argument and result types, as HostCalls::parseSignature reads them: Z (bool),
// I (int), F (float), Ljava/lang/String; (std::string), and V as the result.
class JniHostBridge : public engine::HostBridge {
public:
    // `vm` is the process's Java VM (not owned).
    explicit JniHostBridge(JavaVM* vm);

    bool hasStaticMethod(const std::string& cls, const std::string& name,
                         const std::string& signature) override;
    std::optional<engine::HostValue> callStatic(const std::string& cls, const std::string& name,
                                                const std::string& signature,
                                                const std::vector<engine::HostValue>& args) override;

    // The calling thread's environment, attaching the thread to the VM if needed; null when
    // the VM refuses.
    JNIEnv* environment() const;

    // A Java string made from UTF-8 text (invalid bytes become U+FFFD); a local reference.
    static jstring newString(JNIEnv* env, const std::string& text);
    // The UTF-8 text of a Java string ("" for null).
    static std::string toString(JNIEnv* env, jstring text);

private:
    JavaVM* vm_;
};
