/*
 * Loads the game's content and gathers what is wrong with it as lines of text, going on after a
 * problem so that one run shows as many as it can. Run listens to the log while it goes through
 * templates, scenes, the names a manifest asks for, fonts and bundles, so errors logged by the
 * loaders join those found here. The project settings supply the lists that tags, layers and scene
 * names are held against. RunAndReport prints the result and turns it into 0 or 1.
 */
#include "app/ContentChecker.h"
#include "core/JsonInput.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include <nlohmann/json.hpp>

#include "anim/AnimatorController.h"
#include "audio/AudioClip.h"
#include "core/Log.h"
#include "core/World.h"
#include "gui/FontLibrary.h"
#include "io/Bundles.h"
#include "io/ResourceStore.h"
#include "render/Sprite.h"
#include "scene/Loader.h"
#include "scene/ProjectSettings.h"
#include "scene/SceneManager.h"
#include "scene/Template.h"

namespace lh {

namespace {

using nlohmann::json;

// Every file below dir whose name ends with suffix, as store paths.
void ListRecursive(const std::string& dir, const std::string& suffix, std::vector<std::string>& out) {
    // Entries are names within dir, so the full path is put together here. An entry that does not
    // match and has no dot is taken for a folder and searched; one with a dot is passed over.
    for (const std::string& entry : ResourceStore::List(dir)) {
        std::string path = dir.empty() ? entry : dir + "/" + entry;
        // The size is compared first because the subtraction is unsigned and would wrap round for
        // a path shorter than the suffix.
        if (path.size() > suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(path);
        else if (entry.find('.') == std::string::npos) ListRecursive(path, suffix, out);
    }
}

// Walks the whole tree below o and goes on past a bad tag, so each object with an unknown tag gets
// its own line.
void CheckTags(SceneObject* o, const std::set<std::string>& tags, const std::string& file,
               std::vector<std::string>& problems) {
    if (!tags.count(o->tag()))
        problems.push_back(file + ": " + o->Path() + ": tag \"" + o->tag() + "\" is not in the project's tag list");
    for (auto& c : o->children()) CheckTags(c.get(), tags, file, problems);
}

// Reads an optional list of names. A missing key gives an empty list without a problem, and a
// value that is not an array gives an empty list with one. For ["a", 3, "b"] the result is a and b
// plus one problem, so the good names are still checked by the caller.
std::vector<std::string> Strings(const json& j, const char* key, const std::string& file,
                                 std::vector<std::string>& problems) {
    std::vector<std::string> out;
    // This test must come before j[key]: on a const json, operator[] with a missing key is
    // undefined behaviour.
    if (!j.contains(key)) return out;
    if (!j[key].is_array()) {
        problems.push_back(file + ": ." + key + " must be an array of names");
        return out;
    }
    for (auto& v : j[key]) {
        if (v.is_string()) out.push_back(v.get<std::string>());
        else problems.push_back(file + ": ." + key + " holds something that is not a name");
    }
    return out;
}

void CheckFonts(ContentChecker::Result& r) {
    std::vector<std::string> fonts;
    for (const char* suffix : {".ttf", ".otf", ".ttc"}) ListRecursive("fonts", suffix, fonts);
    for (const std::string& file : fonts) {
        // Counted before reading, so the total takes in fonts that turn out to be unreadable.
        ++r.fonts;
        auto bytes = ResourceStore::ReadBytes(file);
        std::string error;
        if (!bytes) r.problems.push_back(file + ": unreadable");
        else if (!FontLibrary::CheckFont(*bytes, error)) r.problems.push_back(file + ": " + error);
    }
}

void CheckBundles(const std::string& folder, ContentChecker::Result& r) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // An empty name or a folder that is not there means there are no bundles to check, which is
    // not a problem. Passing ec keeps is_directory from throwing.
    if (folder.empty() || !fs::is_directory(folder, ec)) return;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.path().extension() == Bundles::kExtension) files.push_back(e.path());
    // A directory is listed in no set order; sorting gives the report the same order on each run.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        ++r.bundles;
        const std::string shown = file.filename().string();
        std::ifstream in(file, std::ios::binary);
        // The extra parentheses around the first argument keep this from being parsed as a
        // function declaration.
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that could not be opened has its fail bit set without the end-of-file bit, and
        // that is the case caught here.
        if (!in.good() && !in.eof()) {
            r.problems.push_back("bundle " + shown + ": unreadable");
            continue;
        }
        auto bundle = Bundles::Open("content-check/" + shown, std::move(bytes));
        if (!bundle) {
            r.problems.push_back("bundle " + shown + ": does not open as a bundle");
            continue;
        }
        if (bundle->Entries().empty()) r.problems.push_back("bundle " + shown + ": holds nothing");
        for (const std::string& entry : bundle->Entries()) {
            auto data = bundle->ReadBytes(entry);
            if (!data) {
                r.problems.push_back("bundle " + shown + ": entry " + entry + " cannot be read");
                continue;
            }
            const std::string json = ".json";
            // The string called json on the line before hides the alias of that name, so the type
            // is written out in full.
            nlohmann::json parsed;
            std::string error;
            // Parsing is the last operand, so it runs only for entries whose name ends in .json;
            // other entries need only be readable.
            if (entry.size() > json.size() && entry.compare(entry.size() - json.size(), json.size(), json) == 0 &&
                !ParseJsonInput(std::string(data->begin(), data->end()), parsed, &error))
                r.problems.push_back("bundle " + shown + ": entry " + entry + ": " + error);
        }
        // Reached even when entries failed, because the continue above belongs to the inner loop.
        bundle->Unload(true);
    }
}

}  // namespace

// Order matters at both ends: the listener is added before anything is loaded and removed after
// the last check. Problems from content files come first in the result, then those from the
// manifest, fonts and bundles.
ContentChecker::Result ContentChecker::Run(const std::string& manifestPath, const std::string& bundleFolder) {
    Result r;
    auto& problems = r.problems;
    // Everything the loaders log as an error is a problem of the content.
    int listener = Log::AddListener([&](const std::string& text, const std::string&, LogKind kind) {
        // Warnings do not fail the check. A loader that logs an error and also returns null can
        // give two lines for one defect, its own and the one added below.
        if (kind == LogKind::Error || kind == LogKind::Exception || kind == LogKind::Assert) problems.push_back(text);
    });

    const ProjectSettings& settings = ProjectSettings::Current();
    std::set<std::string> tags(settings.tags.begin(), settings.tags.end());
    // Accepted as a tag even when the project's list leaves it out.
    tags.insert("Untagged");

    // Every scene and template of the content.
    std::vector<std::string> sceneFiles, templateFiles;
    ListRecursive("scenes", ".scene.json", sceneFiles);
    ListRecursive("Resources", ".template.json", templateFiles);
    for (const std::string& file : templateFiles) {
        // Templates are asked for by their path below Resources and without the ending:
        // "Resources/ui/Panel.template.json" becomes "ui/Panel".
        std::string path = file.substr(std::string("Resources/").size());
        path = path.substr(0, path.size() - std::string(".template.json").size());
        TemplateRef t = Templates::Get(path);
        // A template that does not load adds no line here; what the loader logs as an error
        // reaches the list through the listener. It is counted all the same, unlike an unreadable
        // scene.
        if (t) CheckTags(t.Root(), tags, file, problems);
        ++r.templates;
    }
    for (const std::string& file : sceneFiles) {
        auto text = ResourceStore::ReadText(file);
        if (!text) {
            problems.push_back(file + ": unreadable");
            continue;
        }
        LoadContext ctx(file);
        bool ok = false;
        auto roots = SceneLoader::LoadScene(*text, ctx, &ok);
        for (auto& root : roots) CheckTags(root.get(), tags, file, problems);
        ++r.scenes;
    }
    for (const std::string& name : settings.scenes)
        if (!SceneManager::Exists(name))
            problems.push_back("settings/project.json: scene \"" + name + "\" in the scene list does not exist");

    // The manifest.
    auto text = ResourceStore::ReadText(manifestPath);
    // Stays null when the manifest is missing, so the is_object() test below skips the manifest
    // checks, while fonts and bundles are still looked at.
    json m;
    if (!text) {
        problems.push_back(manifestPath + ": missing");
    } else {
        if (std::string error; !ParseJsonInput(*text, m, &error)) problems.push_back(manifestPath + ": " + error);
    }
    if (m.is_object()) {
        // Checks that a clip exists and that its length lies between lo and hi seconds; what is
        // only the word used for the kind of clip in the message.
        auto clipLength = [&](const std::string& name, double lo, double hi, const char* what) {
            ++r.clips;
            auto clip = ResourceStore::Load<AudioClip>("Audios/" + name);
            if (!clip) {
                problems.push_back("clip \"" + name + "\" does not exist (Resources/Audios/" + name + ".ogg)");
                return;
            }
            double len = clip->length();
            // The margin takes up rounding at the limits: with hi at 3.0 a clip of 3.0000005 s
            // passes and one of 3.01 s is reported.
            if (len < lo - 1e-6 || len > hi + 1e-6) {
                char buf[160];
                // snprintf cuts the text off at the size of buf, so a very long clip name shortens
                // the message instead of overrunning it.
                std::snprintf(buf, sizeof buf, "clip \"%s\" lasts %.2f s; %s clips last %.1f to %.1f s", name.c_str(),
                              len, what, lo, hi);
                problems.push_back(buf);
            }
        };
        if (m.contains("clips") && m["clips"].is_object()) {
            const json& clips = m["clips"];
            // One-shots may last up to 3 s and loops must last at least 4 s, so a clip of 3.5 s
            // fits neither list and has to go under "bounded" with limits of its own.
            for (auto& n : Strings(clips, "oneshot", manifestPath, problems)) clipLength(n, 0.01, 3.0, "one-shot");
            for (auto& n : Strings(clips, "loop", manifestPath, problems)) clipLength(n, 4.0, 30.0, "looping");
            if (clips.contains("bounded") && clips["bounded"].is_array())
                for (auto& b : clips["bounded"]) {
                    // Each contains() comes before the lookup of the same key, as these values are
                    // const, and is_object() comes before them all. An incomplete entry is
                    // reported and skipped, and the ones after it are still checked.
                    if (!b.is_object() || !b.contains("name") || !b["name"].is_string() || !b.contains("min") ||
                        !b["min"].is_number() || !b.contains("max") || !b["max"].is_number()) {
                        problems.push_back(manifestPath + ": a bounded clip needs a name, min and max");
                        continue;
                    }
                    clipLength(b["name"].get<std::string>(), b["min"].get<double>(), b["max"].get<double>(), "these");
                }
        }
        for (auto& n : Strings(m, "sprites", manifestPath, problems)) {
            ++r.sprites;
            // Only whether the sprite loads matters here, so the result is dropped at once.
            if (!ResourceStore::Load<Sprite>(n)) problems.push_back("sprite \"" + n + "\" does not exist in any atlas");
        }
        for (auto& n : Strings(m, "templates", manifestPath, problems))
            if (!Templates::Get(n))
                problems.push_back("template \"" + n + "\" does not exist (Resources/" + n + ".template.json)");
        for (auto& n : Strings(m, "scenes", manifestPath, problems))
            if (!SceneManager::Exists(n)) problems.push_back("scene \"" + n + "\" does not exist");
        for (auto& n : Strings(m, "tags", manifestPath, problems))
            if (!tags.count(n)) problems.push_back("tag \"" + n + "\" is not in the project's tag list");
        // LayerFromName gives a negative number for a name it does not know, as SortingLayerIndex
        // does below.
        for (auto& n : Strings(m, "layers", manifestPath, problems))
            if (settings.LayerFromName(n) < 0) problems.push_back("layer \"" + n + "\" is not in the project's layers");
        for (auto& n : Strings(m, "sortingLayers", manifestPath, problems))
            if (settings.SortingLayerIndex(n) < 0)
                problems.push_back("sorting layer \"" + n + "\" is not in the project's list");
        if (m.contains("animatorStates") && m["animatorStates"].is_object())
            for (auto it = m["animatorStates"].begin(); it != m["animatorStates"].end(); ++it) {
                // Each key names a controller and its value lists the states wanted from it. A
                // controller that is not found gets one line, and its states are skipped.
                auto controller = ResourceStore::Load<AnimatorController>(it.key());
                if (!controller) {
                    problems.push_back("animator controller \"" + it.key() + "\" does not exist");
                    continue;
                }
                // The outer object and the key are passed, not the value, so a list of the wrong
                // type is reported under the controller's name.
                for (auto& s : Strings(m["animatorStates"], it.key().c_str(), manifestPath, problems)) {
                    bool found = false;
                    // A state counts as found when at least one layer has it; once found is true,
                    // the || skips the search in the remaining layers.
                    for (auto& layer : controller->layers()) found = found || layer.Find(s) >= 0;
                    if (!found)
                        problems.push_back("animator controller \"" + it.key() + "\" has no state \"" + s + "\"");
                }
            }
    } else if (text) {
        // A missing manifest already has its line from above, so this one is only for text that
        // was read but did not yield an object.
        problems.push_back(manifestPath + ": must be an object");
    }
    CheckFonts(r);
    CheckBundles(bundleFolder, r);
    // The listener writes into r through a reference, so it has to go before r is returned. Fonts
    // and bundles are checked first so that errors logged during those checks are still caught.
    Log::RemoveListener(listener);
    return r;
}

// Success goes to standard output with the counts, and problems go to standard error, one to a
// line, so a calling script can tell them apart by stream as well as by the value returned.
int ContentChecker::RunAndReport(const std::string& manifestPath, const std::string& bundleFolder) {
    Result r = Run(manifestPath, bundleFolder);
    if (r.ok()) {
        std::printf("content check passed: %d scenes, %d templates, %d clips, %d sprites, %d fonts, %d bundles\n",
                    r.scenes, r.templates, r.clips, r.sprites, r.fonts, r.bundles);
        return 0;
    }
    std::fprintf(stderr, "content check found %zu problem%s:\n", r.problems.size(), r.problems.size() == 1 ? "" : "s");
    for (auto& p : r.problems) std::fprintf(stderr, "  %s\n", p.c_str());
    return 1;
}

}  // namespace lh
