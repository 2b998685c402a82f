// Input: what the fingers, the mouse and the keys do this frame. A static facade over the
// current World's InputSystem, which the run loop feeds with platform events and which
// advances once per frame (touch phases, key presses) before any behaviour runs.
//
// Positions are screen pixels with the origin at the bottom-left. The mouse acts as
// finger 0 while its left button is down; touches get the lowest free finger id.
// Everything here is deterministic: the same injected events give the same frames.
#pragma once

#include <string_view>
#include <vector>

#include <SDL_keycode.h>

#include "core/Math.h"

namespace lh {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;  // pixels, origin bottom-left
    Vec2 deltaPosition;  // pixels moved since the last frame
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // Touches of this frame, those that ended or were cancelled in it included.
    static int touchCount();
    // The touch at index (0 .. touchCount()-1), in the order the fingers went down. Out of
    // range logs a warning and returns a default Touch.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();

    // Held now / went down this frame / went up this frame.
    static bool GetKey(SDL_Keycode key);
    static bool GetKeyDown(SDL_Keycode key);
    static bool GetKeyUp(SDL_Keycode key);
    // By SDL key name ("Right", "Space", "a"); an unknown name is false (and logged once).
    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);
    // The back key went down this frame: Android's back (SDLK_AC_BACK) or Escape.
    static bool BackPressed();

    // Queues a finger event as if the platform had sent it; it takes effect at the start of
    // the next frame. Began puts the finger down, Moved moves it, Ended lifts it, Canceled
    // drops it (Stationary does nothing). A finger that goes down and up before a frame
    // runs is seen down for one frame and up in the next, so no phase is lost.
    static void InjectTouch(int fingerId, Vec2 pixels, TouchPhase phase);
    static void TouchDown(int fingerId, Vec2 pixels) { InjectTouch(fingerId, pixels, TouchPhase::Began); }
    static void TouchMove(int fingerId, Vec2 pixels) { InjectTouch(fingerId, pixels, TouchPhase::Moved); }
    static void TouchUp(int fingerId, Vec2 pixels) { InjectTouch(fingerId, pixels, TouchPhase::Ended); }
    // Queues a key press or release; same timing as InjectTouch.
    static void InjectKey(SDL_Keycode key, bool down);
    // False (and logged) for an unknown key name.
    static bool InjectKey(std::string_view name, bool down);

    // SDL's keycode for a key name, or SDLK_UNKNOWN.
    static SDL_Keycode KeyFromName(std::string_view name);
};

}  // namespace lh
