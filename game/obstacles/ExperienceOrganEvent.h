// ExperienceOrganEvent: a scare spot with one trigger for each way of driving through it:
// the front wheel entering the left trigger while driving forward, or the rear wheel the
// right trigger while reversing, makes the driver flinch, every time.
#pragma once

#include "core/Component.h"
#include "core/Object.h"

namespace lh::game {

class Truck;

class ExperienceOrganEvent : public Behaviour {
public:
    Ref<SceneObject> _LeftTrigger, _RightTrigger;
    Ref<Truck> m_Truck;

    Routine IE_NervousDelaty();
    void RecognitionFingerDown();

    void Start() override;

private:
    void Scare(const char* side);
};

}  // namespace lh::game
