/*
 * Runs the loading point as a cycle. The arrival trigger passes a tyre to LoadUp, which parks the
 * car and opens the tap area; a tap, or a swap already queued in the rack, leads to
 * OnClickCarExit, which releases the car and reopens the trigger after a second. Update counts how
 * long a car has rested, shows the exit button and stops input once it is pressed. _State and
 * _Index are shared with the rack's slots, which also change them.
 */
#include "game/carfactory/CarLoadUp.h"

#include "app/Engine.h"
#include "core/Log.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "core/World.h"
#include "game/carfactory/Car.h"
#include "game/carfactory/Car_ConveyorMove.h"
#include "game/driving/Truck.h"
#include "game/frame/App.h"
#include "game/frame/Collider2DEvent.h"
#include "game/frame/MgrAudio.h"
#include "game/frame/MgrData.h"
#include "game/goods/LoadFoodFinish.h"
#include "gui/Motion.h"
#include "gui/UIEventListener.h"
#include "physics/Collider2D.h"

namespace lh::game {

void CarLoadUp::Start() {
    if (_OnClickTrigger) _OnClickTrigger->SetActive(false);
    World& world = World::Get();
    if (SceneObject* rack = world.Find("Conveyor_Total")) m_Car_ConveyorMove = rack->GetComponent<Car_ConveyorMove>();
    if (SceneObject* truck = world.FindWithTag("Truck")) m_Truck = truck->GetComponent<Truck>();
    if (SceneObject* button = world.Find("ShowButton")) m_LoadFoodFinish = button->GetComponent<LoadFoodFinish>();
    if (!m_LoadFoodFinish) Log::Warning("CarLoadUp: no \"ShowButton\" with LoadFoodFinish; the factory has no exit");
    // The lever turns by relative amounts: +90 here, -90 when a car is parked and +90 when it
    // leaves, so that loading and leaving cancel out.
    ControllerRodAni(90);
    if (_OnClickTrigger)
        if (UIEventListener* l = UIEventListener::Get(_OnClickTrigger.Get()))
            l->onClick = [this](SceneObject*) { OnLoadedCarClick(); };
    if (auto* relay = Collider2DEvent::Get(_Trigger.Get()))
        relay->Event_TriggerEnter2D.Add(this, [this](SceneObject*, Collider2D* other) { OnArrivalTrigger(other); });
}

void CarLoadUp::OnArrivalTrigger(Collider2D* other) {
    if (other && other->gameObject() && other->gameObject()->name() == "轮胎_Right") LoadUp(other->gameObject());
}

void CarLoadUp::OnLoadedCarClick() {
    if (m_Leaving) return;
    OnClickCarExit();
    if (_Index == 1) {
        _Index = 0;
        if (m_LoadFoodFinish) m_LoadFoodFinish->HideExitButton();
    }
}

void CarLoadUp::LoadUp(SceneObject* tyre) {
    SceneObject* wheel = tyre ? tyre->parent() : nullptr;
    SceneObject* root = wheel ? wheel->parent() : nullptr;
    Car* car = root ? root->GetComponent<Car>() : nullptr;
    if (!car) {
        Log::Warning("CarLoadUp: \"" + (tyre ? tyre->Path() : std::string("?")) + "\" is not the tyre of a car");
        return;
    }
    root->transform()->SetParent(transform(), true);
    m_TempCar = root;
    m_Car = car;
    // The drive goes off before the freeze: while it is on, each physics step frees the wheels
    // again.
    car->_IsStart = false;
    car->FreezeAll(true);
    if (MgrData* data = App::MgrData()) data->_LoadUpCarName = root->name();
    Engine::Get().report().AddEvent("car-loaded", {{"car", root->name()}});
    if (m_Car_ConveyorMove) {
        if (m_Car_ConveyorMove->_ConveyorCollider) m_Car_ConveyorMove->_ConveyorCollider->SetEnabled(true);
        m_Car_ConveyorMove->OpenAndCloseFloorCollider(false);
    }
    // The arrival trigger closes so that the car cannot be taken a second time while it sits here
    // or starts to leave.
    if (_Trigger) _Trigger->SetActive(false);
    if (_OnClickTrigger) _OnClickTrigger->SetActive(true);
    if (m_Car_ConveyorMove && !m_Car_ConveyorMove->_SelectBeforeCarName.empty()) {
        OnClickCarExit();  // a swap is pending: the car reverses without stopping
        return;
    }
    ControllerRodAni(-90);
    _State = LoadUpState::Full;
    if (m_Truck) m_Truck->_PlayerState = Truck::PlayerState::Happy;
}

void CarLoadUp::OnClickCarExit() {
    Car* car = m_Car.Get();
    if (!car) return;
    // The car's body has to be freed here, since the drive step frees only the wheels.
    car->FreezeAll(false);
    Engine::Get().report().AddEvent("car-sent-back", {{"car", car->gameObject()->name()}});
    car->_IsStart = true;
    car->_Forward = false;
    if (MgrAudio* audio = App::MgrAudio()) audio->MultPlay("car_move", 1, 1);
    // False when a slot is tapped while a car is parked: OnClick fills in the queued names after
    // this call, so the lever goes back. In a swap caught by LoadUp the lever was not lowered, so
    // it is left as it is.
    bool swap = m_Car_ConveyorMove && !m_Car_ConveyorMove->_SelectBeforeCarName.empty();
    if (m_Car_ConveyorMove) m_Car_ConveyorMove->AutomaticMatchingPosition();
    if (_OnClickTrigger) _OnClickTrigger->SetActive(false);
    // Restarting the routine makes the second count from the latest departure, which leaves the
    // car time to clear the trigger.
    StopRoutine("IE_OpenTrigger");
    StartRoutine("IE_OpenTrigger", IE_OpenTrigger());
    if (!swap) {
        ControllerRodAni(90);
        if (m_Truck) m_Truck->_PlayerState = Truck::PlayerState::Sad;
    }
    _State = LoadUpState::Uninstall;
}

void CarLoadUp::ControllerRodAni(int number) {
    if (_ControllerRod) Motion::RotateBy(_ControllerRod.Get(), static_cast<float>(number), 0.3f);
    if (MgrAudio* audio = App::MgrAudio()) audio->MultPlay("switch_plastic", 1, 1);
}

Routine CarLoadUp::IE_OpenTrigger() {
    co_await Seconds(1);
    if (_Trigger && !m_Leaving) _Trigger->SetActive(true);
}

bool CarLoadUp::ExitPressed() const {
    // The exit button's collider goes off with its one press, and only then.
    if (!m_LoadFoodFinish || !m_LoadFoodFinish->_Button) return false;
    Collider2D* c = m_LoadFoodFinish->_Button->GetComponent<Collider2D>();
    return c && !c->enabled();
}

void CarLoadUp::StopTakingTaps() {
    // The flag is needed besides the disabled colliders, because CarPlace can switch a slot's
    // collider on again; OnClick then still refuses the tap.
    m_Leaving = true;
    if (_OnClickTrigger) _OnClickTrigger->SetActive(false);
    if (m_Car_ConveyorMove)
        for (auto& c : m_Car_ConveyorMove->_CarColliders)
            if (c) c->SetEnabled(false);
}

void CarLoadUp::Update() {
    if (!m_Leaving && _Index == 1 && ExitPressed()) StopTakingTaps();
    // The count runs only while a car is parked and the button is hidden. Anything else resets it,
    // so a car sent home after 1.5 s leaves nothing for the next one. Setting _Index to 1 ends the
    // count, so the button is shown once.
    if (_State == LoadUpState::Full && _Index == 0) {
        m_TempTime += Time::deltaTime();
        if (m_TempTime > m_StopTime) {
            _Index = 1;
            m_TempTime = 0;
            Engine::Get().report().AddEvent("exit-shown", {{"car", m_TempCar ? m_TempCar->name() : std::string()}});
            if (m_LoadFoodFinish) m_LoadFoodFinish->ShowExitButton();
        }
    } else {
        m_TempTime = 0;
    }
}

}  // namespace lh::game
