// RenderSystem: the drawing part of every World's frame.
//
// AfterLateUpdate: visibility. Each renderer's world box is tested against every enabled
// camera whose culling mask includes the renderer's layer; a change is sent as
// OnBecameVisible / OnBecameInvisible to every behaviour on the renderer's object (disabled
// ones too, so a behaviour can be switched on by it). Renderers start invisible, so one
// that starts on screen becomes visible in its first frame. Headless runs do the same.
// Draw: cameras by depth (each clears and clips to its viewport), then the overlay
// (World::DispatchOnGUI, or the hook installed with SetOverlayHook). Renderers whose
// geometry holds still (StaticVersion) are handed to a backend that keeps them as
// pictures (the SDL one; never the null one), in their place in the order.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/World.h"
#include "render/RenderBackend.h"
#include "render/SpriteBatch.h"

struct SDL_Renderer;

namespace lh {

class Camera;
class Renderer;

class RenderSystem final : public EngineSystem {
public:
    // Its place among the world's systems: after the game's late updates and animators.
    static constexpr int kOrder = 800;

    RenderSystem();
    ~RenderSystem() override;

    // The render system of the current world, or null when none was added.
    static RenderSystem* Get();

    // The window's renderer, handed down by the run loop when it opens the window (null
    // again when it closes it); headless runs and tests never set one.
    static void SetPlatformRenderer(SDL_Renderer* renderer);
    static SDL_Renderer* PlatformRenderer();
    // A colour every camera that clears to a solid colour uses instead of its own, for the
    // run (null: each camera's own). Screen a frame does not cover then shows it plainly.
    static void SetClearColourOverride(const Color* colour);
    // On by default: still terrain (ground meshes, ground strips, backdrop gradients) is
    // drawn from pictures the backend keeps. Off, every renderer emits its triangles each
    // frame (for comparing the two). Process-wide.
    static void SetTerrainCache(bool on);
    static bool terrainCache();
    // Render-target textures were lost (SDL_RENDER_TARGETS_RESET, SDL_RENDER_DEVICE_RESET):
    // backends draw their kept pictures again. The run loop calls it.
    static void NotifyTargetsReset();
    // Counts NotifyTargetsReset calls.
    static uint64_t targetsResets();

    // Replaces the backend; the system owns it. Until this is called the system picks one
    // itself each frame: SDL on the platform renderer, else the null backend.
    void SetBackend(std::unique_ptr<RenderBackend> backend);
    RenderBackend* backend() const { return m_Backend.get(); }
    // Replaces the overlay step after the cameras; an empty function restores the
    // default, World::DispatchOnGUI. The hook runs once per drawn frame.
    void SetOverlayHook(std::function<void()> hook) { m_OverlayHook = std::move(hook); }

    // What the last Draw produced.
    const RenderStats& lastFrame() const { return m_Stats; }

    // Cameras that are awake, in creation order (enabled or not).
    const std::vector<Camera*>& cameras() const { return m_Cameras; }
    // Enabled cameras on active objects in drawing order: depth, then creation.
    std::vector<Camera*> DrawOrder() const;

    // Runs the visibility pass now (the frame calls it from AfterLateUpdate).
    void UpdateVisibility();

    void AfterLateUpdate() override;
    void Draw() override;

    // For renderers and cameras only: they join at Awake and leave at OnDestroy.
    void AddRenderer(Renderer* r);
    void RemoveRenderer(Renderer* r);
    void AddCamera(Camera* c);
    void RemoveCamera(Camera* c);

private:
    void ChooseBackend();
    void FillDrawOrder(std::vector<Camera*>& out) const;
    void DrawCamera(Camera* camera, SpriteBatch& batch);

    std::unique_ptr<RenderBackend> m_Backend;
    bool m_AutoBackend = true;
    SDL_Renderer* m_AutoRenderer = nullptr;
    std::function<void()> m_OverlayHook;
    std::vector<Renderer*> m_Renderers;  // awake renderers, creation order; null = left
    std::vector<Camera*> m_Cameras;
    bool m_RenderersDirty = false;
    RenderStats m_Stats;

    struct Item {
        Renderer* renderer;
        int layer;
        int order;
        float z;
        uint64_t seq;
    };
    std::vector<Item> m_Items;
    // Storage kept from frame to frame for the visibility pass and drawing.
    struct View {
        Rect bounds;
        Camera* camera;
    };
    std::vector<Camera*> m_VisibilityOrder, m_DrawOrder;
    std::vector<View> m_Views;
    std::vector<Ref<Renderer>> m_Changed;
    SpriteBatch m_Batch{nullptr};  // kept, with its storage, from frame to frame
    uint64_t m_SeenTargetsResets = 0;
};

}  // namespace lh
