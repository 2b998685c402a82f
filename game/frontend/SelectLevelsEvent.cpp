/*
 * Turns a press on a level button into a scene request. OnPress starts the routine and locks the
 * buttons; the routine animates, waits, asks the loader and reports the outcome. The collider list
 * is the shared lock between the buttons, so each button needs the full list.
 */
#include "game/frontend/SelectLevelsEvent.h"

#include "app/Engine.h"
#include "core/SceneObject.h"
#include "game/frame/App.h"
#include "game/frame/MgrAudio.h"
#include "game/frame/MgrLevel.h"
#include "gui/TweenScale.h"
#include "physics/Collider2D.h"

namespace lh::game {

void SelectLevelsEvent::Start() {
    // Every button starts the music; a looping clip already playing is not started again.
    if (MgrAudio* audio = App::MgrAudio()) audio->Play(kMusic, true, 1, 1);
    SetButtons(true);
}

void SelectLevelsEvent::SetButtons(bool on) {
    for (const Ref<Collider2D>& c : _LevelCollider2d)
        if (c) c->SetEnabled(on);
}

void SelectLevelsEvent::OnPress(bool down) {
    if (!down) return;
    StartRoutine(IE_OnClickButton());
    if (MgrAudio* audio = App::MgrAudio()) audio->Play(kPressSound, false, 1, 1);
    SetButtons(false);
}

Routine SelectLevelsEvent::IE_OnClickButton() {
    TweenScale::Begin(gameObject(), kSqueezeTime, {kSqueeze, kSqueeze, kSqueeze});
    co_await Seconds(kSqueezeTime);
    // Growing back takes 0.15 s of the 0.3 s wait that follows, so the button is at full size
    // before the request goes out.
    TweenScale::Begin(gameObject(), kSqueezeTime, {1, 1, 1});
    co_await Seconds(kSettleTime);
    const std::string scene = gameObject()->name();
    MgrLevel* level = App::MgrLevel();
    // A missing level manager counts as a refusal, so the buttons come back in that case too.
    bool accepted = level && level->Load(scene, 0, LoadType::LoadingCacheStreamFadeAsync);
    Engine::Get().report().AddEvent("level-chosen", {{"scene", scene}, {"accepted", accepted}});
    // Refused: the screen must keep a way on.
    if (!accepted) SetButtons(true);
}

}  // namespace lh::game
