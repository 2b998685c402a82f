/*
 * Sets the camera's minimum visible width, then follows the truck body found by tag. Following
 * happens in LateUpdate, after the frame's updates, so the camera uses the cab's newest position.
 * When a run report is requested, the same step also checks the framing.
 */
#include "game/driving/CameraFollowTrack.h"

#include "app/Engine.h"
#include "app/RunOptions.h"
#include "core/Transform.h"
#include "core/World.h"
#include "game/driving/Truck.h"
#include "game/driving/TruckFraming.h"
#include "render/Camera.h"

namespace lh::game {

// An orthographic size of 5 gives a minimum width of 2 * 5 * 16 / 9, about 17.8 units.
void CameraFollowTrack::Awake() {
    // A width the scene sets itself wins; otherwise every level gets the same rule.
    if (Camera* cam = GetComponent<Camera>())
        if (cam->minVisibleWidth <= 0) cam->minVisibleWidth = 2 * cam->orthographicSize * kMinVisibleAspect;
}

void CameraFollowTrack::Start() {
    _transform = transform();
    // Runs that write a report also watch that the whole truck stays in view.
    m_Watch = !RunOptions::Current().report.empty();
    if (m_Watch)
        Engine::Get().report().AddEvent("framing-watch",
                                        {{"scene", gameObject()->scene() ? gameObject()->scene()->name() : ""}});
    if (SceneObject* t = World::Get().FindWithTag("Truck")) Sc_Truck = t->GetComponent<Truck>();
}

void CameraFollowTrack::LateUpdate() {
    if (!Sc_Truck || !Sc_Truck->_TruckBody || !_transform) return;
    Vec3 p = Sc_Truck->_TruckBody->transform()->position();
    // Both limits default to 100, which no x can satisfy, so the camera stands still until they
    // are set apart.
    if (_StartX < p.x && p.x < _EndX) _transform->SetPosition({p.x, p.y + 2.5f, disZ});
    if (m_Watch) WatchFraming(p.x);
}

void CameraFollowTrack::WatchFraming(float cabX) {
    Camera* cam = GetComponent<Camera>();
    Rect truck;
    if (!cam || !Sc_Truck || !TruckWorldBounds(*Sc_Truck, truck)) return;
    const Rect view = cam->ViewBounds();
    const bool inView = Contains(view, truck);
    // The event is added on the change from in view to out of view, not on each frame spent
    // outside. If the bounds can't be measured, the early return leaves the remembered state as it
    // was.
    if (!inView && !m_OutOfView)
        Engine::Get().report().AddEvent("truck-out-of-view",
                                        {{"cabX", cabX},
                                         {"truck", {truck.x, truck.y, truck.w, truck.h}},
                                         {"view", {view.x, view.y, view.w, view.h}}});
    m_OutOfView = !inView;
}

}  // namespace lh::game
