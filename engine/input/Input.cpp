/*
 * Answers input queries from the current InputSystem and passes injected touches and keys on to
 * its queues. With no system, the queries report no touches and no keys, and injections are
 * dropped. The overloads that take a name resolve it through NamedKey, then use the keycode
 * versions. Touch and key state changes in InputSystem::BeginFrame, so the answers stay the same
 * for the rest of the frame.
 */
#include "input/Input.h"

#include <SDL.h>

#include <set>
#include <string>

#include "core/Log.h"
#include "input/InputSystem.h"

namespace lh {

namespace {
// touches() returns a reference, so the empty list has to outlive the call; a static one does.
const std::vector<Touch>& NoTouches() {
    static const std::vector<Touch> none;
    return none;
}

SDL_Keycode NamedKey(std::string_view name) {
    SDL_Keycode k = Input::KeyFromName(name);
    if (k == SDLK_UNKNOWN) {
        static std::set<std::string> warned;
        // insert tells whether the name is new, so a query repeated every frame with the same bad
        // name logs once.
        if (warned.insert(std::string(name)).second)
            Log::Warning("Input: unknown key name \"" + std::string(name) + "\"");
    }
    return k;
}
}  // namespace

int Input::touchCount() { return static_cast<int>(touches().size()); }

const std::vector<Touch>& Input::touches() {
    auto* s = InputSystem::Get();
    return s ? s->touches() : NoTouches();
}

Touch Input::GetTouch(int index) {
    const auto& list = touches();
    if (index < 0 || index >= static_cast<int>(list.size())) {
        Log::Warning("Input::GetTouch: index " + std::to_string(index) + " is out of range (" +
                     std::to_string(list.size()) + " touches)");
        return {};
    }
    return list[index];
}

bool Input::GetKey(SDL_Keycode key) {
    auto* s = InputSystem::Get();
    return s && s->KeyHeld(key);
}
bool Input::GetKeyDown(SDL_Keycode key) {
    auto* s = InputSystem::Get();
    return s && s->KeyDown(key);
}
bool Input::GetKeyUp(SDL_Keycode key) {
    auto* s = InputSystem::Get();
    return s && s->KeyUp(key);
}
bool Input::GetKey(std::string_view name) {
    SDL_Keycode k = NamedKey(name);
    return k != SDLK_UNKNOWN && GetKey(k);
}
bool Input::GetKeyDown(std::string_view name) {
    SDL_Keycode k = NamedKey(name);
    return k != SDLK_UNKNOWN && GetKeyDown(k);
}
bool Input::GetKeyUp(std::string_view name) {
    SDL_Keycode k = NamedKey(name);
    return k != SDLK_UNKNOWN && GetKeyUp(k);
}

bool Input::BackPressed() { return GetKeyDown(SDLK_AC_BACK) || GetKeyDown(SDLK_ESCAPE); }

void Input::InjectTouch(int fingerId, Vec2 pixels, TouchPhase phase) {
    if (auto* s = InputSystem::Get()) s->QueueTouch(fingerId, pixels, phase);
}

void Input::InjectKey(SDL_Keycode key, bool down) {
    if (auto* s = InputSystem::Get()) s->QueueKey(key, down);
}

bool Input::InjectKey(std::string_view name, bool down) {
    // The result only says whether the name was resolved; it is true even when no InputSystem took
    // the event.
    SDL_Keycode k = NamedKey(name);
    if (k == SDLK_UNKNOWN) return false;
    InjectKey(k, down);
    return true;
}

SDL_Keycode Input::KeyFromName(std::string_view name) {
    if (name.empty()) return SDLK_UNKNOWN;
    // SDL wants a null-terminated string, which a string_view does not promise, hence the copy.
    return SDL_GetKeyFromName(std::string(name).c_str());
}

}  // namespace lh
