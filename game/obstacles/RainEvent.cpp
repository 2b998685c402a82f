/*
 * Turns the trigger callbacks relayed from _RainArea into a looping sound: a stay callback from
 * the front wheel asks for the loop, and that wheel's exit stops it.
 */
#include "game/obstacles/RainEvent.h"

#include "core/SceneObject.h"
#include "game/frame/App.h"
#include "game/frame/Collider2DEvent.h"
#include "game/frame/MgrAudio.h"
#include "physics/Collider2D.h"

namespace lh::game {

void RainEvent::Start() {
    if (auto* relay = Collider2DEvent::Get(_RainArea.Get())) {
        // Stay repeats while contact lasts, so a loop that was stopped elsewhere is requested
        // again.
        relay->Event_TriggerStay2D.Add(this, [this](SceneObject*, Collider2D* other) { OnStay(other); });
        relay->Event_TriggerExit2D.Add(this, [this](SceneObject*, Collider2D* other) { OnExit(other); });
    }
}

void RainEvent::OnStay(Collider2D* other) {
    if (other && other->gameObject()->name() == "轮胎_R") App::MgrAudio()->Play("rain_loop", true, 1, 1);
}

void RainEvent::OnExit(Collider2D* other) {
    if (!other || other->gameObject()->name() != "轮胎_R") return;
    MgrAudio* audio = App::MgrAudio();
    if (audio->IsPlaying("rain_loop")) audio->Stop("rain_loop");
}

}  // namespace lh::game
