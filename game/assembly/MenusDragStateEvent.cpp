/*
 * Takes a part from press to fit or back to its place. OnPress moves it to Animtion, and the
 * release chooses Installation or DragEnd; StateInfo returns a DragEnd part to Defult once it is
 * home. While the part is visible, Update decides each frame whether its collider may take
 * presses, from the sliding menus, _isInstance and the shared drag flag. Delayed calls lower
 * IsDraging and raise _isInstance when the release tweens are due to end; they touch only static
 * fields, so they do not depend on this part.
 */
#include "game/assembly/MenusDragStateEvent.h"

#include "core/SceneObject.h"
#include "core/Transform.h"
#include "core/World.h"
#include "game/assembly/InstallationEvent.h"
#include "game/assembly/IsDrag.h"
#include "game/assembly/MenusToolsChange.h"
#include "game/frame/App.h"
#include "game/frame/DragObject.h"
#include "game/frame/MgrAudio.h"
#include "game/frame/MgrTool.h"
#include "gui/TweenPosition.h"
#include "gui/TweenScale.h"
#include "physics/BoxCollider2D.h"
#include "physics/CircleCollider2D.h"
#include "physics/PolygonCollider2D.h"
#include "render/SpriteRenderer.h"

namespace lh::game {

namespace {

bool Near(Vec3 a, Vec3 b) {
    Vec3 d = a - b;
    // Compares squared lengths: 1e-10 stands for a distance of 0.00001, so a tween must have
    // practically ended to count.
    return d.x * d.x + d.y * d.y + d.z * d.z < 1e-10f;
}

}  // namespace

void MenusDragStateEvent::Start() {
    // The home pose is kept in local space, so it stays right while the strip that carries the
    // part slides or scrolls.
    _StartPos = transform()->localPosition();
    _StartSize = transform()->localScale();
    g_DragObject = gameObject();
    if (SceneObject* conveyor = World::Get().Find("Conveyor"))
        Sc_MenusToolsChange = conveyor->GetComponent<MenusToolsChange>();
}

void MenusDragStateEvent::OnShowCollider(MenusType kind) {
    SceneObject* go = gameObject();
    switch (kind) {
        case MenusType::Wheels:
            if (auto* c = go->GetComponent<CircleCollider2D>()) c->SetEnabled(true);
            break;
        case MenusType::Light:
            if (auto* c = go->GetComponent<BoxCollider2D>()) c->SetEnabled(true);
            break;
        default:
            if (auto* c = go->GetComponent<PolygonCollider2D>()) c->SetEnabled(true);
            break;
    }
}

void MenusDragStateEvent::OnHideCollider(MenusType kind) {
    SceneObject* go = gameObject();
    switch (kind) {
        case MenusType::Wheels:
            if (auto* c = go->GetComponent<CircleCollider2D>()) c->SetEnabled(false);
            break;
        case MenusType::Light:
            if (auto* c = go->GetComponent<BoxCollider2D>()) c->SetEnabled(false);
            break;
        default:
            if (auto* c = go->GetComponent<PolygonCollider2D>()) c->SetEnabled(false);
            break;
    }
}

void MenusDragStateEvent::SetOwnCollider(bool on) {
    if (on) OnShowCollider(type);
    else OnHideCollider(type);
}

void MenusDragStateEvent::SetOrder(int order) {
    if (auto* r = gameObject()->GetComponent<SpriteRenderer>()) r->sortingOrder = order;
}

void MenusDragStateEvent::StateInfo() {
    switch (state) {
        case State::Defult:
            SetOrder(kRestOrder);
            // This switches the collider on again each frame at rest; the checks that follow in
            // Update can still overrule it.
            SetOwnCollider(!InstallationEvent::_isInstance);
            break;
        case State::Animtion: SetOrder(kHeldOrder); break;
        case State::DragEnd:
            // Either value is enough. A part released without having moved is already at
            // _StartPos, so it rests while still shrinking; IsDraging stays up for kReleaseTime
            // and keeps its collider off until then.
            if (Near(transform()->localPosition(), _StartPos) || Near(transform()->localScale(), _StartSize)) {
                if (_Cursor) _Cursor->SetActive(false);
                state = State::Defult;
            }
            break;
        case State::Installation: SetOwnCollider(false); break;
    }
}

void MenusDragStateEvent::Update() {
    auto* renderer = gameObject()->GetComponent<SpriteRenderer>();
    if (!renderer || !renderer->isVisible()) return;
    // Must come before the checks below, which have the last word on the collider.
    StateInfo();
    bool sliding = Sc_MenusToolsChange && Sc_MenusToolsChange->isMoving;
    if (sliding || InstallationEvent::_isInstance || state == State::Installation) {
        SetOwnCollider(false);
    } else if (IsDrag::IsDraging) {
        // g_TempObject is set only in the item being held, so every other visible item switches
        // itself off, while the held one keeps the collider that the target's trigger needs.
        SetOwnCollider(g_TempObject.Get() == gameObject());
    }
}

void MenusDragStateEvent::OnPress(bool down) {
    MgrTool* tool = App::MgrTool();
    if (down) {
        // Two fingers can come down in one frame, before any item has switched its collider
        // off: only the first press takes a part, and the other finger moves nothing.
        if (IsDrag::IsDraging && g_TempObject.Get() != gameObject()) {
            // Remembered so that the matching release only gives the DragObject back and does not
            // count as a drop.
            m_IgnoredPress = true;
            if (auto* drag = gameObject()->GetComponent<DragObject>()) drag->SetEnabled(false);
            return;
        }
        if (MgrAudio* audio = App::MgrAudio()) audio->MultPlay("factory_press", 1, 1);
        if (_Cursor) _Cursor->SetActive(true);
        IsDrag::IsDraging = true;
        state = State::Animtion;
        g_TempObject = gameObject();
        // Scaled from the stored size, not the current one, so pressing again during a tween does
        // not add up: a size of 1 always grows to 1.3.
        TweenScale::Begin(gameObject(), kPressTime, _StartSize * f_ZoomSize);
        SetOrder(kHeldOrder);
        return;
    }

    if (m_IgnoredPress) {
        m_IgnoredPress = false;
        if (auto* drag = gameObject()->GetComponent<DragObject>()) drag->SetEnabled(true);
        return;
    }
    if (g_TempObject.Get() != gameObject()) return;  // a release without a press of ours
    // Both tests are needed, because _Dis is 0 after a reset and otherwise keeps an old value.
    // When armed, a release at 1.5 fits and one at exactly 2 goes back.
    if (InstallationEvent::_Dis < kFitDistance && InstallationEvent::_isStartRecognition) {
        state = State::Installation;
        if (tool) tool->YieldMethod(kReleaseTime, [] { IsDrag::IsDraging = false; });
        TweenPosition::Begin(gameObject(), kReleaseTime, InstallationEvent::_TargetPos, true);
        TweenScale::Begin(gameObject(), kReleaseTime, {1, 1, 1});
        // Waits as long as the snap takes, so the part reaches the target before InstallationTrack
        // hides it.
        if (tool) tool->YieldMethod(kReleaseTime, [] { InstallationEvent::_isInstance = true; });
        // Blocks the strips already during the snap; ShowHide switches them on again after the
        // following slide.
        if (Sc_MenusToolsChange) Sc_MenusToolsChange->HideCollider();
    } else {
        TweenScale::Begin(gameObject(), kReleaseTime, _StartSize);
        TweenPosition::Begin(gameObject(), kReleaseTime, _StartPos);
        state = State::DragEnd;
        // Until the part is home the flag stays up, which keeps the other items from being taken.
        if (tool) tool->YieldMethod(kReleaseTime, [] { IsDrag::IsDraging = false; });
    }
    g_TempObject = nullptr;
    // A part being fitted must stay untouchable, so only a returning one gets its collider back.
    if (state != State::Installation) SetOwnCollider(true);
}

}  // namespace lh::game
