/*
 * Moves a car rack and gates the colliders around it by a loading state polled from CarLoadUp on
 * each frame. Drag and press events move the rack by hand, while AutomaticMatchingPosition tweens
 * it to a layer and shuts the slots until a routine reopens the full ones. A car sent out is
 * remembered together with its slot, and Update uses that pair to time the drive and bring the car
 * home. Slot names turn into an index shared by the template, display and stop trigger lists.
 */
#include "game/carfactory/Car_ConveyorMove.h"

#include <cmath>

#include "app/Engine.h"
#include "core/Log.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "core/World.h"
#include "game/carfactory/Car.h"
#include "game/carfactory/CarLoadUp.h"
#include "game/carfactory/CarOnClickEvent.h"
#include "game/frame/App.h"
#include "game/frame/MgrAudio.h"
#include "gui/TweenPosition.h"
#include "gui/UIEventListener.h"
#include "physics/Collider2D.h"

namespace lh::game {

using LoadUpState = CarLoadUp::LoadUpState;

// The match is exact and case-sensitive: "Car03_Collider" gives 2, while an empty or unknown name
// gives -1, which callers must test before using it as an index.
int Car_ConveyorMove::IndexOf(const std::string& slotName) {
    static const char* const names[] = {"Car01_Collider", "Car02_Collider", "Car03_Collider", "Car04_Collider",
                                        "Car05_Collider"};
    for (int i = 0; i < 5; ++i)
        if (slotName == names[i]) return i;
    return -1;
}

// If the loading point isn't found, m_CarLoadUp stays null and Update returns at once, so neither
// the collider gating nor the drive timeout runs.
void Car_ConveyorMove::Start() {
    if (SceneObject* point = World::Get().Find("CarLoadUpPoint")) m_CarLoadUp = point->GetComponent<CarLoadUp>();
    if (!m_CarLoadUp) Log::Warning("Car_ConveyorMove: no \"CarLoadUpPoint\" with CarLoadUp; the rack serves no truck");
    if (_ConveyorCollider) {
        if (UIEventListener* l = UIEventListener::Get(_ConveyorCollider->gameObject())) {
            l->onDrag = [this](SceneObject*, Vec2 delta) { OnConveyorDrag(delta); };
            l->onPress = [this](SceneObject*, bool down) { OnConveyorPress(down); };
        }
    }
}

void Car_ConveyorMove::Update() {
    if (!m_CarLoadUp) return;
    LoadUpState state = m_CarLoadUp->_State;
    // This is applied again on each frame, so a collider state set elsewhere lasts just until the
    // next Update.
    OpenAndCloseFloorCollider(state == LoadUpState::Loading || state == LoadUpState::Uninstall);

    // A car that drives on and on has left the road or is stuck on it: bring it home.
    if (m_Car && m_Car->_IsStart) {
        m_DriveTime += Time::deltaTime();
        if (m_DriveTime > kDriveTimeout && m_CarOnClickEvent) {
            // Zeroed before the car is put back, so if it still counts as driving afterwards,
            // another full 10 s pass before the next attempt.
            m_DriveTime = 0;
            Log::Warning("Car_ConveyorMove: \"" + m_Car->gameObject()->name() + "\" drove " +
                         std::to_string(static_cast<int>(kDriveTimeout)) +
                         " s without arriving; it goes back to its slot");
            m_CarOnClickEvent->CarPlace(m_Car->gameObject());
        }
    } else {
        m_DriveTime = 0;
    }
}

void Car_ConveyorMove::CarSentOut(Car* car, CarOnClickEvent* slot) {
    m_Car = car;
    m_CarOnClickEvent = slot;
    m_DriveTime = 0;
}

// The target height follows from the layer: Three has the value 2, so y becomes -3.6 * 2 = -7.2.
// The x and z of the rack are kept.
void Car_ConveyorMove::AutomaticMatchingPosition() {
    for (auto& c : _CarColliders)
        if (c) c->SetEnabled(false);
    if (_Conveyor) {
        Vec3 target = _Conveyor->transform()->localPosition();
        target.y = LayerY(_CarLayer);
        // The sound depends on where the rack stands now, so it is chosen before the tween starts
        // to move it.
        ConveyorMoveAudio(target);
        TweenPosition::Begin(_Conveyor.Get(), 0.5f, target);
    }
    // Each alignment keeps the slots shut for its own full 0.5 s.
    StopRoutine("IE_OpenCarColliders");
    StartRoutine("IE_OpenCarColliders", IE_OpenCarColliders());
}

void Car_ConveyorMove::ConveyorMoveAudio(Vec3 target) {
    if (!_Conveyor) return;
    float y = _Conveyor->transform()->localPosition().y;
    const char* clip = nullptr;
    // The small tolerance keeps a rack that is already aligned silent, since clip then stays null.
    if (target.y < y - 1e-4f) clip = "conveyor_2";
    else if (target.y > y + 1e-4f) clip = "conveyor_1";
    if (!clip) return;
    if (MgrAudio* audio = App::MgrAudio()) audio->Play(clip, false, 1, 1);
}

// The wait equals the length of the alignment tween. Slot states and m_Leaving are read after it,
// so a slot emptied in the meantime stays shut, as does one without a CarOnClickEvent.
Routine Car_ConveyorMove::IE_OpenCarColliders() {
    co_await Seconds(0.5f);
    bool leaving = m_CarLoadUp && m_CarLoadUp->m_Leaving;
    for (auto& c : _CarColliders) {
        if (!c) continue;
        CarOnClickEvent* slot = c->GetComponent<CarOnClickEvent>();
        bool full = slot ? slot->_PosState == CarOnClickEvent::CarPositionState::Full : false;
        c->SetEnabled(full && !leaving);
    }
}

void Car_ConveyorMove::OpenAndCloseFloorCollider(bool Open) {
    if (_ConveyorCollider) _ConveyorCollider->SetEnabled(!Open);
    for (auto& c : _FloorCollider)
        if (c) c->SetEnabled(Open);
}

void Car_ConveyorMove::SelectCarInitCar(const std::string& name, CarOnClickEvent* slot) {
    int index = IndexOf(name);
    // These early returns, like the one for a missing template, come before anything is changed:
    // the slot keeps its state and a pending swap stays pending.
    if (index < 0 || !slot) return;
    SceneObject* tmpl = index < static_cast<int>(_CarPrefabs.size()) ? _CarPrefabs[index].Get() : nullptr;
    if (!tmpl) {
        Log::Error("Car_ConveyorMove: no car template for \"" + name + "\"");
        return;
    }
    SceneObject* copy = World::Get().Instantiate(tmpl, Vec3{0, 0, 0}, 0);
    copy->transform()->SetParent(slot->transform(), true);
    SceneObject* display = index < static_cast<int>(_Car.size()) ? _Car[index].Get() : nullptr;
    if (display) copy->transform()->SetLocalPosition(display->transform()->localPosition());
    copy->transform()->SetLocalScale({1, 1, 1});
    slot->_PosState = CarOnClickEvent::CarPositionState::Empty;
    if (slot->_Collider) slot->_Collider->SetEnabled(false);
    // The still car is hidden once the driving copy has taken over its local position.
    if (display) display->SetActive(false);
    Car* car = copy->GetComponent<Car>();
    if (car) {
        car->_IsStart = true;
        car->_Forward = true;
    }
    // Restarts the drive timer for the new car, so time counted for an earlier one doesn't shorten
    // its 10 s.
    CarSentOut(car, slot);
    if (index < static_cast<int>(_StopTrigger.size())) StartRoutine(IE_OpenStopTrigger(_StopTrigger[index]));
    _SelectBeforeCarName.clear();
    _SelectBeforeCarPos = nullptr;
}

// The half second lets the car start driving before its stop trigger becomes active. The reference
// is taken by value, so the routine holds its own across the wait, and it is tested again
// afterwards.
Routine Car_ConveyorMove::IE_OpenStopTrigger(Ref<SceneObject> _collider) {
    co_await Seconds(0.5f);
    if (_collider) _collider->SetActive(true);
}

void Car_ConveyorMove::OnConveyorDrag(Vec2 delta) {
    if (!_Conveyor) return;
    Transform* t = _Conveyor->transform();
    m_V3.y = delta.y * m_Rate;
    // The step is added in world space, but the limits below are checked in local space. A drag of
    // 50 pixels moves the rack by 50 * 0.02 = 1 unit.
    t->SetPosition(t->position() + Vec3{0, m_V3.y, 0});
    // Past the slack the rack stops, whatever the size of the last step.
    Vec3 local = t->localPosition();
    // With the default values the rack can be dragged between 4 and -18.4.
    float top = m_UpOffestY + kDragSlack, bottom = m_DownOffestY - kDragSlack;
    if (local.y > top) t->SetLocalPosition({local.x, top, 0});
    else if (local.y < bottom) t->SetLocalPosition({local.x, bottom, 0});
}

// Acts on release. A rack left at 2 glides back to 0 and one left at -16 goes to -14.4, while one
// between the rest positions stays where it was let go.
void Car_ConveyorMove::OnConveyorPress(bool down) {
    if (down || !_Conveyor) return;
    Vec3 local = _Conveyor->transform()->localPosition();
    Engine::Get().report().AddEvent("rack-released", {{"y", local.y}});
    if (local.y > m_UpOffestY) TweenPosition::Begin(_Conveyor.Get(), 0.5f, {local.x, m_UpOffestY, 0});
    if (local.y < m_DownOffestY) TweenPosition::Begin(_Conveyor.Get(), 0.5f, {local.x, m_DownOffestY, 0});
}

}  // namespace lh::game
