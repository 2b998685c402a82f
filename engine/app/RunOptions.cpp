/*
 * Turns the command line into a RunOptions and holds the copy that the rest of the process reads.
 * Parse binds the plain options straight to fields of the caller's object, while the screenshot
 * list, the window size and the game's extra options land in locals first and are converted after
 * the library has accepted the line. Parse does not touch the shared object itself; Engine::Init
 * copies the parsed options into it, so code reading Current() before then sees defaults.
 */
#include "app/RunOptions.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <sstream>

namespace lh {

RunOptions& RunOptions::Current() {
    static RunOptions options;
    return options;
}

namespace {
// A finite number of seconds: 0, or between lo and hi. NaN and infinities are refused, and
// so are values so small that a run would never reach its end.
CLI::Validator SecondsValidator(double lo, double hi, bool allowZero) {
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            double v = 0;
            try {
                size_t used = 0;
                // stod stops at the first character it cannot use: "5s" gives 5 with used = 1
                // against a size of 2, and is refused.
                v = std::stod(text, &used);
                if (used != text.size()) return "\"" + text + "\" is not a number";
            } catch (...) { return "\"" + text + "\" is not a number"; }
            // This has to come before the range test: NaN compares false with both limits and
            // would pass it.
            if (!std::isfinite(v)) return "must be a finite number of seconds";
            if (allowZero && v == 0) return {};
            if (v < lo || v > hi) {
                std::ostringstream range;
                range << "must be " << (allowZero ? "0 or " : "") << "between " << lo << " and " << hi << " seconds";
                return range.str();
            }
            return {};
        },
        allowZero ? "0 or SECONDS" : "SECONDS");
}
}  // namespace

// An empty result means the run goes on; a number is the exit code to end with, and it can be 0,
// as after --help. On failure o may already be partly filled: "--screenshot 1,x" leaves 1 in
// screenshotTimes.
std::optional<int> RunOptions::Parse(int argc, char** argv, RunOptions& o,
                                     const std::vector<ExtraOption>& extraOptions) {
    CLI::App app{"Little Hauler"};
    app.add_flag("--headless", o.headless, "Run without a window or sound device, on a fixed clock");
    app.add_option("--scene", o.scene, "Start in this scene instead of the first one");
    app.add_option("--seconds", o.seconds, "Stop after this many seconds of game time")
        ->check(SecondsValidator(0.001, 1e7, /*allowZero=*/true));
    app.add_option("--frames", o.frames, "Stop after this many frames")->check(CLI::NonNegativeNumber);
    app.add_option("--report", o.report, "Write a JSON run report to this file");
    app.add_option("--seed", o.seed, "Seed the random generator");
    app.add_option("--data", o.data, "Content folder or data.pak to run from");
    app.add_option("--language", o.language, "Override the system language (en, zh)");
    app.add_option("--script", o.script, "Scripted input file");
    std::string screenshots;
    app.add_option("--screenshot", screenshots, "Take screenshots at these times, e.g. 1.5,3");
    app.add_option("--shots", o.shots, "Folder for screenshots");
    std::string window;
    app.add_option("--window", window, "Window size WxH");
    app.add_option("--asset-type", o.assetType, "Where templates and scenes come from")
        ->check(CLI::IsMember({"resource", "bundle"}));
    app.add_option("--edition", o.edition, "Store edition");
    app.add_option("--promo-url", o.promoUrl,
                   "Promotion server base address for a development run (https, or http to a loopback address)");
    app.add_flag("--check-content", o.checkContent, "Check every scene, template and manifest name, then exit");
    app.add_option("--contact-sheet", o.contactSheet, "Write a labelled sheet of every sprite to this PNG, then exit");
    app.add_flag("--console", o.console, "Show the debug console");
    // Zero is refused here, unlike for --seconds, because a headless run hands this value to every
    // frame as its dt.
    app.add_option("--frame-time", o.headlessFrameTime, "Frame time of headless runs in seconds")
        ->check(SecondsValidator(0.0001, 1, /*allowZero=*/false));
    CLI::Option* prefs = app.add_option("--prefs", o.prefsFolder, "Folder of the preference store");
    app.add_flag("--fullscreen", o.fullscreen, "Start in full screen (F11 toggles it)");
    app.add_option("--clear-colour", o.clearColour,
                   "Clear every camera to this colour (RRGGBB); screenshots count it at the screen's edges")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                // Engine::Init reads the text with stoul in base 16, which throws on a non-number,
                // so exactly six digits are required, without a leading #. "ff8000" becomes red
                // 255, green 128, blue 0.
                const bool hex =
                    text.size() == 6 && text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
                return hex ? std::string() : "\"" + text + "\" is not a colour RRGGBB";
            },
            "RRGGBB"));
    // The parser keeps a reference to each slot's string until parsing ends, so the container must
    // not move its elements; a map's nodes stay put as more are added.
    std::map<std::string, std::pair<std::string, CLI::Option*>> extra;
    for (const ExtraOption& e : extraOptions) {
        auto& slot = extra[e.name];
        slot.second = app.add_option("--" + e.name, slot.first, e.help);
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) { return app.exit(e); }
    // An empty folder would quietly mean the user's own preference folder.
    if (prefs->count() > 0 && o.prefsFolder.empty()) {
        std::fprintf(stderr, "--prefs: the folder name is empty\n");
        return 2;
    }
    // Only options present on the command line are copied, so a key in o.extra tells the game that
    // the option was given, even if its value is empty.
    for (auto& [name, slot] : extra)
        if (slot.second->count() > 0) o.extra[name] = slot.first;
    if (!screenshots.empty()) {
        std::stringstream ss(screenshots);
        std::string part;
        // "1.5,3" yields 1.5 and then 3, kept in the order written. An empty part, as in "1,,3",
        // makes stod throw and ends in the same message as a negative time.
        while (std::getline(ss, part, ',')) {
            try {
                double t = std::stod(part);
                if (t < 0) throw std::invalid_argument("negative");
                o.screenshotTimes.push_back(t);
            } catch (...) {
                std::fprintf(stderr, "--screenshot: \"%s\" is not a time in seconds\n", part.c_str());
                return 2;
            }
        }
    }
    if (!window.empty()) {
        int w = 0, h = 0;
        char x = 0;
        std::stringstream ss(window);
        // "1280x720" reads as 1280, 'x', 720. Both sides must lie between 64 and 8192 inclusive,
        // and o keeps its former size unless the whole test passes.
        if (!(ss >> w >> x >> h) || (x != 'x' && x != 'X') || w < 64 || h < 64 || w > 8192 || h > 8192) {
            std::fprintf(stderr, "--window: expected WxH such as 1280x720\n");
            return 2;
        }
        o.windowWidth = w;
        o.windowHeight = h;
    }
    return std::nullopt;
}

}  // namespace lh
