// Truck: the controller on the root of every truck. It turns fingers into one signed
// wheel speed that each physics step writes straight into the wheels' horizontal
// velocity, keeps the drive state that obstacles read and override, plays the driver's
// moods with their voices, sounds the engine and shapes the exhaust smoke by speed.
//
// Other behaviours find it as the Truck of the object tagged "Truck". They take control
// by writing _ControllerState, _TruckState, _PlayerState, _MaxSpeed and _CurrentSpeed,
// and hand it back with RecognitionFingerDown().
#pragma once

#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"
#include "game/frame/CachedComponent.h"

namespace lh {
class Animator;
class Collider2D;
class ParticleSystem;
class Rigidbody2D;
class SpriteRenderer;
}  // namespace lh

namespace lh::game {

class Truck : public Behaviour {
public:
    enum class ControllerState { Defult = 0, SystemController = 1, PlayerController = 2, NoneController = 3 };
    enum class TruckState { Forward = 0, Back = 1, Brakehand = 2, Intra = 3 };
    enum class PlayerState { Idle = 0, Happy = 1, Sad = 2, Nervous = 3, Driving = 4 };
    enum class TruckAudio { Engine_Start = 0, Engine_Drving = 1, Engine_Brakehand = 2, Engine_Close = 3 };
    enum class SmokeType { Red = 0, Yellow = 1, Blue = 2, Green = 3, Orange = 4 };

    // Set on the template.
    Ref<SceneObject> _TruckBody;  // the cab: rigid body, collider tagged "Track_Body"
    Ref<SceneObject> _Trailer;  // the bed: rigid body, collider tagged "Trailer"
    Ref<SceneObject> _Joint;  // rigid body that takes the upward kick of a hard stop
    Ref<SceneObject> _Dust;  // shown while a hand brake happens on the floor
    Ref<SceneObject> _LeftLoadingPoint, _CenterLoadingPoint, _RightLoadingPoint;
    Ref<SpriteRenderer> _Lights;
    Ref<SpriteRenderer> _Exhaust;
    Ref<Animator> _PlayerAnimator;
    std::vector<Ref<SceneObject>> _Wheels;  // each with a rigid body; "轮胎_L" rear, "轮胎_R" front
    std::vector<Ref<SceneObject>> _Smokes;  // smoke templates in SmokeType order
    bool _IsChangeForce = false;  // the weaker kick: 4000 instead of 8000

    ControllerState _ControllerState = ControllerState::Defult;
    PlayerState _PlayerState = PlayerState::Idle;
    TruckState _TruckState = TruckState::Intra;
    TruckAudio _TruckAudio = TruckAudio::Engine_Close;
    SmokeType _SmokeType = SmokeType::Red;
    Ref<SceneObject> _Smoke;  // the live smoke instance; its children each carry a particle system
    bool _BrakeHand = true;  // standing on the floor; kept current by the floor sensor

    // Read and written by the obstacles that take the truck over; units per second,
    // positive to the right.
    float _CurrentSpeed() const { return m_CurrentSpeed; }
    void _CurrentSpeed(float v) { m_CurrentSpeed = v; }
    float _MaxSpeed() const { return m_MaxSpeed; }
    void _MaxSpeed(float v) { m_MaxSpeed = v; }
    bool _Switch() const { return m_Switch; }
    void _Switch(bool v) { m_Switch = v; }
    Vec3 _TruckPos() const { return m_TruckPos; }
    Vec3 _TrailerPos() const { return m_TrailerPos; }

    // Finger events of the gesture library; acted on only under PlayerController.
    void OnFingerDown(const FingerEvent& e) override;
    void OnFingerUp(const FingerEvent& e) override;
    // The held-finger re-check obstacles use to hand control back: it re-reads the finger
    // still on the screen instead of waiting for a new one. Does nothing unless the player
    // has control, so a sequence that took the truck over is never undone by it.
    void RecognitionFingerDown();

    // Plays the engine phase; every clip at volume 1, pitch 1.
    void TruckAudioSwith(TruckAudio audio);
    // One random voice clip of the mood.
    void DragonHappy();
    void DragonSad();
    void DragonNervous();
    // Resets the level's goods counters of the game data.
    void InitData();
    void BrakehandSmoke() {}

    Routine IE_DragonSnoring();
    Routine IE_Engine_StartDelay();
    Routine IE_Engine_BrakesDelay();

    void Start() override;
    void FixedUpdate() override;  // the drive step
    void Update() override;  // arrow keys, then the mood step
    void LateUpdate() override;  // the smoke step

    // Upward force of a hard stop on _Joint, for one physics step.
    Vec2 KickForce() const { return {0, _IsChangeForce ? 4000.0f : 8000.0f}; }
    // The rigid body on one of the truck's objects, or null.
    static Rigidbody2D* BodyOf(const Ref<SceneObject>& o);
    // Whether a collider is the front tyre ("轮胎_R"), the one the level's triggers watch.
    static bool IsFrontWheel(const Collider2D* c);

    // Controller state; written only here and by the set-up.
    float m_CurrentSpeed = 0;
    float m_MaxSpeed = 11;
    bool m_Switch = true;  // a gate the factory behaviours share; not read here
    Vec3 m_TruckPos, m_TrailerPos;
    float m_TempTime = 0;  // idle timer, seconds
    float m_AnimationTime = 5;  // idle period before the next idle pose, seconds
    float m_Speed = 3;  // acceleration factor
    float m_TruckAudioValume = 0;
    bool m_IsLeft = false, m_IsRight = false;
    std::vector<Ref<ParticleSystem>> m_SmokePS;  // by child index of _Smoke; empty where missing
    std::vector<Ref<SpriteRenderer>> m_SmokeSprites;  // likewise

private:
    void DriveWheels(bool writeVelocity, float drag, float angularDrag, bool followWheel);
    void MoodStep();
    void IdleTimer();
    void SmokeStep();
    void KeyFingers();
    std::string CurrentDriverState() const;
    std::vector<CachedComponent<Rigidbody2D>> m_WheelBodies;  // by index of _Wheels, driven every step
};

}  // namespace lh::game
