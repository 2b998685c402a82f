// GravelEvent: a patch of pebbles (its children, each on a kinematic rigid body with an
// idle fade) that fall away one after another, 0.1 s apart, once the front wheel rolls
// on. Each pebble fades 2 s after it starts to fall and is gone half a second later; the
// patch goes too once no pebble is left under it.
#pragma once

#include "core/Component.h"
#include "core/Object.h"

namespace lh::game {

class GravelEvent : public Behaviour {
public:
    Ref<Transform> m_Transform;
    Ref<Collider2D> m_Collider2d;  // its own trigger

    // Drops the pebbles that lay in the patch when it started, one every 0.1 s.
    Routine IE_GravelDown();
    // Fades and removes one pebble; a pebble already gone is skipped.
    Routine IE_Destroy(Ref<SceneObject> go);

    void Start() override;
    void OnTriggerEnter2D(Collider2D* other) override;
};

}  // namespace lh::game
