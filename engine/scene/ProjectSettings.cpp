/*
 * Builds a ProjectSettings value from JSON text and holds the one in use. Parse starts from the
 * defaults and overlays one key at a time, so a broken key costs a log line and the other keys
 * still load. Layer names must be read before the collision pairs, because the pairs are looked up
 * by name in the layers just read. Load stores the result in the single object behind Current(),
 * and the lookups turn names into indices for the rest of the engine.
 */
#include "scene/ProjectSettings.h"
#include "core/JsonInput.h"

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "io/ResourceStore.h"

namespace lh {

using nlohmann::json;

namespace {
ProjectSettings MakeDefaults() {
    ProjectSettings s;
    s.layers[0] = "Default";
    s.collisionMask.fill(0xffffffffu);
    return s;
}
}  // namespace

int ProjectSettings::LayerFromName(const std::string& name) const {
    // Unused layers hold an empty name, so without this test an empty name would match the first
    // unused slot and pass for a real layer.
    if (name.empty()) return -1;
    for (int i = 0; i < 32; ++i)
        if (layers[i] == name) return i;
    return -1;
}

int ProjectSettings::SortingLayerIndex(const std::string& name) const {
    for (size_t i = 0; i < sortingLayers.size(); ++i)
        if (sortingLayers[i] == name) return static_cast<int>(i);
    return -1;
}

bool ProjectSettings::LayersCollide(int a, int b) const {
    // Also catches the -1 of a failed LayerFromName, which would index outside the array or shift
    // by a negative count.
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (collisionMask[a] >> b) & 1u;
}

int ProjectSettings::SceneIndex(const std::string& name) const {
    for (size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i] == name) return static_cast<int>(i);
    return -1;
}

ProjectSettings ProjectSettings::Parse(const std::string& text, const std::string& file) {
    ProjectSettings s = MakeDefaults();
    auto problem = [&](const std::string& what) { Log::Error(file + ": " + what); };
    json j;
    if (std::string error; !ParseJsonInput(text, j, &error)) {
        problem(error);
        return s;
    }
    if (!j.is_object()) {
        problem("expected an object");
        return s;
    }
    // A missing key or a value that is not an array leaves the list as it was; an array replaces
    // it whole, less the entries that are not strings.
    auto strings = [&](const char* key, std::vector<std::string>& out) {
        if (!j.contains(key)) return;
        if (!j[key].is_array()) {
            problem(std::string(".") + key + ": expected an array of strings");
            return;
        }
        out.clear();
        for (auto& v : j[key]) {
            if (v.is_string()) out.push_back(v.get<std::string>());
            else problem(std::string(".") + key + ": expected strings only");
        }
    };
    strings("scenes", s.scenes);
    strings("tags", s.tags);
    strings("sortingLayers", s.sortingLayers);
    // An empty array in the file, or one without a single string, would otherwise leave no sorting
    // layer at all.
    if (s.sortingLayers.empty()) s.sortingLayers.push_back("Default");
    if (j.contains("layers")) {
        if (!j["layers"].is_array() || j["layers"].size() > 32) problem(".layers: expected at most 32 names");
        else
            for (size_t i = 0; i < j["layers"].size(); ++i) {
                // The position in the array is the layer number. A null keeps the default, so
                // [null, "Player"] leaves layer 0 as "Default" and names layer 1.
                if (j["layers"][i].is_string()) s.layers[i] = j["layers"][i].get<std::string>();
                else if (!j["layers"][i].is_null())
                    problem(".layers[" + std::to_string(i) + "]: expected a name or null");
            }
    }
    // Pairs of layer names that do not collide; everything else does.
    if (j.contains("layerCollisionIgnore")) {
        const json& list = j["layerCollisionIgnore"];
        if (!list.is_array()) problem(".layerCollisionIgnore: expected an array of [layer, layer] pairs");
        else
            for (auto& pair : list) {
                if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
                    problem(".layerCollisionIgnore: expected [layer, layer] pairs of names");
                    continue;
                }
                int a = s.LayerFromName(pair[0].get<std::string>()), b = s.LayerFromName(pair[1].get<std::string>());
                if (a < 0 || b < 0) {
                    problem(".layerCollisionIgnore: unknown layer in [" + pair[0].get<std::string>() + ", " +
                            pair[1].get<std::string>() + "]");
                    continue;
                }
                // Both directions are cleared so that the order of arguments to LayersCollide does
                // not matter. For layers 1 and 2, entry 1 becomes 0xfffffffb and entry 2 becomes
                // 0xfffffffd.
                s.collisionMask[a] &= ~(1u << b);
                s.collisionMask[b] &= ~(1u << a);
            }
    }
    if (j.contains("guiHeight")) {
        if (j["guiHeight"].is_number_integer() && j["guiHeight"].get<int>() > 0)
            s.guiHeight = j["guiHeight"].get<int>();
        else problem(".guiHeight: expected a positive integer");
    }
    return s;
}

ProjectSettings& ProjectSettings::Current() {
    static ProjectSettings current = MakeDefaults();
    return current;
}

// Returns false only when the file is missing; text that Parse rejects still gives true, with the
// defaults in place. The object is overwritten, not replaced, so references to Current() stay
// valid and see the new values.
bool ProjectSettings::Load() {
    const std::string file = "settings/project.json";
    auto text = ResourceStore::ReadText(file);
    if (!text) {
        Log::Error(file + ": missing; using default settings");
        Current() = MakeDefaults();
        return false;
    }
    Current() = Parse(*text, file);
    return true;
}

}  // namespace lh
