// GoodsSlot: what the three bed-slot behaviours (LoadingFoodsEvent, LoadingFruitEvent,
// LoadingToyEvent) share. A slot of the truck bed receives a good at the end of its
// flight, shows it on top with the slot's display object for its kind, records its tag in
// the slot's cargo list in MgrData (the last entry is the top), makes the driver cheer,
// and lets the child press the slot to pick the top good out again and drag it away.
//
// Each slot object carries all three behaviours, so one truck template serves every
// loading scene and level; a behaviour takes presses only in a loading scene of its own
// kind (the scene has its storage object) and never in a driving level, where the bed
// only shows the cargo.
//
// Display arrays are indexed by the kind tables; an index past the end or an empty entry
// shows nothing, with a log line, and the rest goes on.
#pragma once

#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"

namespace lh {
class Camera;
class WheelJoint2D;
}  // namespace lh

namespace lh::game {

class GoodsItem;
class Truck;

class GoodsSlot : public Behaviour {
public:
    enum class LoadingPoint { Left = 0, Center = 1, Right = 2 };

    LoadingPoint _LoadingPoint = LoadingPoint::Center;
    Vec3 _Down;  // local resting place of the good below the top one
    float _DownTime = 0.8f;  // seconds a good takes to settle
    float _Speed = 30;  // units per second at which a picked-out good follows the finger

    // Private state, public for tests.
    Ref<SceneObject> m_LastFood;  // pushed down by the latest arrival
    Ref<SceneObject> m_HideCurrentFood;  // hidden by a pick-out
    Ref<SceneObject> m_BeforeFoodUp;  // shown again by a pick-out
    Ref<WheelJoint2D> m_WheelJoint2d;
    Ref<SceneObject> m_InstanceFood;  // the picked-out copy
    Ref<GoodsItem> m_FoodEvent;  // its good behaviour
    Ref<Truck> m_Truck;
    Ref<SceneObject> m_NewFoodsParent;
    bool m_IsDrag = false;
    float m_Speed = 0;
    bool m_Instance = true;  // picking out is allowed
    bool m_Passive = false;  // presses are not for this behaviour (see above)
    int m_TouchID = -1;  // the finger that picked out
    Ref<Camera> m_Camera;  // the camera it pressed through

    void Start() override;
    void OnPress(bool down) override;
    void FixedUpdate() override;

    // The display object of a tag (index 0 for an unknown tag); null past the array's end.
    SceneObject* DisplayOf(const std::string& tag);
    SceneObject* DisplayAt(int index);
    // This slot's cargo list in MgrData; null without the App.
    std::vector<std::string>* CargoList() const;

    // The arrival of a good whose flight ended here; angular is its tilt in degrees.
    void MatchingFood(SceneObject* food, int angular);
    // pushed is the display object this arrival pushed down (null when the slot was empty).
    Routine IE_FoodDown(float time, Ref<SceneObject> go, Ref<SceneObject> pushed);
    void SaveFoodData(SceneObject* food);
    void GetFoodDataAndDelete();
    void GetFoodPrefabs(const std::string& current, int n);
    // Copies the first pick-out template of the tag to the finger; false when none matches.
    bool LoseFoods(const std::string& currentFood);
    void RecognitionFingerDown();
    Routine IE_CDtime(float time);
    Routine IE_HappyDelaty(float time);
    Routine IE_SadDelaty(float time);

    // The display objects and top field of the kind.
    virtual std::vector<Ref<SceneObject>>& Displays() = 0;
    virtual Ref<SceneObject>& Current() = 0;
    virtual std::vector<Ref<SceneObject>>& PickTemplates() = 0;

protected:
    virtual const std::vector<std::string>& KindTable() const = 0;
    virtual const char* StorageName() const = 0;
    virtual GoodsItem* ItemOf(SceneObject* copy) const = 0;
    // Registers a picked-out copy in the kind's registry (foods and fruits).
    virtual void Register(GoodsItem* item) {}
    virtual bool MatchByName() const { return false; }  // template name (else tag) = cargo tag
    virtual bool IntraOnEveryPress() const { return false; }
    virtual bool ReparentPickOut() const { return true; }  // under "NewInstFoods"
    virtual bool KinematicPickOut() const { return true; }
    virtual bool SadOnPickOut() const { return false; }  // else on a release outside the truck
    virtual bool ZeroDisplayVelocity() const { return false; }
    virtual bool CentreFirstTop() const { return false; }  // an arrival on an empty slot is centred
    virtual bool FollowZeroesVelocity() const { return true; }
    virtual bool FollowAlways() const { return false; }  // move whenever away from the finger

    SceneObject* FindTemplate(const std::string& tag);

private:
    void Release();
    void Sad();
    bool FingerPoint(Vec3& out) const;
};

}  // namespace lh::game
