// GoodsItem: what the three goods behaviours (FoodEvent, FruitEvent, ToyEvent) share. A
// good lies on the conveyor of a loading scene; a tap sends it to a random slot of the
// truck bed, a drag let go over the truck sends it to the slot under it, a drag let go
// elsewhere lets it fall back. When its flight ends it hands itself to the slot.
//
// The good's object carries a rigid body, its collider, the collider relay and a drag
// component that moves it under the finger while it is held. All goods of a scene share
// one tap lock, MgrData._CanOnClickProp: after a tap every good ignores taps and presses
// for 0.5 s. The press-up of a good that is held is always taken, so a good never hangs
// in the air; and once a good's flight has started its later click and press-up are
// ignored, so one tap makes one flight.
#pragma once

#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"

namespace lh {
class Collider2D;
class Collision2D;
class Rigidbody2D;
class SpriteRenderer;
}  // namespace lh

namespace lh::game {

class Truck;
class GoodsSlot;

class GoodsItem : public Behaviour {
public:
    enum class GoodsState { Default = 0, Normal = 1, Drag = 2, Throw = 3, Loading = 4 };

    Ref<SpriteRenderer> _Sprite;  // main sprite
    Ref<SpriteRenderer> _Child;  // the visual child's sprite, tilted in flight
    Ref<SceneObject> _ChildGo;  // the visual child, which bobs in flight
    GoodsState _State = GoodsState::Normal;
    bool _OpenMove = false;  // held over the truck's loading trigger

    // Private state, public for the slots and for tests.
    Ref<SceneObject> m_Storage;  // "Foods_Storage", "Fruits_Storage" or "Toys_Storage"
    Ref<SceneObject> m_NewInstFoods;  // parent of handled goods
    Ref<SceneObject> m_LPoint, m_CPoint, m_RPoint;
    float m_FoodsDis = 0;  // world x from "L_Point" to "C_Point" at set-up
    Ref<SceneObject> m_Temp;  // the chosen slot point
    Vec3 m_ScaleMin{1, 1, 1};
    Ref<Truck> m_Truck;
    bool m_IsCollider = false;  // held inside a "Floor" zone
    int m_Angular = 0;  // tilt in flight, degrees
    int m_ColliderCount = 0;  // contacts with the truck
    bool m_Flying = false;  // the flight has started
    bool m_Held = false;  // a press down was taken and its press up is due

    void Start() override;
    void OnClick() override;
    void OnPress(bool down) override;

    // Applies the layers and drawing order of a state (the state itself is set by callers).
    virtual void StateChange(GoodsState state) = 0;
    // The pieces' layer of a state (-1: unchanged) and its drawing-order base.
    static int StateLayer(GoodsState state);
    static int StateSortingBase(GoodsState state);
    // Sets the state and applies it.
    void SetState(GoodsState state);

    void RangdomSelectLoadPoint();
    // Chooses the slot point under t's world x; the nearest point when no rule matches.
    void AutomaticSelectLoadPoint(SceneObject* t);
    void StartLoadingFoods();
    // The good's own colliders (those that collision ignoring and registration use).
    virtual std::vector<Collider2D*> Colliders() const;

    Rigidbody2D* Body() const;
    Collider2D* OwnCollider() const;

protected:
    // What differs between the three kinds.
    virtual const char* StorageName() const = 0;
    // Held goods are static and let-go ones dynamic (fruit), or kinematic and dynamic.
    virtual bool HoldStatic() const { return false; }
    // Own object to layer 8 on press down.
    virtual bool LayerOnPress() const { return true; }
    // Pieces' layer while held over a "Floor" zone.
    virtual int FloorHeldLayer() const { return 12; }
    // Flight scale and tilt.
    virtual Vec3 FlightScale() const;
    virtual bool TiltsInFlight() const { return true; }
    virtual bool KinematicAtFlightStart() const { return true; }
    // The pieces' collision layer (kinds without pieces, and layer -1, change nothing).
    virtual void ChangePiecesLayer(int layer) {}
    // The drawing order around base n.
    virtual void ChangeSortingBase(int n) = 0;
    // A contact with the cab or the bed.
    virtual void OnTruckContact();
    // Hands the arrived good to the slot behaviour of this kind on the point's parent.
    virtual void Arrive(SceneObject* slotObject) = 0;

    void PlayMult(const std::string& clip) const;

private:
    void OnTriggerStayRelay(Collider2D* other);
    void OnTriggerExitRelay(Collider2D* other);
    void OnTriggerEnterRelay(Collider2D* other);
    void OnContactRelay(Collision2D& c);
    void OnArrival();
};

}  // namespace lh::game
