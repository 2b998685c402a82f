// InitTruck: on an empty holder in every scene that shows the child's own truck. On
// creation it copies the truck template of the saved body, dresses it with the saved
// lights, wheels and exhaust and, in a driving level, adds the exhaust smoke, puts the
// cargo from the factory back on the bed, starts the level music and the engine and
// hands the truck to the player.
//
// The saved choices are the game data's _TrackInfo, read as the workshop wrote them. An
// empty or unknown body takes the first template; an empty or unknown light, wheel or
// exhaust selects nothing: no light state, no horn, no smoke, and the wheels and the
// exhaust pipe keep the template's own sprites.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"

namespace lh {
class Animator;
}

namespace lh::game {

class Truck;

class InitTruck : public Behaviour {
public:
    enum class Model { Defult = 0, Loading = 1, Experience = 2 };

    Model _model = Model::Loading;
    std::vector<Ref<SceneObject>> G_Truck;  // six truck templates, in body order
    Ref<SceneObject> _Truck;  // the created truck
    Ref<SceneObject> m_LeftLast, m_RightLast, m_CenterLast;  // never assigned; see AutomaticIdentificationLoading
    Ref<Truck> m_Truck;
    Ref<Animator> m_Animator;  // on the truck's _Lights

    // Part names of the workshop, index 0 first.
    static const std::vector<std::string>& BodyNames();
    static const std::vector<std::string>& LightNames();
    static const std::vector<std::string>& ExhaustNames();

    // How the cargo display reaches the goods behaviour of one kind on a bed slot. The
    // goods code registers one per behaviour type; until it has, that kind of cargo is
    // skipped with a log line. goodsAt returns null for an index the behaviour lacks.
    struct CargoKind {
        std::function<SceneObject*(Component& slotBehaviour, int index)> goodsAt;
        std::function<void(Component& slotBehaviour, SceneObject* good)> setCurrent;
    };
    // Replaces an earlier registration of the same type name.
    static void RegisterCargoKind(const std::string& behaviourType, CargoKind kind);
    // The behaviour type ("LoadingFoodsEvent", "LoadingFruitEvent", "LoadingToyEvent") and
    // display index of a cargo name; false for a name that is not cargo.
    static bool CargoOf(const std::string& name, std::string& behaviourType, int& index);

    void Awake() override;

    void InitTruckInfo();
    void InitLight();
    void ChangeExhaustAndWheelSprite();
    void LoadSmoke(const std::string& m_exhaust);
    void ReadLoadingData();
    // n: -1 left slot, 0 centre, 1 right; any other n only shows current.
    void AutomaticIdentificationLoading(const std::string& name, int n, SceneObject* current);
    void ClearTruckLoadingData();
    Routine IE_LightAudio(std::string name);
    // Plays one of the five light states at random; for animation events.
    void LightDefultModel();
};

}  // namespace lh::game
