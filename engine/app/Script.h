// Scripted input for --script FILE: timed taps, drags, held fingers, keys and the back key,
// played into Input as if a person did them. Times are game seconds of unscaled time since
// the start scene was entered (in a headless run the first frame; a window enters it once
// its pictures are decoded); positions are fractions of the screen from the bottom-left.
//
//   {"events": [
//     {"t": 1.5, "tap": [0.8, 0.5]},                     // down, then up 0.1 s later
//     {"t": 2, "down": [0.75, 0.5], "finger": 1},        // finger defaults to 0
//     {"t": 5, "up": 1},                                 // lifts finger 1 where it is
//     {"t": 3, "drag": {"from": [0.2, 0.5], "to": [0.6, 0.5], "duration": 0.5}},
//     {"t": 6, "back": true},                            // the back key, pressed for 0.1 s
//     {"t": 7, "key": "Right", "hold": 2.0},             // an SDL key name; hold defaults to 0.1 s
//     {"t": 4, "tapObject": "UI/PlayButton"},            // taps the object's point on the main camera
//     {"t": 8, "dragObject": {"from": "Menu/Part", "to": "Target", "duration": 1}}]}
//                                                        // a drag between two objects' points, both
//                                                        // looked up on the main camera when it starts
//
// An event is injected in the first frame whose unscaled time has reached its t, so
// headless runs (fixed frame time) replay a script frame for frame.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Math.h"

namespace lh {

class World;

class Script {
public:
    // Parses a script. On a problem returns nullopt and sets error to one line naming the
    // event and what is wrong with it.
    static std::optional<Script> Parse(const std::string& text, std::string& error);
    // Scripts larger than this are refused unread.
    static constexpr size_t kMaxFileBytes = 1 << 20;
    // Reads a regular file of at most kMaxFileBytes from the real file system and parses
    // it; anything else (a device, a pipe, a folder) is refused without reading, so it
    // cannot block or exhaust memory. error starts with the path.
    static std::optional<Script> Load(const std::string& path, std::string& error);
    // Adds a player for the script to the world; it injects before the input system reads
    // its queue each frame. The world owns the player. The script's times count from
    // `from` (unscaled seconds since the run began).
    static void Play(World& world, Script script, double from = 0);

    // Injects everything due at `now` (unscaled seconds) and moves running drags.
    void Advance(double now);
    // True once every event has been injected and no drag runs.
    bool finished() const { return m_Steps.empty() && m_Drags.empty(); }
    // Events in the file.
    size_t eventCount() const { return m_EventCount; }

private:
    enum class Kind { Down, Up, KeyDown, KeyUp, TapObject, DragStart, DragObjectStart };
    struct Step {
        Kind kind;
        int finger = 0;
        Vec2 at;  // screen fractions
        bool hasPosition = false;
        int32_t key = 0;  // SDL_Keycode
        std::string object;  // tapObject path, dragObject start
        std::string toObject;  // dragObject end
        Vec2 to;  // drag end
        double duration = 0;  // drag
    };
    struct Drag {
        int finger;
        Vec2 from, to;
        double start, duration;
    };
    void Add(double t, Step s) { m_Steps.emplace(t, std::move(s)); }
    void Run(double t, const Step& s);
    // The screen fraction of a named active object's point on the camera that draws it (its
    // GUI root's camera below a root, else the main camera); false with the reason when
    // there is no such object or camera.
    static bool ObjectFraction(const std::string& name, Vec2& out, std::string& problem);

    std::multimap<double, Step> m_Steps;  // equal times keep file order
    std::vector<Drag> m_Drags;
    std::map<int, Vec2> m_LastPosition;  // per finger, in fractions
    size_t m_EventCount = 0;
};

}  // namespace lh
