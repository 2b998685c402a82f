// SceneSystem: the scene module's part of every World. It holds the scene switch asked for
// this frame (SceneManager::LoadScene), so a new world (World::Reset) forgets a switch the
// old one never made.
#pragma once

#include <cstdint>
#include <string>

#include "core/World.h"

namespace lh {

class SceneSystem final : public EngineSystem {
public:
    // The scene system of the current world, or null when none was added (or the world is
    // being destroyed).
    static SceneSystem* Get();

    // The scene LoadScene switches to at the end of frame pendingFrame; -1 for none.
    std::string pendingName;
    int64_t pendingFrame = -1;
};

}  // namespace lh
