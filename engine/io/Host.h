// The seam between the engine and the operating system it is packaged for: where the
// content, the bundles and the per-user files live, and calls into the host application
// around the game (on Android, the Java activity on SDL's glue). Every build has the
// desktop host; an Android build also has the Android host and uses it. Which one a build
// uses is chosen when it is configured (engine/CMakeLists.txt), not by #if in the callers.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace lh {

class Host {
public:
    virtual ~Host() = default;

    // A short name for logs: "desktop", "android".
    virtual std::string Name() const = 0;

    // The places the content (a folder or data.pak) is looked for, in order, when the
    // command line names none. Each is a path the resource store can mount.
    virtual std::vector<std::string> ContentCandidates() = 0;

    // The folder the bundles are read from, given the content that was mounted (a folder,
    // a data.pak, or "" when none is known yet).
    virtual std::string BundleFolder(const std::string& dataPath) const = 0;

    // True when BundleFolder names a folder inside the application package rather than
    // on the file system; its bundles are then read through "file:///android_asset/...".
    virtual bool BundlesPackaged() const = 0;

    // The per-user folder for the prefs file (the bundle cache is its "BundleCache"
    // subfolder), created if missing. "" with a log line when the platform gives none.
    virtual std::string UserFolder() = 0;

    // Calls a method with no arguments and no result on the host application (a store's
    // update check). False, logged, where there is none or the call fails.
    virtual bool CallMethod(const std::string& method) = 0;

    // The host in use: the one set by Use, else the one this build was made for.
    static Host& Current();
    // Replaces the host (tests); nullptr restores the build's own. Not owned.
    static void Use(Host* host);
};

// The desktop host, in every build: content beside the program, bundles beside the
// content, the user folder from SDL_GetPrefPath, and no host application to call.
std::unique_ptr<Host> MakeDesktopHost();

// The host this build was made for (defined by the one file CMake picks for the platform).
std::unique_ptr<Host> MakePlatformHost();

}  // namespace lh
