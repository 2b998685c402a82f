// LoadLevelAfter: asks MgrLevel for a scene change a while after its scene starts. Content
// uses it for screens that move on by themselves; the transition check scenes use it to
// exercise every load style.
#pragma once

#include <string>

#include "core/Component.h"
#include "game/frame/MgrLevel.h"

namespace lh::game {

class LoadLevelAfter : public Behaviour {
public:
    std::string _Scene;
    float _After = 0;  // seconds after the scene's first frame
    float _Delay = 0;  // the load's own delay
    LoadType _LoadType = LoadType::Default;

    void Start() override;

private:
    Routine IE_Load();
};

}  // namespace lh::game
