#include "game/frontend/SceneAnalyticLog.h"

#include "game/frontend/AnalyticEvent.h"
#include "scene/SceneManager.h"

namespace lh::game {

void SceneAnalyticLog::OnEnable() {
    // Enabled again after a switch-off: the scene was entered once already.
    if (m_Entered) return;
    m_Entered = true;
    m_Scene = SceneManager::ActiveSceneName();
    AnalyticEvent::LogEvent("Enter_" + m_Scene);
}

void SceneAnalyticLog::OnDestroy() {
    if (m_Entered) AnalyticEvent::LogEvent("Exit_" + m_Scene);
}

}  // namespace lh::game
