// StarEvent: a star along the level. It animates only once it has been seen; the first
// touch of the cab or the bed flashes it, counts it into the game data's _StarCount and
// switches its collider off so it counts once. The end of the flash destroys it.
#pragma once

#include "core/Component.h"
#include "core/Object.h"

namespace lh {
class Animator;
}

namespace lh::game {

class StarEvent : public Behaviour {
public:
    Ref<Animator> m_animator;
    Ref<Collider2D> m_collider;

    void Start() override;
    // Bound to the end of the "Star_Flashing" animation.
    void DestroyStar();

private:
    void OnEnter(Collider2D* other);
};

}  // namespace lh::game
