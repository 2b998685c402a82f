/*
 * Runs the player's truck from input to wheels, sound, driver and smoke. Fingers and arrow keys
 * only choose _TruckState, _PlayerState and the target m_MaxSpeed; FixedUpdate then moves
 * m_CurrentSpeed towards that target and passes it to the wheel bodies. Update plays the driver's
 * mood from _PlayerState, and LateUpdate sets the smoke from the speed and from _TruckAudio.
 * _ControllerState blocks input alone, so other code can drive the truck by setting the same
 * fields while fingers are ignored.
 */
#include "game/driving/Truck.h"

#include <cmath>

#include "anim/Animator.h"
#include "anim/ParticleSystem.h"
#include "app/Engine.h"
#include "audio/AudioSource.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "game/driving/FingerInput.h"
#include "game/driving/TruckSmoke.h"
#include "game/frame/App.h"
#include "game/frame/MgrAudio.h"
#include "game/frame/MgrData.h"
#include "input/Gestures.h"
#include "input/Input.h"
#include "physics/Collider2D.h"
#include "physics/Physics2D.h"
#include "physics/Rigidbody2D.h"
#include "render/SpriteRenderer.h"

namespace lh::game {

namespace {

// Stopped every frame while driving: made once, not from a literal each time.
const std::string kSnoring = "snoring_kids_loop";

// Integer draws over both ends of a range: every listed outcome can come up.
int DrawInclusive(int from, int to) { return Random::Range(from, to + 1); }

void MakeDynamic(const Ref<SceneObject>& o) {
    if (Rigidbody2D* rb = Truck::BodyOf(o)) rb->SetBodyType(RigidbodyType2D::Dynamic);
}

}  // namespace

// The wheel is known by its object name, so renaming it in the truck template makes this false for
// every collider.
bool Truck::IsFrontWheel(const Collider2D* c) { return c && c->gameObject() && c->gameObject()->name() == "轮胎_R"; }

Rigidbody2D* Truck::BodyOf(const Ref<SceneObject>& o) {
    SceneObject* obj = o.Get();
    return obj ? obj->GetComponent<Rigidbody2D>() : nullptr;
}

// --- fingers ------------------------------------------------------------------------

void Truck::OnFingerDown(const FingerEvent& e) {
    if (_ControllerState != ControllerState::PlayerController) return;
    // A touch may come before IE_Engine_StartDelay has released the cab.
    MakeDynamic(_TruckBody);
    float x = e.position.x;
    int w = FingerInput::ScreenWidth();
    int h = w / 2;
    // Screen halves decide the direction, with strict bounds. At a width of 1280, x 900 drives
    // forward and x 300 brakes or reverses, while exactly 640 falls through to Intra.
    if (x > h && x < w) {
        m_MaxSpeed = 11;
        _PlayerState = PlayerState::Driving;
        _TruckState = TruckState::Forward;
    } else if (x > 0 && x < h) {
        // The hand brake needs a truck that last drove forward and still moves faster than 4. At
        // speed 7 a left press brakes; at 3 it reverses at once. m_IsRight outlives the release of
        // the finger, so braking also works while the truck rolls on.
        if (m_IsRight && (m_CurrentSpeed > 4 || m_CurrentSpeed < -4)) {
            _TruckState = TruckState::Brakehand;
            TruckAudioSwith(TruckAudio::Engine_Brakehand);
            // With the flags swapped, the next left press reverses instead of braking again, until
            // Forward sets m_IsRight once more.
            m_IsLeft = true;
            m_IsRight = false;
            // One push for each braking press, not one per physics step.
            if (Rigidbody2D* joint = BodyOf(_Joint)) joint->AddForce(KickForce(), ForceMode2D::Force);
        } else {
            m_MaxSpeed = 8;
            _PlayerState = PlayerState::Driving;
            _TruckState = TruckState::Back;
        }
    } else {
        _TruckState = TruckState::Intra;
    }
    // Finger decisions are rare and tell a scripted run what the truck made of them.
    static const char* const kStates[] = {"Forward", "Back", "Brakehand", "Intra"};
    // The names are picked by the enum's number, so the array must keep the order of TruckState,
    // and a new state needs a name there.
    Engine::Get().report().AddEvent("truck-finger",
                                    {{"state", kStates[static_cast<int>(_TruckState)]}, {"speed", m_CurrentSpeed}});
}

// Any release lets the truck roll, even when another finger is still down.
void Truck::OnFingerUp(const FingerEvent&) {
    if (_ControllerState != ControllerState::PlayerController) return;
    _PlayerState = PlayerState::Idle;
    _TruckState = TruckState::Intra;
}

// Works from the fingers now on the screen instead of a press event. Exactly one finger drives;
// none or several let the truck roll. Unlike OnFingerDown it never uses the hand brake, and a
// finger exactly on the middle line counts as left.
void Truck::RecognitionFingerDown() {
    if (_ControllerState != ControllerState::PlayerController) return;
    std::vector<FingerEvent> fingers = FingerInput::Touching();
    if (fingers.size() != 1) {
        _TruckState = TruckState::Intra;
        _PlayerState = PlayerState::Idle;
        return;
    }
    int h = FingerInput::ScreenWidth() / 2;
    if (fingers.front().position.x > h) {
        m_MaxSpeed = 11;
        _TruckState = TruckState::Forward;
    } else {
        m_MaxSpeed = 8;
        _TruckState = TruckState::Back;
    }
    _PlayerState = PlayerState::Driving;
}

// Arrow keys go through the same handlers as touches, so the controller check and the braking rule
// hold for them too.
void Truck::KeyFingers() {
    const bool rightDown = Input::GetKeyDown(SDLK_RIGHT), leftDown = Input::GetKeyDown(SDLK_LEFT);
    const bool rightUp = Input::GetKeyUp(SDLK_RIGHT), leftUp = Input::GetKeyUp(SDLK_LEFT);
    // Most frames press nothing: the gesture library is looked for only when a key went.
    if (!rightDown && !leftDown && !rightUp && !leftUp) return;
    // Only while the gesture library sends fingers, as a touch would.
    Gestures* g = Gestures::Get();
    if (!g || !g->isActiveAndEnabled()) return;
    if (rightDown) OnFingerDown(FingerInput::KeyFinger(true));
    if (leftDown) OnFingerDown(FingerInput::KeyFinger(false));
    // Releases come after presses, so if a key reports both in one frame the truck ends up rolling
    // and not driving.
    if (rightUp) OnFingerUp(FingerInput::KeyFinger(true));
    if (leftUp) OnFingerUp(FingerInput::KeyFinger(false));
}

// --- engine sound -------------------------------------------------------------------

void Truck::TruckAudioSwith(TruckAudio audio) {
    // Plays the sounds of one engine phase. It does not set _TruckAudio; callers and the delay
    // routines do that. Without an audio manager it returns before the delay routines start, so
    // their later steps do not happen either. FixedUpdate calls it with Engine_Drving on every
    // step in which the truck drives or rolls.
    MgrAudio* sound = App::MgrAudio();
    if (!sound) return;
    switch (audio) {
        case TruckAudio::Engine_Start:
            sound->Play("engine_start", false, 1, 1);
            StartRoutine(IE_Engine_StartDelay());
            break;
        case TruckAudio::Engine_Drving:
            // The volume follows the share of the target speed, held between 0.4 and 1. Speed 5.5
            // of 11 gives 0.5; speed 2 of 11 would be 0.18 and is raised to 0.4.
            sound->Play("engine_loop_low", false, 1, 1);
            // The signed ratio: reversing, or a zero target after a hand brake, sounds low.
            m_TruckAudioValume = m_MaxSpeed == 0 ? 0.4f : Mathf::Clamp(m_CurrentSpeed / m_MaxSpeed, 0.4f, 1.0f);
            if (sound->IsPlaying("engine_loop_low"))
                if (AudioSource* src = sound->Play("engine_loop_low", true, 1, 1)) src->SetVolume(m_TruckAudioValume);
            break;
        case TruckAudio::Engine_Brakehand:
            if (sound->IsPlaying("engine_loop_low")) sound->Stop("engine_loop_low");
            sound->Play("digger_brakes", false, 1, 1);
            StartRoutine(IE_Engine_BrakesDelay());
            break;
        case TruckAudio::Engine_Close:
            sound->Stop("engine_loop_low");
            sound->Stop("engine_loop_brakes");
            sound->Play("engine_stop", false, 1, 1);
            break;
    }
}

Routine Truck::IE_Engine_StartDelay() {
    co_await Seconds(0.8f);
    MakeDynamic(_TruckBody);
    MakeDynamic(_Trailer);
    // Leaving Engine_Start also ends the starting smoke, which SmokeStep shows for as long as this
    // field holds that value.
    _TruckAudio = TruckAudio::Engine_Drving;
    TruckAudioSwith(TruckAudio::Engine_Drving);
}

Routine Truck::IE_Engine_BrakesDelay() {
    if (_BrakeHand && _Dust) _Dust->SetActive(true);
    co_await Seconds(0.5f);
    _TruckAudio = TruckAudio::Engine_Drving;
    TruckAudioSwith(TruckAudio::Engine_Drving);
    co_await Seconds(0.8f);
    if (_Dust) _Dust->SetActive(false);
}

// --- voices -------------------------------------------------------------------------

void Truck::DragonHappy() {
    // The draw of 0 to 7 plus one picks a clip from "m_aha_1" to "m_aha_8".
    if (MgrAudio* sound = App::MgrAudio()) sound->Play("m_aha_" + std::to_string(DrawInclusive(0, 7) + 1), false, 1, 1);
}

void Truck::DragonSad() {
    if (MgrAudio* sound = App::MgrAudio())
        sound->Play("m_disapoint_" + std::to_string(DrawInclusive(0, 7) + 1), false, 1, 1);
}

void Truck::DragonNervous() {
    if (MgrAudio* sound = App::MgrAudio()) sound->Play(DrawInclusive(0, 1) == 0 ? "a01" : "a02", false, 1, 1);
}

// Playback starts 2 s into the clip. The closing voice comes 2 s later, and only if the driver is
// idle at that moment, so a truck being driven then does not trigger it.
Routine Truck::IE_DragonSnoring() {
    if (MgrAudio* sound = App::MgrAudio())
        if (AudioSource* src = sound->Play(kSnoring, false, 1, 1)) src->SetTime(2);
    co_await Seconds(2);
    if (_PlayerState == PlayerState::Idle)
        if (MgrAudio* sound = App::MgrAudio()) sound->Play("a02", false, 1, 1);
}

// Clears the food and fruit tallies only. The bed lists and _StarCount are left alone; InitTruck
// resets those when a new loading begins.
void Truck::InitData() {
    MgrData* data = App::MgrData();
    if (!data) return;
    data->FoodNum = 0;
    data->FruitNum = 0;
    data->FoodsList.clear();
    data->FruitsList.clear();
}

// --- life cycle ---------------------------------------------------------------------

void Truck::Start() {
    InitData();
    // The bed is a body of its own welded to the cab and hangs over the wheels; unlike the
    // cab it has no joint with them that would keep them apart.
    if (BodyOf(_Trailer))
        for (Collider2D* b : _Trailer->GetComponentsInChildren<Collider2D>(true))
            for (auto& wheel : _Wheels)
                if (wheel)
                    for (Collider2D* w : wheel->GetComponentsInChildren<Collider2D>(true))
                        Physics2D::IgnoreCollision(w, b, true);
    if (_Trailer) m_TrailerPos = _Trailer->transform()->localPosition();
    if (_TruckBody) m_TruckPos = _TruckBody->transform()->localPosition();
    // Entry i of both lists belongs to child i of the smoke. A child without the component still
    // gets an empty entry, which keeps the positions in step. The smoke must be attached before
    // Start runs; InitTruck does so in its Awake.
    m_SmokePS.clear();
    m_SmokeSprites.clear();
    if (SceneObject* smoke = _Smoke.Get()) {
        for (size_t i = 0; i < smoke->childCount(); ++i) {
            SceneObject* child = smoke->GetChild(i);
            m_SmokePS.emplace_back(child->GetComponent<ParticleSystem>());
            m_SmokeSprites.emplace_back(child->GetComponent<SpriteRenderer>());
            // Smoke draws over the truck.
            for (Renderer* r : child->GetComponents<Renderer>()) r->sortingOrder = 90;
        }
        if (static_cast<int>(smoke->childCount()) < TruckSmoke::SystemsNamed(_SmokeType))
            Log::Warning("Truck: smoke \"" + smoke->name() +
                         "\" has fewer children than its type tunes; the missing ones are skipped");
    }
}

// Sets the drag of every wheel that has a body and works in one of three ways. writeVelocity
// drives the wheels at m_CurrentSpeed, followWheel reads the speed back from them, and with
// neither the drag alone slows them. If both are true, followWheel wins.
void Truck::DriveWheels(bool writeVelocity, float drag, float angularDrag, bool followWheel) {
    m_WheelBodies.resize(_Wheels.size());
    for (size_t i = 0; i < _Wheels.size(); ++i) {
        Ref<SceneObject>& wheel = _Wheels[i];
        Rigidbody2D* rb = m_WheelBodies[i].Of(wheel.Get());
        if (!rb) continue;
        rb->SetDrag(drag);
        rb->SetAngularDrag(angularDrag);
        // Reading the speed back means the next press continues from how fast the truck really
        // rolls. With several wheels the last one with a body leaves its value. When driving, only
        // x is written; y is kept so that gravity and bumps still act.
        if (followWheel) m_CurrentSpeed = rb->velocity().x;
        else if (writeVelocity) rb->SetVelocity({m_CurrentSpeed, rb->velocity().y});
        if (writeVelocity || followWheel) {
            Transform* t = wheel->transform();
            // The picture of the wheel is turned by the speed once per physics step: at 11 the
            // angle drops by 11, and in reverse it rises.
            t->SetRotation(t->rotation() - m_CurrentSpeed);
        }
    }
}

// The rates differ by state: forward changes speed at twice m_Speed per second, reverse and
// rolling at once, the hand brake at ten times. With an m_Speed of 5 and a step of 0.02 s, say,
// that is 0.2, 0.1 and 1 per step, so 0 to 11 would take 55 steps.
void Truck::FixedUpdate() {
    float dt = Time::fixedDeltaTime();
    float k = m_Speed;
    switch (_TruckState) {
        case TruckState::Forward:
            TruckAudioSwith(TruckAudio::Engine_Drving);
            // Driving restarts the idle clock, so the driver does not fall asleep as soon as the
            // truck is let go.
            m_TempTime = 0;
            m_IsLeft = false;
            m_IsRight = true;
            m_CurrentSpeed = Mathf::MoveTowards(m_CurrentSpeed, m_MaxSpeed, 2 * k * dt);
            DriveWheels(true, 0, 0.05f, false);
            break;
        case TruckState::Back:
            TruckAudioSwith(TruckAudio::Engine_Drving);
            m_TempTime = 0;
            m_IsLeft = true;
            m_IsRight = false;
            m_CurrentSpeed = Mathf::MoveTowards(m_CurrentSpeed, -m_MaxSpeed, k * dt);
            DriveWheels(true, 0, 0.05f, false);
            break;
        case TruckState::Brakehand:
            // The target stays 0 until a new press sets it, which is why the volume and the smoke
            // test for 0 before dividing by it.
            m_MaxSpeed = 0;
            m_CurrentSpeed = Mathf::MoveTowards(m_CurrentSpeed, 0, 10 * k * dt);
            // No velocity is written here; drag 3 and angular drag 100 stop the wheels through the
            // physics.
            DriveWheels(false, 3, 100, false);
            break;
        case TruckState::Intra:
            TruckAudioSwith(TruckAudio::Engine_Drving);
            _PlayerState = PlayerState::Idle;
            m_CurrentSpeed = Mathf::MoveTowards(m_CurrentSpeed, 0, k * dt);
            DriveWheels(false, 0.05f, 10, true);
            break;
    }
}

void Truck::Update() {
    KeyFingers();
    MoodStep();
}

// Without an animator the result is empty, which matches no state name.
std::string Truck::CurrentDriverState() const {
    Animator* a = _PlayerAnimator.Get();
    return a ? a->CurrentStateName(0) : std::string();
}

// Happy, Sad and Nervous are one-shot: each plays one of two animations and a voice, then falls
// back to Idle so that it is not started again next frame. Driving stays set and is played every
// frame until the input changes it.
void Truck::MoodStep() {
    Animator* driver = _PlayerAnimator.Get();
    auto play = [driver](const char* state) {
        if (driver) driver->Play(state, 0);
    };
    switch (_PlayerState) {
        case PlayerState::Idle: IdleTimer(); break;
        case PlayerState::Happy:
            play(DrawInclusive(0, 1) == 0 ? "Player_Happy01" : "Player_Happy02");
            _PlayerState = PlayerState::Idle;
            DragonHappy();
            break;
        case PlayerState::Sad:
            play(DrawInclusive(0, 1) == 0 ? "Player_Sad" : "Player_Angry");
            _PlayerState = PlayerState::Idle;
            DragonSad();
            break;
        case PlayerState::Nervous:
            play(DrawInclusive(0, 1) == 0 ? "Player_Nervous01" : "Player_Nervous02");
            _PlayerState = PlayerState::Idle;
            DragonNervous();
            break;
        case PlayerState::Driving:
            play("Player_Driving");
            if (MgrAudio* sound = App::MgrAudio()) sound->Stop(kSnoring);
            break;
    }
}

void Truck::IdleTimer() {
    // Time is added up until it passes the current limit; only then is something new drawn.
    if (m_TempTime <= m_AnimationTime) {
        m_TempTime += Time::deltaTime();
        return;
    }
    // True only when there is an animator, so the branches below use _PlayerAnimator without
    // testing it.
    bool resting = CurrentDriverState() == "Defult";
    if (DrawInclusive(0, 1) == 1) {
        // A new limit is drawn even if the driver is busy, but the clock restarts only when an
        // animation was started. With 7 s passed, a busy driver and a draw of 10, the next try
        // comes about 3 s later; a draw below the time already passed tries again on the next
        // frame.
        m_AnimationTime = static_cast<float>(DrawInclusive(9, 11));
        if (resting) {
            _PlayerAnimator->Play("Player_Sleep", 0);
            StartRoutine(IE_DragonSnoring());
            m_TempTime = 0;
        }
    } else {
        m_AnimationTime = static_cast<float>(DrawInclusive(6, 8));
        if (resting) {
            _PlayerAnimator->Play("Player_Idle", 0);
            m_TempTime = 0;
        }
    }
}

void Truck::LateUpdate() { SmokeStep(); }

void Truck::SmokeStep() {
    if (!_Smoke) return;
    using Column = TruckSmoke::Column;
    // The share of the target speed, without sign: 4 of 8 gives 0.5. It is not limited to 1; just
    // after the target drops from 11 to 8 it can be 1.375.
    float a = m_MaxSpeed == 0 ? 0.0f : std::fabs(m_CurrentSpeed) / m_MaxSpeed;
    // A standing truck counts as moving backwards here.
    float s = m_CurrentSpeed > 0 ? 1.0f : -1.0f;
    auto apply = [&](Column c) { TruckSmoke::Apply(_SmokeType, c, m_SmokePS, a, s); };
    // The sound phase is applied first and the driving state after it, so where both set the same
    // value the state has the last word.
    if (_TruckAudio == TruckAudio::Engine_Start) apply(Column::Start);
    if (_TruckAudio == TruckAudio::Engine_Close) apply(Column::Close);
    switch (_TruckState) {
        case TruckState::Intra:
            // Skipped during the engine start, because the idle values would replace the starting
            // ones set just above.
            if (_TruckAudio != TruckAudio::Engine_Start) apply(Column::Idle);
            break;
        case TruckState::Forward:
        case TruckState::Back:
            // Red keeps its last driving values while two fingers are down.
            if (_SmokeType != SmokeType::Red || FingerInput::Touching().size() == 1) apply(Column::Drive);
            break;
        case TruckState::Brakehand: apply(Column::Brake); break;
    }
}

}  // namespace lh::game
