/*
 * Turns a JSON list of timed events into touch and key calls on Input. Load reads the file under a
 * size cap and hands the text to Parse, which checks every event and stores it as one or more
 * timed steps. Play wraps the script in a system that calls Advance each frame; Advance passes due
 * steps to Run and then moves the running drags. Run looks up named objects only at that moment,
 * and may itself queue a step or start a drag. Positions stay screen fractions until they are
 * handed to Input.
 */
#include "app/Script.h"
#include "core/JsonInput.h"

#include <SDL_keycode.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "core/Time.h"
#include "core/World.h"
#include "gui/UIRoot.h"
#include "input/Input.h"
#include "input/InputSystem.h"
#include "render/Camera.h"

namespace lh {

using nlohmann::json;

namespace {
constexpr double kTapLength = 0.1;  // seconds between a tap's down and up
constexpr double kEarly = 1e-6;  // frame times accumulate rounding; this absorbs it

// Takes exactly two finite numbers from 0 to 1, both ends included: [0, 1] passes, [0.5, 1.01]
// does not. out is written only on success.
bool ReadFraction(const json& j, Vec2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    double x = j[0].get<double>(), y = j[1].get<double>();
    if (!std::isfinite(x) || !std::isfinite(y) || x < 0 || x > 1 || y < 0 || y > 1) return false;
    out = {static_cast<float>(x), static_cast<float>(y)};
    return true;
}

// The screen size is asked for on each call, so a script still hits the same relative spot after
// the window changes size.
Vec2 ToPixels(Vec2 fraction) {
    Vec2 s = Camera::ScreenSize();
    return {fraction.x * s.x, fraction.y * s.y};
}

// Runs the script before the input system applies its queue.
class ScriptPlayer final : public EngineSystem {
public:
    ScriptPlayer(Script s, double from) : m_Script(std::move(s)), m_From(from) {}
    // Script times count from m_From: if that is 2.5, an unscaled time of 4.0 advances the script
    // to 1.5.
    void BeginFrame() override { m_Script.Advance(Time::Current().realtime - m_From); }

private:
    Script m_Script;
    double m_From;
};
}  // namespace

// Stops at the first problem and drops the steps built so far, so a script is taken whole or not
// at all.
std::optional<Script> Script::Parse(const std::string& text, std::string& error) {
    json root;
    if (!ParseJsonInput(text, root, &error)) return std::nullopt;
    if (!root.is_object() || !root.contains("events") || !root["events"].is_array()) {
        error = "expected {\"events\": [...]}";
        return std::nullopt;
    }
    static const std::set<std::string> kActions = {"tap",  "down", "up",        "drag",
                                                   "back", "key",  "tapObject", "dragObject"};
    // Keys outside both sets are errors, so a misspelt "fingr" is reported instead of silently
    // leaving the finger at 0. "comment" is accepted and never read.
    static const std::set<std::string> kExtras = {"t", "finger", "hold", "comment"};
    Script script;
    const json& events = root["events"];
    for (size_t i = 0; i < events.size(); ++i) {
        const json& e = events[i];
        // Returns nullopt so that "return fail(...)" sets the message and leaves Parse in one go.
        // Events are numbered from 0.
        auto fail = [&](const std::string& what) {
            error = "event " + std::to_string(i) + ": " + what;
            return std::nullopt;
        };
        if (!e.is_object()) return fail("expected an object");
        // The order of the tests matters: a const json must not be indexed with a key it lacks,
        // and get<double> throws on a value that is not a number.
        if (!e.contains("t") || !e["t"].is_number() || !std::isfinite(e["t"].get<double>()) || e["t"].get<double>() < 0)
            return fail("\"t\" must be a time in seconds, at least 0");
        double t = e["t"].get<double>();
        std::string action;
        for (auto it = e.begin(); it != e.end(); ++it) {
            if (kActions.count(it.key())) {
                if (!action.empty())
                    return fail("has both \"" + action + "\" and \"" + it.key() + "\"; one action per event");
                action = it.key();
            } else if (!kExtras.count(it.key())) {
                return fail("unknown key \"" + it.key() + "\"");
            }
        }
        if (action.empty()) return fail("no action (tap, down, up, drag, back, key, tapObject or dragObject)");
        int finger = 0;
        if (e.contains("finger")) {
            if (!e["finger"].is_number_integer() || e["finger"].get<int64_t>() < 0 || e["finger"].get<int64_t>() > 99)
                return fail("\"finger\" must be a finger id from 0 to 99");
            finger = static_cast<int>(e["finger"].get<int64_t>());
        }
        if (e.contains("hold") && action != "key") return fail("\"hold\" belongs to a \"key\" event");
        // "up" is refused here because its own value is the finger id; a second id could
        // contradict it.
        if (e.contains("finger") && (action == "key" || action == "back" || action == "up"))
            return fail("\"finger\" does not apply to \"" + action + "\"");
        const json& v = e[action];
        Step s;
        s.finger = finger;
        if (action == "tap" || action == "down") {
            if (!ReadFraction(v, s.at)) return fail("\"" + action + "\" needs [x, y] as screen fractions in 0..1");
            s.kind = Kind::Down;
            s.hasPosition = true;
            script.Add(t, s);
            // Add took a copy, so s can be reused for the second step. A tap at 1.5 becomes Down
            // at 1.5 and Up at 1.6, both with the same position.
            if (action == "tap") {
                s.kind = Kind::Up;
                script.Add(t + kTapLength, s);
            }
        } else if (action == "up") {
            if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 99)
                return fail("\"up\" needs the finger id to lift (0 to 99)");
            // hasPosition stays false, which tells Run to lift the finger at its last known
            // position.
            s.kind = Kind::Up;
            s.finger = static_cast<int>(v.get<int64_t>());
            script.Add(t, s);
        } else if (action == "drag") {
            if (!v.is_object() || !v.contains("from") || !v.contains("to") || !ReadFraction(v["from"], s.at) ||
                !ReadFraction(v["to"], s.to))
                return fail("\"drag\" needs \"from\" and \"to\" as [x, y] screen fractions in 0..1");
            if (!v.contains("duration") || !v["duration"].is_number() || !std::isfinite(v["duration"].get<double>()) ||
                v["duration"].get<double>() < 0)
                return fail("\"drag\" needs a \"duration\" in seconds, at least 0");
            for (auto it = v.begin(); it != v.end(); ++it)
                if (it.key() != "from" && it.key() != "to" && it.key() != "duration")
                    return fail("unknown key \"" + it.key() + "\" in \"drag\"");
            s.kind = Kind::DragStart;
            s.duration = v["duration"].get<double>();
            s.hasPosition = true;
            script.Add(t, s);
        } else if (action == "back") {
            if (!v.is_boolean()) return fail("\"back\" must be true");
            // "back": false is valid but adds no step, and the continue also leaves it out of the
            // event count.
            if (!v.get<bool>()) continue;
            s.key = SDLK_AC_BACK;
            s.kind = Kind::KeyDown;
            script.Add(t, s);
            s.kind = Kind::KeyUp;
            script.Add(t + kTapLength, s);
        } else if (action == "key") {
            if (!v.is_string()) return fail("\"key\" needs an SDL key name such as \"Right\"");
            s.key = Input::KeyFromName(v.get<std::string>());
            if (s.key == SDLK_UNKNOWN) return fail("unknown key name \"" + v.get<std::string>() + "\"");
            double hold = kTapLength;
            if (e.contains("hold")) {
                if (!e["hold"].is_number() || !std::isfinite(e["hold"].get<double>()) || e["hold"].get<double>() < 0)
                    return fail("\"hold\" must be seconds, at least 0");
                hold = e["hold"].get<double>();
            }
            s.kind = Kind::KeyDown;
            script.Add(t, s);
            // With a hold of 2, a key pressed at 7 is released at 9. With a hold of 0 both steps
            // have the same time, and the multimap keeps them in the order added, so the press
            // still comes first.
            s.kind = Kind::KeyUp;
            script.Add(t + hold, s);
        } else if (action == "dragObject") {
            auto named = [&](const char* key) {
                return v.is_object() && v.contains(key) && v[key].is_string() && !v[key].get<std::string>().empty();
            };
            if (!named("from") || !named("to"))
                return fail("\"dragObject\" needs \"from\" and \"to\" as object names or paths");
            if (!v.contains("duration") || !v["duration"].is_number() || !std::isfinite(v["duration"].get<double>()) ||
                v["duration"].get<double>() < 0)
                return fail("\"dragObject\" needs a \"duration\" in seconds, at least 0");
            for (auto it = v.begin(); it != v.end(); ++it)
                if (it.key() != "from" && it.key() != "to" && it.key() != "duration")
                    return fail("unknown key \"" + it.key() + "\" in \"dragObject\"");
            // Only the names are stored. The objects need not exist while the file is parsed,
            // since Run looks them up when the step is due.
            s.kind = Kind::DragObjectStart;
            s.object = v["from"].get<std::string>();
            s.toObject = v["to"].get<std::string>();
            s.duration = v["duration"].get<double>();
            script.Add(t, s);
        } else {  // tapObject
            if (!v.is_string() || v.get<std::string>().empty())
                return fail("\"tapObject\" needs an object name or path");
            s.kind = Kind::TapObject;
            s.object = v.get<std::string>();
            script.Add(t, s);
        }
        // Counts events, not steps: a tap is one event but two steps.
        ++script.m_EventCount;
    }
    return script;
}

std::optional<Script> Script::Load(const std::string& path, std::string& error) {
    std::error_code ec;
    const std::filesystem::path file(path);
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = path + (std::filesystem::exists(file, ec) ? ": not a regular file" : ": no such file");
        return std::nullopt;
    }
    const uintmax_t size = std::filesystem::file_size(file, ec);
    // A file of exactly 1048576 bytes is still accepted; one byte more is refused.
    if (ec || size > kMaxFileBytes) {
        error = path + (ec ? ": cannot be read" : ": larger than " + std::to_string(kMaxFileBytes) + " bytes");
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    // The file may grow after the size check; read no more than the cap plus one byte.
    std::string text(kMaxFileBytes + 1, '\0');
    // Asking for more than the file holds sets the stream's fail state, which is expected here;
    // gcount gives the length that really arrived. If the extra byte was filled, the file is over
    // the cap.
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxFileBytes) {
        error = path + ": larger than " + std::to_string(kMaxFileBytes) + " bytes";
        return std::nullopt;
    }
    std::string why;
    auto script = Parse(text, why);
    if (!script) error = path + ": " + why;
    return script;
}

void Script::Play(World& world, Script script, double from) {
    // One place ahead of the input system, so that what is injected in a frame is in the queue
    // when that frame's input is applied.
    world.AddOwnedSystem(std::make_unique<ScriptPlayer>(std::move(script), from), InputSystem::kOrder - 1);
}

bool Script::ObjectFraction(const std::string& name, Vec2& out, std::string& problem) {
    SceneObject* obj = World::Get().Find(name);
    // An object below a GUI root is drawn, and hit, by that root's own camera.
    Camera* cam = nullptr;
    // Walks from the object itself up through its parents. A root for which FindCamera returns
    // null does not end the search; the next one above is tried, and the main camera comes last.
    for (Transform* up = obj ? obj->transform() : nullptr; up && !cam; up = up->parent())
        if (auto* root = up->gameObject()->GetComponent<UIRoot>()) cam = root->FindCamera();
    if (!cam) cam = Camera::main();
    if (!obj || !cam) {
        problem = "\"" + name + "\": " + (!obj ? "no active object of that name" : "no main camera");
        return false;
    }
    // The point is the transform's position, not the middle of what is drawn. At x = 960 on a
    // screen 1280 wide the fraction is 0.75. The result is not clamped, so an object off the
    // screen gives a value outside 0..1.
    Vec3 p = cam->WorldToScreenPoint(obj->transform()->position());
    Vec2 screen = Camera::ScreenSize();
    out = {screen.x > 0 ? p.x / screen.x : 0, screen.y > 0 ? p.y / screen.y : 0};
    return true;
}

// Carries out one step at its script time t, which can lie slightly before the current frame. The
// object kinds are turned into plain Down or DragStart steps and run through this same method, so
// touches are handled in one place.
void Script::Run(double t, const Step& s) {
    switch (s.kind) {
        case Kind::Down:
            m_LastPosition[s.finger] = s.at;
            Input::TouchDown(s.finger, ToPixels(s.at));
            break;
        case Kind::Up: {
            // Lifting a drag's finger ends the drag where it is.
            std::erase_if(m_Drags, [&](const Drag& d) { return d.finger == s.finger; });
            // Looked up before the erase below, since an "up" event has no position of its own. A
            // tap's Up does carry one and uses that instead.
            auto it = m_LastPosition.find(s.finger);
            Vec2 at = s.hasPosition ? s.at : (it != m_LastPosition.end() ? it->second : Vec2{});
            Input::TouchUp(s.finger, ToPixels(at));
            m_LastPosition.erase(s.finger);
            break;
        }
        case Kind::KeyDown: Input::InjectKey(static_cast<SDL_Keycode>(s.key), true); break;
        case Kind::KeyUp: Input::InjectKey(static_cast<SDL_Keycode>(s.key), false); break;
        case Kind::TapObject: {
            Vec2 at;
            std::string problem;
            // A missing object or camera skips only this tap; no finger goes down, no Up is
            // queued, and the script carries on.
            if (!ObjectFraction(s.object, at, problem)) {
                Log::Warning("Script: tapObject at " + std::to_string(t) + " s: " + problem);
                break;
            }
            Step down;
            down.kind = Kind::Down;
            down.finger = s.finger;
            down.at = at;
            down.hasPosition = true;
            Run(t, down);
            Step up = down;
            up.kind = Kind::Up;
            // Queued from t, not from the frame's time: a tap due at 4 lifts at 4.1 even if it ran
            // at 4.01. If the frame is already past 4.1, the loop in Advance picks the Up up in
            // the same call.
            Add(t + kTapLength, up);
            break;
        }
        case Kind::DragObjectStart: {
            // Both ends are looked up when the drag starts, through the main camera.
            Vec2 from, to;
            std::string problem;
            if (!ObjectFraction(s.object, from, problem) || !ObjectFraction(s.toObject, to, problem)) {
                Log::Warning("Script: dragObject at " + std::to_string(t) + " s: " + problem);
                break;
            }
            Step drag = s;
            drag.kind = Kind::DragStart;
            drag.at = from;
            drag.to = to;
            drag.hasPosition = true;
            Run(t, drag);
            break;
        }
        case Kind::DragStart: {
            Step down = s;
            down.kind = Kind::Down;
            Run(t, down);
            // The start is the step's own time, so a drag that begins in a late frame is already
            // partly along its way when Advance moves it in the same call.
            m_Drags.push_back({s.finger, s.at, s.to, t, s.duration});
            break;
        }
    }
}

void Script::Advance(double now) {
    while (!m_Steps.empty() && m_Steps.begin()->first <= now + kEarly) {
        // The step is taken out of the map before it runs, because Run may add steps. The node
        // keeps the step alive meanwhile, and begin() is read afresh each round, so a newly added
        // step that is already due runs in time order.
        auto node = m_Steps.extract(m_Steps.begin());
        Run(node.key(), node.mapped());
    }
    for (auto it = m_Drags.begin(); it != m_Drags.end();) {
        if (now + kEarly < it->start) {
            ++it;
            continue;
        }
        // A zero duration counts as finished at once, which avoids a division by zero: the finger
        // goes down, moves to the end and lifts in one frame. Otherwise a drag from x 0.2 to 0.6
        // starting at 3 and lasting 0.5 has f = 0.5 at 3.25, so x is 0.4.
        double f = it->duration > 0 ? (now - it->start) / it->duration : 1.0;
        bool done = f >= 1.0 - 1e-9;
        // The clamp covers both ends: f can be just below 0 because steps may run kEarly ahead,
        // and above 1 when a frame overshoots the end.
        Vec2 at = Vec2::Lerp(it->from, it->to, static_cast<float>(std::min(1.0, std::max(0.0, f))));
        // Kept current so that an "up" event in the middle of the drag lifts the finger where it
        // has got to.
        m_LastPosition[it->finger] = at;
        Input::TouchMove(it->finger, ToPixels(at));
        if (done) {
            // The move above has already brought the finger to the end point, so Input sees it
            // arrive before it lifts.
            Input::TouchUp(it->finger, ToPixels(it->to));
            m_LastPosition.erase(it->finger);
            it = m_Drags.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace lh
