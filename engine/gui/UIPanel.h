// UIPanel: a group of widgets that clips and fades together. Every widget and collider
// below the panel's object belongs to it. With clipping on, widgets draw only inside the
// clip rectangle and touches outside it hit nothing below the panel; the panel's alpha
// multiplies the alpha of every widget below it. Panels nest: each one clips and fades.
#pragma once

#include "core/Component.h"
#include "core/Math.h"

namespace lh {

class UIPanel final : public Behaviour {
public:
    float alpha = 1;  // multiplies the alpha of the widgets below, [0, 1]
    bool clipping = false;
    Vec2 clipCenter;  // centre of the clip rectangle, the panel's own space (virtual pixels)
    Vec2 clipSize{100, 100};  // width and height of the clip rectangle

    // Sets the clip rectangle by its centre and size in the panel's own space and turns
    // clipping on. Negative or non-finite sizes are refused with a log line.
    void SetClipRegion(Vec2 center, Vec2 size);
    // The clip rectangle in the panel's own space (min corner and size).
    Rect clipRect() const;
    // Corners of the clip rectangle in world space: bottom-left, bottom-right, top-right,
    // top-left.
    void ClipCornersWorld(Vec2 out[4]) const;
    // True when the world point is inside the clip rectangle, or when clipping is off.
    bool Contains(Vec2 worldPoint) const;
    // alpha × the alpha of every enclosing panel; a disabled panel counts as 1.
    float finalAlpha() const;

    // The nearest enabled panel on obj or above it, or null.
    static UIPanel* Find(const SceneObject* obj);
    // True when the world point is inside every clipping panel on obj or above it.
    static bool IsVisibleThrough(const SceneObject* obj, Vec2 worldPoint);
    // The product of the alphas of every enabled panel on obj or above it.
    static float AlphaAt(const SceneObject* obj);
    // The component as a panel, or null; cheaper than a dynamic_cast (hit tests ask it of
    // every component above every candidate).
    static UIPanel* Cast(Component* c);
};

}  // namespace lh
