#include "game/Game.h"

#include "app/Engine.h"

namespace lh::game {

void RegisterGameTypes() {
    // Each subsystem folder adds its behaviours here as it lands.
}

int Main(const RunOptions& options, const char* argv0) {
    Engine& engine = Engine::Get();
    engine.onStarted = [] { RegisterGameTypes(); };
    if (!engine.Init(options, argv0)) {
        engine.Shutdown();
        return Engine::kExitBadSetup;
    }
    int code = engine.Run();
    engine.Shutdown();
    return code;
}

}  // namespace lh::game
