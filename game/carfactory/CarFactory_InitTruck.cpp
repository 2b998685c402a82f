/*
 * Builds the carrier in Awake from the saved part names. InitTruckBody comes first because it
 * finds the truck, the light animator and the loading point that the later steps work on; without
 * a truck the set-up stops there. In the factory the recorded car is then cleared, while in the
 * level that record picks the car LoadCar puts on the bed before the truck is handed to the
 * player. OnDestroy reports where that car ended up.
 */
#include "game/carfactory/CarFactory_InitTruck.h"

#include <functional>
#include <memory>

#include "anim/Animator.h"
#include "app/Engine.h"
#include "core/Log.h"
#include "core/Transform.h"
#include "core/World.h"
#include "game/carfactory/CarLoadUp.h"
#include "game/driving/InitTruck.h"
#include "game/driving/Truck.h"
#include "game/driving/TruckParts.h"
#include "game/frame/App.h"
#include "game/frame/MgrAudio.h"
#include "game/frame/MgrData.h"
#include "game/frame/MgrPrefab.h"
#include "physics/Collider2D.h"
#include "physics/Rigidbody2D.h"
#include "render/SpriteRenderer.h"

namespace lh::game {

namespace {

using TruckParts::IndexIn;

// Searches depth first: a child is tested before its own children and before its later siblings,
// and the first match wins. The root's own name is not tested.
SceneObject* FindDescendant(SceneObject* root, const std::string& name) {
    if (!root) return nullptr;
    for (auto& child : root->children()) {
        if (child->name() == name) return child.get();
        if (SceneObject* found = FindDescendant(child.get(), name)) return found;
    }
    return nullptr;
}

// The result is a reference, so the fallback is static and outlives the call.
const TrackSaveInfo& SavedParts() {
    static const TrackSaveInfo none;
    MgrData* data = App::MgrData();
    return data ? data->_TrackInfo : none;
}

}  // namespace

// The "(Clone)" ending is part of the key, because CarLoadUp records the name of the driving copy
// as it stands.
int CarFactory_InitTruck::CarIndexOf(const std::string& name) {
    static const std::vector<std::string> names{"Car_01(Clone)", "Car_02(Clone)", "Car_03(Clone)", "Car_04(Clone)",
                                                "Car_05(Clone)"};
    return IndexIn(names, name);
}

void CarFactory_InitTruck::Awake() {
    MgrData* data = App::MgrData();
    switch (_Modle) {
        case Modle::Loading:
            InitTruckBody();
            if (!m_Truck) return;
            InitLight();
            // A visit to the factory starts with no stars and no recorded car; the level case
            // leaves the record alone because LoadCar reads it.
            if (data) {
                data->_StarCount = 0;
                data->_LoadUpCarName.clear();
            }
            ChangeExhaustAndWheelSprite();
            break;
        case Modle::Experience: {
            if (MgrAudio* audio = App::MgrAudio()) audio->Play("game_guilty_pleasure_loop", true, 1, 1);
            InitTruckBody();
            if (!m_Truck) return;
            InitLight();
            ChangeExhaustAndWheelSprite();
            LoadSmoke(SavedParts().Track_Exhaust);
            // The loading point's behaviour serves the factory only: in the level it must
            // neither click its lever nor catch anything with its arrival trigger.
            if (m_CarInitTransform)
                if (CarLoadUp* point = m_CarInitTransform->GetComponent<CarLoadUp>()) {
                    point->SetEnabled(false);
                    if (point->_Trigger) point->_Trigger->SetActive(false);
                    if (point->_OnClickTrigger) point->_OnClickTrigger->SetActive(false);
                }
            LoadCar();
            m_Truck->_ControllerState = Truck::ControllerState::PlayerController;
            // The rigid bodies turn dynamic after LoadCar, so the car is already in place when the
            // truck starts to move under physics.
            if (Rigidbody2D* rb = Truck::BodyOf(m_Truck->_TruckBody)) rb->SetBodyType(RigidbodyType2D::Dynamic);
            if (Rigidbody2D* rb = Truck::BodyOf(m_Truck->_Trailer)) rb->SetBodyType(RigidbodyType2D::Dynamic);
            m_Truck->_TruckState = Truck::TruckState::Intra;
            m_Truck->_TruckAudio = Truck::TruckAudio::Engine_Start;
            m_Truck->TruckAudioSwith(Truck::TruckAudio::Engine_Start);
            StartRoutine(IE_LightAudio(SavedParts().Track_Light));
            break;
        }
        case Modle::Defult: break;
    }
}

void CarFactory_InitTruck::InitTruckBody() {
    int index = IndexIn(InitTruck::BodyNames(), SavedParts().Track_Body);
    // An unknown body (-1), an index past the list and an empty entry all fall back to carrier 0:
    // with three carriers, body index 4 gives 0. No truck is made only when entry 0 is missing
    // too.
    if (index < 0 || index >= static_cast<int>(_Trucks.size()) || !_Trucks[index]) index = 0;
    SceneObject* tmpl = _Trucks.empty() ? nullptr : _Trucks[index].Get();
    if (!tmpl) {
        Log::Error("CarFactory_InitTruck: \"" + gameObject()->Path() + "\" has no carrier template; no truck is made");
        return;
    }
    SceneObject* copy = World::Get().Instantiate(tmpl, transform());
    copy->transform()->SetLocalPosition({0, 0, 0});
    m_TempTruck = copy;
    m_Truck = copy->GetComponent<Truck>();
    // The Truck is looked for on the copy's root only; when it is not there m_Truck stays null,
    // which is what Awake tests before going on.
    if (!m_Truck) {
        Log::Error("CarFactory_InitTruck: carrier template \"" + tmpl->name() + "\" has no Truck on its root");
        return;
    }
    SpriteRenderer* lights = m_Truck->_Lights.Get();
    m_Animator = lights ? lights->GetComponent<Animator>() : nullptr;
    m_CarInitTransform = FindDescendant(copy, "CarLoadUpPoint");
    if (!m_CarInitTransform)
        Log::Warning("CarFactory_InitTruck: carrier \"" + tmpl->name() + "\" has no \"CarLoadUpPoint\"");
}

void CarFactory_InitTruck::InitLight() { TruckParts::ShowLight(m_Animator.Get(), SavedParts().Track_Light); }

void CarFactory_InitTruck::ChangeExhaustAndWheelSprite() {
    TruckParts::FitExhaustAndWheelSprites(m_Truck.Get(), SavedParts());
}

void CarFactory_InitTruck::LoadSmoke(const std::string& m_exhaust) {
    TruckParts::FitSmoke(m_Truck.Get(), m_exhaust, "CarFactory_InitTruck");
}

void CarFactory_InitTruck::LoadCar() {
    MgrData* data = App::MgrData();
    int index = CarIndexOf(data ? data->_LoadUpCarName : "");
    if (index < 0) return;  // no car was loaded: the carrier drives empty
    if (index >= static_cast<int>(_Cars.size()) || !_Cars[index]) {
        Log::Warning("CarFactory_InitTruck: no level car for \"" + data->_LoadUpCarName + "\"");
        return;
    }
    if (!m_CarInitTransform) return;
    SceneObject* car = World::Get().Instantiate(_Cars[index].Get(), Vec3{0, 0, 0}, 0);
    car->transform()->SetLocalScale({kLevelCarScale, kLevelCarScale, kLevelCarScale});
    // Parenting comes before the local position, which is measured from the parent: zero then puts
    // the car exactly on the loading point.
    car->transform()->SetParent(m_CarInitTransform->transform(), true);
    car->transform()->SetLocalPosition({0, 0, 0});
    if (!car->children().empty())
        if (Collider2D* c = car->children().front()->GetComponent<Collider2D>()) c->SetEnabled(true);
    m_LevelCar = car;
    Engine::Get().report().AddEvent("carrier-car", {{"car", data->_LoadUpCarName}, {"object", car->Path()}});
}

void CarFactory_InitTruck::OnDestroy() {
    SceneObject* car = m_LevelCar.Get();
    // There is nothing to report when LoadCar placed no car.
    if (!car) return;
    SceneObject* parent = car->parent();
    Engine::Get().report().AddEvent("carrier-car-end",
                                    {{"object", car->name()},
                                     {"parent", parent ? parent->name() : std::string()},
                                     {"x", car->transform()->position().x}});
}

// The name is taken by value because the routine resumes a second after its caller has gone on,
// when a reference might no longer hold.
Routine CarFactory_InitTruck::IE_LightAudio(std::string name) {
    co_await Seconds(1);
    TruckParts::SoundHorn(name);
}

}  // namespace lh::game
