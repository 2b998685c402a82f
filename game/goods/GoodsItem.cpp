/*
 * Runs a good from touch to slot. A tap picks a random slot point and a release over the truck
 * picks the one below; both then go through StartLoadingFoods, whose routine ends in OnArrival and
 * the kind's own Arrive. Meanwhile the collider relays watch a held good for the truck trigger and
 * the floor, leaving _OpenMove and m_IsCollider for the release to act on. Layers and drawing
 * order follow _State, so changes of state go through SetState.
 */
#include "game/goods/GoodsItem.h"

#include <cmath>
#include <limits>

#include "core/Log.h"
#include "core/Random.h"
#include "core/Transform.h"
#include "core/World.h"
#include "game/driving/Truck.h"
#include "game/frame/App.h"
#include "game/frame/Collider2DEvent.h"
#include "game/frame/MgrAudio.h"
#include "game/frame/MgrData.h"
#include "game/goods/CollectionProp.h"
#include "gui/TweenScale.h"
#include "physics/Collider2D.h"
#include "physics/Collision2D.h"
#include "physics/Rigidbody2D.h"
#include "render/SpriteRenderer.h"

namespace lh::game {

namespace {
bool CanClick() {
    MgrData* data = App::MgrData();
    // Without an MgrData there is no lock, and goods stay clickable.
    return !data || data->_CanOnClickProp;
}
}  // namespace

Rigidbody2D* GoodsItem::Body() const { return gameObject()->GetComponent<Rigidbody2D>(); }
Collider2D* GoodsItem::OwnCollider() const { return gameObject()->GetComponent<Collider2D>(); }

std::vector<Collider2D*> GoodsItem::Colliders() const {
    std::vector<Collider2D*> out;
    if (Collider2D* c = OwnCollider()) out.push_back(c);
    return out;
}

Vec3 GoodsItem::FlightScale() const { return transform()->localScale() * 0.8f; }

void GoodsItem::PlayMult(const std::string& clip) const {
    if (MgrAudio* audio = App::MgrAudio()) audio->MultPlay(clip, 1, 1);
}

int GoodsItem::StateLayer(GoodsState state) {
    switch (state) {
        case GoodsState::Normal: return 9;
        case GoodsState::Drag: return 10;
        case GoodsState::Throw: return 11;
        case GoodsState::Loading: return 12;
        case GoodsState::Default: break;
    }
    return -1;
}

// A higher base draws in front: loaded goods (30) cover waiting ones (0), thrown ones (100) cover
// both, and the held one (200) covers all of these.
int GoodsItem::StateSortingBase(GoodsState state) {
    switch (state) {
        case GoodsState::Normal: return 0;
        case GoodsState::Drag: return 200;
        case GoodsState::Loading: return 30;
        case GoodsState::Default:
        case GoodsState::Throw: break;
    }
    return 100;
}

void GoodsItem::SetState(GoodsState state) {
    _State = state;
    StateChange(state);
}

void GoodsItem::Start() {
    World& world = World::Get();
    m_Storage = world.Find(StorageName());
    m_NewInstFoods = world.Find("NewInstFoods");
    m_LPoint = world.Find("L_Point");
    m_CPoint = world.Find("C_Point");
    m_RPoint = world.Find("R_Point");
    // Measured once here; half of it is the width AutomaticSelectLoadPoint allows on either side
    // of a point.
    if (m_LPoint && m_CPoint)
        m_FoodsDis = std::abs(m_CPoint->transform()->position().x - m_LPoint->transform()->position().x);
    if (SceneObject* t = world.FindWithTag("Truck")) m_Truck = t->GetComponent<Truck>();
    // Applies the layers of the state the good was set up with; _State itself does not change.
    StateChange(_State);
    if (Collider2DEvent* relay = Collider2DEvent::Get(gameObject())) {
        relay->Event_TriggerStay2D.Add(this, [this](SceneObject*, Collider2D* o) { OnTriggerStayRelay(o); });
        relay->Event_TriggerExit2D.Add(this, [this](SceneObject*, Collider2D* o) { OnTriggerExitRelay(o); });
        relay->Event_TriggerEnter2D.Add(this, [this](SceneObject*, Collider2D* o) { OnTriggerEnterRelay(o); });
        relay->Event_ColliderEnter2D.Add(this, [this](SceneObject*, Collision2D& c) { OnContactRelay(c); });
    }
}

void GoodsItem::OnClick() {
    if (m_Flying || !CanClick()) return;
    if (MgrData* data = App::MgrData()) data->Check();
    // The point must be chosen before StartLoadingFoods, which flies to m_Temp and refuses to
    // start without one.
    RangdomSelectLoadPoint();
    StartLoadingFoods();
    if (m_Truck) m_Truck->_TruckState = Truck::TruckState::Intra;
}

void GoodsItem::OnPress(bool down) {
    if (m_Flying) return;
    Rigidbody2D* body = Body();
    if (down) {
        if (!CanClick()) return;
        m_Held = true;
        // Either body type keeps gravity from pulling the good off the finger, and the trigger
        // collider lets it pass through others instead of pushing them.
        if (body) body->SetBodyType(HoldStatic() ? RigidbodyType2D::Static : RigidbodyType2D::Kinematic);
        if (Collider2D* c = OwnCollider()) c->SetIsTrigger(true);
        m_IsCollider = false;
        // The stay and exit relays react only in the Drag state, so from here on they track the
        // truck and the floor.
        SetState(GoodsState::Drag);
        if (LayerOnPress()) gameObject()->SetLayer(8);
        // Leaving the dispenser as parent also lets it see that it is empty and make the next
        // good.
        if (m_NewInstFoods) transform()->SetParent(m_NewInstFoods->transform(), true);
        if (m_Truck) m_Truck->_TruckState = Truck::TruckState::Intra;
        PlayMult("touch_gem");
        return;
    }
    // The press-up of a held good is taken even under the tap lock.
    if (!m_Held && !CanClick()) return;
    m_Held = false;
    // The collider is still a trigger now, so the good falls through things until
    // OnTriggerEnterRelay makes it solid at a floor zone.
    if (body) body->SetBodyType(RigidbodyType2D::Dynamic);
    SetState(GoodsState::Throw);
    if (_OpenMove) {
        AutomaticSelectLoadPoint(gameObject());
        StartLoadingFoods();
        _OpenMove = false;
    }
}

void GoodsItem::RangdomSelectLoadPoint() {
    // The upper bound is exclusive, so the draws are -1, 0 and 1, one for each point.
    switch (Random::Range(-1, 2)) {
        case -1: m_Temp = m_LPoint; break;
        case 0: m_Temp = m_CPoint; break;
        default: m_Temp = m_RPoint; break;
    }
}

// With points at -4, 0 and 4, half is 2: x = -3 picks left, -2 to 2 picks centre, and 3 picks
// right. Where bands overlap the later test wins, so right beats centre and centre beats left.
void GoodsItem::AutomaticSelectLoadPoint(SceneObject* t) {
    if (!t || !m_LPoint || !m_CPoint || !m_RPoint) return;
    float x = t->transform()->position().x;
    float l = m_LPoint->transform()->position().x, c = m_CPoint->transform()->position().x,
          r = m_RPoint->transform()->position().x, half = m_FoodsDis / 2;
    SceneObject* chosen = nullptr;
    if (x < l + half) chosen = m_LPoint.Get();
    if (c - half <= x && x <= c + half) chosen = m_CPoint.Get();
    if (x > r - half) chosen = m_RPoint.Get();
    if (!chosen) {
        // Between the bands of unevenly spaced points: the nearest one.
        float best = std::numeric_limits<float>::max();
        // With the right point at 6 instead of 4, x = 3.5 fits no band; the distances 7.5, 3.5 and
        // 2.5 pick the right point. A tie keeps the earlier point in the list.
        for (SceneObject* p : {m_LPoint.Get(), m_CPoint.Get(), m_RPoint.Get()}) {
            float d = std::abs(p->transform()->position().x - x);
            if (d < best) best = d, chosen = p;
        }
    }
    m_Temp = chosen;
}

void GoodsItem::StartLoadingFoods() {
    if (m_Flying) return;
    // Tested before m_Flying is set, so a good without a target can still be pressed again.
    if (!m_Temp) {
        Log::Warning("GoodsItem: \"" + gameObject()->Path() + "\" has no slot point to fly to");
        return;
    }
    m_Flying = true;
    m_Held = false;
    Rigidbody2D* body = Body();
    if (body && KinematicAtFlightStart()) body->SetBodyType(RigidbodyType2D::Kinematic);
    // With its own collider off, the good bumps into nothing on the way.
    if (Collider2D* c = OwnCollider()) c->SetEnabled(false);
    SetState(GoodsState::Throw);
    m_ScaleMin = FlightScale();
    TweenScale::Begin(gameObject(), 0.5f, m_ScaleMin);
    // Whole degrees from -30 to 30. Only the visual child is tilted; the good itself is set
    // upright.
    m_Angular = TiltsInFlight() ? Random::Range(-30, 31) : 0;
    transform()->SetLocalRotation(0);
    if (_Child) _Child->transform()->SetLocalRotation(static_cast<float>(m_Angular));
    if (body) {
        // The tweens move the good from here on, so the body is stopped and made static to keep
        // physics out of it.
        body->SetVelocity({0, 0});
        body->SetBodyType(RigidbodyType2D::Static);
    }
    // The good may be destroyed in mid-flight, so the callback holds a Ref and does nothing once
    // it is empty.
    Ref<GoodsItem> self(this);
    StartRoutine(CollectionProp::IE_Collection(m_Temp, gameObject(), _ChildGo, 5, 1, 0, [self] {
        if (self) self->OnArrival();
    }));
}

// Places the good exactly on the point and moves it under the storage before Arrive, so the slot
// receives it in its final place. The slot behaviour sits on the point's parent, hence
// point->parent().
void GoodsItem::OnArrival() {
    SetState(GoodsState::Loading);
    SceneObject* point = m_Temp.Get();
    if (!point) return;
    transform()->SetPosition(point->transform()->position());
    if (m_Storage) transform()->SetParent(m_Storage->transform(), true);
    Arrive(point->parent());
}

// Repeats while the good overlaps a zone, so _OpenMove holds for as long as it is over the truck
// trigger and is cleared on exit.
void GoodsItem::OnTriggerStayRelay(Collider2D* other) {
    if (!other || _State != GoodsState::Drag) return;
    SceneObject* o = other->gameObject();
    if (o->name() == "Trigger_Truck") _OpenMove = true;
    if (o->CompareTag("Floor")) {
        ChangePiecesLayer(FloorHeldLayer());
        ChangeSortingBase(200);
        if (Collider2D* c = OwnCollider()) c->SetIsTrigger(true);
        m_IsCollider = true;
    }
}

void GoodsItem::OnTriggerExitRelay(Collider2D* other) {
    if (!other || _State != GoodsState::Drag) return;
    SceneObject* o = other->gameObject();
    if (o->name() == "Trigger_Truck") _OpenMove = false;
    if (o->CompareTag("Floor")) {
        ChangePiecesLayer(FloorHeldLayer());
        ChangeSortingBase(200);
        if (Collider2D* c = OwnCollider()) c->SetIsTrigger(true);
        m_IsCollider = false;
    }
}

void GoodsItem::OnTriggerEnterRelay(Collider2D* other) {
    // A held good must stay a trigger, and a flying one has left physics, so only a falling good
    // turns solid here. Its _State stays as it was, although the layers change.
    if (!other || _State == GoodsState::Drag || m_IsCollider || m_Flying) return;
    if (!other->gameObject()->CompareTag("Floor")) return;
    ChangePiecesLayer(9);
    ChangeSortingBase(100);
    if (Collider2D* c = OwnCollider()) c->SetIsTrigger(false);
}

void GoodsItem::OnContactRelay(Collision2D& c) {
    SceneObject* o = c.gameObject;
    if (!o) return;
    if (o->CompareTag("Track_Body") || o->CompareTag("Trailer")) OnTruckContact();
    else if (o->CompareTag("Conveyor")) PlayMult("collision_" + std::to_string(Random::Range(0, 3) + 1));
}

void GoodsItem::OnTruckContact() {
    PlayMult("cartoon_squash_hit");
    // The sound plays on each contact, but the layer is set on the first one alone.
    if (++m_ColliderCount == 1) gameObject()->SetLayer(8);
}

}  // namespace lh::game
