// The JNI bridge in a real JVM. The test host class (java/.../HostActivity)
// writes down every call it gets; it lacks some methods on purpose, declares
// one under another type and throws from another. The JVM runs with
// -Xcheck:jni, whose warnings (leaked local references, calls made with an
// exception pending or unchecked) go to stdout, which the op tests capture.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <jni.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/ad_control.h"
#include "app/app_platform.h"
#include "app/app_shell.h"
#include "app/jni/jni_transport.h"
#include "app/jni/local_ref.h"
#include "bridge_ops.h"
#include "engine/log.h"
#include "harness/harness.h"
#include "harness/recording_host.h"
#include "services/helper.h"

namespace tarvex::test {
namespace {

using jni::LocalRef;

// Set once by Jvm::SetUp before the first test runs. It stays null if the JVM could not be
// created, which the fixture and TearDown both check.
JavaVM* gVm = nullptr;

// The natives as the Java class declares them. Each is registered under the
// symbol the library exports for it, looked up by its JNI name, so a wrong
// export name or signature fails here.
struct Native {
    const char* name;
    const char* signature;
};
constexpr Native kNatives[] = {
    {"processRemoteConfig", "(ILjava/lang/String;)V"},
    {"finishMovieAd", "()V"},
    {"interstitialAdShown", "()V"},
    {"setNoMoreLogin", "(Z)V"},
    {"getNoMoreLogin", "()Z"},
    {"isNotificationPermissionRequested", "()Z"},
    {"requestedNotificationPermission", "()V"},
    {"isCCPAUser", "()Z"},
    {"hasConsent", "()Z"},
};

// Names without underscores mangle to themselves, '/' to '_'.
std::string exportedName(const char* method) {
    // For a class path a/b/Host and the method hasConsent this gives Java_a_b_Host_hasConsent. An
    // underscore in either name would need JNI's _1 escape, which is not produced here.
    std::string symbol = std::string("Java_") + kHostClassPath + "_" + method;
    for (char& c : symbol) {
        if (c == '/') c = '_';
    }
    return symbol;
}

// Searches the symbols visible in the running process and gives null for one that is not exported,
// so callers check the result before using it.
void* exported(const char* method) {
    return dlsym(RTLD_DEFAULT, exportedName(method).c_str());
}

// One JVM serves the whole run, since a process cannot count on creating a second one after the
// first is destroyed. Tests therefore share the Java class and its static state.
class Jvm : public testing::Environment {
public:
    void SetUp() override {
        // Kept in a named, writable string because optionString is a plain char* and must stay
        // valid until JNI_CreateJavaVM returns.
        std::string classPath = std::string("-Djava.class.path=") + TARVEX_TEST_HOST_JAR;
        JavaVMOption options[] = {{classPath.data(), nullptr},
                                  {const_cast<char*>("-Xcheck:jni"), nullptr}};
        // The 2 is the length of options and has to grow with it. The final JNI_FALSE makes
        // creation fail on an option the JVM does not recognise, instead of silently dropping it.
        JavaVMInitArgs args{JNI_VERSION_1_8, 2, options, JNI_FALSE};
        JNIEnv* env = nullptr;
        ASSERT_EQ(JNI_CreateJavaVM(&gVm, reinterpret_cast<void**>(&env), &args), JNI_OK);
        LocalRef<jclass> host(env, env->FindClass(kHostClassPath));
        ASSERT_TRUE(host) << "test host class not on the class path";
        std::vector<JNINativeMethod> methods;
        for (const Native& n : kNatives) {
            void* fn = exported(n.name);
            ASSERT_NE(fn, nullptr) << exportedName(n.name) << " is not exported";
            methods.push_back({const_cast<char*>(n.name), const_cast<char*>(n.signature), fn});
        }
        // Fails if the class has no native method with that exact name and signature, which is how
        // a mismatch between the table and the Java declaration shows up.
        ASSERT_EQ(env->RegisterNatives(host.get(), methods.data(), jint(methods.size())), JNI_OK);
    }
    void TearDown() override {
        if (gVm) gVm->DestroyJavaVM();
    }
};
// Registered during static initialization, so it is in place before the tests start. googletest
// takes ownership and deletes the object; the constant exists only to have something to
// initialize.
const testing::Environment* const kJvm = testing::AddGlobalTestEnvironment(new Jvm);

// fd 1 redirected into a file while it lives; finish() restores it, echoes
// what was written and hands it back.
class CapturedStdout {
public:
    CapturedStdout() : file_(std::tmpfile()) {
        // Text still sitting in stdio buffers is written out before the switch, or it would land
        // in the capture. The swap is made on the descriptor because the JVM does not have to
        // write through this program's stdout stream.
        std::fflush(nullptr);
        saved_ = dup(1);
        dup2(fileno(file_), 1);
    }
    ~CapturedStdout() { finish(); }
    std::string finish() {
        // A second call, such as the destructor's after an explicit finish(), just returns the
        // text already read.
        if (!file_) return text_;
        // Flushed while fd 1 still points at the file, so the last buffered output counts as
        // captured. Only then is the saved descriptor put back.
        std::fflush(nullptr);
        dup2(saved_, 1);
        close(saved_);
        // The duplicated descriptor shares its offset with file_, so the position is at the end of
        // what was written and reading has to start over.
        std::rewind(file_);
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, file_)) > 0;) text_.append(buf, n);
        std::fclose(file_);
        file_ = nullptr;
        std::fputs(text_.c_str(), stdout);
        return text_;
    }

private:
    std::FILE* file_;
    int saved_ = -1;
    std::string text_;
};

// A u8 literal has the type char8_t in C++20, which does not convert to const char*. The bytes are
// the same UTF-8.
const char* utf8(const char8_t* s) {
    return reinterpret_cast<const char*>(s);
}

class JniBridge : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(gVm, nullptr);
        env = threadEnv(gVm);
        ASSERT_NE(env, nullptr);
        host = LocalRef<jclass>(env, env->FindClass(kHostClassPath));
        ASSERT_TRUE(host);
        // The Java class outlives each test, so answers set by an earlier answerTextsWith and
        // calls left in its log are cleared before the test body runs.
        callVoid("answerTextsByName", "()V");
        takeCalls();
    }
    void TearDown() override { EXPECT_FALSE(env->ExceptionCheck()); }

    // A failed lookup returns null and also leaves NoSuchMethodError pending in the JVM.
    jmethodID method(const char* name, const char* signature) {
        jmethodID m = env->GetStaticMethodID(host.get(), name, signature);
        EXPECT_NE(m, nullptr) << name << signature;
        return m;
    }
    // The arguments travel through C varargs, where nothing converts them to the Java parameter
    // types. Callers therefore pass exact JNI types, such as jint(2) or jstring(nullptr).
    template <class... A>
    void callVoid(const char* name, const char* signature, A... args) {
        env->CallStaticVoidMethod(host.get(), method(name, signature), args...);
        EXPECT_FALSE(env->ExceptionCheck()) << name;
    }
    template <class... A>
    int callInt(const char* name, const char* signature, A... args) {
        const jint n = env->CallStaticIntMethod(host.get(), method(name, signature), args...);
        EXPECT_FALSE(env->ExceptionCheck()) << name;
        return n;
    }
    // The Java answer, read with JNI's own UTF function: the host keeps its
    // texts printable ASCII, so that needs no decoding of ours.
    std::string ascii(jstring s) {
        if (!s) return "(null)";
        const char* chars = env->GetStringUTFChars(s, nullptr);
        // Copied into the string before the release, after which chars may no longer be read.
        std::string out = chars;
        env->ReleaseStringUTFChars(s, chars);
        return out;
    }
    template <class... A>
    LocalRef<jstring> callText(const char* name, const char* signature, A... args) {
        auto* s = static_cast<jstring>(
            env->CallStaticObjectMethod(host.get(), method(name, signature), args...));
        EXPECT_FALSE(env->ExceptionCheck()) << name;
        return LocalRef<jstring>(env, s);
    }
    LocalRef<jstring> javaAscii(const char* s) {
        return LocalRef<jstring>(env, env->NewStringUTF(s));
    }

    // Taking the log also empties it, so each comparison covers just the calls made since the
    // previous take.
    std::vector<std::string> takeCalls() {
        LocalRef<jobjectArray> calls(
            env, static_cast<jobjectArray>(env->CallStaticObjectMethod(
                     host.get(), method("takeCalls", "()[Ljava/lang/String;"))));
        std::vector<std::string> out;
        // Stops here because the array functions below must not be called with an exception
        // pending or on a null array.
        if (env->ExceptionCheck() || !calls) {
            ADD_FAILURE() << "takeCalls failed";
            return out;
        }
        const jsize count = env->GetArrayLength(calls.get());
        for (jsize i = 0; i < count; ++i) {
            // Each element comes back as a new local reference, and JNI guarantees room for only
            // 16 without asking for more. Freeing it on every pass keeps a long log within that.
            LocalRef<jstring> call(
                env, static_cast<jstring>(env->GetObjectArrayElement(calls.get(), i)));
            EXPECT_FALSE(env->ExceptionCheck());
            out.push_back(ascii(call.get()));
        }
        return out;
    }

    tvx::test::Harness h;
    JniTransport transport{gVm};
    // Declared after transport so that it is destroyed first: the previous transport is back in
    // place before this one goes away.
    ScopedTransport use{&transport};
    // Valid on the test's own thread only. Tests that start a thread get a separate JNIEnv there.
    JNIEnv* env = nullptr;
    LocalRef<jclass> host;
};

TEST_F(JniBridge, EachOperationReachesItsJavaMethodOrFallsBack) {
    // Missing in the Java class, or present under another signature.
    const std::set<std::string> missing = {"showUMPForm",   "existPopupAd", "getFooterAdHeight",
                                           "getDeviceName", "toStore",      "getScaleFactor"};
    // The Java method logs the call before it throws, so the entry is expected although the result
    // is the fallback.
    const std::string throwing = "hasFirstSignInAttemptFinished";
    CapturedStdout out;
    for (int round = 0; round < 3; ++round) {  // enough calls to outgrow unfreed local refs
        for (const BridgeOp& op : bridgeOps()) {
            SCOPED_TRACE(op.op);
            const HostValue result = op.run();
            // Checked before takeCalls, which makes JNI calls of its own and must not start with
            // an exception pending.
            EXPECT_FALSE(env->ExceptionCheck()) << "an exception was left pending";
            const std::vector<std::string> calls = takeCalls();
            const std::string name = methodOf(op.hostCall);
            // An empty hostCall marks an operation that is expected not to reach the host, so like
            // a missing method it leaves no log entry and gives whenMissing.
            if (op.hostCall.empty() || missing.contains(name)) {
                EXPECT_TRUE(calls.empty());
                EXPECT_EQ(result, op.whenMissing) << describe(result);
            } else if (name == throwing) {
                EXPECT_EQ(calls, std::vector<std::string>{op.hostCall});
                EXPECT_EQ(result, op.whenMissing) << describe(result);
            } else {
                EXPECT_EQ(calls, std::vector<std::string>{op.hostCall});
                // The Java class answers by the same rule as recordingAnswer, so both hosts can be
                // checked against one table. The method must be listed in kHostMethods, as the
                // search result is dereferenced directly.
                EXPECT_EQ(result, recordingAnswer(*std::find_if(
                                      kHostMethods.begin(), kHostMethods.end(),
                                      [&](const HostMethod& m) { return name == m.name; })))
                    << describe(result);
            }
        }
    }
    // Ends the capture before the checks, so the text is complete.
    const std::string jvmSaid = out.finish();
    EXPECT_EQ(jvmSaid.find("WARNING"), std::string::npos) << jvmSaid;
    EXPECT_EQ(jvmSaid.find("FATAL"), std::string::npos) << jvmSaid;
}

TEST_F(JniBridge, JapaneseAndCharactersOutsideTheBmpSurviveBothWays) {
    // The sample is created in Java and handed back as the answer, so the first check does not
    // depend on this side's own conversion to Java. The emoji must arrive as the four bytes F0 9F
    // 98 80; JNI's modified UTF-8 would give six, ED A0 BD ED B8 80.
    LocalRef<jstring> sample = callText("sampleText", "()Ljava/lang/String;");
    callVoid("answerTextsWith", "(Ljava/lang/String;)V", sample.get());
    EXPECT_STREQ(AppPlatform::getUserCountry(), utf8(u8"日本語 😀!"));

    AppPlatform::composeMail(utf8(u8"宛先@例.jp"), utf8(u8"件名 😀"), "body");
    AppPlatform::logEventCustom(utf8(u8"😀"));
    EXPECT_EQ(
        takeCalls(),
        (std::vector<std::string>{
            "getUserCountry()",
            R"(composeMail("\u{5B9B}\u{5148}@\u{4F8B}.jp","\u{4EF6}\u{540D} \u{1F600}","body"))",
            R"(logEventCustom("\u{1F600}"))",
        }));
}

TEST_F(JniBridge, NullAndBrokenJavaTextsArriveSafely) {
    callVoid("answerTextsWith", "(Ljava/lang/String;)V", jstring(nullptr));
    EXPECT_EQ(AppPlatform::getUserCountry(), nullptr);

    // 0xD83D is the first half of a surrogate pair with nothing after it. The letter before it is
    // kept and the half becomes U+FFFD, which is EF BF BD in UTF-8.
    const jchar loneHalf[] = {'a', 0xD83D};
    LocalRef<jstring> broken(env, env->NewString(loneHalf, 2));
    callVoid("answerTextsWith", "(Ljava/lang/String;)V", broken.get());
    EXPECT_STREQ(AppPlatform::getUserCountry(), "a\xEF\xBF\xBD");

    LocalRef<jstring> empty = javaAscii("");
    callVoid("answerTextsWith", "(Ljava/lang/String;)V", empty.get());
    const char* country = AppPlatform::getUserCountry();
    // An empty Java text must come back as a real pointer, distinct from the null pointer that a
    // null text gives above.
    ASSERT_NE(country, nullptr);
    EXPECT_STREQ(country, "");
}

TEST_F(JniBridge, ACallbackFromJavaLandsInHelper) {
    // Start values that differ from the expected ones: the coin count has to go from 0 to 300 and
    // the reward flag from false to true, so leftovers cannot pass the checks.
    Helper::saveCurrentCoin(0);
    Helper::saveMovieCoin(300);
    Helper::saveGotMovieReward(false);
    LocalRef<jstring> id = javaAscii("com.velmorak.next");
    LocalRef<jstring> name = callText("sampleText", "()Ljava/lang/String;");

    LocalRef<jstring> summary =
        callText("callEachCallback", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;",
                 id.get(), name.get());

    EXPECT_EQ(ascii(summary.get()),
              "notiRequested=false->true,noMoreLogin=true,ccpa=false,consent=true");
    EXPECT_EQ(Helper::getNewAppId(), "com.velmorak.next");
    EXPECT_EQ(Helper::getNewAppName(), utf8(u8"日本語 😀!"));
    EXPECT_EQ(Helper::getCurrentCoin(), 300);
    EXPECT_TRUE(Helper::getGotMovieReward());
    EXPECT_FALSE(Helper::canShowInterstitialAdByTime());
    EXPECT_TRUE(Helper::getNoMoreLogin());
}

TEST_F(JniBridge, ANullRemoteValueChangesNothing) {
    // A value that is not empty is stored first, so a callback that treated null as an empty text
    // would be noticed too.
    Helper::saveNewAppName("Before");
    callVoid("processRemoteConfig", "(ILjava/lang/String;)V", jint(2), jstring(nullptr));
    EXPECT_EQ(Helper::getNewAppName(), "Before");
}

TEST_F(JniBridge, AnyNonZeroHostBooleanMeansTrue) {
    using SetNoMoreLogin = void (*)(JNIEnv*, jclass, jboolean);
    // Called directly as a C function because a Java boolean can only be 0 or 1, while jboolean is
    // an unsigned byte that can hold 2 or 255.
    auto set = reinterpret_cast<SetNoMoreLogin>(exported("setNoMoreLogin"));
    ASSERT_NE(set, nullptr);
    // Testing only the lowest bit would read 2 as false. The 0 in between clears the flag, so 255
    // has to set it again.
    for (const jboolean value : {jboolean(2), jboolean(0), jboolean(255), jboolean(1)}) {
        set(env, host.get(), value);
        EXPECT_EQ(Helper::getNoMoreLogin(), value != 0) << int(value);
    }
}

TEST_F(JniBridge, JavaThreadsCallBackAtOnceWhileTheEngineThreadReads) {
    constexpr int kThreads = 4, kRounds = 200;
    LocalRef<jstring> name = javaAscii("Name");
    callVoid("startCallbackThreads", "(IILjava/lang/String;)V", jint(kThreads), jint(kRounds),
             name.get());
    for (int i = 0; i < 2000; ++i) {
        const std::string seen = Helper::getNewAppName();
        // Empty is accepted because reading may begin before the first write. After that only two
        // whole names are ever stored, so any other text would be a mixture.
        if (!seen.empty() && seen != "Name0" && seen != "Name1") {
            ADD_FAILURE() << "torn read: " << seen;
            // One report is enough; without the break a fault could repeat it up to 2000 times.
            break;
        }
    }
    // Waits for the writers and returns how many callbacks they completed, 4 times 200 or 800. The
    // final reads below come after this, when nothing writes any more.
    EXPECT_EQ(callInt("joinCallbackThreads", "()I"), kThreads * kRounds);
    const std::string last = Helper::getNewAppName();
    EXPECT_TRUE(last == "Name0" || last == "Name1") << last;
    EXPECT_TRUE(Helper::isNotificationPermissionRequested());
}

TEST_F(JniBridge, AThreadTheVmDoesNotKnowIsAttachedForTheCallAndLeavesAfterwards) {
    // An attached native thread counts as a live Java thread, so the same number before and after
    // shows that it was detached again.
    const int before = callInt("liveThreads", "()I");
    std::string version;
    bool attachedDuring = false;
    std::thread caller([&] {
        const char* v = AppPlatform::getAppVersion();
        version = v ? v : "(null)";
        JNIEnv* mine = nullptr;
        // GetEnv does not attach anything: it reports JNI_EDETACHED for an unknown thread. JNI_OK
        // here therefore means the thread is still attached after the call has returned.
        attachedDuring = gVm->GetEnv(reinterpret_cast<void**>(&mine), JNI_VERSION_1_6) == JNI_OK;
        AdControl::existPopupAd();  // a missing method on this thread leaves nothing pending
        // The && keeps mine from being used unless GetEnv succeeded and filled it in.
        attachedDuring = attachedDuring && !mine->ExceptionCheck();
    });
    caller.join();
    EXPECT_EQ(version, "answer:getAppVersion");
    EXPECT_TRUE(attachedDuring);
    EXPECT_EQ(callInt("liveThreads", "()I"), before) << "the thread was not detached";
    eng::ReleasePool::current().drain();  // the text's holder, made off the engine thread
}

TEST_F(JniBridge, EachHostMethodIsLookedUpOnceWhenTheTransportIsMade) {
    const std::set<std::string> missing = {"showUMPForm",   "existPopupAd", "getFooterAdHeight",
                                           "getDeviceName", "toStore",      "getScaleFactor"};
    ASSERT_TRUE(transport.hasHostClass());
    for (const HostMethod& m : kHostMethods) {
        EXPECT_EQ(transport.has(m.name, m.signature), !missing.contains(m.name)) << m.name;
    }
    EXPECT_FALSE(transport.has("getAppVersion", "()I")) << "a method is its name and signature";
    EXPECT_FALSE(env->ExceptionCheck());

    // A class that cannot be found leaves an exception pending in the JVM, so the constructor has
    // to clear it as well as report that it has no host class.
    const JniTransport none(gVm, "com/velmorak/tarvex/NoSuchHost");
    EXPECT_FALSE(none.hasHostClass());
    EXPECT_FALSE(env->ExceptionCheck());
}

// A phone's FindClass on a thread the library attached sees only the
// system's classes. Here a second copy of the host class, loaded by a class
// loader of its own, stands for the app's: on an attached thread FindClass
// finds another class by that name, yet the calls reach the cached one.
TEST_F(JniBridge, TheCachedHostClassIsReachedFromAThreadWhereFindClassFindsAnother) {
    // new URLClassLoader(new URL[] {new File(jar).toURI().toURL()}, null)
    auto object = [&](jobject target, const char* method, const char* signature, auto... args) {
        LocalRef<jclass> cls(env, env->GetObjectClass(target));
        LocalRef<jobject> out(
            env,
            env->CallObjectMethod(target, env->GetMethodID(cls.get(), method, signature), args...));
        EXPECT_FALSE(env->ExceptionCheck()) << method;
        return out;
    };
    auto make = [&](const char* cls, const char* signature, auto... args) {
        LocalRef<jclass> c(env, env->FindClass(cls));
        LocalRef<jobject> out(
            env, env->NewObject(c.get(), env->GetMethodID(c.get(), "<init>", signature), args...));
        EXPECT_FALSE(env->ExceptionCheck()) << cls;
        return out;
    };
    LocalRef<jstring> path = javaAscii(TARVEX_TEST_HOST_JAR);
    LocalRef<jobject> file = make("java/io/File", "(Ljava/lang/String;)V", path.get());
    LocalRef<jobject> uri = object(file.get(), "toURI", "()Ljava/net/URI;");
    LocalRef<jobject> url = object(uri.get(), "toURL", "()Ljava/net/URL;");
    LocalRef<jclass> urlClass(env, env->FindClass("java/net/URL"));
    LocalRef<jobjectArray> urls(env, env->NewObjectArray(1, urlClass.get(), url.get()));
    // The null parent matters: with the application's loader as parent, loadClass would delegate
    // to it and return the class already loaded instead of defining a second copy.
    LocalRef<jobject> loader =
        make("java/net/URLClassLoader", "([Ljava/net/URL;Ljava/lang/ClassLoader;)V", urls.get(),
             jobject(nullptr));
    // loadClass expects the name with dots, where FindClass takes slashes.
    LocalRef<jstring> name = javaAscii("com.velmorak.tarvex.HostActivity");
    LocalRef<jobject> loaded =
        object(loader.get(), "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;", name.get());
    ASSERT_TRUE(loaded);
    // A local reference is valid only on the thread that made it, and this class is used from
    // another one. The global reference lasts until DeleteGlobalRef at the end of the test.
    auto* own = static_cast<jclass>(env->NewGlobalRef(loaded.get()));
    ASSERT_FALSE(env->IsSameObject(own, host.get()));

    // This constructor is given the class instead of a name to look up, which lets the test choose
    // the copy.
    JniTransport cached(gVm, env, own);
    ScopedTransport useCached(&cached);
    std::string version;
    bool findClassFoundAnother = false;
    std::thread caller([&] {
        JNIEnv* mine = threadEnv(gVm);
        LocalRef<jclass> byName(mine, mine->FindClass(kHostClassPath));
        // A failed FindClass leaves an exception pending, which has to go before the next JNI
        // call. Finding no class serves the test as well as finding a different one.
        if (mine->ExceptionCheck()) mine->ExceptionClear();
        findClassFoundAnother = !byName || !mine->IsSameObject(byName.get(), own);
        const char* v = AppPlatform::getAppVersion();
        version = v ? v : "(null)";
    });
    caller.join();
    eng::ReleasePool::current().drain();  // the text's holder, made off the engine thread
    EXPECT_TRUE(findClassFoundAnother);
    EXPECT_EQ(version, "answer:getAppVersion");
    // The two copies have separate static fields and so separate logs. The fixture's takeCalls
    // reads the one behind host, which must be empty; the entry is expected in the other.
    EXPECT_TRUE(takeCalls().empty()) << "the call went to the class FindClass finds";

    // Read by hand because the helper is tied to host. The method ID is taken from own too, since
    // an ID belongs to the class it was looked up in.
    LocalRef<jobjectArray> calls(
        env, static_cast<jobjectArray>(env->CallStaticObjectMethod(
                 own, env->GetStaticMethodID(own, "takeCalls", "()[Ljava/lang/String;"))));
    ASSERT_FALSE(env->ExceptionCheck());
    ASSERT_TRUE(calls);
    ASSERT_EQ(env->GetArrayLength(calls.get()), 1);
    LocalRef<jstring> call(env, static_cast<jstring>(env->GetObjectArrayElement(calls.get(), 0)));
    EXPECT_EQ(ascii(call.get()), "getAppVersion()");
    env->DeleteGlobalRef(own);
}

TEST_F(JniBridge, TheStartHookInstallsTheBridgeAndCreatesTheShell) {
    // Emptied so that the check for exactly one line counts only what the load itself writes.
    eng::clearLogLines();
    EXPECT_EQ(JNI_OnLoad(gVm, nullptr), JNI_VERSION_1_6);
    // The cast gives null both for a transport of another type and for none at all, so the next
    // check covers both.
    auto* installed = dynamic_cast<JniTransport*>(hostTransport());
    ASSERT_NE(installed, nullptr);
    // The fixture had already installed its own transport, so only a different pointer proves that
    // the load put in a new one.
    EXPECT_NE(installed, &transport);
    EXPECT_EQ(installed->vm(), gVm);
    EXPECT_NE(eng::Application::getInstance(), nullptr);
    AppPlatform::toApp("com.x.y");
    EXPECT_EQ(takeCalls(), std::vector<std::string>{R"(toApp("com.x.y"))"});
    const std::vector<std::string> lines = eng::recentLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("native library loaded"), std::string::npos) << lines[0];

    EXPECT_EQ(JNI_OnLoad(gVm, nullptr), JNI_VERSION_1_6) << "a second load replaces both";
    EXPECT_NE(eng::Application::getInstance(), nullptr);
    endAppShell();
}

}  // namespace
}  // namespace tarvex::test
