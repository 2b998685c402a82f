// CarFactory_InitTruck: builds the car carrier from the child's saved truck choices, in
// the car factory (Loading) and in the car factory's driving level (Experience), where it
// also puts the recorded car on the carrier's bed and hands the truck to the player.
//
// The saved choices are the game data's _TrackInfo. The body picks the carrier (an empty
// or unknown body: the first); a light or exhaust that is none of the workshop's gives no
// light state, no horn and no smoke; an empty exhaust or wheel keeps the template's
// sprite. The carrier's "CarLoadUpPoint" is the parent of the level's car; its loading
// behaviour belongs to the factory and is switched off in the level.
#pragma once

#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"

namespace lh {
class Animator;
}

namespace lh::game {

class Truck;

class CarFactory_InitTruck : public Behaviour {
public:
    enum class Modle { Defult = 0, Loading = 1, Experience = 2 };

    Modle _Modle = Modle::Loading;
    std::vector<Ref<SceneObject>> _Cars;  // level cars for "Car_01(Clone)" … "Car_05(Clone)"
    std::vector<Ref<SceneObject>> _Trucks;  // one carrier per truck body, in body order
    Ref<SceneObject> m_TempTruck;
    Ref<Truck> m_Truck;
    Ref<Animator> m_Animator;  // on the truck's _Lights
    Ref<SceneObject> m_CarInitTransform;  // "CarLoadUpPoint"
    Ref<SceneObject> m_LevelCar;  // the recorded car on the bed, in the level
    static constexpr float kLevelCarScale = 0.2f;

    // The level car index for a recorded car name, or -1.
    static int CarIndexOf(const std::string& name);

    void Awake() override;
    void OnDestroy() override;  // notes where the level's car ended up, for the run report

    void InitTruckBody();
    void InitLight();
    void ChangeExhaustAndWheelSprite();
    void LoadSmoke(const std::string& m_exhaust);
    void LoadCar();
    Routine IE_LightAudio(std::string name);
};

}  // namespace lh::game
