// LoadHint: a pointing hand that shows a child how to load the truck in a loading scene.
// While nothing is loaded (no good in any slot of the bed, no car on the carrier) and no
// finger has touched the screen for _IdleSeconds, the hand presses on a waiting good (or
// car), drags it over to the truck bed and lets go there, again and again, until the first
// touch; it comes back after the same idle time for as long as the bed stays empty.
//
// The waiting thing is the first of _From that is active and in view, else the good in view
// nearest the bed (only on _FromLayers, when those are given), for goods that come and go on
// a conveyor. The bed is _To,
// else the centre loading point of the scene's truck (tag "Truck"). The hint only moves its
// own objects; nothing it does changes the scene.
#pragma once

#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"

namespace lh::game {

class Truck;

class LoadHint : public Behaviour {
public:
    float _IdleSeconds = 5;
    Ref<SceneObject> _Hand;  // the hand; its pivot is the fingertip
    Ref<SceneObject> _Ring;  // the pulse under the fingertip when it presses
    std::vector<Ref<SceneObject>> _From;
    std::vector<std::string> _FromLayers;
    Ref<SceneObject> _To;

    static constexpr float kCycleSeconds = 2.6f;

    bool IsShowing() const { return m_Showing; }
    // The good the hand drags this cycle (null when it shows nothing).
    SceneObject* Source() const { return m_Source.Get(); }
    // Whether the truck holds anything: a good in a slot or a loaded car.
    static bool SomethingLoaded();

    void Start() override;
    void Update() override;

private:
    void Hide();
    bool Pick(Vec3& from, Vec3& to);
    void Pose(Vec3 from, Vec3 to);

    Ref<Truck> m_Truck;
    Ref<SceneObject> m_Source;
    float m_Idle = 0;
    float m_Phase = 0;
    bool m_Showing = false;
    Vec3 m_RingScale{1, 1, 1};
};

}  // namespace lh::game
