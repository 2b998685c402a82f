/*
 * Lowers a shared flag for a moment; calls made while it is down neither restart nor extend the
 * wait.
 */
#include "game/frame/MgrData.h"

#include "game/frame/App.h"
#include "game/frame/MgrTool.h"

namespace lh::game {

void MgrData::Check() {
    if (!_CanOnClickProp) return;
    _CanOnClickProp = false;
    Ref<MgrData> self(this);
    App::MgrTool()->YieldMethod(0.5f, [self] {
        if (self) self->_CanOnClickProp = true;
    });
}

}  // namespace lh::game
