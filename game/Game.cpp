#include "game/Game.h"

#include "app/ContentChecker.h"
#include "app/Engine.h"
#include "game/sandbox/SandboxDriver.h"
#include "core/World.h"
#include "game/frame/FrameTypes.h"
#include "game/frame/TestConsole.h"

namespace lh::game {

void RegisterGameTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterFrameTypes();
    RegisterSandboxTypes();
}

int Main(const RunOptions& options, const char* argv0) {
    Engine& engine = Engine::Get();
    engine.onStarted = [] { RegisterGameTypes(); };
    if (!engine.Init(options, argv0)) {
        engine.Shutdown();
        return Engine::kExitBadSetup;
    }
    if (options.checkContent) {
        int code = ContentChecker::RunAndReport();
        engine.Shutdown();
        return code;
    }
    if (options.console) {
        // The on-screen log is for testers only: it never appears unless asked for.
        SceneObject* console = World::Get().CreateObject("TestConsole");
        World::Get().MarkPersistent(console);
        console->AddComponent<TestConsole>();
    }
    int code = engine.Run();
    engine.Shutdown();
    return code;
}

}  // namespace lh::game
