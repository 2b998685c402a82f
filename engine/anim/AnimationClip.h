// AnimationClip: keyed values over time for the objects of one tree, and events that
// call behaviour methods by name at given times.
//
// JSON ("anim/<name>.clip.json", or inline in a controller; comments allowed):
//
//   { "length": 1.2,            // seconds; default: the last key or event time
//     "loop": false,
//     "frameRate": 30,          // turns "frame" times into seconds; default 60
//     "tracks": [
//       { "path": "Wheels/Tyre",  // child path from the animated object; "" (default) is itself
//         "property": "position", // position [x, y] | rotation deg | scale [x, y] or s |
//                                 // color "#RRGGBB[AA]" or [r, g, b(, a)] | alpha | sprite "name" | active bool
//         "interpolation": "linear",      // or "stepped"; sprite and active are always stepped
//         "keys": [ {"time": 0, "value": [0, 0]}, {"frame": 12, "value": [0, 1], "interpolation": "stepped"},
//                   [0.8, [0, 0]] ] } ],  // [time, value] is the short form
//     "events": [ {"time": 0.5, "function": "BoxDown"},
//                 {"frame": 20, "function": "AE_PlayAudio", "string": "box_down"},   // or "int" / "float"
//                 {"time": 1.0, "function": "SetLevel", "int": 2} ] }
//
// Transform tracks write local values (z kept); colour, alpha and sprite tracks write the
// object's SpriteRenderer, or else its first component implementing AnimationTarget.
// Clips are immutable once parsed and shared by every animator that plays them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/Math.h"

namespace lh {

class Sprite;

enum class AnimProperty { Position, Rotation, Scale, Color, Alpha, Sprite, Active };

struct AnimKey {
    float time = 0;  // seconds
    float value[4] = {};  // x, y | degrees | r, g, b, a | alpha | 0 or 1 for active
    std::string sprite;  // sprite tracks
    bool stepped = false;  // holds its value until the next key
};

struct AnimTrack {
    std::string path;
    AnimProperty property = AnimProperty::Position;
    std::vector<AnimKey> keys;  // sorted by time, at least one

    // The value at time t (seconds) into out; before the first key the first key's value,
    // after the last the last's. Returns the index of the key in effect (the last key at or
    // before t), which is what stepped tracks show.
    int Sample(float t, float out[4]) const;

    // Sprite tracks: the sprite of each key, looked up once by name on first use (null
    // when the name is unknown; the resource store logs that once).
    const std::shared_ptr<Sprite>& SpriteAt(int key) const;

private:
    mutable std::vector<std::shared_ptr<Sprite>> m_Sprites;
    mutable bool m_SpritesResolved = false;
};

struct AnimationEvent {
    enum class Arg { None, String, Int, Float };
    float time = 0;  // seconds
    std::string function;
    Arg arg = Arg::None;
    std::string stringArg;
    int intArg = 0;
    float floatArg = 0;
};

class AnimationClip {
public:
    // Builds a clip from its JSON. Null, with *error set to the first problem and where it
    // is ("tracks[1].keys[0]: expected [x, y]"), when anything in it is malformed; nothing
    // partial is returned. name is kept for log lines.
    static std::shared_ptr<AnimationClip> Parse(const nlohmann::json& json, std::string name,
                                                std::string* error = nullptr);
    static std::shared_ptr<AnimationClip> FromText(const std::string& text, std::string name,
                                                   std::string* error = nullptr);
    // Reads "<gamePath>.clip.json" from the resource store: null if there is no such file;
    // throws std::runtime_error with the file and reason if it is malformed (the resource
    // store logs that as one line). The loader of AnimationClip.
    static std::shared_ptr<AnimationClip> LoadFromStore(const std::string& gamePath);

    const std::string& name() const { return m_Name; }
    float length() const { return m_Length; }  // seconds, >= 0
    bool loop() const { return m_Loop; }
    float frameRate() const { return m_FrameRate; }
    const std::vector<AnimTrack>& tracks() const { return m_Tracks; }
    const std::vector<AnimationEvent>& events() const { return m_Events; }  // sorted by time

private:
    AnimationClip() = default;
    std::string m_Name;
    float m_Length = 0;
    bool m_Loop = false;
    float m_FrameRate = 60;
    std::vector<AnimTrack> m_Tracks;
    std::vector<AnimationEvent> m_Events;
};

}  // namespace lh
