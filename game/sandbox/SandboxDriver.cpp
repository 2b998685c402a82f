/*
 * Turns touch or keyboard input into wheel spin and camera motion. Update samples the input into
 * m_Throttle once per frame, FixedUpdate ramps m_Spin towards the matching speed and writes it to
 * the wheels, and LateUpdate places the camera from the body's position.
 */
#include "game/sandbox/SandboxDriver.h"

#include <cmath>

#include "app/Engine.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "input/Gestures.h"
#include "input/Input.h"
#include "render/Camera.h"
#include "scene/Registry.h"

namespace lh::game {

int SandboxDriver::Throttle() const {
    auto fingers = Gestures::Touches();
    // Touch takes precedence over the keys, and only the first finger counts. A touch exactly on
    // the middle line means reverse.
    if (!fingers.empty()) {
        float half = Camera::ScreenSize().x / 2;
        return fingers.front().position.x > half ? 1 : -1;
    }
    if (Input::GetKey(SDLK_RIGHT)) return 1;
    if (Input::GetKey(SDLK_LEFT)) return -1;
    return 0;
}

void SandboxDriver::Update() {
    int throttle = Throttle();
    if (throttle != m_Throttle) {
        // The run report shows each change of intent with where the body was, so a
        // scripted drive can be checked from outside.
        Engine::Get().report().AddEvent("sandbox-throttle", {{"throttle", throttle}, {"x", transform()->position().x}});
        m_Throttle = throttle;
    }
}

void SandboxDriver::FixedUpdate() {
    if (m_Throttle == 0) {
        // The next press ramps up from 0 again.
        m_Spin = 0;
        return;  // free rolling: the wheels keep what the ground gives them
    }
    float target = m_Throttle > 0 ? forwardSpeed : -reverseSpeed;
    // At the default 1800 a start from rest reaches 900 in 0.5 s; going from 900 to -600 takes
    // about 0.83 s.
    m_Spin = Mathf::MoveTowards(m_Spin, target, spinUp * Time::fixedDeltaTime());
    for (auto& w : wheels)
        if (w) w->SetAngularVelocity(-m_Spin);  // clockwise rolls to the right
}

void SandboxDriver::LateUpdate() {
    if (!followCamera) return;
    Camera* cam = Camera::main();
    if (!cam) return;
    Vec3 body = transform()->position();
    Vec3 at = cam->transform()->position();
    // The exponential makes the smoothing independent of frame rate: a frame as long as cameraLag
    // closes about 63% of the gap. Without a lag the height snaps.
    float k = cameraLag > 0 ? 1.0f - std::exp(-Time::deltaTime() / cameraLag) : 1.0f;
    // Only the height lags; x follows rigidly and z is kept.
    at.x = body.x + cameraOffset.x;
    at.y += (body.y + cameraOffset.y - at.y) * k;
    cam->transform()->SetPosition(at);
}

void RegisterSandboxTypes() {
    Registry::Register<SandboxDriver>("SandboxDriver")
        .Base<Behaviour>()
        .Field("wheels", &SandboxDriver::wheels)
        .Field("forwardSpeed", &SandboxDriver::forwardSpeed)
        .Field("reverseSpeed", &SandboxDriver::reverseSpeed)
        .Field("spinUp", &SandboxDriver::spinUp)
        .Field("followCamera", &SandboxDriver::followCamera)
        .Field("cameraOffset", &SandboxDriver::cameraOffset)
        .Field("cameraLag", &SandboxDriver::cameraLag);
}

}  // namespace lh::game
