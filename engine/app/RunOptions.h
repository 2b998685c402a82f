// The command line of a run. Parsed once in main; every module reads RunOptions::Current().
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "io/Device.h"

namespace lh {

struct RunOptions {
    bool headless = false;
    std::string scene;  // start scene; empty = the first of the scene list
    double seconds = 0;  // stop after this much game (unscaled) time; 0 = no limit
    int64_t frames = 0;  // stop after this many frames; 0 = no limit
    std::string report;  // JSON run report path
    std::optional<uint64_t> seed;  // seeds Random
    std::string data;  // content folder or data.pak; empty = built-in default
    std::string language;  // system language override ("en", "zh")
    std::string script;  // scripted input file
    std::vector<double> screenshotTimes;
    std::string shots = "shots";  // screenshot folder
    int windowWidth = Device::kDefaultScreenWidth, windowHeight = Device::kDefaultScreenHeight;
    std::string assetType;  // "resource" or "bundle"; empty = the App's setting
    std::string edition;  // store edition override
    std::string promoUrl;  // promotion server base address override (development runs)
    bool checkContent = false;
    std::string contactSheet;  // write the contact sheet PNG here and exit
    bool console = false;  // show the debug console
    float headlessFrameTime = 1.0f / 60.0f;
    std::string prefsFolder;  // override of the user pref folder (tests)
    bool fullscreen = false;  // start in desktop full screen (F11 toggles it)
    std::string clearColour;  // "RRGGBB": every camera clears to it (finding uncovered screen)
    bool noTerrainCache = false;  // draw still terrain's triangles every frame (comparing)
    // Values of the program's own options (see ExtraOption) that were given, by name.
    std::map<std::string, std::string> extra;

    // An option the program adds for itself: "--name VALUE", listed in the help with its
    // text. The engine keeps the value as given; checking it is the program's job.
    struct ExtraOption {
        std::string name;  // without the dashes
        std::string help;
    };

    static RunOptions& Current();
    // Parses argv, with the program's own options besides the engine's. Returns an exit
    // code to stop with (help, errors), or nullopt to run.
    static std::optional<int> Parse(int argc, char** argv, RunOptions& out,
                                    const std::vector<ExtraOption>& extraOptions = {});
};

}  // namespace lh
