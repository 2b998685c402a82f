/*
 * Fans a frame's finger events out to the scene's behaviours and keeps this object's place in the
 * InputSystem's list. Awake joins that list and OnDestroy leaves it, and Get asks the system for
 * the list's front entry. Send works on event lists that InputSystem::FrameEvents has already
 * built.
 */
#include "input/Gestures.h"

#include <exception>

#include "core/HookCall.h"
#include "core/Log.h"
#include "core/World.h"
#include "input/InputSystem.h"

namespace lh {

Gestures* Gestures::Get() {
    auto* s = InputSystem::Get();
    return s ? s->CurrentGestures() : nullptr;
}

std::vector<FingerEvent> Gestures::Touches() {
    std::vector<FingerEvent> out;
    // Lifted and cancelled fingers stay in the list until the next BeginFrame, so they have to be
    // skipped here.
    for (const Touch& t : Input::touches())
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) out.push_back({t.fingerId, t.position});
    return out;
}

void Gestures::Awake() {
    m_System = InputSystem::Get();
    if (m_System) m_System->AddGestures(this);
}

void Gestures::OnDestroy() {
    if (m_System) m_System->RemoveGestures(this);
    m_System = nullptr;
}

void Gestures::Send(const std::vector<FingerEvent>& downs, const std::vector<FingerEvent>& ups) {
    // The receivers are fixed before the first handler runs, so a behaviour added by a handler
    // gets nothing from this call. Those switched off meanwhile are filtered again in deliver.
    std::vector<Ref<Behaviour>> targets;
    World::Get().ForEachObject(
        [&](SceneObject* o) {
            for (auto& c : o->components())
                if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->IsAlive() && b->enabled())
                    targets.emplace_back(b);
        },
        false);
    auto deliver = [&](const FingerEvent& e, bool down) {
        for (auto& ref : targets) {
            Behaviour* b = ref.Get();
            // A handler may switch gestures, behaviours or objects off for what follows.
            if (!isActiveAndEnabled()) return;
            if (!b || !b->isActiveAndEnabled()) continue;
            CallHook(down ? "OnFingerDown" : "OnFingerUp", b, [&] {
                if (down) b->OnFingerDown(e);
                else b->OnFingerUp(e);
            });
        }
    };
    for (auto& e : downs) deliver(e, true);
    for (auto& e : ups) deliver(e, false);
}

}  // namespace lh
