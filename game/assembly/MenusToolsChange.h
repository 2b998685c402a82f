// MenusToolsChange: the workshop's menu sequencer, on the object named "Conveyor". Four
// part strips (bodies, wheels, lights, exhausts) ride the conveyor; one is in place at a
// time. When the workshop asks for the next strip (isMove and tools), the old strip and
// the conveyor background slide one spacing to the left while the new strip slides into
// place, with the conveyor sound; strips take no touches while a slide runs. After the
// exhaust the last strip leaves (Eixt).
#pragma once

#include "core/Component.h"
#include "core/Object.h"

namespace lh::game {

class MenusToolsChange : public Behaviour {
public:
    enum class Tool { TrackBody = 0, TrackWheels = 1, TrackLights = 2, TrackExhaust = 3, Eixt = 4 };

    Ref<SceneObject> G_TrackBody, G_TrackWheels, G_TrackLights, G_TrackExhaust;  // each with a box collider
    Ref<SceneObject> G_ConveyorBG;
    Tool tools = Tool::TrackBody;

    bool isMove = false;
    bool isMoving = false;
    float F_Wheels = 0, F_BigArm = 0, F_SmallArm = 0;  // world x spacing between neighbouring strips
    float F_TempTime = 0;  // seconds the running slide takes
    Ref<SceneObject> _TempGo;  // the strip leaving

    static constexpr const char* kConveyorClip = "factory_conveyor1";
    static constexpr float kExitX = -25;  // where the last strip goes

    // Slide length and the conveyor clip's start time for a tool, in seconds.
    static float SlideTime(Tool tool);
    static float ClipStart(Tool tool);

    void Start() override { Init(); }
    void Update() override { MoveMenus(); }

    // The workshop's start: a fresh hand-shake, the first slide requested, the spacings
    // measured, and no screen anchoring left on the conveyor.
    void Init();
    void MoveMenus();
    Routine ShowHide();
    void HideCollider();
    void ShowCollider();

private:
    SceneObject* Strip(Tool tool) const;
    void StepSlide(SceneObject* next, SceneObject* old, float spacing, bool backgroundInWorld);
    void SetStripColliders(bool on);
};

}  // namespace lh::game
