// AnimationTarget: lets a component other than SpriteRenderer (a GUI widget, say) take an
// animation's colour, alpha and sprite tracks. Header-only and core-only, so a module can
// implement it without linking anything of anim.
#pragma once

#include <string>

#include "core/Math.h"

namespace lh {

class AnimationTarget {
public:
    virtual Color AnimatedColor() const = 0;
    virtual void SetAnimatedColor(Color color) = 0;
    // Shows the sprite of that name; targets without sprites ignore it.
    virtual void SetAnimatedSprite(const std::string& spriteName) {}

protected:
    ~AnimationTarget() = default;
};

}  // namespace lh
