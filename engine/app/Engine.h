// The run loop: starts the platform, mounts the content, loads the start scene and runs
// frames, windowed (real clock, SDL window) or headless (fixed clock, as fast as the
// machine allows), until the player quits or --seconds/--frames run out.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/RunOptions.h"
#include "app/RunReport.h"
#include "app/Script.h"

struct SDL_Window;
struct SDL_Renderer;

namespace lh {

class Engine {
public:
    // Exit codes of a run.
    static constexpr int kExitOk = 0;
    static constexpr int kExitFailure = 1;
    static constexpr int kExitBadSetup = 2;  // unreadable content, missing start scene

    static Engine& Get();

    // Starts SDL (no video or audio device when headless), the resource store over the
    // data folder, the project settings, the preference store and the engine's types.
    // False, with a message, when the content cannot be mounted.
    bool Init(const RunOptions& options, const char* argv0);
    // Loads the start scene and runs frames. Returns an exit code.
    int Run();
    // Loads the scene a run starts on: headless at once (scripted runs and tests count
    // frames from it); in a window it is read at once and entered when the pictures and
    // sounds it uses are decoded on the workers, so the window answers and shows its clear
    // colour meanwhile instead of stalling in its first frame. False when it cannot be read.
    bool LoadStartScene(const std::string& name);
    // Writes the report (if asked for) and shuts everything down. Safe to call twice.
    // False when the report was asked for and could not be written.
    bool Shutdown();

    // Runs one frame of dt seconds (used by Run and by tests driving a headless engine).
    void Frame(float dt);

    bool headless() const { return m_Options.headless; }
    const RunOptions& options() const { return m_Options; }
    SDL_Window* window() const { return m_Window; }
    SDL_Renderer* renderer() const { return m_Renderer; }
    // Desktop full screen at the display's size (--fullscreen starts so; F11 toggles it).
    // False, with a warning, where the platform refuses; always false without a window.
    bool SetFullscreen(bool on);
    bool IsFullscreen() const;
    RunReport& report() { return m_Report; }
    const std::string& dataPath() const { return m_DataPath; }

    // Set by the game before Run: called once the engine is up, before the start scene.
    std::function<void()> onStarted;
    // Called at the end of every frame (screenshots, scripted input bookkeeping).
    std::function<void()> onFrameEnd;
    // Called for every platform event before the engine handles it (input, windows).
    std::function<void(const void* sdlEvent)> onEvent;

private:
    bool MountContent(const char* argv0);
    void PumpEvents();
    bool ShouldStop() const;

    RunOptions m_Options;
    RunReport m_Report;
    std::string m_DataPath;
    SDL_Window* m_Window = nullptr;
    SDL_Renderer* m_Renderer = nullptr;
    bool m_Initialized = false;
    bool m_Quit = false;
    bool m_CursorHidden = false;
    uint32_t m_LastMouseMove = 0;  // SDL ticks of the last mouse motion
    std::unique_ptr<Script> m_WaitingScript;  // a window's --script, until the start scene enters
    int m_ScriptStart = 0;  // its sceneLoaded subscription

    void UpdateCursor();
};

}  // namespace lh
