// Calling into behaviours safely, and naming components in messages.
//
// A hook that throws must never escape the frame: every engine call into game code goes
// through CallHook, which catches everything (std::exception or not) and logs it as an
// exception with the hook, the component's type and its object's path. Messages about a
// component start with Describe(c) so they read the same in every module.
//
// Main thread only, like the hooks themselves.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Component.h"
#include "core/SceneObject.h"

namespace lh {

// "UISprite on \"UI Root/Play\"": the registered type name ("component" before it has one)
// and the object's path ("?" for a component without an object). "component" for nullptr.
std::string Describe(const Component* c);

// Logs that a setter refused a value it cannot use (non-finite, negative, unknown); the
// component keeps its last good state. Always an error: the caller passed a bad value.
// Reads "<Describe(c)>: <what>", what being e.g. "refusing a non-finite mass".
void RefuseValue(const Component* c, std::string_view what);

// Logs the exception being handled: "<hook> of <Describe(c)> threw: <what>". Call it only
// from inside a catch block; c may be nullptr.
void LogHookException(std::string_view hook, const Component* c);

// Runs fn(), catching and logging whatever it throws.
template <class Fn>
void CallHook(std::string_view hook, const Component* c, Fn&& fn) {
    try {
        fn();
    } catch (...) { LogHookException(hook, c); }
}

// Calls fn(behaviour) for each behaviour of obj, each call through CallHook. The list is
// taken before the first call, so a hook may add, remove or destroy components; a behaviour
// destroyed by an earlier call is skipped. accept(behaviour) is asked just before each call
// (a handler may switch behaviours or objects off for what follows).
template <class Fn, class Accept>
void SendToBehaviours(SceneObject* obj, std::string_view hook, Fn&& fn, Accept&& accept) {
    if (!obj) return;
    std::vector<Ref<Behaviour>> receivers;
    for (auto& c : obj->components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->IsAlive()) receivers.emplace_back(b);
    for (auto& r : receivers) {
        Behaviour* b = r.Get();
        if (!b || !accept(b)) continue;
        CallHook(hook, b, [&] { fn(b); });
    }
}

template <class Fn>
void SendToBehaviours(SceneObject* obj, std::string_view hook, Fn&& fn) {
    SendToBehaviours(obj, hook, std::forward<Fn>(fn), [](Behaviour*) { return true; });
}

}  // namespace lh
