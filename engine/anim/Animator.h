// Animator: plays the states of an AnimatorController on its object's tree.
//
//   animator->Play("Player_Happy01");          // no restart if it is already the state
//   animator->PlayFromStart("Star_Flashing");  // always from the start
//   if (animator->CurrentStateName() == "Defult") ...
//
// Each layer is in one state at a time. Entering a state shows its first frame in the
// frame it was entered; then its clip advances by the frame time (scaled, or unscaled in
// UnscaledTime mode) times the state's and the animator's speed. At the clip's end the
// state's `next` follows (the time left over carries into it), else a looping clip
// repeats and a one-shot holds its last frame. Events call methods by name on this
// object's behaviours (SceneObject::SendMessage), once per pass.
//
// Animators are updated by the AnimSystem after every LateUpdate and before visibility
// and drawing, so what a behaviour plays in Update or LateUpdate shows in the same frame.
// A disabled animator, or one on an inactive object, is frozen: neither its time nor its
// pose moves, and it goes on from there when switched back on.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "anim/AnimatorController.h"
#include "anim/ClipPlayer.h"
#include "anim/ClipPose.h"
#include "core/Component.h"
#include "scene/AssetRef.h"

namespace lh {

class AnimSystem;

class Animator final : public Behaviour {
public:
    enum class UpdateMode { Normal = 0, UnscaledTime = 1 };

    Animator() = default;

    const std::shared_ptr<AnimatorController>& controller() const { return m_Controller.asset; }
    // Replaces the controller; every layer enters its default state.
    void SetController(std::shared_ptr<AnimatorController> controller);

    float speed() const { return m_Speed; }
    // A multiplier of every state's speed; a negative or non-finite value is refused with a
    // log line.
    void SetSpeed(float speed);
    // Normal follows scaled time (frozen at time scale 0); UnscaledTime runs on regardless.
    UpdateMode updateMode() const { return m_UpdateMode; }
    void SetUpdateMode(UpdateMode mode) { m_UpdateMode = mode; }

    // Enters the named state of a layer, unless that state is already the layer's current
    // one (then nothing changes, even if its clip has ended). An unknown state or layer is
    // logged once and changes nothing. Allowed while disabled: it shows once re-enabled.
    void Play(const std::string& stateName, int layer = 0);
    // Enters the state at normalizedTime (0 = start, 1 = end), restarting it if it is the
    // current one.
    void Play(const std::string& stateName, int layer, float normalizedTime);
    void PlayFromStart(const std::string& stateName, int layer = 0) { Play(stateName, layer, 0.0f); }

    // The layer's current state, or "" when there is no controller or no such layer.
    const std::string& CurrentStateName(int layer = 0) const;
    // True while the layer's state has not come to rest: it loops, has a next state or has
    // not reached its clip's end.
    bool IsPlaying(int layer = 0) const;
    bool HasState(const std::string& stateName, int layer = 0) const;
    // Time in the current state over its clip's length: grows past 1 while a clip loops,
    // stays at 1 once a one-shot ended (also for a clip of no length).
    float NormalizedTime(int layer = 0) const;
    // Layers of the controller (0 without one).
    int layerCount() const { return m_Controller ? static_cast<int>(m_Controller->layers().size()) : 0; }

    // Advances every layer by dt seconds of the chosen clock (before speeds), fires the
    // events crossed and writes the pose. The AnimSystem calls it each frame; call it
    // yourself only to step an animator by hand. Does nothing while disabled or inactive.
    void Evaluate(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend void RegisterAnimTypes();
    struct Layer {
        int state = -1;
        ClipPlayer player;
        ClipPose pose;
        bool entered = false;  // entered since the last Evaluate: show it before moving it
        uint64_t serial = 0;  // new on every state change, so an event can tell it happened
    };
    void Enter(int layer, int state, double time);
    void ResetLayers();
    bool FireEvent(const AnimationEvent& e, int layer, uint64_t serial);
    void AdvanceLayer(int layer, double dt);
    const AnimatorLayer* ControllerLayer(int layer) const;
    void Warn(const std::string& key, const std::string& text);

    // Content fields.
    AssetRef<AnimatorController> m_Controller;
    float m_Speed = 1;
    UpdateMode m_UpdateMode = UpdateMode::Normal;

    std::vector<Layer> m_Layers;
    const AnimatorController* m_LayersFor = nullptr;  // the controller m_Layers were made for
    uint64_t m_Serial = 0;  // the last serial handed to a layer
    std::vector<std::string> m_Warned;
    AnimSystem* m_System = nullptr;  // taken in Awake; the system outlives the world's objects
};

}  // namespace lh
