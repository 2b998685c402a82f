// WheelSoilEvent: the mud on one wheel. It sits on the wheel's mud sprite and listens to
// the wheel's trigger: while the trigger touches ground tagged "Soil" the wheel mud, the
// body mud and the flying mud show and play; leaving the soil lets the flying mud fade,
// and the first water ("Water") after that washes the wheel and the body clean. The truck
// stays muddy between the soil and the water.
#pragma once

#include <string>

#include "core/Component.h"
#include "core/Object.h"

namespace lh {
class Animator;
class SpriteRenderer;
}  // namespace lh

namespace lh::game {

class WheelSoilEvent : public Behaviour {
public:
    enum class TrailerSoilPos { Defult = 0, Left = 1, Right = 2 };

    Ref<SceneObject> _WheelSoilTrigger;  // the wheel's trigger that meets soil and water
    Ref<SceneObject> _TruckSoil;  // mud on the truck body, with an animator
    Ref<SceneObject> _SoilMud;  // flying mud, with an animator

    Ref<Animator> m_SoilAni, m_TruckSoilAni, m_SoilMudAni;
    Ref<SpriteRenderer> m_SoilSp, m_TruckSoilSp, m_SoilMudSp;
    bool m_EnterSoil = false;

    void Start() override;
    Routine IE_SoilMud();
    Routine IE_RestState();

private:
    std::string WheelName() const;  // the wheel the mud sits on, for the run report
    void OnStay(Collider2D* other);
    void OnEnter(Collider2D* other);
    void OnExit(Collider2D* other);
};

}  // namespace lh::game
