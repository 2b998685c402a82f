/*
 * Start ties both tiles' trigger events to OnTileEnter, which filters out colliders other than the
 * tyre and repeated entries, then moves the tile that was not entered. m_LastTile and m_Index
 * carry the state from one entry to the next.
 */
#include "game/frontend/HomePage_BGMove.h"

#include "core/SceneObject.h"
#include "core/Transform.h"
#include "game/frame/App.h"
#include "game/frame/Collider2DEvent.h"
#include "physics/Collider2D.h"

namespace lh::game {

void HomePage_BGMove::Start() {
    if (!_BG01 || !_BG02) {
        App::LogWarning("HomePage_BGMove: _BG01 and _BG02 are both needed; the background stays put");
        return;
    }
    Ref<HomePage_BGMove> self(this);
    for (SceneObject* tile : {_BG01.Get(), _BG02.Get()}) {
        Collider2DEvent::Get(tile)->Event_TriggerEnter2D.Add(this, [self](SceneObject* go, Collider2D* other) {
            if (self) self->OnTileEnter(go, other);
        });
    }
}

void HomePage_BGMove::OnTileEnter(SceneObject* tile, Collider2D* other) {
    if (!tile || !other || other->gameObject()->name() != kTyreName) return;
    if (m_LastTile == tile) return;
    SceneObject* moved = tile == _BG01.Get() ? _BG02.Get() : tile == _BG02.Get() ? _BG01.Get() : nullptr;
    if (!moved) return;
    m_LastTile = tile;
    ++m_Index;
    Transform* t = moved->transform();
    // The place comes from the count, not from the tile's old x: with a _Width of 20 the first
    // move gives x 20, the second x 40. Local y is kept and z becomes 0.
    t->SetLocalPosition({_Width * m_Index, t->localPosition().y, 0});
}

}  // namespace lh::game
