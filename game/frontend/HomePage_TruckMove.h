// HomePage_TruckMove: the title screen's truck. It drives the wheels endlessly to the
// right, keeps the main camera on the truck body, shows the title in the device's
// language and sends the child to the workshop when the play button is pressed.
#pragma once

#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"

namespace lh {
class Animator;
class Camera;
class Collider2D;
}  // namespace lh

namespace lh::game {

class HomePage_TruckMove : public Behaviour {
public:
    std::vector<Ref<SceneObject>> _Wheels;  // each with a Rigidbody2D
    Ref<SceneObject> _EnglishTitle;
    Ref<SceneObject> _ChinaTitle;
    Ref<SceneObject> _Light;  // carries an Animator with the state "Light05"
    Ref<SceneObject> _Player;  // the driver; an Animator with "Player_Driving"
    Ref<SceneObject> _TruckBody;  // what the camera follows
    Ref<SceneObject> _Button;  // the play button, with a collider

    float m_Speed = 6;  // wheel speed, units per second
    Ref<Animator> m_LightAni;
    Ref<Animator> m_PlayerAni;
    Ref<Camera> m_Camera;
    Ref<Collider2D> m_ButtonCollider;

    static constexpr float kWheelTurn = -0.05f;  // degrees per frame per unit of m_Speed
    static constexpr float kCameraLead = 1;  // world units the camera sits ahead of the body
    static constexpr const char* kMusic = "index_guilty_pleasure_loop";
    static constexpr const char* kNextScene = "assembly";
    static constexpr float kLoadDelay = 1;  // seconds, so the press sound and tween are seen

    // Whether a system language shows the Chinese title: Chinese without a script or
    // region, and Simplified Chinese ("zh", "zh-CN", "zh_Hans", "ChineseSimplified").
    // Traditional Chinese ("zh-TW", "zh-Hant", "ChineseTraditional") and every other
    // language show the English one.
    static bool ShowsChinaTitle(const std::string& language);

    // Picks the title artwork for Device::SystemLanguage().
    void Awake() override;
    // Music, the lights' state, the look-ups and the press listener on _Button.
    void Start() override;
    // The driver's pose and the wheels: velocity along x, and a fixed turn per frame.
    void Update() override;
    // The camera follows the body, after everything else of the frame has moved it.
    void LateUpdate() override;

    // The play button went down: sound, press tween and the request for the workshop.
    // The collider goes only when the loader took the request, so a refused press can be
    // made again.
    void OnPlayPress();
};

}  // namespace lh::game
