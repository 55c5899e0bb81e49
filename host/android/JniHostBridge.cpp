/*
 * Calls static Java methods by class, name and JNI signature, converting arguments and results
 * between HostValue and JNI types. callStatic() checks the arguments against the signature before
 * touching the VM, then gets the thread's environment, opens a local frame, resolves the method
 * and calls it; hasStaticMethod() does only the lookup. An empty optional means the method was not
 * called, while a method that ran yields a value even if it threw. Java exceptions are cleared
 * before either returns, since most JNI calls are not allowed while one is pending.
 */
#include "JniHostBridge.h"

#include "Manager/HostCalls.h"
#include "Utf16.h"
#include "engine/Log.h"

namespace {

// Logs and clears a pending Java exception; true if there was one.
bool clearException(JNIEnv* env, const std::string& what)
{
    if (!env->ExceptionCheck()) {
        return false;
    }
    jthrowable thrown = env->ExceptionOccurred();
    // Must come before the lookups below, which may not run with an exception pending; `thrown`
    // keeps the object reachable for its toString().
    env->ExceptionClear();
    std::string description;
    if (thrown != nullptr) {
        jclass throwable = env->FindClass("java/lang/Throwable");
        jmethodID toStringId = throwable ? env->GetMethodID(throwable, "toString", "()Ljava/lang/String;") : nullptr;
        if (toStringId != nullptr) {
            auto text = static_cast<jstring>(env->CallObjectMethod(thrown, toStringId));
            if (!env->ExceptionCheck()) {
                description = JniHostBridge::toString(env, text);
            }
        }
        // Describing the exception can itself throw, in the lookups or in toString(). That second
        // exception is dropped and the log falls back to "exception".
        env->ExceptionClear();
    }
    engine::log("host %s: %s", what.c_str(), description.empty() ? "exception" : description.c_str());
    return true;
}

// Local references made during one call, released together when it ends.
class LocalFrame {
public:
    // A natively attached thread does not return to Java after each call, so its local references
    // would pile up without a frame. 16 is the capacity asked for. A failed push leaves an
    // exception pending, which the caller has to clear.
    explicit LocalFrame(JNIEnv* env) : env_(env), pushed_(env->PushLocalFrame(16) == JNI_OK) {}
    ~LocalFrame()
    {
        if (pushed_) {
            // Null means no reference is carried out of the frame, so results must be copied into
            // C++ values before it closes.
            env_->PopLocalFrame(nullptr);
        }
    }
    bool ok() const { return pushed_; }

private:
    JNIEnv* env_;
    bool pushed_;
};

} // namespace

JniHostBridge::JniHostBridge(JavaVM* vm) : vm_(vm) {}

JNIEnv* JniHostBridge::environment() const
{
    JNIEnv* env = nullptr;
    // Asked on each call because a JNIEnv belongs to one thread and must not be cached in the
    // bridge.
    jint state = vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (state == JNI_EDETACHED) {
        // The engine's thread stays attached for the life of the process.
        if (vm_->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
            engine::log("host: cannot attach the thread to the Java VM");
            return nullptr;
        }
    } else if (state != JNI_OK) {
        engine::log("host: no Java environment (%d)", static_cast<int>(state));
        return nullptr;
    }
    return env;
}

jstring JniHostBridge::newString(JNIEnv* env, const std::string& text)
{
    // Goes through UTF-16 because NewStringUTF expects modified UTF-8, which differs for
    // characters beyond U+FFFF: U+1F600 is four bytes in UTF-8 but two units here. The length is
    // passed explicitly, so no terminator is needed. Null comes back with an exception pending,
    // left to the caller.
    std::u16string units = utf16::fromUtf8(text);
    return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

std::string JniHostBridge::toString(JNIEnv* env, jstring text)
{
    // A Java null and an empty Java string both become "", so callers cannot tell them apart.
    if (text == nullptr) {
        return {};
    }
    // Counts UTF-16 units, not characters, which is the size the buffer needs. GetStringRegion
    // copies into it, so there is nothing to release afterwards.
    jsize length = env->GetStringLength(text);
    std::u16string units(static_cast<std::size_t>(length), u'\0');
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
    return utf16::toUtf8(units);
}

bool JniHostBridge::hasStaticMethod(const std::string& cls, const std::string& name,
                                    const std::string& signature)
{
    JNIEnv* env = environment();
    if (env == nullptr) {
        return false;
    }
    LocalFrame frame(env);
    if (!frame.ok()) {
        clearException(env, "local frame");
        return false;
    }
    jclass hostClass = env->FindClass(cls.c_str());
    if (hostClass == nullptr) {
        // A missing class or method is an ordinary answer here, so its exception is cleared
        // without a log line.
        env->ExceptionClear();
        return false;
    }
    jmethodID method = env->GetStaticMethodID(hostClass, name.c_str(), signature.c_str());
    if (method == nullptr) {
        env->ExceptionClear();
        return false;
    }
    return true;
}

std::optional<engine::HostValue> JniHostBridge::callStatic(const std::string& cls, const std::string& name,
                                                           const std::string& signature,
                                                           const std::vector<engine::HostValue>& args)
{
    const std::string what = cls + "." + name + signature;
    const std::optional<HostCalls::Signature> parsed = HostCalls::parseSignature(signature);
    if (!parsed) {
        engine::log("host %s: signature not supported", what.c_str());
        return std::nullopt;
    }
    const std::vector<HostKind>& params = parsed->params;
    if (params.size() != args.size()) {
        engine::log("host %s: %zu arguments given", what.c_str(), args.size());
        return std::nullopt;
    }
    for (std::size_t i = 0; i < params.size(); ++i) {
        // JNI does not check argument types, and the std::get calls below rely on this match. With
        // parameters Int and Float and arguments int and string, i = 1 fails and the log names
        // argument 2.
        if (HostCalls::kindOf(args[i]) != params[i]) {
            engine::log("host %s: argument %zu does not match the signature", what.c_str(), i + 1);
            return std::nullopt;
        }
    }

    JNIEnv* env = environment();
    if (env == nullptr) {
        return std::nullopt;
    }
    LocalFrame frame(env);
    if (!frame.ok()) {
        clearException(env, what);
        return std::nullopt;
    }
    jclass hostClass = env->FindClass(cls.c_str());
    if (hostClass == nullptr) {
        clearException(env, what);
        return std::nullopt;
    }
    jmethodID method = env->GetStaticMethodID(hostClass, name.c_str(), signature.c_str());
    if (method == nullptr) {
        clearException(env, what);
        return std::nullopt;
    }

    std::vector<jvalue> values(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
        // jvalue is a union, so the field written must be the one the signature makes the VM read.
        switch (params[i]) {
        case HostKind::Void: break; // never a parameter
        case HostKind::Bool: values[i].z = std::get<bool>(args[i]) ? JNI_TRUE : JNI_FALSE; break;
        case HostKind::Int: values[i].i = std::get<int>(args[i]); break;
        case HostKind::Float: values[i].f = std::get<float>(args[i]); break;
        case HostKind::String:
            values[i].l = newString(env, std::get<std::string>(args[i]));
            if (values[i].l == nullptr) {
                clearException(env, what); // out of memory in the VM
                return std::nullopt;
            }
            break;
        }
    }

    // Stays default-constructed for a void method, which still returns an engaged optional.
    engine::HostValue value;
    switch (parsed->result) {
    case HostKind::Void: env->CallStaticVoidMethodA(hostClass, method, values.data()); break;
    case HostKind::Bool: value = env->CallStaticBooleanMethodA(hostClass, method, values.data()) == JNI_TRUE; break;
    case HostKind::Int: value = static_cast<int>(env->CallStaticIntMethodA(hostClass, method, values.data())); break;
    case HostKind::Float: value = static_cast<float>(env->CallStaticFloatMethodA(hostClass, method, values.data())); break;
    case HostKind::String: {
        auto text = static_cast<jstring>(env->CallStaticObjectMethodA(hostClass, method, values.data()));
        // With an exception pending the returned reference is not usable, and toString() would
        // make JNI calls that are not allowed then.
        if (!env->ExceptionCheck()) {
            value = toString(env, text);
        }
        break;
    }
    }
    // The method ran; what it threw stays on the host's side.
    if (clearException(env, what)) {
        // in_place builds an optional holding a default HostValue. Returning {} would give an
        // empty one, which callers read as "not called".
        return std::optional<engine::HostValue>(std::in_place);
    }
    return value;
}
