/*
 * Gives a food the piece layers and drawing order of its state, turns off collisions between it
 * and other foods, and hands it to a slot when its flight ends. GoodsItem drives most of this:
 * SetState ends in StateChange, and its floor relays call the layer and sorting methods directly.
 * Collision ignoring reads the shared MgrData.FoodsList, so it covers just the foods in that list
 * when the wait ends.
 */
#include "game/goods/FoodEvent.h"

#include "core/Log.h"
#include "game/frame/App.h"
#include "game/frame/MgrData.h"
#include "game/goods/LoadingFoodsEvent.h"
#include "physics/Collider2D.h"
#include "physics/Physics2D.h"
#include "render/SpriteRenderer.h"

namespace lh::game {

void FoodEvent::StateChange(GoodsState state) {
    int layer = StateLayer(state);
    // Default yields -1, so the pieces keep their layer, yet the drawing order still moves to base
    // 100.
    if (layer >= 0) ChangeFoodCollisionLayer(layer);
    ChangeFoodChildsSpriteLayer(StateSortingBase(state));
}

void FoodEvent::ChangeFoodCollisionLayer(int layerCount) {
    if (layerCount < 0) return;
    if (_Type != FoodType::Cake && _Type != FoodType::Cookies && _Type != FoodType::Pudding &&
        _Type != FoodType::Choaolate)
        return;
    for (auto& piece : _FoodChilds)
        if (piece) piece->SetLayer(layerCount);
}

// Stacks the parts around n, main sprite in front. Dragged Cookies with three pieces have n = 200:
// main and child sprite get 201, the first two pieces 200, the last 199.
void FoodEvent::ChangeFoodChildsSpriteLayer(int n) {
    if (_Sprite) _Sprite->sortingOrder = n + 1;
    if (_Child) _Child->sortingOrder = n + 1;
    size_t count = _FoodChildsSprite.size();
    auto set = [&](size_t i, int order) {
        if (i < count && _FoodChildsSprite[i]) _FoodChildsSprite[i]->sortingOrder = order;
    };
    switch (_Type) {
        case FoodType::Cake:
            set(0, n);
            set(1, n - 1);
            break;
        case FoodType::Cookies:
        case FoodType::Choaolate:
            for (size_t i = 0; i < count; ++i) set(i, i + 1 == count ? n - 1 : n);
            break;
        case FoodType::Pudding:
            for (size_t i = 0; i < count; ++i) set(i, n);
            break;
        default: break;
    }
}

std::vector<Collider2D*> FoodEvent::Colliders() const {
    std::vector<Collider2D*> out;
    for (auto& c : _Collider2d)
        if (c) out.push_back(c.Get());
    return out;
}

void FoodEvent::OpenCollisionIgnore(FoodEvent* item) {
    if (item) StartRoutine(IE_IgnoreCollision(item));
}

Routine FoodEvent::IE_IgnoreCollision(Ref<FoodEvent> item) {
    co_await Seconds(0.01f);
    MgrData* data = App::MgrData();
    // The item may be destroyed during the wait, so the Ref is tested here and not before it.
    if (!item || !data || item->Colliders().empty() || data->FoodsList.size() <= 1) co_return;
    for (Collider2D* own : item->Colliders())
        for (auto& other : data->FoodsList) {
            // The list can hold the item itself. Foods sharing an _ID are skipped too and would go
            // on colliding.
            if (!other || other->_ID == item->_ID) continue;
            for (Collider2D* theirs : other->Colliders()) Physics2D::IgnoreCollision(own, theirs, true);
        }
}

void FoodEvent::Arrive(SceneObject* slotObject) {
    auto* slot = slotObject ? slotObject->GetComponent<LoadingFoodsEvent>() : nullptr;
    if (!slot) {
        Log::Warning("FoodEvent: \"" + gameObject()->Path() + "\" reached a point without a LoadingFoodsEvent");
        return;
    }
    slot->MatchingFood(gameObject(), m_Angular);
}

}  // namespace lh::game
