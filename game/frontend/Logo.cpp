/*
 * Voices the logo sketch and takes the player out of the scene. The tap and the timer both end in
 * Leave, and m_Click is the latch they share: TruckAppear opens it and an accepted load keeps it
 * shut.
 */
#include "game/frontend/Logo.h"

#include "core/SceneObject.h"
#include "game/frame/App.h"
#include "game/frame/MgrAudio.h"
#include "game/frame/MgrLevel.h"
#include "game/frame/MgrTool.h"
#include "gui/UIEventListener.h"

namespace lh::game {

void Logo::Start() {
    Ref<Logo> self(this);
    if (_ClickButton) {
        UIEventListener::Get(_ClickButton.Get())->onClick = [self](SceneObject*) {
            if (self) self->Leave();
        };
    } else {
        App::LogWarning("Logo: no _ClickButton; only the timer leaves the scene");
    }
    // On MgrTool, which the loader clears at the scene change, so it cannot fire later on.
    App::MgrTool()->YieldMethod(kLeaveDelay, [self] {
        if (self) self->Leave();
    });
}

void Logo::TruckAppear() {
    App::MgrAudio()->Play("fast_downhill_truck_pass", false, 1, 1);
    m_Click = false;
}

void Logo::CarTire() { App::MgrAudio()->Play("car_tire", false, 1, 1); }

void Logo::BoxAni() {
    if (_Box) _Box->SetActive(true);
    // The delayed sound captures nothing of this object, so it needs no check that the object
    // still exists.
    App::MgrTool()->YieldMethod(kBoxBombDelay, [] { App::MgrAudio()->Play("box_bomb", false, 1, 1); });
}

void Logo::BoxDown() { App::MgrAudio()->Play("box_down", false, 1, 1); }

void Logo::BoxExplosion() { App::MgrAudio()->Play("box_bomb", false, 1, 1); }

void Logo::Leave() {
    if (m_Click) return;
    // Closed before the loader is asked and reopened only on a refusal, so a tap and the timer
    // falling together make one request.
    m_Click = true;
    if (!App::MgrLevel()->Load(kNextScene, 0, LoadType::StreamFadeAsync)) m_Click = false;
}

}  // namespace lh::game
