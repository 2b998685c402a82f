// SandboxDriver: drives the sandbox scene's vehicle. A finger on the right half of the
// screen (or the Right key) turns the wheels forward, on the left half (or Left) backwards;
// with no finger the wheels roll free. The main camera follows the body.
#pragma once

#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "physics/Rigidbody2D.h"

namespace lh::game {

class SandboxDriver : public Behaviour {
public:
    std::vector<Ref<Rigidbody2D>> wheels;
    float forwardSpeed = 900;  // wheel spin, degrees per second
    float reverseSpeed = 600;
    float spinUp = 1800;  // degrees per second per second
    bool followCamera = true;
    Vec2 cameraOffset{3, 1.5f};  // world units from the body to the camera's centre
    float cameraLag = 0.15f;  // seconds for the camera's height to close most of the gap

    // -1 reverse, 0 none, 1 forward: what the fingers and keys ask for this frame.
    int Throttle() const;

    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    int m_Throttle = 0;
    float m_Spin = 0;  // current wheel spin command, degrees per second, positive forward
};

// Registers the sandbox's behaviours.
void RegisterSandboxTypes();

}  // namespace lh::game
