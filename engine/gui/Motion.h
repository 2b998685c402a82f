// The motion library: moves and turns of scene objects over time with an ease curve.
//
//   Motion::MoveBy(go, {0, 2, 0}, 0.5f, Ease::EaseOutQuad);
//   Motion::RotateBy(rod, 30, 0.3f, "easeInOutSine");
//
// A motion runs on scaled game time (time scale 0 holds it), starts advancing in the
// frame after the call (before that frame's Start and fixed steps) and lands exactly
// on its end value. An object carries at most one move (MoveBy or MoveTo) and one turn
// (RotateBy): a new one replaces the running one of its kind where the object stands.
// Motions hold the object weakly: a destroyed object ends its motions, an inactive one
// pauses them. Main thread only.
#pragma once

#include <string_view>

#include "core/Math.h"
#include "gui/Ease.h"

namespace lh {

class SceneObject;
class World;

class Motion {
public:
    // Moves obj by delta (world units along the world axes) over duration seconds after
    // delay seconds. Moves made meanwhile by other code add to it rather than being undone.
    // A duration of 0 or less jumps at once (after the delay). Null objects and
    // non-finite values are refused with a log line.
    static void MoveBy(SceneObject* obj, Vec3 delta, float duration, Ease ease = Ease::Linear, float delay = 0);
    static void MoveBy(SceneObject* obj, Vec3 delta, float duration, std::string_view ease, float delay = 0);

    // Moves obj to a world position over duration seconds, from where it stands once the
    // delay has passed.
    static void MoveTo(SceneObject* obj, Vec3 worldTarget, float duration, Ease ease = Ease::Linear, float delay = 0);
    static void MoveTo(SceneObject* obj, Vec3 worldTarget, float duration, std::string_view ease, float delay = 0);

    // Turns obj by degrees (counter-clockwise, about the view axis) over duration seconds.
    static void RotateBy(SceneObject* obj, float degrees, float duration, Ease ease = Ease::Linear, float delay = 0);
    static void RotateBy(SceneObject* obj, float degrees, float duration, std::string_view ease, float delay = 0);

    // Stops every motion of obj; the object stays where it is. Safe on null or dead objects.
    static void Cancel(SceneObject* obj);
    // True while obj has a motion that has not ended (a delayed one included).
    static bool IsMoving(const SceneObject* obj);

    // Adds the motion runner to a world; the gui module does this for every new world.
    static void Install(World& world);
};

}  // namespace lh
