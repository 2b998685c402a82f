#include <SDL.h>

#include <cstdlib>
#include <filesystem>

#include "core/Log.h"
#include "io/Host.h"

namespace lh {

namespace fs = std::filesystem;

namespace {

class DesktopHost final : public Host {
public:
    std::string Name() const override { return "desktop"; }

    std::vector<std::string> ContentCandidates() override {
        // The built content sits beside the program: a folder while developing, data.pak
        // in a release.
        std::string base;
        if (char* b = SDL_GetBasePath()) {
            base = b;
            SDL_free(b);
        }
        return {base + "data", base + "data.pak"};
    }

    std::string BundleFolder(const std::string& dataPath) const override {
        // "bundles" inside the development data folder, or beside data.pak.
        if (dataPath.empty()) return "bundles";
        std::error_code ec;
        if (fs::is_directory(dataPath, ec)) return (fs::path(dataPath) / "bundles").string();
        return (fs::path(dataPath).parent_path() / "bundles").string();
    }

    bool BundlesPackaged() const override { return false; }

    std::string UserFolder() override {
#if !defined(_WIN32) && !defined(__APPLE__)
        // An empty XDG_DATA_HOME means unset (the base directory rules say so); SDL would
        // otherwise make the folder at the root of the file system.
        if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && !*xdg) unsetenv("XDG_DATA_HOME");
#endif
        char* path = SDL_GetPrefPath("LittleHauler", "LittleHauler");
        if (!path) {
            Log::Error(std::string("Host: the platform gives no pref folder: ") + SDL_GetError());
            return "";
        }
        std::string folder(path);
        SDL_free(path);
        return folder;
    }

    bool CallMethod(const std::string& method) override {
        Log::Info(std::string("Host: no host activity on ") + SDL_GetPlatform() + "; " + method + " not called");
        return false;
    }
};

}  // namespace

std::unique_ptr<Host> MakeDesktopHost() { return std::make_unique<DesktopHost>(); }

}  // namespace lh
