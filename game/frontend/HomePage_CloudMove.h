// HomePage_CloudMove: one drifting cloud of the title screen. While its renderer is seen
// by a camera it drifts along its own right direction; past _EndX (local x) it comes back
// in at _StartX. An unseen cloud stays where it is.
#pragma once

#include "core/Component.h"
#include "core/Object.h"

namespace lh {
class Renderer;
}

namespace lh::game {

class HomePage_CloudMove : public Behaviour {
public:
    float _StartX = 0;  // local x where the cloud comes back in
    float _EndX = 0;  // local x beyond which it leaves
    float _Speed = 0.2f;  // world units per second

    // Finds the cloud's renderer.
    void Start() override;
    void Update() override;

private:
    Ref<Renderer> m_Renderer;
};

}  // namespace lh::game
