/*
 * Passes trigger contacts on a surface segment to the Water on its parent, which is looked up once
 * in Awake.
 */
#include "game/water/WaterDetector.h"

#include "core/SceneObject.h"
#include "core/Transform.h"
#include "game/water/Water.h"
#include "physics/Collider2D.h"
#include "physics/Rigidbody2D.h"
#include "scene/ProjectSettings.h"

namespace lh::game {

void WaterDetector::Awake() {
    m_Transform = transform();
    if (Transform* parent = transform()->parent()) m_Water = parent->gameObject()->GetComponent<Water>();
}

void WaterDetector::Cross(Collider2D* other) {
    if (!other || !m_Water) return;
    Rigidbody2D* rb = other->attachedRigidbody();
    if (!rb) return;
    const int ignoreLayer = ProjectSettings::Current().LayerFromName("Water Ignore");
    if (ignoreLayer >= 0 && other->gameObject()->layer() == ignoreLayer) return;
    // The segment's own local x goes in, not the body's, so contacts anywhere on one segment
    // disturb the same spot.
    m_Water->Splash(m_Transform->localPosition().x, rb->velocity() * rb->mass() * 0.001f);
}

}  // namespace lh::game
