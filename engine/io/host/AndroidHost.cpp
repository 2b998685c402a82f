// The Android host: the game runs inside SDL's Java activity (SDLActivity), its content and
// bundles are assets of the APK, and its per-user files are in the app's internal storage.
// Compiled only in Android builds (engine/CMakeLists.txt).
#include <SDL.h>
#include <SDL_system.h>
#include <jni.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "core/Log.h"
#include "io/Host.h"

namespace lh {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPackedContent = "data.pak";  // in the APK's assets
constexpr const char* kPackedBundles = "bundles";  // in the APK's assets
constexpr Sint64 kCompareTail = 64 * 1024;  // a zip's central directory is at its end

std::string InternalFolder() {
    const char* path = SDL_AndroidGetInternalStoragePath();
    if (!path) {
        Log::Error(std::string("Host: no internal storage: ") + SDL_GetError());
        return "";
    }
    return path;
}

// The last bytes of a stream (at most kCompareTail), or nothing if it cannot be read.
std::vector<char> Tail(SDL_RWops* rw, Sint64 size) {
    Sint64 n = std::min(size, kCompareTail);
    std::vector<char> bytes(static_cast<size_t>(n));
    if (n > 0 &&
        (SDL_RWseek(rw, size - n, RW_SEEK_SET) < 0 || SDL_RWread(rw, bytes.data(), 1, bytes.size()) != bytes.size())) {
        return {};
    }
    return bytes;
}

// The resource store mounts files, and an asset is not a file, so data.pak is copied out of
// the APK into internal storage once, and again whenever an update brings a different one
// (a zip that differs in any entry differs in its central directory, read from the end).
std::string ExtractContent() {
    std::string folder = InternalFolder();
    if (folder.empty()) return "";
    const std::string target = folder + "/" + kPackedContent;
    SDL_RWops* asset = SDL_RWFromFile(kPackedContent, "rb");
    if (!asset) {
        Log::Error(std::string("Host: the APK holds no ") + kPackedContent + ": " + SDL_GetError());
        return "";
    }
    const Sint64 size = SDL_RWsize(asset);
    bool same = false;
    if (SDL_RWops* copy = SDL_RWFromFile(target.c_str(), "rb")) {
        const Sint64 copySize = SDL_RWsize(copy);
        same = copySize == size && size >= 0 && Tail(copy, copySize) == Tail(asset, size);
        SDL_RWclose(copy);
    }
    if (same) {
        SDL_RWclose(asset);
        return target;
    }
    const std::string temp = target + ".part";
    bool ok = SDL_RWseek(asset, 0, RW_SEEK_SET) == 0;
    SDL_RWops* out = ok ? SDL_RWFromFile(temp.c_str(), "wb") : nullptr;
    ok = out != nullptr;
    std::vector<char> buffer(256 * 1024);
    while (ok) {
        size_t got = SDL_RWread(asset, buffer.data(), 1, buffer.size());
        if (got == 0) break;
        ok = SDL_RWwrite(out, buffer.data(), 1, got) == got;
    }
    if (out && SDL_RWclose(out) != 0) ok = false;
    SDL_RWclose(asset);
    std::error_code ec;
    if (ok) fs::rename(temp, target, ec);
    if (!ok || ec) {
        fs::remove(temp, ec);
        Log::Error("Host: cannot copy " + std::string(kPackedContent) + " to " + target);
        return "";
    }
    Log::Info("Host: copied the content to " + target);
    return target;
}

class AndroidHost final : public Host {
public:
    std::string Name() const override { return "android"; }

    std::vector<std::string> ContentCandidates() override {
        std::string pak = ExtractContent();
        if (pak.empty()) return {};
        return {pak};
    }

    std::string BundleFolder(const std::string&) const override { return kPackedBundles; }

    bool BundlesPackaged() const override { return true; }

    std::string UserFolder() override {
        std::string folder = InternalFolder();
        return folder.empty() ? folder : folder + "/";
    }

    bool CallMethod(const std::string& method) override {
        JNIEnv* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
        jobject activity = static_cast<jobject>(SDL_AndroidGetActivity());
        if (!env || !activity) {
            Log::Warning("Host: no host activity for " + method);
            return false;
        }
        jclass cls = env->GetObjectClass(activity);
        jmethodID id = cls ? env->GetMethodID(cls, method.c_str(), "()V") : nullptr;
        bool ok = id != nullptr;
        if (ok) env->CallVoidMethod(activity, id);
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
            ok = false;
        }
        if (cls) env->DeleteLocalRef(cls);
        env->DeleteLocalRef(activity);
        if (!ok) Log::Warning("Host: the host activity has no method " + method);
        return ok;
    }
};

}  // namespace

std::unique_ptr<Host> MakeAndroidHost() { return std::make_unique<AndroidHost>(); }

}  // namespace lh
