// UIScrollView: scrolls the content of a clipping panel by drag. It sits on the panel's
// object; drags that start on any collider below that object move `content` (by default
// the object's first child) within limits: content larger than the clip rectangle can
// move until its edge meets the rectangle's edge, content that fits stays aligned to the
// top (vertical) or the left (horizontal). With momentum the content slides on after the
// finger lets go and slows down. Switching the behaviour off stops scrolling.
#pragma once

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"

namespace lh {

class UIPanel;

class UIScrollView : public Behaviour {
public:
    enum class Movement { Horizontal = 0, Vertical = 1, Unrestricted = 2 };

    Movement movement = Movement::Vertical;
    Ref<SceneObject> content;  // what moves; empty: the first child
    float momentumAmount = 0;  // 0: stops when released; otherwise scales the release speed
    float dampenStrength = 9;  // per second: how fast the slide slows down

    // The panel on the same object, or null.
    UIPanel* panel() const;
    // The content that moves now, or null.
    SceneObject* Content() const;
    // The box of every widget below the content, in the panel's own space; false when there
    // is none.
    bool ContentBounds(Rect& out) const;

    // Scrolls by an amount in the panel's space (virtual pixels), kept within the limits
    // along the axes `movement` allows. Returns what was actually moved.
    Vec2 MoveRelative(Vec2 panelDelta);
    // Puts the content back within its limits.
    void RestrictWithinBounds();
    // Scrolls to the start: the content's top (and left) at the clip rectangle's.
    void ResetPosition();

    // Called by UICamera for presses and drags on colliders below this object; the drag
    // delta is in screen pixels.
    void Press(bool down);
    void Drag(Vec2 screenDelta);

    void OnDisable() override;
    void Update() override;

private:
    Vec2 ScreenToPanelDelta(Vec2 screenDelta) const;
    Vec2 m_Velocity;  // panel units per second while sliding
    bool m_Pressed = false;
};

}  // namespace lh
