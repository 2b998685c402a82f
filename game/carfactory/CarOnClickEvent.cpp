/*
 * Handles taps on a rack slot and the return of its car. A tap acts on the state held by the
 * loading point and on the names held by the rack: it sends the slot's car out through IE_InitCar,
 * queues the slot, or first calls the parked car back. The returning car trips the stop trigger
 * and CarPlace restores the slot. Then either IE_OpenNestCar has the rack send the queued car or
 * the state goes back to Empty, so the slot that receives a car starts the next one.
 */
#include "game/carfactory/CarOnClickEvent.h"

#include "app/Engine.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Transform.h"
#include "core/World.h"
#include "game/carfactory/Car.h"
#include "game/carfactory/CarLoadUp.h"
#include "game/carfactory/Car_ConveyorMove.h"
#include "game/frame/App.h"
#include "game/frame/Collider2DEvent.h"
#include "game/frame/MgrAudio.h"
#include "game/goods/LoadFoodFinish.h"
#include "gui/TweenScale.h"
#include "physics/Collider2D.h"

namespace lh::game {

using LoadUpState = CarLoadUp::LoadUpState;

void CarOnClickEvent::Start() {
    m_OnClickTrigger = GetComponent<Collider2D>();
    _Collider = m_OnClickTrigger;
    if (SceneObject* rack = World::Get().Find("Conveyor_Total"))
        m_Car_ConveyorMove = rack->GetComponent<Car_ConveyorMove>();
    if (SceneObject* point = World::Get().Find("CarLoadUpPoint")) m_CarLoadUp = point->GetComponent<CarLoadUp>();
    if (!m_Car_ConveyorMove || !m_CarLoadUp)
        Log::Warning("CarOnClickEvent: \"" + gameObject()->name() +
                     "\" finds no \"Conveyor_Total\" or \"CarLoadUpPoint\"");
    if (_StopTrigger) {
        // The stop trigger is shut while the slot's car stands at home; IE_InitCar opens it once
        // the car is out.
        _StopTrigger->SetActive(false);
        if (auto* relay = Collider2DEvent::Get(_StopTrigger.Get()))
            relay->Event_TriggerEnter2D.Add(this,
                                            [this](SceneObject*, Collider2D* other) { OnStopTriggerEnter(other); });
    }
}

void CarOnClickEvent::HideExitButtonIfShown() {
    if (!m_CarLoadUp || m_CarLoadUp->_Index != 1) return;
    m_CarLoadUp->_Index = 0;
    if (_LoadFoodFinish) _LoadFoodFinish->HideExitButton();
}

void CarOnClickEvent::OnClick() {
    Car_ConveyorMove* rack = m_Car_ConveyorMove.Get();
    CarLoadUp* point = m_CarLoadUp.Get();
    if (!rack || !point || point->m_Leaving) return;
    const std::string& name = gameObject()->name();
    switch (point->_State) {
        case LoadUpState::Empty:
            // The state changes at once, so a tap on another slot during the start delay is queued
            // and does not send a second car.
            point->_State = LoadUpState::Loading;
            rack->_SelectCurrentCarName = name;
            rack->_SelectCurrentCarPos = this;
            CarLiftTargetPosition(name);
            StartRoutine(IE_InitCar());
            if (_Collider) _Collider->SetEnabled(false);
            _PosState = CarPositionState::Empty;
            HideExitButtonIfShown();
            break;
        case LoadUpState::Loading:
        case LoadUpState::Uninstall:
            // Nothing moves yet; the slot is only noted. With slot A's car out, a tap on B gives
            // before A and current B, and a further tap on C gives before B and current C.
            // CarPlace goes by the current name, so the last tap wins.
            rack->_SelectBeforeCarName = rack->_SelectCurrentCarName;
            rack->_SelectBeforeCarPos = rack->_SelectCurrentCarPos;
            rack->_SelectCurrentCarName = name;
            rack->_SelectCurrentCarPos = this;
            break;
        case LoadUpState::Full:
            point->_State = LoadUpState::Uninstall;
            // The order counts. The rack aligns with the parked car's slot while that is still the
            // current name. OnClickCarExit then runs before the queued names are filled in, so it
            // finds no swap pending and turns the lever back.
            CarLiftTargetPosition(rack->_SelectCurrentCarName);
            point->OnClickCarExit();
            rack->_SelectBeforeCarName = rack->_SelectCurrentCarName;
            rack->_SelectBeforeCarPos = rack->_SelectCurrentCarPos;
            rack->_SelectCurrentCarName = name;
            rack->_SelectCurrentCarPos = this;
            HideExitButtonIfShown();
            break;
    }
    // Stopping the running bounce keeps quick taps from driving the scale from two routines at
    // once.
    StopRoutine("IE_ClickAnimation");
    StartRoutine("IE_ClickAnimation", IE_ClickAnimation());
}

void CarOnClickEvent::OnDrag(Vec2 delta) {
    Car_ConveyorMove* rack = m_Car_ConveyorMove.Get();
    if (rack && rack->_ConveyorCollider && rack->_ConveyorCollider->enabled()) rack->OnConveyorDrag(delta);
}

void CarOnClickEvent::OnPress(bool down) {
    Car_ConveyorMove* rack = m_Car_ConveyorMove.Get();
    if (!down && rack && rack->_ConveyorCollider && rack->_ConveyorCollider->enabled()) rack->OnConveyorPress(false);
}

void CarOnClickEvent::CarLiftTargetPosition(const std::string& name) {
    int index = Car_ConveyorMove::IndexOf(name);
    if (index < 0 || !m_Car_ConveyorMove) return;
    m_Car_ConveyorMove->_CarLayer = static_cast<Car_ConveyorMove::SelectCarLayer>(index);
    m_Car_ConveyorMove->AutomaticMatchingPosition();
}

void CarOnClickEvent::OnClickCarAudio() {
    const char* clip = Random::Range(0, 2) == 1 ? "car_alarm_1" : "car_alarm_2";
    if (MgrAudio* audio = App::MgrAudio()) audio->MultPlay(clip, 1, 1);
}

Routine CarOnClickEvent::IE_ClickAnimation() {
    OnClickCarAudio();
    SceneObject* car = _Car.Get();
    if (!car) co_return;
    TweenScale::Begin(car, 0.1f, {1.1f, 1.1f, 1.1f});
    co_await Seconds(0.1f);
    // The display car is checked again after each wait, as it may have gone in the meantime.
    if (!_Car) co_return;
    TweenScale::Begin(_Car.Get(), 0.1f, {0.8f, 0.8f, 0.8f});
    co_await Seconds(0.1f);
    if (!_Car) co_return;
    TweenScale::Begin(_Car.Get(), 0.1f, {1, 1, 1});
}

Routine CarOnClickEvent::IE_InitCar() {
    // Gives the rack 0.45 s for the alignment that OnClick asked for just before.
    co_await Seconds(0.45f);
    if (!_CarPrefab) {
        Log::Error("CarOnClickEvent: \"" + gameObject()->name() + "\" has no car template");
        co_return;
    }
    SceneObject* copy = World::Get().Instantiate(_CarPrefab.Get(), Vec3{0, 0, 0}, 0);
    copy->transform()->SetParent(transform(), true);
    // This relies on the parenting above: under the same slot, the copy takes the display car's
    // place, and the display car is then hidden.
    if (_Car) copy->transform()->SetLocalPosition(_Car->transform()->localPosition());
    copy->transform()->SetLocalScale({1, 1, 1});
    if (_Car) _Car->SetActive(false);
    Car* car = copy->GetComponent<Car>();
    if (car) {
        car->_IsStart = true;
        car->_Forward = true;
    }
    if (m_Car_ConveyorMove) m_Car_ConveyorMove->CarSentOut(car, this);
    if (MgrAudio* audio = App::MgrAudio()) audio->MultPlay("car_move", 1, 1);
    // The car gets half a second to leave the slot; with the trigger open at once, its own left
    // tyre could count as a return.
    co_await Seconds(0.5f);
    if (_StopTrigger) _StopTrigger->SetActive(true);
}

void CarOnClickEvent::OnStopTriggerEnter(Collider2D* other) {
    if (!other || !other->gameObject() || other->gameObject()->name() != "轮胎_Left") return;
    SceneObject* wheel = other->gameObject()->parent();
    SceneObject* root = wheel ? wheel->parent() : nullptr;
    if (!root) return;
    m_TempCar = root;
    CarPlace(root);
}

// A null car still resets the slot and passes the turn on, which covers a car that never arrived.
void CarOnClickEvent::CarPlace(SceneObject* car) {
    _PosState = CarPositionState::Full;
    if (_Collider) _Collider->SetEnabled(true);
    if (car) {
        if (Car* c = car->GetComponent<Car>()) {
            c->_IsStart = false;
            m_Car = c;
        }
    }
    if (_StopTrigger) _StopTrigger->SetActive(false);
    if (_Car) _Car->SetActive(true);
    if (car) {
        Engine::Get().report().AddEvent("car-home", {{"car", car->name()}, {"slot", gameObject()->name()}});
        World::Get().Destroy(car);
    }
    Car_ConveyorMove* rack = m_Car_ConveyorMove.Get();
    if (rack) rack->CarSentOut(nullptr, nullptr);
    if (rack && !rack->_SelectBeforeCarName.empty()) {
        // The state is not set to Empty on this path, so taps made during the swap are still
        // queued.
        CarLiftTargetPosition(rack->_SelectCurrentCarName);
        StartRoutine(IE_OpenNestCar());
    } else {
        if (rack) {
            rack->_SelectCurrentCarName.clear();
            rack->_SelectCurrentCarPos = nullptr;
        }
        if (m_CarLoadUp) m_CarLoadUp->_State = LoadUpState::Empty;
    }
}

Routine CarOnClickEvent::IE_OpenNestCar() {
    co_await Seconds(0.45f);
    Car_ConveyorMove* rack = m_Car_ConveyorMove.Get();
    if (!rack) co_return;
    // The current slot is read after the wait, so a tap during those 0.45 s still changes which
    // car goes out.
    rack->SelectCarInitCar(rack->_SelectCurrentCarName, rack->_SelectCurrentCarPos.Get());
}

}  // namespace lh::game
