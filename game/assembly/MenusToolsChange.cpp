/*
 * Runs one slide for each request. MoveMenus waits for isMove, starts the tweens for the strip
 * named in tools and launches ShowHide, which tidies up when the slide time has passed.
 * InstallationEvent makes the later requests by writing isMove and tools, while Init makes the
 * first. isMoving is up from the start of the slide until ShowHide, and the part items read it to
 * keep their colliders off. Between slides the background hangs under the strip in place; during
 * one it hangs under the conveyor.
 */
#include "game/assembly/MenusToolsChange.h"

#include "audio/AudioSource.h"
#include "core/SceneObject.h"
#include "core/Transform.h"
#include "core/World.h"
#include "game/assembly/InstallationEvent.h"
#include "game/frame/App.h"
#include "game/frame/MgrAudio.h"
#include "gui/TweenPosition.h"
#include "gui/UIAnchor.h"
#include "physics/BoxCollider2D.h"

namespace lh::game {

float MenusToolsChange::SlideTime(Tool tool) {
    switch (tool) {
        case Tool::TrackBody: return 2;
        case Tool::TrackWheels:
        case Tool::TrackLights: return 3.5f;
        default: return 3;
    }
}

// Tied to SlideTime: wheels start at 0 and slide for 3.5 s, exhausts start at 0.5 and slide for 3
// s, so both reach 3.5 s of the clip.
float MenusToolsChange::ClipStart(Tool tool) {
    switch (tool) {
        case Tool::TrackBody: return 1.8f;
        case Tool::TrackWheels:
        case Tool::TrackLights: return 0;
        default: return 0.5f;
    }
}

SceneObject* MenusToolsChange::Strip(Tool tool) const {
    switch (tool) {
        case Tool::TrackBody: return G_TrackBody.Get();
        case Tool::TrackWheels: return G_TrackWheels.Get();
        case Tool::TrackLights: return G_TrackLights.Get();
        case Tool::TrackExhaust: return G_TrackExhaust.Get();
        default: return nullptr;
    }
}

void MenusToolsChange::Init() {
    // The hand-shake is class-wide and outlives a scene: a part held or just released when
    // the workshop was last left had its clearing calls cancelled by the scene change.
    InstallationEvent::ResetHandshake();
    isMove = true;
    auto x = [](const Ref<SceneObject>& o) { return o ? o->transform()->position().x : 0.0f; };
    // Measured before the first slide, since the slides change these positions. Bodies at x 20 and
    // wheels at 45 give 25; a missing strip counts as x 0.
    F_Wheels = x(G_TrackWheels) - x(G_TrackBody);
    F_BigArm = x(G_TrackLights) - x(G_TrackWheels);
    F_SmallArm = x(G_TrackExhaust) - x(G_TrackLights);
    // Only the slides place the strips.
    World& world = World::Get();
    for (UIAnchor* anchor : gameObject()->GetComponentsInChildren<UIAnchor>()) world.DestroyImmediate(anchor);
}

void MenusToolsChange::HideCollider() { SetStripColliders(false); }
void MenusToolsChange::ShowCollider() { SetStripColliders(true); }

void MenusToolsChange::SetStripColliders(bool on) {
    for (const Ref<SceneObject>* strip : {&G_TrackBody, &G_TrackWheels, &G_TrackLights, &G_TrackExhaust})
        if (*strip)
            if (auto* box = (*strip)->GetComponent<BoxCollider2D>()) box->SetEnabled(on);
}

void MenusToolsChange::MoveMenus() {
    if (!isMove) return;
    HideCollider();
    isMoving = true;
    // Set before any tween starts, because the tweens and the wait in ShowHide must all take the
    // same time.
    F_TempTime = SlideTime(tools);
    if (MgrAudio* audio = App::MgrAudio())
        if (AudioSource* source = audio->MultPlay(kConveyorClip, 1, 1)) source->SetTime(ClipStart(tools));
    // The background is taken off the strip it hangs under; left there, it would be carried along
    // by that strip's tween on top of its own.
    if (G_ConveyorBG) G_ConveyorBG->transform()->SetParent(transform(), true);

    Transform* bg = G_ConveyorBG ? G_ConveyorBG->transform() : nullptr;
    switch (tools) {
        case Tool::TrackBody: {
            SceneObject* body = G_TrackBody.Get();
            // Read before the tween starts, so that the background covers the same distance: with
            // the body at 20 and the background at 5, they go to 0 and -15.
            float bodyX = body ? body->transform()->localPosition().x : 0;
            if (body) TweenPosition::Begin(body, F_TempTime, {0, 0, 0});
            if (bg) TweenPosition::Begin(bg->gameObject(), F_TempTime, {bg->localPosition().x - bodyX, 0, 0});
            break;
        }
        case Tool::TrackWheels: StepSlide(G_TrackWheels.Get(), G_TrackBody.Get(), F_Wheels, false); break;
        case Tool::TrackLights: StepSlide(G_TrackLights.Get(), G_TrackWheels.Get(), F_BigArm, true); break;
        case Tool::TrackExhaust: StepSlide(G_TrackExhaust.Get(), G_TrackLights.Get(), F_SmallArm, false); break;
        case Tool::Eixt:
            // No strip follows, so the background moves by kExitX from where it is, while the
            // strip goes to kExitX itself.
            if (G_TrackExhaust) TweenPosition::Begin(G_TrackExhaust.Get(), F_TempTime, {kExitX, 0, 0}, true);
            if (bg) TweenPosition::Begin(bg->gameObject(), F_TempTime, {bg->localPosition().x + kExitX, 0, 0});
            break;
    }
    StartRoutine(ShowHide());
    // One request gives one slide; tools is left as it is because ShowHide still reads it at the
    // end.
    isMove = false;
}

void MenusToolsChange::StepSlide(SceneObject* next, SceneObject* old, float spacing, bool backgroundInWorld) {
    if (!next || !old) {
        App::LogWarning("MenusToolsChange: a strip is missing; the menus cannot move on");
        return;
    }
    next->SetActive(true);
    float oldX = old->transform()->position().x;
    // Placed from where the old strip is now, which scrolling may have changed. With the old one
    // at -3 and a spacing of 25, the new one starts at 22 and goes to 0, the old one ends at -25,
    // and the gap stays 25 throughout.
    next->transform()->SetPosition({oldX + spacing, 0, 0});
    float nextX = next->transform()->position().x;
    TweenPosition::Begin(old, F_TempTime, {oldX - nextX, 0, 0}, true);
    TweenPosition::Begin(next, F_TempTime, {0, 0, 0}, true);
    if (G_ConveyorBG) {
        Transform* bg = G_ConveyorBG->transform();
        TweenPosition::Begin(G_ConveyorBG.Get(), F_TempTime,
                             {bg->localPosition().x - next->transform()->localPosition().x, 0, 0}, backgroundInWorld);
    }
    if (auto* box = old->GetComponent<BoxCollider2D>()) box->SetEnabled(false);
    // Kept for ShowHide, which hides the old strip only after it has slid away.
    _TempGo = old;
}

Routine MenusToolsChange::ShowHide() {
    co_await Seconds(F_TempTime);
    isMoving = false;
    // After the exit the strip colliders stay off and the background stays under the conveyor, as
    // no strip is left to use.
    if (tools == Tool::Eixt) {
        InstallationEvent::_isInstance = false;
        if (G_ConveyorBG) G_ConveyorBG->transform()->SetParent(transform(), true);
        co_return;
    }
    ShowCollider();
    // Part items at rest keep their colliders off while this flag is up, so it must be down before
    // the new strip can be used.
    InstallationEvent::_isInstance = false;
    // The first slide has no strip leaving, so there is nothing to hide.
    if (tools != Tool::TrackBody && _TempGo) _TempGo->SetActive(false);
    if (G_ConveyorBG)
        if (SceneObject* strip = Strip(tools)) G_ConveyorBG->transform()->SetParent(strip->transform(), true);
}

}  // namespace lh::game
