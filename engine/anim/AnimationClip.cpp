/*
 * Builds animation clips from JSON and samples their tracks. LoadFromStore reads the text,
 * FromText parses it, and Parse assembles the clip from ReadTrack and ReadEvent. The reading
 * helpers report bad content by throwing through FailJsonContent with the place in the document;
 * Parse catches that and returns null with a message, which LoadFromStore turns into an exception
 * naming the file. Reading leaves keys and events sorted by time, and Sample depends on that
 * order.
 */
#include "anim/AnimationClip.h"
#include "core/JsonInput.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "io/ResourceStore.h"
#include "render/Sprite.h"
#include "scene/Registry.h"

namespace lh {

using nlohmann::json;

// Needs at least one key, sorted by time. Fills all four floats and returns the index of the key
// in effect, which SpriteAt accepts. With keys at 0, 1 and 3 s, t = 2 gives index 1 and a blend of
// (2 - 1) / (3 - 1) = 0.5, so values 10 and 20 yield 15.
int AnimTrack::Sample(float t, float out[4]) const {
    // The last key at or before t.
    auto after = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const AnimKey& k) { return v < k.time; });
    // Before the first key its value is held, with no extrapolation backwards.
    if (after == keys.begin()) {
        std::copy(keys.front().value, keys.front().value + 4, out);
        return 0;
    }
    // When several keys share a time, the search passes them all and the last one wins, which
    // gives an instant jump.
    const AnimKey& a = *(after - 1);
    int index = static_cast<int>(after - keys.begin()) - 1;
    // A key's stepped flag governs the stretch after it, not the one leading to it. Past the last
    // key there is nothing to blend towards, so its value holds.
    bool hold =
        a.stepped || after == keys.end() || property == AnimProperty::Sprite || property == AnimProperty::Active;
    if (hold) {
        std::copy(a.value, a.value + 4, out);
        return index;
    }
    const AnimKey& b = *after;
    float span = b.time - a.time;
    float f = span > 0 ? (t - a.time) / span : 1.0f;
    for (int i = 0; i < 4; ++i) out[i] = a.value[i] + (b.value[i] - a.value[i]) * f;
    return index;
}

// Loads the sprites of all keys on the first call and keeps them, so later calls only index the
// list. A key without a sprite name, or an index out of range, gives a null pointer.
const std::shared_ptr<Sprite>& AnimTrack::SpriteAt(int key) const {
    if (!m_SpritesResolved) {
        m_SpritesResolved = true;
        m_Sprites.resize(keys.size());
        for (size_t i = 0; i < keys.size(); ++i)
            if (!keys[i].sprite.empty()) m_Sprites[i] = ResourceStore::Load<Sprite>(keys[i].sprite);
    }
    static const std::shared_ptr<Sprite> none;
    return key >= 0 && key < static_cast<int>(m_Sprites.size()) ? m_Sprites[key] : none;
}

namespace {

// Leaves out untouched on failure, so a caller's default survives.
bool Finite(const json& j, float& out) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    if (!std::isfinite(d)) return false;
    out = static_cast<float>(d);
    return true;
}

// "time" in seconds or "frame" at the clip's frame rate.
float ReadTime(const json& j, float frameRate, const std::string& where) {
    float v = 0;
    // When both are given, time wins and frame is ignored.
    if (j.contains("time")) {
        if (!Finite(j["time"], v)) FailJsonContent(where, "time must be a number");
    } else if (j.contains("frame")) {
        if (!Finite(j["frame"], v)) FailJsonContent(where, "frame must be a number");
        // Frame 12 at a rate of 24 becomes 0.5 s. Parse has already refused rates of zero or
        // below.
        v /= frameRate;
    } else {
        FailJsonContent(where, "needs a time or a frame");
    }
    if (v < 0) FailJsonContent(where, "times cannot be negative");
    return v;
}

AnimProperty ReadProperty(const json& j, const std::string& where) {
    static const std::pair<const char*, AnimProperty> names[] = {
        {"position", AnimProperty::Position}, {"rotation", AnimProperty::Rotation}, {"scale", AnimProperty::Scale},
        {"color", AnimProperty::Color},       {"alpha", AnimProperty::Alpha},       {"sprite", AnimProperty::Sprite},
        {"active", AnimProperty::Active}};
    if (!j.is_string()) FailJsonContent(where, "property must be a string");
    for (auto& [n, p] : names)
        if (j.get<std::string>() == n) return p;
    // Throws, so no return value is needed here.
    FailJsonContent(where, "unknown property \"" + j.get<std::string>() + "\"");
}

// Fixes the layout of value: x and y in the first two slots, colour in all four, and a single
// number in the first. Sprites use the name field instead.
void ReadValue(AnimProperty p, const json& v, AnimKey& key, const std::string& where) {
    switch (p) {
        case AnimProperty::Position:
        case AnimProperty::Scale: {
            Vec2 xy;
            float s;
            // A plain number scales both axes alike; a position must be a pair.
            if (p == AnimProperty::Scale && Finite(v, s)) xy = {s, s};
            else if (!codec::ReadVec2(v, xy))
                FailJsonContent(where, p == AnimProperty::Scale ? "expected [x, y] or a number" : "expected [x, y]");
            key.value[0] = xy.x;
            key.value[1] = xy.y;
            break;
        }
        case AnimProperty::Rotation:
        case AnimProperty::Alpha:
            if (!Finite(v, key.value[0])) FailJsonContent(where, "expected a number");
            break;
        case AnimProperty::Color: {
            Color c;
            if (!codec::ReadColor(v, c)) FailJsonContent(where, "expected \"#RRGGBB[AA]\" or [r, g, b(, a)]");
            key.value[0] = c.r;
            key.value[1] = c.g;
            key.value[2] = c.b;
            key.value[3] = c.a;
            break;
        }
        case AnimProperty::Sprite:
            if (!v.is_string()) FailJsonContent(where, "expected a sprite name");
            key.sprite = v.get<std::string>();
            // Set after the file's interpolation was read, so it overrides "linear": a sprite or
            // an active flag has no in-between state.
            key.stepped = true;
            break;
        case AnimProperty::Active:
            if (!v.is_boolean()) FailJsonContent(where, "expected true or false");
            key.value[0] = v.get<bool>() ? 1.0f : 0.0f;
            key.stepped = true;
            break;
    }
}

bool ReadStepped(const json& j, bool fallback, const std::string& where) {
    if (!j.contains("interpolation")) return fallback;
    const json& i = j["interpolation"];
    if (i == "linear") return false;
    if (i == "stepped") return true;
    FailJsonContent(where, "interpolation is \"linear\" or \"stepped\"");
}

// The track's interpolation is the default for its keys. Only the object form of a key can
// override it; the [time, value] form takes it as is and gives time in seconds, not frames.
AnimTrack ReadTrack(const json& t, float frameRate, const std::string& where) {
    if (!t.is_object()) FailJsonContent(where, "expected an object");
    AnimTrack track;
    if (t.contains("path")) {
        if (!t["path"].is_string()) FailJsonContent(where, "path must be a string");
        track.path = t["path"].get<std::string>();
    }
    if (!t.contains("property")) FailJsonContent(where, "needs a property");
    track.property = ReadProperty(t["property"], where);
    bool stepped = ReadStepped(t, false, where);
    if (!t.contains("keys") || !t["keys"].is_array() || t["keys"].empty())
        FailJsonContent(where, "needs a non-empty keys array");
    const json& keys = t["keys"];
    for (size_t i = 0; i < keys.size(); ++i) {
        std::string at = where + ".keys[" + std::to_string(i) + "]";
        const json& k = keys[i];
        AnimKey key;
        key.stepped = stepped;
        if (k.is_array()) {
            if (k.size() != 2 || !Finite(k[0], key.time) || key.time < 0) FailJsonContent(at, "expected [time, value]");
            ReadValue(track.property, k[1], key, at);
        } else if (k.is_object()) {
            key.time = ReadTime(k, frameRate, at);
            key.stepped = ReadStepped(k, stepped, at);
            if (!k.contains("value")) FailJsonContent(at, "needs a value");
            ReadValue(track.property, k["value"], key, at);
        } else {
            FailJsonContent(at, "expected {\"time\", \"value\"} or [time, value]");
        }
        track.keys.push_back(std::move(key));
    }
    // Keys may be listed in any order. The stable sort keeps file order for equal times, which
    // decides the key that wins in Sample.
    std::stable_sort(track.keys.begin(), track.keys.end(),
                     [](const AnimKey& a, const AnimKey& b) { return a.time < b.time; });
    return track;
}

AnimationEvent ReadEvent(const json& e, float frameRate, const std::string& where) {
    if (!e.is_object()) FailJsonContent(where, "expected an object");
    AnimationEvent ev;
    ev.time = ReadTime(e, frameRate, where);
    if (!e.contains("function") || !e["function"].is_string() || e["function"].get<std::string>().empty())
        FailJsonContent(where, "needs a function name");
    ev.function = e["function"].get<std::string>();
    int args = 0;
    if (e.contains("string")) {
        if (!e["string"].is_string()) FailJsonContent(where, "string must be a string");
        ev.arg = AnimationEvent::Arg::String;
        ev.stringArg = e["string"].get<std::string>();
        ++args;
    }
    if (e.contains("int")) {
        if (!e["int"].is_number_integer()) FailJsonContent(where, "int must be an integer");
        // Read as 64 bits so the range can be checked before narrowing: 3000000000 is refused
        // rather than wrapped.
        int64_t v = e["int"].get<int64_t>();
        if (v < INT32_MIN || v > INT32_MAX) FailJsonContent(where, "int out of range");
        ev.arg = AnimationEvent::Arg::Int;
        ev.intArg = static_cast<int>(v);
        ++args;
    }
    if (e.contains("float")) {
        if (!Finite(e["float"], ev.floatArg)) FailJsonContent(where, "float must be a number");
        ev.arg = AnimationEvent::Arg::Float;
        ++args;
    }
    // Each kind of argument overwrites ev.arg, so two of them would leave only the last one
    // marked; the count refuses such events.
    if (args > 1) FailJsonContent(where, "an event takes at most one argument");
    return ev;
}

}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::Parse(const json& j, std::string name, std::string* error) {
    try {
        if (!j.is_object()) FailJsonContent("clip", "expected an object");
        std::shared_ptr<AnimationClip> clip(new AnimationClip());
        clip->m_Name = std::move(name);
        // Read ahead of tracks and events, because both need it to turn frames into seconds.
        if (j.contains("frameRate")) {
            if (!Finite(j["frameRate"], clip->m_FrameRate) || clip->m_FrameRate <= 0)
                FailJsonContent("frameRate", "must be positive");
        }
        if (j.contains("loop")) {
            if (!j["loop"].is_boolean()) FailJsonContent("loop", "expected true or false");
            clip->m_Loop = j["loop"].get<bool>();
        }
        float last = 0;
        if (j.contains("tracks")) {
            if (!j["tracks"].is_array()) FailJsonContent("tracks", "expected an array");
            for (size_t i = 0; i < j["tracks"].size(); ++i) {
                clip->m_Tracks.push_back(
                    ReadTrack(j["tracks"][i], clip->m_FrameRate, "tracks[" + std::to_string(i) + "]"));
                // The track is sorted and has at least one key, so its last key is its latest.
                last = std::max(last, clip->m_Tracks.back().keys.back().time);
            }
        }
        if (j.contains("events")) {
            if (!j["events"].is_array()) FailJsonContent("events", "expected an array");
            for (size_t i = 0; i < j["events"].size(); ++i) {
                clip->m_Events.push_back(
                    ReadEvent(j["events"][i], clip->m_FrameRate, "events[" + std::to_string(i) + "]"));
                last = std::max(last, clip->m_Events.back().time);
            }
        }
        // Without a stated length the clip ends at its latest key or event. A stated one wins even
        // when shorter, and later keys then stay in their tracks.
        clip->m_Length = last;
        if (j.contains("length")) {
            if (!Finite(j["length"], clip->m_Length) || clip->m_Length < 0)
                FailJsonContent("length", "must be a number of seconds >= 0");
        }
        // An event past the end could never be reached; it is held to the end instead.
        for (auto& e : clip->m_Events) e.time = std::min(e.time, clip->m_Length);
        // Sorted after the clamp: with length 2, events listed at 3 and 2.5 s both become 2 and
        // keep their file order.
        std::stable_sort(clip->m_Events.begin(), clip->m_Events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        return clip;
    } catch (const JsonContentError& e) {
        if (error) *error = e.what();
        return nullptr;
    }
}

std::shared_ptr<AnimationClip> AnimationClip::FromText(const std::string& text, std::string name, std::string* error) {
    json j;
    if (!ParseJsonInput(text, j, error)) return nullptr;
    return Parse(j, std::move(name), error);
}

// A missing file gives null, while one that exists but cannot be read as a clip throws. The path
// without its suffix becomes the clip's name.
std::shared_ptr<AnimationClip> AnimationClip::LoadFromStore(const std::string& gamePath) {
    std::string file = gamePath + ".clip.json";
    auto text = ResourceStore::ReadText(file);
    if (!text) return nullptr;
    std::string error;
    auto clip = FromText(*text, gamePath, &error);
    if (!clip) throw std::runtime_error(file + ": " + error);
    return clip;
}

}  // namespace lh
