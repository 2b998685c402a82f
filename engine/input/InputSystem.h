// InputSystem: the per-World input state behind Input and Gestures.
//
// Platform events (and injected ones) queue up; BeginFrame applies them in order, so a
// frame sees every finger in one phase and every key change once. FrameEvents sends the
// frame's finger-downs, then its finger-ups, through the current Gestures instance.
#pragma once

#include <cstdint>
#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/World.h"
#include "input/Input.h"

union SDL_Event;

namespace lh {

class Gestures;

class InputSystem final : public EngineSystem {
public:
    // Before every other module's frame work.
    static constexpr int kOrder = 100;

    // The input system of the current world, or null when none was added.
    static InputSystem* Get();
    // Hands one SDL event (an SDL_Event*) to the current world's input system; the run
    // loop calls it for every platform event. Ignored when there is none.
    static void FeedPlatformEvent(const void* sdlEvent);

    // Turns an SDL event into queued input: mouse (left button as finger 0; SDL's mouse
    // events synthesised from touches are ignored), touch fingers (normalised coordinates
    // times the screen size), keys (repeats ignored) and focus loss (cancels every finger).
    void HandleEvent(const SDL_Event& e);

    void QueueTouch(int fingerId, Vec2 pixels, TouchPhase phase);
    void QueueKey(SDL_Keycode key, bool down);
    // Cancels every finger at the next frame (the window lost focus).
    void CancelAllTouches();

    const std::vector<Touch>& touches() const { return m_Touches; }
    bool KeyHeld(SDL_Keycode k) const { return m_Held.count(k) > 0; }
    bool KeyDown(SDL_Keycode k) const { return m_Down.count(k) > 0; }
    bool KeyUp(SDL_Keycode k) const { return m_Up.count(k) > 0; }

    // Gestures components join at Awake and leave at OnDestroy; the first alive one is
    // the current instance.
    void AddGestures(Gestures* g) { m_Gestures.push_back(g); }
    void RemoveGestures(Gestures* g);
    Gestures* CurrentGestures() const { return m_Gestures.empty() ? nullptr : m_Gestures.front(); }

    void BeginFrame() override;
    void FrameEvents() override;

private:
    enum class Kind { Down, Move, Up, Cancel, KeyDown, KeyUp };
    struct Pending {
        Kind kind;
        int finger = 0;
        Vec2 position;
        SDL_Keycode key = SDLK_UNKNOWN;
        uint64_t sequence = 0;  // queue order across fingers and keys
    };
    void Enqueue(Pending p);
    // False when the event must wait for the next frame.
    bool Apply(const Pending& p);
    Touch* FindTouch(int fingerId);
    int FreeFingerId() const;
    Vec2 WindowToPixels(uint32_t windowId, int x, int y) const;

    std::unordered_map<int64_t, std::deque<Pending>> m_Queue;  // by finger id, or key + 2^40
    uint64_t m_NextSequence = 0;
    std::vector<Touch> m_Touches;
    std::unordered_set<SDL_Keycode> m_Held, m_Down, m_Up;
    std::unordered_map<int64_t, int> m_SdlFingers;  // SDL finger id -> our finger id
    bool m_MouseDown = false;
    std::vector<Gestures*> m_Gestures;
};

}  // namespace lh
