// BirdEvet: a bird that sits on the level, looks about now and then once it is in view
// ("Bird_Idle" every 3 to 8 s of rest) and flies off to _target when a wheel comes into
// its approach trigger. The animations call ChangeState (end of the idle), BirdFly (in the
// fly animation: the flap sound and the flight) and DestoryBird (end of the flight).
#pragma once

#include "core/Component.h"
#include "core/Object.h"
#include "game/frame/CachedComponent.h"

namespace lh {
class Animator;
class Renderer;
}  // namespace lh

namespace lh::game {

class BirdEvet : public Behaviour {
public:
    enum class BirdState { Idle = 0, Fly = 1, Null = 2 };

    Ref<SceneObject> _trigger;  // the approach trigger, heard through its relay
    Ref<Transform> _target;  // where the bird flies to
    Ref<Animator> m_animator;
    Ref<Collider2D> m_collider;  // the collider of _trigger
    float m_tempTime = 0;  // rest timer, seconds
    int n = 5;  // rest period, whole seconds
    BirdState m_state = BirdState::Null;

    void ChangeState();
    void BirdFly();
    void DestoryBird();

    void Start() override;
    void Update() override;

private:
    void OnApproach(Collider2D* other);
    CachedComponent<Renderer> m_Renderer;  // asked every frame
};

}  // namespace lh::game
