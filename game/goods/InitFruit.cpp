/*
 * Numbers a new fruit from its own counter in MgrData and lists it, without the collider test that
 * foods have to pass.
 */
#include "game/goods/InitFruit.h"

#include "game/frame/App.h"
#include "game/frame/MgrData.h"
#include "game/goods/FruitEvent.h"

namespace lh::game {

void InitFruit::Register(SceneObject* good) {
    auto* fruit = good->GetComponent<FruitEvent>();
    MgrData* data = App::MgrData();
    if (!fruit || !data) return;
    fruit->_ID = ++data->FruitNum;
    data->FruitsList.push_back(fruit);
    fruit->OpenCollisionIgnore(fruit);
}

}  // namespace lh::game
