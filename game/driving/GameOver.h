// GameOver: the finish gate. When the front wheel passes the gate the system takes the
// truck (forward at 11, finger input and on-screen buttons ignored); at the stop line it
// brakes hard with a hop, the engine stops 2 s later as the success display appears with
// the cheers, and 6 s after that the title screen is loaded.
#pragma once

#include <string>

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"

namespace lh {
class UICamera;
}

namespace lh::game {

class Truck;

class GameOver : public Behaviour {
public:
    Ref<SceneObject> _Stop;  // the stop-line trigger beyond the gate
    Ref<SceneObject> _Successful;  // template of the success display
    std::string _LevelName;  // not read
    bool m_Successful = false;  // not read
    Ref<Truck> m_Truck;
    Vec3 m_CameraPos;
    Ref<SceneObject> m_Camera;
    Ref<UICamera> m_UICamera;

    void Start() override;
    void OnTriggerEnter2D(Collider2D* other) override;
    Routine IE_ArriveFinish();

private:
    void OnStop(Collider2D* other);
};

}  // namespace lh::game
