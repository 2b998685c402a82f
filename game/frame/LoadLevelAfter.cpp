/*
 * Waits _After seconds in a routine, then asks MgrLevel once; a refused load is logged and not
 * retried.
 */
#include "game/frame/LoadLevelAfter.h"

#include "game/frame/App.h"

namespace lh::game {

void LoadLevelAfter::Start() { StartRoutine(IE_Load()); }

Routine LoadLevelAfter::IE_Load() {
    co_await Seconds(_After);
    if (!App::MgrLevel()->Load(_Scene, _Delay, _LoadType))
        App::LogWarning("LoadLevelAfter: a load is already under way");
}

}  // namespace lh::game
