/*
 * Chooses a tyre sound by the tag of what was hit and the length of the relative velocity,
 * whatever its direction; a hit at exactly 2 or 10 stays silent.
 */
#include "game/driving/TruckWheelsEvent.h"

#include "game/frame/App.h"
#include "game/frame/MgrAudio.h"
#include "physics/Collision2D.h"

namespace lh::game {

void TruckWheelsEvent::OnCollisionEnter2D(Collision2D& collision) {
    SceneObject* other = collision.gameObject;
    MgrAudio* audio = App::MgrAudio();
    if (!other || !audio) return;
    float v = collision.relativeVelocity.Length();
    if ((other->CompareTag("Obstacles") || other->CompareTag("PontoonBridge")) && v > 2)
        audio->MultPlay("car_tire", 1, 1);
    else if (other->CompareTag("Floor") && v > 10) audio->Play("truck_down", false, 1, 1);
}

}  // namespace lh::game
