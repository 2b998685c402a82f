/*
 * Queues touch and key events as they arrive and turns them into per-frame state. HandleEvent
 * translates platform events into QueueTouch and QueueKey calls, and Enqueue files the results
 * under one queue per finger or key. BeginFrame ages the last frame's state, then lets Apply
 * consume queue heads until each queue is empty or has to wait. FrameEvents reads the resulting
 * touch phases to build the down and up lists for Gestures, so it has to run after BeginFrame in
 * the same frame.
 */
#include "input/InputSystem.h"

#include <functional>
#include <queue>

#include <SDL.h>

#include <algorithm>
#include <exception>
#include <set>

#include "core/Log.h"
#include "input/Gestures.h"
#include "io/Device.h"

namespace lh {

InputSystem* InputSystem::Get() { return World::Get().GetSystem<InputSystem>(); }

void InputSystem::FeedPlatformEvent(const void* sdlEvent) {
    if (!sdlEvent) return;
    if (auto* input = Get()) input->HandleEvent(*static_cast<const SDL_Event*>(sdlEvent));
}

Vec2 InputSystem::WindowToPixels(uint32_t windowId, int x, int y) const {
    Vec2 screen = Device::LayoutSize();
    int ww = 0, wh = 0;
    // An unknown window leaves the size at zero and the scale at 1, which avoids a division by
    // zero. With a 400x300 window and an 800x600 layout, a click at (100, 50) becomes (200, 500),
    // since y is flipped.
    if (SDL_Window* w = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(w, &ww, &wh);
    // Window points differ from drawable pixels on high-density displays.
    float sx = ww > 0 ? screen.x / ww : 1.0f, sy = wh > 0 ? screen.y / wh : 1.0f;
    return {x * sx, screen.y - y * sy};
}

int InputSystem::FreeFingerId() const {
    std::set<int> used;
    if (m_MouseDown) used.insert(0);
    for (auto& [sdl, id] : m_SdlFingers) used.insert(id);
    int id = 0;
    while (used.count(id)) ++id;
    return id;
}

void InputSystem::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // SDL can also report a touch as mouse events; taking both would count one finger
            // twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || m_MouseDown) break;
            m_MouseDown = true;
            QueueTouch(0, WindowToPixels(e.button.windowID, e.button.x, e.button.y), TouchPhase::Began);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !m_MouseDown) break;
            QueueTouch(0, WindowToPixels(e.motion.windowID, e.motion.x, e.motion.y), TouchPhase::Moved);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !m_MouseDown) break;
            m_MouseDown = false;
            QueueTouch(0, WindowToPixels(e.button.windowID, e.button.x, e.button.y), TouchPhase::Ended);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // a mouse posing as a touch screen
            Vec2 screen = Device::LayoutSize();
            Vec2 p{e.tfinger.x * screen.x, (1.0f - e.tfinger.y) * screen.y};
            int64_t key = static_cast<int64_t>(e.tfinger.fingerId);
            auto it = m_SdlFingers.find(key);
            if (e.type == SDL_FINGERDOWN) {
                if (it != m_SdlFingers.end()) break;
                int id = FreeFingerId();
                m_SdlFingers[key] = id;
                QueueTouch(id, p, TouchPhase::Began);
            } else if (it != m_SdlFingers.end()) {
                QueueTouch(it->second, p, e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved);
                // The id is free again at once, even while its lift is still queued; a new down
                // with that id joins the same queue behind the lift.
                if (e.type == SDL_FINGERUP) m_SdlFingers.erase(it);
            }
            break;
        }
        case SDL_KEYDOWN:
            if (!e.key.repeat) QueueKey(e.key.keysym.sym, true);
            break;
        case SDL_KEYUP: QueueKey(e.key.keysym.sym, false); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) CancelAllTouches();
            break;
        default: break;
    }
}

void InputSystem::QueueTouch(int fingerId, Vec2 pixels, TouchPhase phase) {
    // One NaN added into deltaPosition would spoil the sum for the whole frame, so bad positions
    // stop here.
    if (!Mathf::IsFinite(pixels)) {
        Log::Warning("Input: a finger position that is not a number was ignored");
        return;
    }
    Kind kind;
    switch (phase) {
        case TouchPhase::Began: kind = Kind::Down; break;
        case TouchPhase::Moved: kind = Kind::Move; break;
        case TouchPhase::Ended: kind = Kind::Up; break;
        case TouchPhase::Canceled: kind = Kind::Cancel; break;
        default: return;
    }
    Enqueue({kind, fingerId, pixels, SDLK_UNKNOWN});
}

void InputSystem::QueueKey(SDL_Keycode key, bool down) {
    if (key == SDLK_UNKNOWN) return;
    Enqueue({down ? Kind::KeyDown : Kind::KeyUp, 0, {}, key});
}

void InputSystem::CancelAllTouches() {
    std::set<int> fingers;
    for (auto& t : m_Touches) fingers.insert(t.fingerId);
    // Fingers whose down is still queued are not in m_Touches yet but need a cancel too, or they
    // would appear later and stay down.
    for (auto& [channel, queue] : m_Queue)
        for (auto& p : queue)
            if (p.kind == Kind::Down) fingers.insert(p.finger);
    for (int f : fingers) Enqueue({Kind::Cancel, f, {}, SDLK_UNKNOWN});
    // With the ids forgotten, later motion and lift events of these fingers find no entry and are
    // ignored until a new down.
    m_SdlFingers.clear();
    m_MouseDown = false;
}

void InputSystem::RemoveGestures(Gestures* g) { std::erase(m_Gestures, g); }

Touch* InputSystem::FindTouch(int fingerId) {
    for (auto& t : m_Touches)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

static bool HasEnded(const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }

// Returning false leaves the event at the head of its queue, which spreads quick changes over
// several frames. A press, release and press of one key queued together show as down, up and down
// in three successive frames.
bool InputSystem::Apply(const Pending& p) {
    switch (p.kind) {
        case Kind::Down: {
            Touch* t = FindTouch(p.finger);
            if (t && HasEnded(*t)) return false;  // that finger id is lifting this frame
            if (t) {  // already down: a missed lift; treat as a move
                t->deltaPosition += p.position - t->position;
                t->position = p.position;
                if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
                return true;
            }
            m_Touches.push_back({p.finger, p.position, {}, TouchPhase::Began});
            return true;
        }
        case Kind::Move: {
            Touch* t = FindTouch(p.finger);
            if (!t || HasEnded(*t)) return true;
            if (p.position == t->position) return true;
            // Deltas add up: moves from x 10 to 15 and then to 12 in one frame leave a delta of 2.
            t->deltaPosition += p.position - t->position;
            t->position = p.position;
            // A finger that moves in its first frame stays Began, or FrameEvents would miss its
            // down.
            if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
            return true;
        }
        case Kind::Up:
        case Kind::Cancel: {
            Touch* t = FindTouch(p.finger);
            if (!t || HasEnded(*t)) return true;
            if (t->phase == TouchPhase::Began) return false;  // let the frame see it down first
            if (p.kind == Kind::Up) {
                t->deltaPosition += p.position - t->position;
                t->position = p.position;
            }
            t->phase = p.kind == Kind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
            return true;
        }
        case Kind::KeyDown:
            if (m_Up.count(p.key)) return false;
            // Only a key that was not held counts as pressed, so a second press event with no
            // release in between does not show as a new press.
            if (m_Held.insert(p.key).second) m_Down.insert(p.key);
            return true;
        case Kind::KeyUp:
            if (m_Down.count(p.key)) return false;
            if (m_Held.erase(p.key)) m_Up.insert(p.key);
            return true;
    }
    return true;
}

void InputSystem::BeginFrame() {
    // Lifted touches were kept through the previous frame so that it could see them; they go
    // before a queued down reuses their id.
    std::erase_if(m_Touches, HasEnded);
    for (auto& t : m_Touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    m_Down.clear();
    m_Up.clear();

    // Each finger and each key has its own queue. The heads are applied in the order they
    // were queued; a head that has to wait holds back the rest of its queue until the
    // next frame while the others go on. Only applied events and one head per queue are
    // looked at, so a long backlog costs nothing per frame.
    using Head = std::pair<uint64_t, int64_t>;  // (sequence, channel)
    std::priority_queue<Head, std::vector<Head>, std::greater<Head>> heads;
    for (auto& [channel, queue] : m_Queue) heads.push({queue.front().sequence, channel});
    while (!heads.empty()) {
        int64_t channel = heads.top().second;
        heads.pop();
        auto it = m_Queue.find(channel);
        if (!Apply(it->second.front())) continue;
        it->second.pop_front();
        // No empty queue may stay in the map, since the next BeginFrame calls front() on each one.
        if (it->second.empty()) m_Queue.erase(it);
        else heads.push({it->second.front().sequence, channel});
    }
}

void InputSystem::Enqueue(Pending p) {
    const bool isKey = p.kind == Kind::KeyDown || p.kind == Kind::KeyUp;
    // Finger ids and keycodes are 32-bit, so the offset keeps finger 97 and the key "a" (code 97)
    // in separate queues.
    const int64_t channel = isKey ? (int64_t(1) << 40) + int64_t(p.key) : int64_t(p.finger);
    p.sequence = m_NextSequence++;
    m_Queue[channel].push_back(p);
}

void InputSystem::FrameEvents() {
    Gestures* g = CurrentGestures();
    // A disabled current instance silences the events; the next one in the list does not stand in
    // for it.
    if (!g || !g->IsAlive() || !g->isActiveAndEnabled()) return;
    std::vector<FingerEvent> downs, ups;
    for (auto& t : m_Touches) {
        if (t.phase == TouchPhase::Began) downs.push_back({t.fingerId, t.position});
        else if (HasEnded(t)) ups.push_back({t.fingerId, t.position});
    }
    if (downs.empty() && ups.empty()) return;
    g->Send(downs, ups);
}

}  // namespace lh
