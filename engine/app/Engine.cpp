#include "app/Engine.h"

#include <SDL.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/EngineTypes.h"
#include "app/Screenshot.h"
#include "app/Script.h"
#include "audio/AudioSystem.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Time.h"
#include "core/World.h"
#include "input/Input.h"
#include "input/InputSystem.h"
#include "io/Device.h"
#include "io/Host.h"
#include "io/Prefs.h"
#include "io/ResourceStore.h"
#include "render/RenderSystem.h"
#include "scene/ProjectSettings.h"
#include "scene/SceneManager.h"

namespace lh {

namespace fs = std::filesystem;

Engine& Engine::Get() {
    static Engine engine;
    return engine;
}

bool Engine::MountContent(const char* argv0) {
    std::vector<std::string> candidates;
    if (!m_Options.data.empty()) {
        candidates.push_back(m_Options.data);
    } else {
        candidates = Host::Current().ContentCandidates();
    }
    for (auto& c : candidates) {
        std::error_code ec;
        if (!fs::exists(c, ec)) continue;
        if (ResourceStore::Mount(c)) {
            m_DataPath = c;
            return true;
        }
    }
    std::string looked;
    for (auto& c : candidates) looked += (looked.empty() ? "" : " and ") + c;
    std::fprintf(stderr, "little-hauler: no content found (looked for %s); build it or pass --data\n",
                 looked.empty() ? "nothing: the platform names no place" : looked.c_str());
    return false;
}

bool Engine::Init(const RunOptions& options, const char* argv0) {
#if defined(__GLIBC__)
    // One heap for every thread: what the decoding workers free (pages, clips) is then there
    // for the main thread's next pictures, instead of held in the workers' own heaps, which
    // raised the peak resident memory by several megabytes on some runs.
    mallopt(M_ARENA_MAX, 1);
#endif
    m_Options = options;
    RunOptions::Current() = options;
    if (!m_Options.report.empty()) {
        // Found out now rather than after the whole run.
        std::error_code ec;
        fs::path folder = fs::path(m_Options.report).parent_path();
        if (!folder.empty() && !fs::is_directory(folder, ec)) {
            std::fprintf(stderr, "little-hauler: --report %s: the folder %s does not exist\n", m_Options.report.c_str(),
                         folder.string().c_str());
            return false;
        }
    }
    // Phones and tablets: the game is laid out for landscape screens, and the back key is
    // the game's to handle (each scene decides what it does) rather than the activity's,
    // which would otherwise close itself. Neither hint changes anything on a desktop.
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (m_Options.headless) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    }
    Uint32 flags = SDL_INIT_EVENTS | SDL_INIT_TIMER;
    if (!m_Options.headless) flags |= SDL_INIT_VIDEO;
    if (SDL_Init(flags) != 0) {
        std::fprintf(stderr, "little-hauler: SDL could not start: %s\n", SDL_GetError());
        return false;
    }
    if (!m_Options.headless) {
        // Without a display SDL falls back to drivers that draw nowhere; a windowed run
        // would then play unseen. Choosing one on purpose (SDL_VIDEODRIVER) is allowed.
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
        const std::string name = driver ? driver : "";
        if ((!chosen || !*chosen) && (name.empty() || name == "offscreen" || name == "dummy" || name == "evdev")) {
            std::fprintf(stderr,
                         "little-hauler: no display to open a window on; run with --headless, or set DISPLAY\n");
            return false;
        }
    }
    if (!ResourceStore::Init(argv0)) {
        std::fprintf(stderr, "little-hauler: the resource store could not start\n");
        return false;
    }
    if (!MountContent(argv0)) return false;
    m_Initialized = true;

    if (m_Options.seed) Random::Seed(*m_Options.seed);
    if (!m_Options.language.empty()) Device::SetLanguageOverride(m_Options.language);
    if (m_Options.headless) Device::SetUrlOpener(Device::LogOnlyUrlOpener());
    if (!m_Options.prefsFolder.empty()) Prefs::SetFolderOverride(m_Options.prefsFolder);
    Prefs::Open();

    ProjectSettings::Load();
    RegisterEngineTypes();
    World::Get();
    if (!m_Options.script.empty()) {
        std::string error;
        auto script = Script::Load(m_Options.script, error);
        if (!script) {
            std::fprintf(stderr, "little-hauler: --script %s\n", error.c_str());
            return false;
        }
        if (m_Options.headless) {
            Script::Play(World::Get(), std::move(*script));
        } else {
            // A window enters its start scene some frames after the run began
            // (LoadStartScene): the script starts with it.
            m_WaitingScript = std::make_unique<Script>(std::move(*script));
        }
    }
    Screenshot::Schedule(World::Get(), m_Options.screenshotTimes, m_Options.shots, m_Options.headless);
    RenderSystem::SetTerrainCache(!m_Options.noTerrainCache);
    if (!m_Options.clearColour.empty()) {
        const unsigned long rgb = std::stoul(m_Options.clearColour, nullptr, 16);
        const Color probe{((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, 1};
        RenderSystem::SetClearColourOverride(&probe);
    }

    if (!m_Options.headless) {
        // With the software renderer, hand the finished frame to the window as a plain
        // surface: SDL's default sends it through OpenGL, which on a machine without a GPU
        // is itself software and costs more than drawing the frame.
        const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
        if (driver && std::string(driver) == "software") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        Uint32 windowFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (m_Options.fullscreen) windowFlags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        m_Window = SDL_CreateWindow("Little Hauler", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    m_Options.windowWidth, m_Options.windowHeight, windowFlags);
        if (!m_Window) {
            std::fprintf(stderr, "little-hauler: no window could be opened: %s\n", SDL_GetError());
            return false;
        }
        m_Renderer = SDL_CreateRenderer(m_Window, -1, SDL_RENDERER_PRESENTVSYNC);
        if (!m_Renderer) m_Renderer = SDL_CreateRenderer(m_Window, -1, SDL_RENDERER_SOFTWARE);
        int w = 0, h = 0;
        if (m_Renderer) SDL_GetRendererOutputSize(m_Renderer, &w, &h);
        else SDL_GetWindowSize(m_Window, &w, &h);
        Device::SetScreenSize(w, h);
        // The floors below reach the window only through what they are handed here.
        RenderSystem::SetPlatformRenderer(m_Renderer);
        AudioSystem::SetDeviceWanted(true);
    } else {
        Device::SetScreenSize(m_Options.windowWidth, m_Options.windowHeight);
    }
    m_Report.Begin();
    if (onStarted) onStarted();
    return true;
}

void Engine::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (onEvent) onEvent(&e);
        InputSystem::FeedPlatformEvent(&e);
        if (e.type == SDL_QUIT) m_Quit = true;
        if (e.type == SDL_MOUSEMOTION) m_LastMouseMove = SDL_GetTicks();
        if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) RenderSystem::NotifyTargetsReset();
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            int w = e.window.data1, h = e.window.data2;
            if (m_Renderer) SDL_GetRendererOutputSize(m_Renderer, &w, &h);
            Device::SetScreenSize(w, h);
        }
    }
}

void Engine::Frame(float dt) {
    auto begin = std::chrono::steady_clock::now();
    PumpEvents();
    World::Get().RunFrame(dt);
    if (m_Window) {
        if (Input::GetKeyDown(SDLK_F11)) SetFullscreen(!IsFullscreen());
        UpdateCursor();
    }
    if (m_Renderer && !m_Options.headless) SDL_RenderPresent(m_Renderer);
    if (onFrameEnd) onFrameEnd();
    auto end = std::chrono::steady_clock::now();
    m_Report.AddFrameTime(std::chrono::duration<double, std::milli>(end - begin).count());
}

bool Engine::IsFullscreen() const {
    return m_Window && (SDL_GetWindowFlags(m_Window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

bool Engine::SetFullscreen(bool on) {
    if (!m_Window) return false;
    if (SDL_SetWindowFullscreen(m_Window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("Full screen could not be switched ") + (on ? "on" : "off") + ": " + SDL_GetError());
        return false;
    }
    // The size-changed event brings the new screen size; the pointer shows until it rests.
    m_LastMouseMove = SDL_GetTicks();
    return true;
}

void Engine::UpdateCursor() {
    // Over a full-screen game the pointer hides once it has rested for a moment, and shows
    // again when the mouse moves; in a window it always shows.
    constexpr Uint32 kRestMs = 1500;
    const bool hide = IsFullscreen() && SDL_GetTicks() - m_LastMouseMove > kRestMs;
    if (hide != m_CursorHidden) {
        SDL_ShowCursor(hide ? SDL_DISABLE : SDL_ENABLE);
        m_CursorHidden = hide;
    }
}

bool Engine::ShouldStop() const {
    if (m_Quit || Device::QuitRequested()) return true;
    if (m_Options.frames > 0 && Time::frameCount() >= m_Options.frames) return true;
    if (m_Options.seconds > 0 && Time::Current().realtime + 1e-9 >= m_Options.seconds) return true;
    return false;
}

bool Engine::LoadStartScene(const std::string& name) {
    if (m_Options.headless) return SceneManager::LoadSceneNow(name);
    if (m_WaitingScript && !m_ScriptStart) {
        m_ScriptStart = SceneManager::sceneLoaded().Add([this](Scene*) {
            SceneManager::sceneLoaded().Remove(m_ScriptStart);
            m_ScriptStart = 0;
            Script::Play(World::Get(), std::move(*m_WaitingScript), Time::Current().realtime);
            m_WaitingScript.reset();
        });
    }
    return SceneManager::LoadSceneReadNow(name);
}

int Engine::Run() {
    std::string start = m_Options.scene;
    if (start.empty()) {
        if (SceneManager::SceneList().empty()) {
            std::fprintf(stderr, "little-hauler: the project's scene list is empty; there is no start scene\n");
            return kExitBadSetup;
        }
        start = SceneManager::SceneList().front();
    }
    if (!SceneManager::Exists(start)) {
        std::fprintf(stderr, "little-hauler: start scene \"%s\" not found in %s\n", start.c_str(), m_DataPath.c_str());
        return kExitBadSetup;
    }
    if (!LoadStartScene(start)) return kExitBadSetup;

    if (m_Options.headless) {
        const float dt = m_Options.headlessFrameTime;
        if (m_Options.frames <= 0 && m_Options.seconds <= 0) {
            Log::Warning("headless run without --seconds or --frames: stopping after 60 s of game time");
            m_Options.seconds = 60;
        }
        while (!ShouldStop()) Frame(dt);
    } else {
        uint64_t last = SDL_GetPerformanceCounter();
        const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
        while (!ShouldStop()) {
            uint64_t now = SDL_GetPerformanceCounter();
            float dt = static_cast<float>((now - last) / freq);
            last = now;
            Frame(dt);
            int target = Device::TargetFrameRate();
            if (target > 0) {
                double spent = (SDL_GetPerformanceCounter() - now) / freq;
                double budget = 1.0 / target;
                if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
            }
        }
    }
    return kExitOk;
}

bool Engine::Shutdown() {
    if (!m_Initialized) return true;
    m_Initialized = false;
    m_Report.End();
    if (m_ScriptStart) SceneManager::sceneLoaded().Remove(m_ScriptStart);
    m_ScriptStart = 0;
    m_WaitingScript.reset();
    bool reported = m_Options.report.empty() || m_Report.Write(m_Options.report);
    // Nothing is drawn again: the cached pictures and sounds go with their last users in
    // the reset, rather than being handed back pixels by a closing renderer.
    ResourceStore::ClearCache();
    World::Reset();
    RenderSystem::SetPlatformRenderer(nullptr);
    AudioSystem::SetDeviceWanted(false);
    if (m_Renderer) SDL_DestroyRenderer(m_Renderer);
    if (m_Window) SDL_DestroyWindow(m_Window);
    m_Renderer = nullptr;
    m_Window = nullptr;
    Prefs::Close();
    ResourceStore::Shutdown();
    SDL_Quit();
    return reported;
}

}  // namespace lh
