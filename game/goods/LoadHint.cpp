/*
 * Update runs an idle timer that gates two steps: Pick finds the two world points of the gesture,
 * and Pose places the hand and ring for the current moment of the cycle. A touch or any cargo
 * resets the timer and hides the hint, so both steps run only over an empty bed after the full
 * wait. The chosen good stays in m_Source from frame to frame, and Hide drops it so that the next
 * showing chooses afresh.
 */
#include "game/goods/LoadHint.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Time.h"
#include "core/Transform.h"
#include "core/World.h"
#include "game/driving/FingerInput.h"
#include "game/driving/Truck.h"
#include "game/frame/App.h"
#include "game/frame/MgrData.h"
#include "game/goods/GoodsItem.h"
#include "render/Camera.h"
#include "render/SpriteRenderer.h"
#include "scene/ProjectSettings.h"

namespace lh::game {

namespace {
// One cycle, as fractions of kCycleSeconds: press on the good, drag it to the bed, let go
// there, rest out of sight.
constexpr float kPressEnd = 0.2f, kDragEnd = 0.65f, kReleaseEnd = 0.8f;

// With no camera every point counts as in view, so the hint still works. The bounds test is strict
// and ignores z.
bool InView(const Camera* cam, Vec3 p) {
    if (!cam) return true;
    const Rect v = cam->ViewBounds();
    return p.x > v.x && p.x < v.x + v.w && p.y > v.y && p.y < v.y + v.h;
}

float Smooth(float t) { return t * t * (3 - 2 * t); }
}  // namespace

// The slots' cargo lists and the carrier's car (the goods lists of the game data hold every
// good made in the bay, loaded or not).
bool LoadHint::SomethingLoaded() {
    MgrData* d = App::MgrData();
    if (!d) return false;
    return !d->_TruckLoadingDataLeft.empty() || !d->_TruckLoadingDataCenter.empty() ||
        !d->_TruckLoadingDataRight.empty() || !d->_LoadUpCarName.empty();
}

void LoadHint::Start() {
    // Kept once as the base scale: Pose multiplies it by the pulse factor every frame, and
    // multiplying the live scale instead would compound.
    if (_Ring) m_RingScale = _Ring->transform()->localScale();
    Hide();
}

void LoadHint::Hide() {
    m_Showing = false;
    m_Source = nullptr;
    if (_Hand) _Hand->SetActive(false);
    if (_Ring) _Ring->SetActive(false);
}

bool LoadHint::Pick(Vec3& from, Vec3& to) {
    // Looked up on demand and tried again on each call until a truck turns up.
    if (!m_Truck)
        if (SceneObject* t = World::Get().FindWithTag("Truck")) m_Truck = t->GetComponent<Truck>();
    if (_To) to = _To->transform()->position();
    else if (m_Truck && m_Truck->_CenterLoadingPoint) to = m_Truck->_CenterLoadingPoint->transform()->position();
    else if (m_Truck) to = m_Truck->transform()->position();
    else return false;

    const Camera* cam = Camera::main();
    // Keep the good of the running cycle while it stays in view.
    if (m_Source && m_Source->activeInHierarchy() && InView(cam, m_Source->transform()->position())) {
        from = m_Source->transform()->position();
        return true;
    }
    // The old good is gone or out of view; clearing it first lets the order of _From decide again
    // and leaves null when nothing is found.
    m_Source = nullptr;
    for (const auto& o : _From)
        if (o && o->activeInHierarchy() && InView(cam, o->transform()->position())) {
            m_Source = o;
            break;
        }
    if (!m_Source) {
        // Goods that come and go on a conveyor: the one in view nearest the bed, on one of
        // _FromLayers when those are given, else any good.
        uint32_t layers = 0;
        // Unknown layer names are skipped. If none of the names resolves, the mask stays 0 and no
        // object matches; the search does not fall back to all goods.
        for (const std::string& name : _FromLayers) {
            const int layer = ProjectSettings::Current().LayerFromName(name);
            if (layer >= 0 && layer < 32) layers |= 1u << layer;
        }
        float best = std::numeric_limits<float>::max();
        SceneObject* nearest = nullptr;
        World::Get().ForEachObject(
            [&](SceneObject* o) {
                // The range check must come before the shift, since shifting a 32-bit mask by a
                // negative amount or by 32 and more is undefined.
                if (_FromLayers.empty() ? !o->GetComponent<GoodsItem>()
                                        : (o->layer() < 0 || o->layer() >= 32 || !(layers >> o->layer() & 1u)))
                    return;
                const Vec3 p = o->transform()->position();
                if (!InView(cam, p)) return;
                const float d = Vec2::Distance(p.xy(), to.xy());
                if (d < best) {
                    best = d;
                    nearest = o;
                }
            },
            false);
        m_Source = nearest;
    }
    if (!m_Source) return false;
    from = m_Source->transform()->position();
    return true;
}

void LoadHint::Update() {
    const bool touching = !FingerInput::Touching().empty();
    if (touching || SomethingLoaded()) {
        // Cleared on every touched or loaded frame, so the wait counts from the moment the last
        // finger lifts or the bed empties.
        m_Idle = 0;
        if (m_Showing) Hide();
        return;
    }
    m_Idle += Time::deltaTime();
    if (m_Idle < _IdleSeconds) return;
    Vec3 from, to;
    // A failed pick leaves m_Idle alone, so the hint returns as soon as a good comes into view,
    // without a second wait.
    if (!Pick(from, to)) {
        if (m_Showing) Hide();
        return;
    }
    if (!m_Showing) {
        m_Showing = true;
        // Each showing starts at the press, never in the middle of a drag.
        m_Phase = 0;
        if (_Hand) _Hand->SetActive(true);
        if (_Ring) _Ring->SetActive(true);
    }
    m_Phase += Time::deltaTime();
    Pose(from, to);
}

void LoadHint::Pose(Vec3 from, Vec3 to) {
    // Wraps the phase to 0..1. At m_Phase 3.9 the remainder is 1.3 s, so t is 0.5; that is two
    // thirds through the drag, which Smooth turns into about 0.74 of the way to the bed.
    const float t = std::fmod(m_Phase, kCycleSeconds) / kCycleSeconds;
    Vec3 at = from;
    float handAlpha = 1, ringAlpha = 0, ringScale = 1;
    if (t < kPressEnd) {
        const float k = t / kPressEnd;
        // The ring fades out while it grows from 0.5 to 1.2 of its base scale; after the press its
        // alpha stays 0.
        ringAlpha = 1 - k;
        ringScale = 0.5f + 0.7f * k;
    } else if (t < kDragEnd) {
        const float k = Smooth((t - kPressEnd) / (kDragEnd - kPressEnd));
        at = {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k, from.z};
    } else if (t < kReleaseEnd) {
        at = to;
        handAlpha = 1 - (t - kDragEnd) / (kReleaseEnd - kDragEnd);
    } else {
        at = to;
        handAlpha = 0;
    }
    if (_Hand) {
        // Only x and y follow the gesture; the hand keeps its own z, and so does the ring below.
        _Hand->transform()->SetPosition({at.x, at.y, _Hand->transform()->position().z});
        SpriteRenderer::SetAlphaInChildren(_Hand.Get(), handAlpha);
    }
    if (_Ring) {
        _Ring->transform()->SetPosition({from.x, from.y, _Ring->transform()->position().z});
        _Ring->transform()->SetLocalScale({m_RingScale.x * ringScale, m_RingScale.y * ringScale, m_RingScale.z});
        SpriteRenderer::SetAlphaInChildren(_Ring.Get(), ringAlpha);
    }
}

}  // namespace lh::game
