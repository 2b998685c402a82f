#include "game/driving/DriveHint.h"

#include <algorithm>
#include <cmath>

#include "core/Time.h"
#include "core/Transform.h"
#include "core/World.h"
#include "game/driving/FingerInput.h"
#include "game/driving/Truck.h"
#include "game/driving/TruckFraming.h"
#include "render/Camera.h"
#include "render/Renderer.h"
#include "render/SpriteRenderer.h"

namespace lh::game {

namespace {
constexpr float kPulseSeconds = 1.1f;
// Where the fingertip may press, as fractions of the screen from the bottom-left (for the
// right half; the left half mirrors them): in the sky first, well away from the middle (the
// truck sits just below the centre of the view), then nearer the middle, then lower down.
constexpr float kSpotX[] = {0.8f, 0.66f, 0.9f, 0.57f};
constexpr float kSpotY[] = {0.62f, 0.5f, 0.3f, 0.12f};

}  // namespace

bool DriveHint::TruckBounds(const Truck& truck, Rect& out) { return TruckWorldBounds(truck, out); }

void DriveHint::Start() {
    if (_Hand) m_HandScale = _Hand->transform()->localScale();
    if (_Ring) m_RingScale = _Ring->transform()->localScale();
    Hide();
}

void DriveHint::Update() {
    if (!m_Truck)
        if (SceneObject* t = World::Get().FindWithTag("Truck")) m_Truck = t->GetComponent<Truck>();

    const auto fingers = FingerInput::Touching();
    const bool touching = !fingers.empty();
    if (touching && !m_WasTouching && fingers.front().position.x > FingerInput::ScreenWidth() / 2) m_HasDriven = true;
    m_WasTouching = touching;

    const bool playerDrives = m_Truck && m_Truck->_ControllerState == Truck::ControllerState::PlayerController;
    if (touching || !playerDrives) {
        m_Idle = 0;
        if (m_Showing) Hide();
        return;
    }
    m_Idle += Time::deltaTime();
    if (!m_Showing && m_Idle >= _IdleSeconds) {
        Side side = Side::Right;
        if (m_HasDriven) side = (m_HintsAfterDrive++ % 2 == 0) ? Side::Left : Side::Right;
        Show(side);
    }
    if (m_Showing) {
        if (Camera* cam = Camera::main()) Place(*cam);
        Animate();
    }
}

void DriveHint::Show(Side side) {
    m_Side = side;
    m_Showing = true;
    m_Phase = 0;
    if (_Hand) _Hand->SetActive(true);
    if (_Ring) _Ring->SetActive(true);
}

void DriveHint::Hide() {
    m_Showing = false;
    if (_Hand) _Hand->SetActive(false);
    if (_Ring) _Ring->SetActive(false);
}

void DriveHint::Place(Camera& cam) {
    const Vec2 screen = Camera::ScreenSize();
    Rect truck;
    const bool hasTruck = m_Truck && TruckBounds(*m_Truck, truck);
    const Rect view = cam.ViewBounds();
    const bool left = m_Side == Side::Left;
    // The first spot where the whole hand is on the screen and clear of the truck; if none
    // is, the first spot.
    bool placed = false;
    const Vec2 first{screen.x * (left ? 1 - kSpotX[0] : kSpotX[0]), screen.y * kSpotY[0]};
    for (float fx : kSpotX) {
        for (float fy : kSpotY) {
            const Vec2 press{screen.x * (left ? 1 - fx : fx), screen.y * fy};
            MoveTo(cam, press);
            Rect hand;
            if (!_Hand || !RenderedBounds<Renderer>(_Hand.Get(), hand)) {
                placed = true;
                break;
            }
            const bool onScreen = hand.x >= view.x && hand.y >= view.y && hand.x + hand.w <= view.x + view.w &&
                hand.y + hand.h <= view.y + view.h;
            if (onScreen && !(hasTruck && hand.Overlaps(truck))) {
                placed = true;
                break;
            }
        }
        if (placed) break;
    }
    if (!placed) MoveTo(cam, first);
}

void DriveHint::MoveTo(Camera& cam, Vec2 press) {
    m_Press = press;
    const Vec3 world = cam.ScreenToWorldPoint({press.x, press.y, 0});
    if (_Hand) _Hand->transform()->SetPosition({world.x, world.y, _Hand->transform()->position().z});
    if (_Ring) _Ring->transform()->SetPosition({world.x, world.y, _Ring->transform()->position().z});
}

void DriveHint::Animate() {
    m_Phase += Time::deltaTime();
    const float t = std::fmod(m_Phase, kPulseSeconds) / kPulseSeconds;
    // The hand dips onto the screen and holds there; the ring spreads and fades from the tip.
    const float press = t < 0.35f ? 1 - std::sin(t / 0.35f * kPi * 0.5f) : 0.0f;
    if (_Hand) {
        Vec3 p = _Hand->transform()->position();
        _Hand->transform()->SetPosition({p.x, p.y + 0.25f * press, p.z});
    }
    if (_Ring) {
        const float s = 0.5f + 0.8f * t;
        _Ring->transform()->SetLocalScale({m_RingScale.x * s, m_RingScale.y * s, m_RingScale.z});
        SpriteRenderer::SetAlphaInChildren(_Ring.Get(), t < 0.35f ? 0.0f : 1 - (t - 0.35f) / 0.65f);
    }
}

}  // namespace lh::game
