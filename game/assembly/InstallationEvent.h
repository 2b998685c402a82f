// InstallationEvent: a fitting target of the workshop, where one kind of part goes (the
// body in the workshop scene; the wheels, lights and exhaust on each complete body). It
// needs a sprite renderer and a circle trigger collider on its own object.
//
// The targets and the part items (MenusDragStateEvent) talk through the class-wide
// hand-shake fields below: a part of the accepted kind entering a trigger arms
// _isStartRecognition and sets _TargetPos; while armed, _Dis follows the part each frame;
// a part released closer than 2 snaps onto _TargetPos and, 0.5 s later, sets
// _isInstance, which the target consumes on its next frame by fitting the part: the truck
// shows it, the choice goes into MgrData._TrackInfo and the menus move on. After the
// exhaust the workshop waits 4 s, plays the completion alert, waits 1 s more and loads
// "selectlevels".
#pragma once

#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"

namespace lh {
class Animator;
class CircleCollider2D;
}  // namespace lh

namespace lh::game {

class CursorShowAndHide;
class MenusToolsChange;

class InstallationEvent : public Behaviour {
public:
    enum class TrackType { CarBodys = 0, Wheels = 1, Lights = 2, Exhausts = 3 };

    TrackType _Type = TrackType::CarBodys;
    Ref<SceneObject> _TrackBody;  // root of the complete body holding this target
    std::vector<Ref<SceneObject>> _Bodys;  // body target only: templates for "车身1" … "车身6"

    Ref<SceneObject> m_InstallationGO;  // the part that last entered the trigger
    Ref<SceneObject> m_Self;
    Ref<CircleCollider2D> m_Collider;
    Ref<MenusToolsChange> m_MenusToolsChange;
    Ref<CursorShowAndHide> m_CursorShowAndHide;
    Ref<SceneObject> m_Spart_Light, m_Spart_Exhaust;
    Ref<Animator> m_LightAni;

    // The hand-shake, one set for all targets.
    static inline bool _isStartRecognition = false;
    static inline float _Dis = 0;
    static inline Vec3 _TargetPos{0, 0, 0};
    static inline bool _isInstance = false;
    // Back to false, 0 and the zero vector (with IsDrag.IsDraging): the workshop's start.
    static void ResetHandshake();

    static constexpr float kEndWait = 4;  // seconds from the exhaust to the alert
    static constexpr float kAlertWait = 1;  // seconds from the alert to the request
    static constexpr float kLoadDelay = 0.3f;  // the loader's delay for "selectlevels"
    static constexpr float kSparkLift = 0.2f;  // "灯3" sits higher; its spark follows
    static constexpr const char* kNextScene = "selectlevels";

    // The tag of the parts a kind of target accepts ("Track_Body" … "Track_Exhaust").
    static const char* AcceptedTag(TrackType type);
    // The body names that select a template, "车身1" first.
    static const std::vector<std::string>& BodyNames();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(Collider2D* other) override;

    // Fits the recorded part when its tag is the one type accepts; otherwise nothing.
    void InstallationTrack(TrackType type);
    // A copy of the body template of that name at _TargetPos, unrotated, at the top level.
    // Any other name places nothing.
    void InitTruckBody(const std::string& name);
    // One of the two welding sounds, at random.
    void WeldingAudio();
    // The light's animator state and horn for "灯1" … "灯5"; nothing for any other name.
    void LightsAnimation(const std::string& name);
    Routine IE_TrackInfo();

private:
    void OnTriggerExit(Collider2D* other);
    void FitAttachment(SceneObject* part);
};

}  // namespace lh::game
