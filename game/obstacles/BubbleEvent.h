// BubbleEvent: a soap bubble that drifts like a balloon and bursts when tapped or when
// the cab or the bed touches it, once: the first of those switches its collider off. The
// end of "Bubble_Burst" calls DestoryBubble, which removes the bubble's parent.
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

class BubbleEvent : public Behaviour {
public:
    float _Time = 5;  // drift period and tween length, seconds
    Ref<Collider2D> m_collider;
    Ref<Animator> m_animator;
    Vec2 m_Target;
    Ref<SceneObject> m_Parent;
    int m_OffestX = 4, m_OffestY = 2;
    float m_TempTime = 0;

    void RandomPosition();
    // Bound to the end of "Bubble_Burst".
    void DestoryBubble();

    void Start() override;
    void Update() override;
    void OnClick() override;
    void OnTriggerEnter2D(Collider2D* other) override;

private:
    void Burst(const char* by);
    CachedComponent<Renderer> m_Renderer;  // asked every frame
};

}  // namespace lh::game
