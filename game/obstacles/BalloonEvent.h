// BalloonEvent: a balloon that drifts about its parent's point once it has been seen, to
// a new random spot every m_time seconds, and bursts when tapped. The end of the burst
// animation ("Balloon_Destroy") calls BalloonDestroy, which removes the balloon's parent.
#pragma once

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"
#include "game/frame/CachedComponent.h"

namespace lh {
class Animator;
class Renderer;
}  // namespace lh

namespace lh::game {

class BalloonEvent : public Behaviour {
public:
    float m_time = 5;  // drift period and tween length, seconds
    Ref<Animator> m_Animator;
    int m_OffestX = 2, m_OffestY = 2;  // drift range about the parent, units
    float m_TempTime = 0;
    Vec2 m_Target;
    Ref<SceneObject> m_Parent;

    void OnClick() override;
    void RandomPosition();
    // Bound to the end of "Balloon_Destroy".
    void BalloonDestroy();

    void Start() override;
    void Update() override;

private:
    CachedComponent<Renderer> m_Renderer;  // asked every frame
};

}  // namespace lh::game
