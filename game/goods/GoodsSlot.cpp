/*
 * Moves goods into and out of one slot of the truck bed. An arrival enters at MatchingFood, which
 * makes its display the current top at once, and ends in IE_FoodDown, which swaps the displays and
 * appends the tag to the cargo list after the settle time. A press goes the other way:
 * GetFoodDataAndDelete hides the top and drops its tag, LoseFoods makes a copy, FixedUpdate moves
 * it with the finger and Release hands it back to its own behaviour. The kind's virtual hooks
 * choose the variations, and the truck's _Switch admits one driver reaction at a time.
 */
#include "game/goods/GoodsSlot.h"

#include <cmath>

#include "app/Engine.h"
#include "core/Log.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "core/World.h"
#include "game/driving/FingerInput.h"
#include "game/driving/InitTruck.h"
#include "game/driving/Truck.h"
#include "game/frame/App.h"
#include "game/frame/MgrAudio.h"
#include "game/frame/MgrData.h"
#include "game/goods/GoodsItem.h"
#include "game/goods/GoodsKinds.h"
#include "gui/TweenPosition.h"
#include "gui/UICamera.h"
#include "input/Input.h"
#include "physics/Collider2D.h"
#include "physics/Rigidbody2D.h"
#include "physics/WheelJoint2D.h"
#include "render/Camera.h"

namespace lh::game {

namespace {

// A null object gives a null body, so callers need only one test.
Rigidbody2D* BodyOn(SceneObject* o) { return o ? o->GetComponent<Rigidbody2D>() : nullptr; }

void PlayMult(const char* clip) {
    if (MgrAudio* audio = App::MgrAudio()) audio->MultPlay(clip, 1, 1);
}

}  // namespace

void GoodsSlot::Start() {
    if (SceneObject* t = World::Get().FindWithTag("Truck")) m_Truck = t->GetComponent<Truck>();
    m_NewFoodsParent = World::Get().Find("NewInstFoods");
    InitTruck* holder = gameObject()->GetComponentInParent<InitTruck>();
    bool inLevel = holder && holder->_model == InitTruck::Model::Experience;
    // Looked up once, so the storage object has to be in the scene before Start runs.
    m_Passive = inLevel || !World::Get().Find(StorageName());
    // The tap lock is released by a delayed call that a scene change may cut short; each
    // loading scene starts with it open.
    if (!inLevel)
        if (MgrData* data = App::MgrData()) data->_CanOnClickProp = true;
}

// Both a bad index and an empty entry give null, so callers must test the result. With 23 entries,
// 22 is the last index accepted.
SceneObject* GoodsSlot::DisplayAt(int index) {
    auto& displays = Displays();
    if (index < 0 || index >= static_cast<int>(displays.size()) || !displays[index]) {
        Log::Warning("GoodsSlot: \"" + gameObject()->Path() + "\" has no display object at " + std::to_string(index));
        return nullptr;
    }
    return displays[index].Get();
}

SceneObject* GoodsSlot::DisplayOf(const std::string& tag) { return DisplayAt(goods::KindIndex(KindTable(), tag)); }

std::vector<std::string>* GoodsSlot::CargoList() const {
    MgrData* data = App::MgrData();
    if (!data) return nullptr;
    switch (_LoadingPoint) {
        case LoadingPoint::Left: return &data->_TruckLoadingDataLeft;
        case LoadingPoint::Center: return &data->_TruckLoadingDataCenter;
        case LoadingPoint::Right: return &data->_TruckLoadingDataRight;
    }
    return nullptr;
}

// Starts the settling and returns without waiting. A tag with no display object still flies in and
// is recorded; only the swap of the top is skipped.
void GoodsSlot::MatchingFood(SceneObject* food, int angular) {
    if (!food) return;
    SceneObject* display = DisplayOf(food->tag());
    Ref<SceneObject> pushed;
    if (display) {
        Ref<SceneObject>& current = Current();
        if (!current) {
            current = display;
            display->transform()->SetLocalRotation(static_cast<float>(angular));
        } else {
            m_LastFood = current;
            pushed = current;
            current = display;
            display->transform()->SetLocalRotation(static_cast<float>(angular));
            m_WheelJoint2d = m_LastFood->GetComponent<WheelJoint2D>();
            // The old top is kinematic, with its joint off, while the tween moves it, so physics
            // does not pull against the tween. IE_FoodDown turns both back on.
            if (Rigidbody2D* body = BodyOn(m_LastFood.Get())) {
                body->SetBodyType(RigidbodyType2D::Kinematic);
                body->SetFreezeRotation(true);
                if (ZeroDisplayVelocity()) {
                    body->SetVelocity({0, 0});
                    body->SetAngularVelocity(0);
                }
            }
            if (ZeroDisplayVelocity()) m_LastFood->transform()->SetLocalRotation(0);
            if (m_WheelJoint2d) m_WheelJoint2d->SetEnabled(false);
            TweenPosition::Begin(m_LastFood.Get(), _DownTime, _Down);
        }
    }
    TweenPosition::Begin(food, _DownTime, transform()->position(), true);
    // The pushed object travels as an argument because another arrival may overwrite m_LastFood
    // while this routine waits.
    StartRoutine(IE_FoodDown(_DownTime, food, pushed));
}

// The wait equals the length of the tweens begun in MatchingFood, so the displays are swapped as
// the flight ends. Both objects are tested again after the wait, since they may be gone by then.
Routine GoodsSlot::IE_FoodDown(float time, Ref<SceneObject> go, Ref<SceneObject> pushed) {
    PlayMult("gem_incar");
    // A closed _Switch means a reaction is still showing, so this arrival adds none;
    // IE_HappyDelaty opens it again after 2 seconds.
    if (m_Truck && m_Truck->_Switch()) {
        m_Truck->_PlayerState = Truck::PlayerState::Happy;
        StartRoutine(IE_HappyDelaty(2));
        m_Truck->_Switch(false);
    }
    co_await Seconds(time);
    // Read after the wait, so this is the latest top, which may belong to a good that arrived in
    // the meantime.
    Ref<SceneObject>& current = Current();
    if (pushed) {
        if (Rigidbody2D* body = BodyOn(pushed.Get())) {
            body->SetBodyType(RigidbodyType2D::Dynamic);
            if (ZeroDisplayVelocity()) body->SetVelocity({0, 0});
        }
        if (auto* joint = pushed->GetComponent<WheelJoint2D>()) joint->SetEnabled(true);
        pushed->transform()->SetLocalPosition(_Down);
        // Two goods of one tag share a display object, so pushed and current can be the same.
        // Hiding has to come before the SetActive(true) below, or the new top would stay hidden.
        pushed->SetActive(false);
        if (current) {
            current->transform()->SetLocalPosition({0, 0, 0});
            if (Rigidbody2D* body = BodyOn(current.Get())) {
                body->SetFreezeRotation(false);
                if (ZeroDisplayVelocity()) {
                    body->SetVelocity({0, 0});
                    body->SetBodyType(RigidbodyType2D::Dynamic);
                }
            }
        }
    } else if (current && CentreFirstTop()) {
        current->transform()->SetLocalPosition({0, 0, 0});
    }
    if (current) current->SetActive(true);
    if (go) {
        Engine::Get().report().AddEvent("goods-settled", {{"slot", gameObject()->name()}, {"tag", go->tag()}});
        // The tag enters the list only here, so a good whose routine is stopped before this point
        // is not part of the cargo.
        SaveFoodData(go.Get());
        go->SetActive(false);
    }
}

void GoodsSlot::SaveFoodData(SceneObject* food) {
    if (std::vector<std::string>* list = food ? CargoList() : nullptr) list->push_back(food->tag());
}

void GoodsSlot::OnPress(bool down) {
    if (m_Passive) return;
    if (!down) {
        // Only the finger that picked the good out lets it go.
        if (m_IsDrag && UICamera::currentTouchID() == m_TouchID) Release();
        return;
    }
    // Comes before the m_Instance test, so for kinds with this hook even a press during the
    // cooldown changes the truck's state.
    if (IntraOnEveryPress() && m_Truck) m_Truck->_TruckState = Truck::TruckState::Intra;
    if (!m_Instance) return;
    // The finger and camera must be stored before the pick-out, because LoseFoods places the copy
    // through FingerPoint, which reads both.
    m_TouchID = UICamera::currentTouchID();
    m_Camera = UICamera::currentCamera();
    GetFoodDataAndDelete();
    if (m_Truck) m_Truck->_TruckState = Truck::TruckState::Intra;
    PlayMult("touch_gem");
    // Picking out stays closed for half a second, also when the slot was empty and nothing came
    // out.
    m_Instance = false;
    StartRoutine(IE_CDtime(0.5f));
}

SceneObject* GoodsSlot::FindTemplate(const std::string& tag) {
    for (auto& t : PickTemplates())
        if (t && (MatchByName() ? t->name() == tag : t->tag() == tag)) return t.Get();
    return nullptr;
}

// Takes the last tag off the list. With {"A", "B"}, n is 2: B is hidden and copied to the finger,
// A at index n - 2 = 0 is shown, and the list ends as {"A"}.
void GoodsSlot::GetFoodDataAndDelete() {
    std::vector<std::string>* list = CargoList();
    if (!list || list->empty()) return;
    size_t n = list->size();
    // A copy, not a reference, because pop_back below destroys the entry.
    std::string top = list->back();
    // Without a template to copy, the good stays where it is.
    if (!FindTemplate(top)) {
        Log::Warning("GoodsSlot: \"" + gameObject()->Path() + "\" has no pick-out template for \"" + top + "\"");
        return;
    }
    GetFoodPrefabs(top, 1);
    if (m_HideCurrentFood) {
        if (n == 1) m_HideCurrentFood->transform()->SetLocalPosition({0, 0, 0});
        if (ZeroDisplayVelocity())
            if (Rigidbody2D* body = BodyOn(m_HideCurrentFood.Get())) body->SetVelocity({0, 0});
        m_HideCurrentFood->SetActive(false);
    }
    LoseFoods(top);
    Engine::Get().report().AddEvent("goods-picked-out", {{"slot", gameObject()->name()}, {"tag", top}});
    if (n > 1) {
        GetFoodPrefabs((*list)[n - 2], 2);
        if (m_BeforeFoodUp) {
            m_BeforeFoodUp->transform()->SetLocalPosition(_Down);
            Current() = m_BeforeFoodUp;
            // When both goods share a tag this is the object just hidden, so showing must follow
            // hiding.
            m_BeforeFoodUp->SetActive(true);
        }
    }
    list->pop_back();
    if (SadOnPickOut()) Sad();
}

// Only stores the display in a field: n = 1 for the good being taken, n = 2 for the one below it.
// The field becomes null when there is no display.
void GoodsSlot::GetFoodPrefabs(const std::string& current, int n) {
    SceneObject* display = DisplayOf(current);
    if (n == 2) m_BeforeFoodUp = display;
    else if (n == 1) m_HideCurrentFood = display;
}

bool GoodsSlot::LoseFoods(const std::string& currentFood) {
    SceneObject* tmpl = FindTemplate(currentFood);
    if (!tmpl) return false;
    SceneObject* copy = World::Get().Instantiate(tmpl);
    m_InstanceFood = copy;
    GoodsItem* item = ItemOf(copy);
    m_FoodEvent = item;
    if (item) Register(item);
    if (ReparentPickOut() && m_NewFoodsParent) copy->transform()->SetParent(m_NewFoodsParent->transform(), true);
    Vec3 at;
    if (FingerPoint(at)) copy->transform()->SetPosition(at);
    // As a trigger the copy passes through other colliders without pushing them while it is
    // dragged.
    if (Collider2D* c = copy->GetComponent<Collider2D>()) c->SetIsTrigger(true);
    if (KinematicPickOut())
        if (Rigidbody2D* body = BodyOn(copy)) body->SetBodyType(RigidbodyType2D::Kinematic);
    if (item) item->SetState(GoodsItem::GoodsState::Drag);
    m_IsDrag = true;
    return true;
}

// Looks for the finger that pressed; a negative m_TouchID accepts the first touch. Returns false,
// leaving out untouched, when there is no camera or the finger is no longer down.
bool GoodsSlot::FingerPoint(Vec3& out) const {
    Camera* cam = m_Camera ? m_Camera.Get() : Camera::main();
    if (!cam) return false;
    for (const Touch& t : Input::touches())
        if (t.fingerId == m_TouchID || m_TouchID < 0) {
            out = cam->ScreenToWorldPoint({t.position.x, t.position.y, 0});
            out.z = 0;
            return true;
        }
    return false;
}

void GoodsSlot::FixedUpdate() {
    if (!m_IsDrag) return;
    if (!m_InstanceFood) {
        m_IsDrag = false;
        return;
    }
    // Set afresh in each step because the near case below zeroes it.
    m_Speed = _Speed;
    Vec3 target;
    if (!FingerPoint(target)) return;
    Transform* t = m_InstanceFood->transform();
    Vec3 pos = t->position();
    Vec2 delta{target.x - pos.x, target.y - pos.y};
    float d = std::sqrt(delta.x * delta.x + delta.y * delta.y);
    Rigidbody2D* body = BodyOn(m_InstanceFood.Get());
    // Either test keeps d above zero, which the division below relies on.
    bool move = FollowAlways() ? d != 0 : d >= 0.5f;
    if (move && body) {
        // The share of the remaining way to cover now. At speed 30 and a 0.02 s step the reach is
        // 0.6 units, so from d = 3 the share is 0.2.
        float step = Time::fixedDeltaTime() * m_Speed / d;
        body->MovePosition({pos.x + delta.x * step, pos.y + delta.y * step});
    }
    // Within half a unit the copy is put right on the finger, keeping its own z.
    if (d < 0.5f) {
        m_Speed = 0;
        if (body && FollowZeroesVelocity()) body->SetVelocity({0, 0});
        t->SetPosition({target.x, target.y, pos.z});
    }
}

// With _OpenMove set, the good picks a load point and flies there again; otherwise it becomes a
// dynamic body and falls. The drag flag is cleared first, so following ends even if the good is
// gone.
void GoodsSlot::Release() {
    m_IsDrag = false;
    GoodsItem* item = m_FoodEvent.Get();
    if (!item) return;
    if (item->_OpenMove) {
        item->AutomaticSelectLoadPoint(item->gameObject());
        item->StartLoadingFoods();
        item->_State = GoodsItem::GoodsState::Throw;
        item->_OpenMove = false;
        return;
    }
    item->SetState(GoodsItem::GoodsState::Throw);
    if (Rigidbody2D* body = item->Body()) {
        body->SetBodyType(RigidbodyType2D::Dynamic);
        body->SetFreezeRotation(false);
    }
    // The hook selects one of two moments for the sad reaction, so a single pick-out does not ask
    // for it twice.
    if (!SadOnPickOut()) Sad();
}

void GoodsSlot::Sad() {
    if (!m_Truck || !m_Truck->_Switch()) return;
    m_Truck->_PlayerState = Truck::PlayerState::Sad;
    StartRoutine(IE_SadDelaty(2));
    m_Truck->_Switch(false);
}

// Exactly one finger counts as driving; none, or two and more, puts the driver back to idle.
void GoodsSlot::RecognitionFingerDown() {
    if (!m_Truck) return;
    if (FingerInput::Touching().size() == 1) {
        m_Truck->_PlayerState = Truck::PlayerState::Driving;
    } else {
        m_Truck->_TruckState = Truck::TruckState::Intra;
        m_Truck->_PlayerState = Truck::PlayerState::Idle;
    }
}

Routine GoodsSlot::IE_CDtime(float time) {
    co_await Seconds(time);
    m_Instance = true;
}

Routine GoodsSlot::IE_HappyDelaty(float time) {
    co_await Seconds(time);
    if (!m_Truck) co_return;
    m_Truck->_Switch(true);
    if (m_Truck->_ControllerState == Truck::ControllerState::PlayerController) RecognitionFingerDown();
}

// Only reopens _Switch; unlike the happy case it does not look at the fingers again.
Routine GoodsSlot::IE_SadDelaty(float time) {
    co_await Seconds(time);
    if (m_Truck) m_Truck->_Switch(true);
}

}  // namespace lh::game
