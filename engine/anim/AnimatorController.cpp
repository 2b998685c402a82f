/*
 * Turns controller JSON into layers of states that point to each other by index. LoadFromStore
 * reads the file and works out its folder, FromText parses the text, and Parse builds each layer
 * through ReadLayer. A content error anywhere in a layer ends the build through FailJsonContent,
 * and Parse turns it into a null result with a message, so no half-built controller gets out. The
 * result holds no playback state, which is what lets several animators share it.
 */
#include "anim/AnimatorController.h"
#include "core/JsonInput.h"

#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "io/ResourceStore.h"

namespace lh {

using nlohmann::json;

// A linear search for the first match; ReadLayer refuses duplicate names, so there is at most one
// in a parsed layer.
int AnimatorLayer::Find(const std::string& stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

namespace {

// Works in two passes: the first reads the states and notes each `next` by name, the second turns
// the names into indices. The where prefix is empty or ends in a dot, so errors read like
// "layers[1].states[0]".
AnimatorLayer ReadLayer(const json& j, const std::string& controller, const std::string& folder,
                        const std::string& where) {
    AnimatorLayer layer;
    if (j.contains("name")) {
        if (!j["name"].is_string()) FailJsonContent(where, "name must be a string");
        layer.name = j["name"].get<std::string>();
    }
    if (!j.contains("states") || !j["states"].is_array() || j["states"].empty())
        FailJsonContent(where, "needs a non-empty states array");
    const json& states = j["states"];
    std::vector<std::string> nexts;
    for (size_t i = 0; i < states.size(); ++i) {
        std::string at = where + "states[" + std::to_string(i) + "]";
        const json& s = states[i];
        if (!s.is_object()) FailJsonContent(at, "expected an object");
        AnimatorState state;
        if (!s.contains("name") || !s["name"].is_string() || s["name"].get<std::string>().empty())
            FailJsonContent(at, "needs a name");
        state.name = s["name"].get<std::string>();
        // Find sees only the states already added, so the error names the later of the two
        // duplicates.
        if (layer.Find(state.name) >= 0) FailJsonContent(at, "a second state named \"" + state.name + "\"");
        at += " (\"" + state.name + "\")";
        if (s.contains("speed")) {
            // The type is tested before the value is read, because get on a wrong type throws the
            // JSON library's own exception, not the JsonContentError that Parse catches.
            if (!s["speed"].is_number() || !std::isfinite(s["speed"].get<double>()) || s["speed"].get<double>() < 0)
                FailJsonContent(at, "speed must be a number >= 0");
            state.speed = s["speed"].get<float>();
        }
        if (s.contains("clip")) {
            const json& c = s["clip"];
            if (c.is_object()) {
                std::string error;
                state.clip = AnimationClip::Parse(c, controller + ":" + state.name, &error);
                // A broken inline clip fails the whole controller, whereas a named clip that loads
                // as null below leaves the state in place without a clip.
                if (!state.clip) FailJsonContent(at + ".clip", error);
            } else if (c.is_string()) {
                std::string path = c.get<std::string>();
                // With folder "anim", "Player_Defult" becomes "anim/Player_Defult", while
                // "ui/Blink" is left as it is.
                if (path.find('/') == std::string::npos && !folder.empty()) path = folder + "/" + path;
                state.clip = ResourceStore::Load<AnimationClip>(path);
            } else if (!c.is_null()) {
                FailJsonContent(at, "clip must be a clip name or an inline clip");
            }
        }
        std::string next;
        if (s.contains("next") && !s["next"].is_null()) {
            if (!s["next"].is_string()) FailJsonContent(at, "next must be a state name");
            next = s["next"].get<std::string>();
        }
        // Pushed even when empty, so that nexts[i] always belongs to states[i].
        nexts.push_back(next);
        layer.states.push_back(std::move(state));
    }
    // Resolved only once all states are known, so a state may name a later one or itself. A
    // missing, null or empty `next` stays -1.
    for (size_t i = 0; i < nexts.size(); ++i) {
        if (nexts[i].empty()) continue;
        layer.states[i].next = layer.Find(nexts[i]);
        if (layer.states[i].next < 0)
            FailJsonContent(where + "states[" + std::to_string(i) + "]",
                            "next state \"" + nexts[i] + "\" does not exist");
    }
    // Without this key the index stays 0, which is valid because an empty states array was refused
    // above.
    if (j.contains("defaultState")) {
        if (!j["defaultState"].is_string()) FailJsonContent(where, "defaultState must be a state name");
        layer.defaultState = layer.Find(j["defaultState"].get<std::string>());
        if (layer.defaultState < 0)
            FailJsonContent(where, "default state \"" + j["defaultState"].get<std::string>() + "\" does not exist");
    }
    return layer;
}

}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::Parse(const json& j, std::string name,
                                                              const std::string& folder, std::string* error) {
    try {
        if (!j.is_object()) FailJsonContent("controller", "expected an object");
        // The constructor is private, so make_shared cannot be used here.
        std::shared_ptr<AnimatorController> c(new AnimatorController());
        c->m_Name = std::move(name);
        if (j.contains("layers")) {
            if (j.contains("states")) FailJsonContent("controller", "give either states or layers, not both");
            if (!j["layers"].is_array() || j["layers"].empty()) FailJsonContent("layers", "expected a non-empty array");
            for (size_t i = 0; i < j["layers"].size(); ++i) {
                const json& l = j["layers"][i];
                std::string where = "layers[" + std::to_string(i) + "].";
                if (!l.is_object()) FailJsonContent(where, "expected an object");
                c->m_Layers.push_back(ReadLayer(l, c->m_Name, folder, where));
            }
        } else {
            // In the short form the top-level object itself is read as the single layer, so its
            // "name" and "defaultState" are that layer's.
            c->m_Layers.push_back(ReadLayer(j, c->m_Name, folder, ""));
        }
        return c;
    } catch (const JsonContentError& e) {
        if (error) *error = e.what();
        return nullptr;
    }
}

std::shared_ptr<AnimatorController> AnimatorController::FromText(const std::string& text, std::string name,
                                                                 const std::string& folder, std::string* error) {
    json j;
    if (!ParseJsonInput(text, j, error)) return nullptr;
    return Parse(j, std::move(name), folder, error);
}

// A missing file and a malformed one are told apart: the first returns null, the second throws.
std::shared_ptr<AnimatorController> AnimatorController::LoadFromStore(const std::string& gamePath) {
    std::string file = gamePath + ".controller.json";
    auto text = ResourceStore::ReadText(file);
    if (!text) return nullptr;
    size_t slash = gamePath.rfind('/');
    // "anim/ui/Menu" gives "anim/ui"; a path without a slash gives an empty folder, and clip names
    // are then used unchanged.
    std::string folder = slash == std::string::npos ? std::string() : gamePath.substr(0, slash);
    std::string error;
    // The full game path becomes the controller's name, so an inline clip is called something like
    // "anim/Player:Blink".
    auto c = FromText(*text, gamePath, folder, &error);
    if (!c) throw std::runtime_error(file + ": " + error);
    return c;
}

}  // namespace lh
