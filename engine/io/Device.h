// What the game may ask of the machine it runs on: platform, language, screen size,
// network reachability, opening a web or store address, quitting and the frame rate.
// Each query that differs between machines has an override so tests and scripted
// runs behave the same everywhere. All static; main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/Math.h"

namespace lh {

class Device {
public:
    // Opens an address that has already passed OpenURL's checks. Returns true if the
    // platform accepted it (not that a page loaded).
    using UrlOpener = std::function<bool(const std::string& url)>;

    // SDL's platform name: "Linux", "Windows", "Mac OS X", "Android", "iOS", ...
    static std::string Platform();

    // True on Android and iOS, which is where store links and reachability matter.
    static bool IsMobile();

    // The language override if set, else the lower-case language part of the user's
    // first preferred locale ("en", "zh", "de"), else "en" if the platform reports none.
    static std::string SystemLanguage();
    // The same with the region when the system gives one ("zh-TW", "en-GB"), so a caller can
    // tell Traditional from Simplified Chinese; the override, when set, is returned as it is.
    static std::string SystemLocale();

    // Makes SystemLanguage return language, as given; "" removes the override.
    static void SetLanguageOverride(const std::string& language);

    // The drawable size in pixels, as last set by the run loop; 0 x 0 before the first
    // frame. Negative values are stored as 0.
    static int ScreenWidth();
    static int ScreenHeight();
    static void SetScreenSize(int width, int height);
    // The size cameras, the GUI and input lay out against: the screen size, or the default
    // window size while no screen size is known (before the first frame, in tests).
    static constexpr int kDefaultScreenWidth = 1280, kDefaultScreenHeight = 720;
    static Vec2 LayoutSize();

    // Whether the network can be tried. Without an override this is true: desktops are
    // assumed connected, and on phones a download that fails reports its own error.
    static bool NetworkReachable();

    // Forces NetworkReachable's answer; nullopt removes the override.
    static void SetReachabilityOverride(std::optional<bool> reachable);

    // Opens url through the opener if it is a well-formed absolute address whose scheme
    // is allowed: http and https always, others only after AllowUrlScheme. The address
    // must be at most 4096 printable ASCII characters, without spaces or characters no
    // URL may hold; an http(s) address must name a host and carry no user name
    // ("x@host" hides the real host from a reading parent). Anything else is refused
    // with a log line and false; otherwise returns the opener's result.
    static bool OpenURL(const std::string& url);

    // Also allows scheme (e.g. "market" for a store link from the settings), compared
    // without regard to case. Returns false, with a log line, for a name that is not a
    // scheme, and for the schemes that open local files or run code (file, javascript,
    // data, ...), which are never allowed.
    static bool AllowUrlScheme(const std::string& scheme);

    // Back to http and https only.
    static void ResetUrlSchemes();

    // Replaces the opener; an empty function restores the default, SDL_OpenURL. The
    // opener is called only from inside OpenURL.
    static void SetUrlOpener(UrlOpener opener);

    // Told of every address OpenURL was asked for, refused ones included, and whether it
    // was opened (the run report lists them). Empty removes it; Reset keeps none.
    using UrlObserver = std::function<void(const std::string& url, bool opened)>;
    static void SetUrlObserver(UrlObserver observer);

    // An opener that only logs the address and reports success, for headless runs.
    static UrlOpener LogOnlyUrlOpener();

    // Calls a method with no arguments and no result on the Android host activity (a store's
    // update check, for instance), through Host::Current(). False where there is no host
    // activity (every other platform) or when the call fails; either way it is logged.
    static bool CallHostMethod(const std::string& method);

    // Asks the run loop to stop after the current frame. Returns at once; never exits.
    static void Quit();

    // True from Quit until ResetQuit, which the run loop calls when it starts.
    static bool QuitRequested();
    static void ResetQuit();

    // Frames per second the run loop aims for; 60 by default. Zero or less means no
    // cap (the loop follows the display's vertical sync where there is one).
    static void SetTargetFrameRate(int framesPerSecond);
    static int TargetFrameRate();

    // Restores every override, flag and setting above to its default, so one test or
    // scripted run cannot leak into the next.
    static void Reset();
};

}  // namespace lh
