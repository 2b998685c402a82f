#include "io/Device.h"

#include "core/Log.h"
#include "io/Host.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string_view>

namespace lh {

namespace {

constexpr size_t kMaxUrlLength = 4096;
constexpr int kDefaultFrameRate = 60;

struct DeviceState {
    Device::UrlObserver observer;
    std::string languageOverride;
    int screenWidth = 0;
    int screenHeight = 0;
    std::optional<bool> reachabilityOverride;
    std::set<std::string> extraSchemes;
    Device::UrlOpener opener;
    bool quitRequested = false;
    int targetFrameRate = kDefaultFrameRate;
};

DeviceState& State() {
    static DeviceState state;
    return state;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool IsSchemeName(std::string_view scheme) {
    if (scheme.empty() || !std::isalpha(static_cast<unsigned char>(scheme[0]))) return false;
    return std::all_of(scheme.begin(), scheme.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

// Schemes that reach local files, run script or hand arbitrary intents to the system.
bool IsForbiddenScheme(const std::string& lowerScheme) {
    static const std::set<std::string> forbidden = {"file",  "javascript", "vbscript", "data", "blob",
                                                    "about", "content",    "intent",   "jar"};
    return forbidden.count(lowerScheme) != 0;
}

// Characters outside printable ASCII, and those RFC 3986 never allows in a URL.
bool IsUrlChar(char c) {
    auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7f) return false;
    return std::string_view("\"<>\\^`{|}").find(c) == std::string_view::npos;
}

// Leaves out '@' on purpose: "good.example@evil.example" is a visit to evil.example.
bool IsHostChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '~';
}

// Checks "//host[:port]..." after "http:" or "https:". Returns the reason it fails, or "".
std::string CheckWebAuthority(std::string_view rest) {
    if (rest.substr(0, 2) != "//") return "no \"//\" after the scheme";
    rest.remove_prefix(2);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    std::string_view host = authority;
    std::string_view port;
    if (!authority.empty() && authority.front() == '[') {
        size_t close = authority.find(']');
        if (close == std::string_view::npos) return "an unclosed IPv6 address";
        host = authority.substr(1, close - 1);
        std::string_view after = authority.substr(close + 1);
        if (!after.empty() && after.front() != ':') return "characters after the IPv6 address";
        if (!after.empty()) port = after.substr(1);
        bool hexOrColon = std::all_of(host.begin(), host.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
        });
        if (host.empty() || !hexOrColon) return "a malformed IPv6 address";
    } else {
        size_t colon = authority.find(':');
        if (colon != std::string_view::npos) {
            host = authority.substr(0, colon);
            port = authority.substr(colon + 1);
            if (port.empty()) return "an empty port";
        }
        if (host.empty()) return "no host";
        if (!std::all_of(host.begin(), host.end(), IsHostChar)) return "a malformed host";
    }
    if (port.size() > 5 ||
        !std::all_of(port.begin(), port.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
        return "a malformed port";
    }
    return "";
}

// Returns the reason url may not be opened, or "".
std::string CheckUrl(const std::string& url) {
    if (url.empty()) return "it is empty";
    if (url.size() > kMaxUrlLength) return "it is too long";
    if (!std::all_of(url.begin(), url.end(), IsUrlChar)) return "it holds a space, control or disallowed character";
    size_t colon = url.find(':');
    if (colon == std::string::npos || !IsSchemeName(std::string_view(url).substr(0, colon))) {
        return "it has no scheme";
    }
    std::string scheme = Lower(std::string_view(url).substr(0, colon));
    std::string_view rest = std::string_view(url).substr(colon + 1);
    if (scheme == "http" || scheme == "https") {
        std::string problem = CheckWebAuthority(rest);
        return problem.empty() ? "" : "it has " + problem;
    }
    if (!State().extraSchemes.count(scheme)) return "the scheme \"" + scheme + "\" is not allowed";
    if (rest.empty()) return "nothing follows the scheme";
    return "";
}

bool SdlOpenUrl(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Warning("Device: the platform cannot open \"" + url + "\": " + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace

std::string Device::Platform() { return SDL_GetPlatform(); }

bool Device::IsMobile() {
    std::string platform = Platform();
    return platform == "Android" || platform == "iOS";
}

namespace {
bool Letters(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

// The first real preferred locale as "language" or "language-COUNTRY"; "en" when none.
std::string PreferredLocale() {
    std::string tag = "en";
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return tag;
    for (SDL_Locale* locale = locales; locale->language; ++locale) {
        std::string_view name(locale->language);
        // Skips placeholders such as the POSIX "C" locale, which name no language.
        if (name.size() < 2 || name.size() > 3 || !Letters(name)) continue;
        tag = Lower(name);
        if (locale->country) {
            std::string country(locale->country);
            if (country.size() >= 2 && country.size() <= 3 && Letters(country)) {
                for (char& c : country) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                tag += "-" + country;
            }
        }
        break;
    }
    SDL_free(locales);
    return tag;
}
}  // namespace

std::string Device::SystemLanguage() {
    const DeviceState& s = State();
    if (!s.languageOverride.empty()) return s.languageOverride;
    std::string tag = PreferredLocale();
    return tag.substr(0, tag.find('-'));
}

std::string Device::SystemLocale() {
    const DeviceState& s = State();
    if (!s.languageOverride.empty()) return s.languageOverride;
    return PreferredLocale();
}

void Device::SetLanguageOverride(const std::string& language) { State().languageOverride = language; }

int Device::ScreenWidth() { return State().screenWidth; }

int Device::ScreenHeight() { return State().screenHeight; }

Vec2 Device::LayoutSize() {
    int w = ScreenWidth(), h = ScreenHeight();
    if (w <= 0 || h <= 0) {
        w = kDefaultScreenWidth;
        h = kDefaultScreenHeight;
    }
    return {static_cast<float>(w), static_cast<float>(h)};
}

void Device::SetScreenSize(int width, int height) {
    State().screenWidth = std::max(width, 0);
    State().screenHeight = std::max(height, 0);
}

bool Device::NetworkReachable() { return State().reachabilityOverride.value_or(true); }

void Device::SetReachabilityOverride(std::optional<bool> reachable) { State().reachabilityOverride = reachable; }

bool Device::OpenURL(const std::string& url) {
    std::string problem = CheckUrl(url);
    bool opened = false;
    if (!problem.empty()) {
        Log::Warning("Device: refused to open \"" + url + "\": " + problem);
    } else {
        // A copy, so an opener that replaces itself cannot destroy the function it runs in.
        UrlOpener opener = State().opener;
        opened = opener ? opener(url) : SdlOpenUrl(url);
    }
    UrlObserver observer = State().observer;
    if (observer) observer(url, opened);
    return opened;
}

void Device::SetUrlObserver(UrlObserver observer) { State().observer = std::move(observer); }

bool Device::AllowUrlScheme(const std::string& scheme) {
    std::string lower = Lower(scheme);
    if (!IsSchemeName(lower)) {
        Log::Error("Device: \"" + scheme + "\" is not a URL scheme");
        return false;
    }
    if (IsForbiddenScheme(lower)) {
        Log::Error("Device: the URL scheme \"" + lower + "\" is never allowed");
        return false;
    }
    State().extraSchemes.insert(lower);
    return true;
}

void Device::ResetUrlSchemes() { State().extraSchemes.clear(); }

void Device::SetUrlOpener(UrlOpener opener) { State().opener = std::move(opener); }

Device::UrlOpener Device::LogOnlyUrlOpener() {
    return [](const std::string& url) {
        Log::Info("Device: would open \"" + url + "\"");
        return true;
    };
}

bool Device::CallHostMethod(const std::string& method) { return Host::Current().CallMethod(method); }

void Device::Quit() { State().quitRequested = true; }

bool Device::QuitRequested() { return State().quitRequested; }

void Device::ResetQuit() { State().quitRequested = false; }

void Device::SetTargetFrameRate(int framesPerSecond) { State().targetFrameRate = framesPerSecond; }

int Device::TargetFrameRate() { return State().targetFrameRate; }

void Device::Reset() { State() = DeviceState{}; }

}  // namespace lh
