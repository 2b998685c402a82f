// MenusDragStateEvent: one part on a menu strip of the workshop. Pressed, it grows by 1.3
// and comes to the front; the DragObject on the same object moves it with the finger.
// Released close to the target on offer (InstallationEvent's hand-shake), it snaps onto
// the target and is fitted half a second later; released anywhere else it slides back to
// its place and can be pressed again once it is there.
#pragma once

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"

namespace lh::game {

class MenusToolsChange;

class MenusDragStateEvent : public Behaviour {
public:
    enum class State { Defult = 0, Animtion = 1, DragEnd = 2, Installation = 3 };
    enum class MenusType { CarBody = 0, Wheels = 1, Light = 2, Exhaust = 3 };

    State state = State::Defult;
    MenusType type = MenusType::CarBody;
    Ref<SceneObject> _Cursor;  // optional hint shown while the part is held

    Vec3 _StartPos, _StartSize;
    float f_ZoomSize = 1.3f;
    Ref<SceneObject> g_DragObject;
    Ref<SceneObject> g_TempObject;  // the own object while a finger holds this part
    Ref<MenusToolsChange> Sc_MenusToolsChange;

    static constexpr float kFitDistance = 2;  // world units: a release nearer than this fits
    static constexpr float kPressTime = 0.3f;  // seconds of the grow tween
    static constexpr float kReleaseTime = 0.5f;  // seconds of the snap or the way back
    static constexpr int kRestOrder = 10;
    static constexpr int kHeldOrder = 100;

    void Start() override;
    void Update() override;
    void OnPress(bool down) override;

    void StateInfo();
    void OnShowCollider(MenusType kind);
    void OnHideCollider(MenusType kind);

private:
    void SetOwnCollider(bool on);
    void SetOrder(int order);
    bool m_IgnoredPress = false;  // this finger went down while another part was held
};

}  // namespace lh::game
