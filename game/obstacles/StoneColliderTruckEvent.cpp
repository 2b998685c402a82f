/*
 * Plays one knock and notes it when a collision begins with an object tagged Track_Body or
 * Trailer; anything without those tags, or without an object, is ignored.
 */
#include "game/obstacles/StoneColliderTruckEvent.h"

#include "core/SceneObject.h"
#include "game/frame/App.h"
#include "game/frame/MgrAudio.h"
#include "game/obstacles/ObstacleUtil.h"
#include "physics/Collision2D.h"

namespace lh::game {

void StoneColliderTruckEvent::OnCollisionEnter2D(Collision2D& collision) {
    SceneObject* other = collision.gameObject;
    if (!other || !(other->CompareTag("Track_Body") || other->CompareTag("Trailer"))) return;
    if (MgrAudio* audio = App::MgrAudio()) audio->Play("rocks_hit", false, 1, 1);
    obstacles::Note("rock-knock", this);
}

}  // namespace lh::game
