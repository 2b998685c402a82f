/*
 * Moves and turns scene objects over time through one MotionSystem per world. The public calls
 * check their arguments, and Start packs them into an Active that Add puts in the list, replacing
 * a motion on the same channel. BeginFrame then uses up the delay, records the starting pose with
 * Begin and writes a pose with Apply until the time is over. The starting pose is read when the
 * delay ends, not when the call is made.
 */
#include "gui/Motion.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/Time.h"
#include "core/World.h"

namespace lh {

namespace {

enum class Kind { MoveBy, MoveTo, RotateBy };

// One running or waiting motion. The base and last fields mean nothing until Begin has filled
// them, which started records.
struct Active {
    Ref<SceneObject> obj;
    Kind kind = Kind::MoveBy;
    Vec3 amount;  // delta or target
    float degrees = 0;
    float duration = 0, delay = 0, elapsed = 0;
    Ease ease = Ease::Linear;
    bool started = false;
    // base is where the motion would stand at fraction 0; lastWritten is the position read back
    // after the latest step, for spotting moves by other code.
    Vec3 base, lastWritten;  // positions, world
    float baseRotation = 0, lastRotation = 0;
};

// MoveBy and MoveTo share the position channel and replace each other; RotateBy has its own, so a
// turn can run beside a move.
bool SameChannel(Kind a, Kind b) { return (a == Kind::RotateBy) == (b == Kind::RotateBy); }

// Advances every motion once per frame, in BeginFrame.
class MotionSystem final : public EngineSystem {
public:
    // Drops the object's motion on the same channel before adding m. The old one is not finished
    // first, so the object stays where that motion had brought it.
    void Add(Active m) {
        SceneObject* o = m.obj.Get();
        std::erase_if(m_Active, [&](const Active& a) { return a.obj.Get() == o && SameChannel(a.kind, m.kind); });
        m_Active.push_back(std::move(m));
        // A zero-length motion without a delay lands at once.
        if (m_Active.back().duration <= 0 && m_Active.back().delay <= 0) {
            // Taken out of the list before it is applied, so Apply works on a local copy and
            // BeginFrame never sees the motion.
            Active done = m_Active.back();
            m_Active.pop_back();
            Begin(done);
            Apply(done, 1.0f);
        }
    }
    void Cancel(const SceneObject* o) {
        // Motions whose object is gone are swept out as well, whichever object was asked for.
        std::erase_if(m_Active, [&](const Active& a) { return !a.obj || a.obj.Get() == o; });
    }
    bool IsMoving(const SceneObject* o) const {
        for (auto& a : m_Active)
            if (a.obj.Get() == o) return true;
        return false;
    }

    void BeginFrame() override {
        if (m_Active.empty()) return;
        float dt = Time::deltaTime();
        // A motion started from inside another's step lands in the list; index loop on purpose.
        for (size_t i = 0; i < m_Active.size();) {
            Active& a = m_Active[i];
            SceneObject* o = a.obj.Get();
            if (!o) {
                // After an erase, i already points at the next motion, so it is not advanced.
                m_Active.erase(m_Active.begin() + static_cast<long>(i));
                continue;
            }
            // An inactive object uses up neither delay nor running time, so the motion resumes
            // where it paused.
            if (!o->activeInHierarchy()) {
                ++i;
                continue;
            }
            float step = dt;
            if (a.delay > 0) {
                // The delay takes its share of the frame and the rest goes to the motion. With
                // 0.01 s of delay left and a step of 0.03 s, the motion starts this frame and is
                // already 0.02 s in.
                float used = std::min(a.delay, step);
                a.delay -= used;
                step -= used;
                if (a.delay > 0) {
                    ++i;
                    continue;
                }
            }
            if (!a.started) Begin(a);
            a.elapsed += step;
            // A motion with no duration gets here only after a delay, and then ends in its first
            // step. Otherwise 0.25 s of a 0.5 s motion gives 0.5.
            float t = a.duration > 0 ? a.elapsed / a.duration : 1.0f;
            if (t >= 1.0f) {
                // Copied and erased before the last step, because the reference a is no longer
                // valid after the erase.
                Active done = a;
                m_Active.erase(m_Active.begin() + static_cast<long>(i));
                Apply(done, 1.0f);
                continue;
            }
            Apply(a, Easing::Evaluate(a.ease, t));
            ++i;
        }
    }

private:
    static void Begin(Active& a) {
        Transform* t = a.obj->transform();
        a.started = true;
        a.base = a.lastWritten = t->position();
        a.baseRotation = a.lastRotation = t->localRotation();
    }
    static void Apply(Active& a, float e) {
        Transform* t = a.obj->transform();
        switch (a.kind) {
            case Kind::MoveBy: {
                // Adds outside movement to the base. With base 0 and amount 10, half way writes 5;
                // if other code then moves the object to 7, base becomes 2 and the motion lands on
                // 12.
                a.base += t->position() - a.lastWritten;  // someone else moved it meanwhile
                t->SetPosition(e >= 1.0f ? a.base + a.amount : a.base + a.amount * e);
                // Read back rather than taken from the formula, so the next difference holds just
                // what changed after this write.
                a.lastWritten = t->position();
                break;
            }
            // Computed from base and target alone, so a move by other code is overwritten at the
            // next step. The end writes the target itself, free of rounding.
            case Kind::MoveTo: t->SetPosition(e >= 1.0f ? a.amount : Vec3::Lerp(a.base, a.amount, e)); break;
            case Kind::RotateBy: {
                // The same correction as in MoveBy, on the local rotation, where moves use world
                // positions.
                a.baseRotation += t->localRotation() - a.lastRotation;
                t->SetLocalRotation(a.baseRotation + a.degrees * (e >= 1.0f ? 1.0f : e));
                a.lastRotation = t->localRotation();
                break;
            }
        }
    }

    std::vector<Active> m_Active;
};

// Gives the current world's runner, adding it at the same order as Install when the world has
// none.
MotionSystem* System() {
    World& w = World::Get();
    if (auto* s = w.GetSystem<MotionSystem>()) return s;
    return w.AddOwnedSystem(std::make_unique<MotionSystem>(), 450);
}

// Shared test for the public calls. Zero and negative durations pass, as they mean an immediate
// jump.
bool Check(const char* what, SceneObject* obj, float duration, float delay) {
    if (!obj || !obj->IsAlive()) {
        Log::Warning(std::string("Motion::") + what + ": the object is null or destroyed");
        return false;
    }
    if (!std::isfinite(duration) || !std::isfinite(delay)) {
        Log::Warning(std::string("Motion::") + what + ": non-finite duration or delay for \"" + obj->Path() + "\"");
        return false;
    }
    return true;
}

Ease Named(std::string_view name) {
    if (auto e = Easing::FromName(name)) return *e;
    Log::Warning("Motion: unknown ease curve \"" + std::string(name) + "\"; using linear");
    return Ease::Linear;
}

void Start(Kind kind, SceneObject* obj, Vec3 amount, float degrees, float duration, Ease ease, float delay) {
    Active a;
    a.obj = obj;
    a.kind = kind;
    a.amount = amount;
    a.degrees = degrees;
    a.duration = duration;
    // A negative delay counts as none.
    a.delay = std::max(0.0f, delay);
    a.ease = ease;
    System()->Add(std::move(a));
}

}  // namespace

void Motion::MoveBy(SceneObject* obj, Vec3 delta, float duration, Ease ease, float delay) {
    if (!Check("MoveBy", obj, duration, delay)) return;
    if (!Mathf::IsFinite(delta)) {
        Log::Warning("Motion::MoveBy: non-finite delta for \"" + obj->Path() + "\"");
        return;
    }
    Start(Kind::MoveBy, obj, delta, 0, duration, ease, delay);
}
void Motion::MoveBy(SceneObject* obj, Vec3 delta, float duration, std::string_view ease, float delay) {
    // The name is resolved before the object is checked, so an unknown curve is logged even when
    // the call is then refused.
    MoveBy(obj, delta, duration, Named(ease), delay);
}

void Motion::MoveTo(SceneObject* obj, Vec3 worldTarget, float duration, Ease ease, float delay) {
    if (!Check("MoveTo", obj, duration, delay)) return;
    if (!Mathf::IsFinite(worldTarget)) {
        Log::Warning("Motion::MoveTo: non-finite target for \"" + obj->Path() + "\"");
        return;
    }
    Start(Kind::MoveTo, obj, worldTarget, 0, duration, ease, delay);
}
void Motion::MoveTo(SceneObject* obj, Vec3 worldTarget, float duration, std::string_view ease, float delay) {
    MoveTo(obj, worldTarget, duration, Named(ease), delay);
}

void Motion::RotateBy(SceneObject* obj, float degrees, float duration, Ease ease, float delay) {
    if (!Check("RotateBy", obj, duration, delay)) return;
    if (!std::isfinite(degrees)) {
        Log::Warning("Motion::RotateBy: non-finite angle for \"" + obj->Path() + "\"");
        return;
    }
    Start(Kind::RotateBy, obj, {}, degrees, duration, ease, delay);
}
void Motion::RotateBy(SceneObject* obj, float degrees, float duration, std::string_view ease, float delay) {
    RotateBy(obj, degrees, duration, Named(ease), delay);
}

void Motion::Cancel(SceneObject* obj) {
    // Looks the runner up without adding one; a world without it has nothing to cancel.
    if (auto* s = World::Get().GetSystem<MotionSystem>()) s->Cancel(obj);
}

bool Motion::IsMoving(const SceneObject* obj) {
    auto* s = World::Get().GetSystem<MotionSystem>();
    // The null test matters: a motion whose object was destroyed also yields null and would match.
    return s && obj && s->IsMoving(obj);
}

void Motion::Install(World& world) {
    // A second runner would split the list, and replacing or cancelling would miss motions held by
    // the other.
    if (!world.GetSystem<MotionSystem>()) world.AddOwnedSystem(std::make_unique<MotionSystem>(), 450);
}

}  // namespace lh
