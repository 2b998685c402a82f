// VisibleEvent: forwards the became-visible and became-invisible notifications of the
// renderer on its own object.
#pragma once

#include "core/Component.h"
#include "core/SceneObject.h"
#include "game/frame/RelayEvent.h"

namespace lh::game {

class VisibleEvent : public Behaviour {
public:
    RelayEvent<> Event_BecameVisible;
    RelayEvent<> Event_BecameInvisible;

    static VisibleEvent* Get(SceneObject* go);

    void OnBecameVisible() override {
        if (!Event_BecameVisible.Empty()) Event_BecameVisible();
    }
    void OnBecameInvisible() override {
        if (!Event_BecameInvisible.Empty()) Event_BecameInvisible();
    }
};

}  // namespace lh::game
