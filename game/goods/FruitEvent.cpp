/*
 * Does for fruits what the layer, sorting and collision rules of a state require, and delivers a
 * landed fruit to its slot. GoodsItem calls in through the virtual methods, and HasPieces splits
 * the types in two: those with pieces restack them and shrink in flight, the rest touch just the
 * main and child sprites.
 */
#include "game/goods/FruitEvent.h"

#include "core/Log.h"
#include "core/Transform.h"
#include "game/frame/App.h"
#include "game/frame/MgrData.h"
#include "game/goods/LoadingFruitEvent.h"
#include "physics/Collider2D.h"
#include "physics/Physics2D.h"
#include "render/SpriteRenderer.h"

namespace lh::game {

void FruitEvent::StateChange(GoodsState state) {
    int layer = StateLayer(state);
    if (layer >= 0) ChangeFruitCollisionLayer(layer);
    ChangeFruitChildsSpriteLayer(StateSortingBase(state));
}

void FruitEvent::ChangeFruitCollisionLayer(int layerCount) {
    if (layerCount < 0 || !HasPieces()) return;
    for (auto& piece : _FruitChilds)
        if (piece) piece->SetLayer(layerCount);
}

// Without pieces this stops after the two main sprites. With pieces the last one goes hindmost: at
// n = 30 the main sprite gets 31, the pieces 30 and the last piece 29.
void FruitEvent::ChangeFruitChildsSpriteLayer(int n) {
    if (_Sprite) _Sprite->sortingOrder = n + 1;
    if (_Child) _Child->sortingOrder = n + 1;
    if (!HasPieces()) return;
    size_t count = _FruitChildsSprite.size();
    for (size_t i = 0; i < count; ++i)
        if (_FruitChildsSprite[i]) _FruitChildsSprite[i]->sortingOrder = i + 1 == count ? n - 1 : n;
}

// Fruits with pieces shrink relative to their present scale, so 0.5 becomes 0.35; the others go to
// exactly 1 whatever their scale was.
Vec3 FruitEvent::FlightScale() const { return HasPieces() ? transform()->localScale() * 0.7f : Vec3{1, 1, 1}; }

std::vector<Collider2D*> FruitEvent::Colliders() const {
    std::vector<Collider2D*> out;
    for (auto& c : _Collider2d)
        if (c) out.push_back(c.Get());
    return out;
}

void FruitEvent::OpenCollisionIgnore(FruitEvent* item) {
    if (item) StartRoutine(IE_IgnoreCollision(item));
}

Routine FruitEvent::IE_IgnoreCollision(Ref<FruitEvent> item) {
    co_await Seconds(0.01f);
    MgrData* data = App::MgrData();
    // A list of one holds no other fruit to ignore. The Ref is checked after the wait because the
    // fruit may be gone by then.
    if (!item || !data || item->Colliders().empty() || data->FruitsList.size() <= 1) co_return;
    for (Collider2D* own : item->Colliders())
        for (auto& other : data->FruitsList) {
            if (!other || other->_ID == item->_ID) continue;
            for (Collider2D* theirs : other->Colliders()) Physics2D::IgnoreCollision(own, theirs, true);
        }
}

// Replaces the base version without calling it, so m_ColliderCount counts contacts of the stop
// sign alone. The layer is tested on each contact, not just the first.
void FruitEvent::OnTruckContact() {
    if (_Type == FruitType::Stop_Sgin) {
        PlayMult("cartoon_squash_hit");
        ++m_ColliderCount;
    }
    if (gameObject()->layer() != 8) gameObject()->SetLayer(8);
}

void FruitEvent::Arrive(SceneObject* slotObject) {
    auto* slot = slotObject ? slotObject->GetComponent<LoadingFruitEvent>() : nullptr;
    if (!slot) {
        Log::Warning("FruitEvent: \"" + gameObject()->Path() + "\" reached a point without a LoadingFruitEvent");
        return;
    }
    slot->MatchingFruit(gameObject());
}

}  // namespace lh::game
