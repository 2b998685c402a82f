/*
 * On waking, the controller passes its own pointer to App.
 */
#include "game/frame/MgrScene.h"

#include "game/frame/App.h"

namespace lh::game {

void MgrScene::Awake() { App::SetMgrScene(this); }

}  // namespace lh::game
