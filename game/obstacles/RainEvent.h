// RainEvent: the sound of a rain area. While the front wheel ("轮胎_R") is inside the
// area's trigger "rain_loop" plays (the audio manager keeps one source, so it never
// restarts); it stops when the front wheel leaves. The rear wheel does not count.
#pragma once

#include "core/Component.h"
#include "core/Object.h"

namespace lh::game {

class RainEvent : public Behaviour {
public:
    Ref<SceneObject> _RainArea;  // the area's trigger

    void Start() override;

private:
    void OnStay(Collider2D* other);
    void OnExit(Collider2D* other);
};

}  // namespace lh::game
