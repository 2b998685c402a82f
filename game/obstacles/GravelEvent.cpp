#include "game/obstacles/GravelEvent.h"

#include <vector>

#include "core/Transform.h"
#include "core/World.h"
#include "game/frame/App.h"
#include "game/frame/MgrAudio.h"
#include "game/obstacles/ObstacleUtil.h"
#include "gui/TweenAlpha.h"
#include "physics/Collider2D.h"
#include "physics/Rigidbody2D.h"

namespace lh::game {

void GravelEvent::Start() {
    m_Transform = transform();
    m_Collider2d = GetComponent<Collider2D>();
}

void GravelEvent::OnTriggerEnter2D(Collider2D* other) {
    if (!obstacles::IsNamed(other, "轮胎_R")) return;
    if (m_Collider2d && !m_Collider2d->enabled()) return;
    StartRoutine(IE_GravelDown());
    if (MgrAudio* audio = App::MgrAudio()) audio->MultPlay("rock_crack", 1, 1);
    if (m_Collider2d) m_Collider2d->SetEnabled(false);
    obstacles::Note("gravel-fall", this, {{"pebbles", gameObject()->childCount()}});
}

Routine GravelEvent::IE_GravelDown() {
    // The pebbles as they lay when the patch gave way: one removed meanwhile (by the stone
    // clean-up, say) neither shifts the others nor is touched again.
    std::vector<Ref<SceneObject>> pebbles;
    for (auto& child : gameObject()->children()) pebbles.emplace_back(child.get());
    for (auto& pebble : pebbles) {
        if (!pebble) continue;
        if (auto* rb = pebble->GetComponent<Rigidbody2D>()) rb->SetBodyType(RigidbodyType2D::Dynamic);
        StartRoutine(IE_Destroy(pebble));
        co_await Seconds(0.1f);
    }
}

Routine GravelEvent::IE_Destroy(Ref<SceneObject> go) {
    co_await Seconds(2);
    if (go)
        if (auto* fade = go->GetComponent<TweenAlpha>()) fade->SetEnabled(true);
    co_await Seconds(0.5f);
    if (go) World::Get().Destroy(go.Get());
    // A pebble destroyed this frame still counts as a child until the frame ends.
    if (gameObject()->childCount() == 0) World::Get().Destroy(gameObject());
}

}  // namespace lh::game
