/*
 * Runs the end of a level in two stages. When the front wheel enters this object's own trigger,
 * the system takes over the truck and drives it forward; when it reaches the separate _Stop
 * trigger, the truck brakes and a timed routine shows the success display, plays the cheers and
 * loads the title scene.
 */
#include "game/driving/GameOver.h"

#include "anim/Animator.h"
#include "app/Engine.h"
#include "audio/AudioSource.h"
#include "core/Log.h"
#include "core/Transform.h"
#include "core/World.h"
#include "game/driving/Truck.h"
#include "game/frame/App.h"
#include "game/frame/Collider2DEvent.h"
#include "game/frame/MgrAudio.h"
#include "game/frame/MgrData.h"
#include "game/frame/MgrLevel.h"
#include "gui/UICamera.h"
#include "physics/Collider2D.h"
#include "physics/Rigidbody2D.h"

namespace lh::game {

void GameOver::Start() {
    m_Camera = World::Get().FindWithTag("MainCamera");
    if (m_Camera) m_UICamera = m_Camera->GetComponent<UICamera>();
    if (SceneObject* t = World::Get().FindWithTag("Truck")) m_Truck = t->GetComponent<Truck>();
    // The stop line is a different object, so its enter event is forwarded here; this object's own
    // trigger arrives through OnTriggerEnter2D.
    if (auto* stop = Collider2DEvent::Get(_Stop.Get()))
        stop->Event_TriggerEnter2D.Add(this, [this](SceneObject*, Collider2D* other) { OnStop(other); });
}

void GameOver::OnTriggerEnter2D(Collider2D* other) {
    if (!m_Truck || !Truck::IsFrontWheel(other)) return;
    // Control passes to the system first, and the state is forced to Forward so that a truck in
    // another state still drives on to the stop line.
    m_Truck->_ControllerState = Truck::ControllerState::SystemController;
    m_Truck->_MaxSpeed(11);
    m_Truck->_TruckState = Truck::TruckState::Forward;
    m_Truck->_PlayerState = Truck::PlayerState::Driving;
    if (m_UICamera) m_UICamera->SetEnabled(false);
}

void GameOver::OnStop(Collider2D* other) {
    if (!m_Truck || !Truck::IsFrontWheel(other)) return;
    if (Rigidbody2D* joint = Truck::BodyOf(m_Truck->_Joint)) joint->AddForce(m_Truck->KickForce(), ForceMode2D::Force);
    m_Truck->_TruckState = Truck::TruckState::Brakehand;
    m_Truck->_PlayerState = Truck::PlayerState::Idle;
    if (m_Truck->_PlayerAnimator) m_Truck->_PlayerAnimator->SetEnabled(false);
    m_Truck->_TruckAudio = Truck::TruckAudio::Engine_Brakehand;
    // The field records the new sound state and this call passes the same value on; the two are
    // kept equal here and in the routine below.
    m_Truck->TruckAudioSwith(Truck::TruckAudio::Engine_Brakehand);
    Engine::Get().report().AddEvent("finish-stop-line", {{"x", other->transform()->position().x}});
    StartRoutine(IE_ArriveFinish());
    // Switching the stop line off keeps a further wheel contact from starting the finish routine a
    // second time.
    if (_Stop) _Stop->SetActive(false);
}

// Truck, camera, display and audio are tested one by one, so a missing one skips its own step and
// the level still goes on to the title.
Routine GameOver::IE_ArriveFinish() {
    co_await Seconds(2);
    if (m_Truck) {
        m_Truck->_TruckAudio = Truck::TruckAudio::Engine_Close;
        m_Truck->TruckAudioSwith(Truck::TruckAudio::Engine_Close);
    }
    if (m_Camera) {
        Vec3 cam = m_Camera->transform()->position();
        // The camera position is read after the two-second wait, so the display appears where the
        // view is by then. Its z is set to 0 instead of the camera's own depth.
        m_CameraPos = {cam.x, cam.y, 0};
    }
    if (_Successful) {
        SceneObject* display = World::Get().Instantiate(_Successful.Get(), transform());
        display->transform()->SetPosition(m_CameraPos);
        display->transform()->SetLocalRotation(0);
    } else {
        Log::Warning("GameOver: \"" + gameObject()->Path() + "\" has no success display");
    }
    AudioSource* cheers = nullptr;
    if (MgrAudio* audio = App::MgrAudio()) {
        // The music loop is stopped before the cheers begin, so the two don't overlap.
        audio->Stop("game_guilty_pleasure_loop");
        cheers = audio->Play("end_cheers", false, 1, 1);
    }
    int stars = App::MgrData() ? App::MgrData()->_StarCount : 0;
    Engine::Get().report().AddEvent("finish-success",
                                    {{"starCount", stars}, {"cheers", cheers && cheers->isPlaying()}});
    // Loading is requested 2 + 6 = 8 seconds after the stop line was reached.
    co_await Seconds(6);
    Engine::Get().report().AddEvent("finish-load", {{"scene", "title"}});
    if (MgrLevel* level = App::MgrLevel()) level->Load("title", 0.3f, LoadType::LoadingCacheStreamFadeAsync);
}

}  // namespace lh::game
