/*
 * Runs an animator's layers: Evaluate first advances every layer's playhead, following `next`
 * links and firing events, then writes the poses in layer order. The layer list belongs to one
 * controller, kept in m_LayersFor; Play and Evaluate rebuild it when the controller has changed,
 * while the const queries answer as if nothing played. State changes go through Enter, which hands
 * out a new serial, and FireEvent compares serials to learn whether an event moved its own layer
 * on. Events run arbitrary behaviour code that may destroy the animator, so a Ref to itself is
 * tested before members are used again.
 */
#include "anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "anim/AnimSystem.h"
#include "core/HookCall.h"
#include "core/Log.h"
#include "core/SceneObject.h"

namespace lh {

namespace {
// A chain of states that end at once (zero-length clips pointing at each other) moves at
// most this many states per frame.
constexpr int kMaxTransitionsPerFrame = 8;
// CurrentStateName returns a reference, so its empty answer needs storage that outlives the call.
const std::string kNoState;
}  // namespace

// Logs a text once per key for this animator; callers put the offending name or value in the key,
// so a different mistake still gets its own line.
void Animator::Warn(const std::string& key, const std::string& text) {
    if (std::find(m_Warned.begin(), m_Warned.end(), key) != m_Warned.end()) return;
    m_Warned.push_back(key);
    Log::Warning(Describe(this) + ": " + text);
}

const AnimatorLayer* Animator::ControllerLayer(int layer) const {
    const AnimatorController* c = m_Controller.get();
    if (!c || layer < 0 || layer >= static_cast<int>(c->layers().size())) return nullptr;
    return &c->layers()[layer];
}

// m_Serial is not reset here, so an event still running from the old layers cannot find its serial
// again in the new ones.
void Animator::ResetLayers() {
    m_Layers.clear();
    m_LayersFor = m_Controller.get();
    if (!m_LayersFor) return;
    m_Layers.resize(m_LayersFor->layers().size());
    for (size_t i = 0; i < m_Layers.size(); ++i) Enter(static_cast<int>(i), m_LayersFor->layers()[i].defaultState, 0);
}

// Checks nothing: the layer and state indices must be valid and m_Layers must match the current
// controller.
void Animator::Enter(int layer, int state, double time) {
    const AnimatorState& s = ControllerLayer(layer)->states[state];
    Layer& l = m_Layers[layer];
    l.state = state;
    // With a `next` state even a looping clip is started as a one-shot, because only a one-shot
    // reports reachedEnd, which AdvanceLayer needs to move on.
    l.player.Start(s.clip, s.clip && s.clip->loop() && s.next < 0, time);
    l.entered = true;
    l.serial = ++m_Serial;
}

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
    // The name has to be copied before the move below empties the pointer.
    m_Controller.name = controller ? controller->name() : std::string();
    m_Controller.asset = std::move(controller);
    ResetLayers();
}

void Animator::SetSpeed(float speed) {
    if (!std::isfinite(speed) || speed < 0) {
        Warn("speed" + std::to_string(speed), "speed must be a number >= 0; kept " + std::to_string(m_Speed));
        return;
    }
    m_Speed = speed;
}

void Animator::Play(const std::string& stateName, int layer) {
    if (m_LayersFor != m_Controller.get()) ResetLayers();
    const AnimatorLayer* l = ControllerLayer(layer);
    if (!l) {
        Warn("layer" + std::to_string(layer),
             m_Controller ? "no layer " + std::to_string(layer) : "no controller to play \"" + stateName + "\"");
        return;
    }
    int state = l->Find(stateName);
    if (state < 0) {
        Warn("state:" + stateName, "no state \"" + stateName + "\" in \"" + m_Controller->name() + "\"");
        return;
    }
    // Calling this every frame with the same name is therefore harmless to the running clip.
    if (m_Layers[layer].state == state) return;
    Enter(layer, state, 0);
}

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
    if (m_LayersFor != m_Controller.get()) ResetLayers();
    const AnimatorLayer* l = ControllerLayer(layer);
    int state = l ? l->Find(stateName) : -1;
    if (state < 0) {
        Play(stateName, layer);  // logs why
        return;
    }
    const auto& clip = l->states[state].clip;
    double length = clip ? clip->length() : 0.0;
    // For a 1.2 s clip, 0.5 enters at 0.6 s. Negative and non-finite values become 0; values above
    // 1 are cut to the end by Start for a one-shot but kept as later passes for a loop.
    double nt = std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) : 0.0;
    Enter(layer, state, nt * length);
}

const std::string& Animator::CurrentStateName(int layer) const {
    const AnimatorLayer* l = ControllerLayer(layer);
    if (!l || m_LayersFor != m_Controller.get() || m_Layers[layer].state < 0) return kNoState;
    return l->states[m_Layers[layer].state].name;
}

bool Animator::IsPlaying(int layer) const {
    if (!ControllerLayer(layer) || m_LayersFor != m_Controller.get()) return false;
    return m_Layers[layer].state >= 0 && !m_Layers[layer].player.finished();
}

bool Animator::HasState(const std::string& stateName, int layer) const {
    const AnimatorLayer* l = ControllerLayer(layer);
    return l && l->Find(stateName) >= 0;
}

float Animator::NormalizedTime(int layer) const {
    if (!ControllerLayer(layer) || m_LayersFor != m_Controller.get()) return 0;
    const ClipPlayer& p = m_Layers[layer].player;
    return p.length() > 0 ? static_cast<float>(p.time() / p.length()) : 1.0f;
}

bool Animator::FireEvent(const AnimationEvent& e, int layer, uint64_t serial) {
    Ref<Animator> self(this);
    if (!SendAnimationEvent(gameObject(), e))
        Warn("event:" + e.function, "animation event \"" + e.function + "\" has no receiver on the object");
    // Go on unless the event left this layer's state (or the animator died).
    return self && layer < static_cast<int>(m_Layers.size()) && m_Layers[layer].serial == serial;
}

// Time left after a state's end is carried on in seconds before state speed. At 0.4 s of a 0.5 s
// clip with speed 2, dt 0.1 moves 0.2 clip seconds, overshoots by 0.1, and gives the next state
// 0.05 s to scale by its own speed.
void Animator::AdvanceLayer(int layer, double dt) {
    for (int step = 0; step < kMaxTransitionsPerFrame; ++step) {
        if (layer >= static_cast<int>(m_Layers.size())) return;
        Layer& l = m_Layers[layer];
        if (l.state < 0) return;
        const AnimatorState& s = ControllerLayer(layer)->states[l.state];
        // A state entered since the last frame first shows its start.
        double clipDt = l.entered ? 0.0 : dt * s.speed;
        l.entered = false;
        // Captured by address, so the callback fits in the function without an allocation.
        struct Fire {
            Animator* self;
            int layer;
            uint64_t serial;
        } const fire{this, layer, l.serial};
        ClipPlayer::Result r = l.player.Advance(
            clipDt, [at = &fire](const AnimationEvent& e) { return at->self->FireEvent(e, at->layer, at->serial); });
        // The interrupted test must come first: an event may have replaced the controller or
        // destroyed the animator, leaving l and s dangling.
        if (r.interrupted || !r.reachedEnd || s.next < 0) return;
        // A state of speed 0 can still end when its clip has no length, hence the guard against
        // dividing by zero.
        double rest = s.speed > 0 ? r.overshoot / s.speed : 0.0;
        Enter(layer, s.next, 0);
        // Left true, this would make the next step advance by 0 and lose the carried time.
        m_Layers[layer].entered = false;  // continuous with the end of the last state
        dt = rest;
    }
}

void Animator::Evaluate(float dt) {
    if (!isActiveAndEnabled()) return;
    if (m_LayersFor != m_Controller.get()) ResetLayers();
    if (m_Layers.empty()) return;
    Ref<Animator> self(this);
    // A bad or negative dt counts as 0, which still fires events due at the start and writes the
    // pose.
    double scaled = (std::isfinite(dt) && dt > 0) ? static_cast<double>(dt) * m_Speed : 0.0;
    for (size_t i = 0; i < m_Layers.size(); ++i) {
        AdvanceLayer(static_cast<int>(i), scaled);
        if (!self) return;
    }
    // Writing only after all layers have advanced lets a state change made by any layer's event
    // show in this frame.
    for (size_t i = 0; i < m_Layers.size(); ++i) {
        Layer& l = m_Layers[i];
        if (l.state >= 0 && l.player.sharedClip())
            l.pose.Apply(gameObject(), l.player.sharedClip(), l.player.SampleTime(), "Animator");
        if (!self) return;
    }
}

void Animator::Awake() {
    m_System = AnimSystem::Get();
    // A speed filled in from content has not passed through SetSpeed, so it is checked here.
    if (!std::isfinite(m_Speed) || m_Speed < 0) {
        Warn("speed", "speed " + std::to_string(m_Speed) + " is not >= 0; using 1");
        m_Speed = 1;
    }
    // A Play before Awake has already built the layers; the comparison keeps the state it chose.
    if (m_LayersFor != m_Controller.get()) ResetLayers();
}

void Animator::OnEnable() {
    if (m_System) m_System->Add(this);
}

void Animator::OnDisable() {
    if (m_System) m_System->Remove(this);
}

void Animator::OnDestroy() {
    if (m_System) m_System->Remove(this);
}

}  // namespace lh
