// SceneAnalyticLog: reports entering its scene ("Enter_" + the scene's name) when enabled
// and leaving it ("Exit_" + the same name) when destroyed. The name is the one taken on
// enabling: by the time the object is destroyed in a scene change the next scene is
// already the active one, and every "Enter_" must pair with its own "Exit_".
#pragma once

#include <string>

#include "core/Component.h"

namespace lh::game {

class SceneAnalyticLog : public Behaviour {
public:
    void OnEnable() override;
    void OnDestroy() override;

private:
    std::string m_Scene;
    bool m_Entered = false;
};

}  // namespace lh::game
