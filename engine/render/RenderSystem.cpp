/*
 * Decides each frame which renderers the cameras see and turns those into batches for a backend.
 * UpdateVisibility stores every live renderer's bounds and visible flag, and Draw relies on them,
 * so a renderer that moves after that pass is still culled by its earlier box. Draw picks the
 * backend, then DrawCamera collects, sorts and emits the renderers for one camera at a time
 * through the shared batch. The platform renderer, clear colour, terrain switch and reset counter
 * are process-wide, while the lists and the backend belong to each system.
 */
#include "render/RenderSystem.h"

#include <algorithm>
#include <exception>

#include "core/HookCall.h"
#include "core/Log.h"
#include "render/Camera.h"
#include "render/NullRenderBackend.h"
#include "render/Renderer.h"
#include "render/SdlRenderBackend.h"
#include "render/StaticDraw.h"

namespace lh {

RenderSystem::RenderSystem() = default;
RenderSystem::~RenderSystem() = default;

RenderSystem* RenderSystem::Get() { return World::Get().GetSystem<RenderSystem>(); }

namespace {
SDL_Renderer*& PlatformRendererSlot() {
    static SDL_Renderer* renderer = nullptr;
    return renderer;
}
struct ClearOverride {
    bool set = false;
    Color colour;
};
ClearOverride& ClearOverrideSlot() {
    static ClearOverride slot;
    return slot;
}
bool g_TerrainCache = true;
uint64_t g_TargetsResets = 0;
}  // namespace

void RenderSystem::SetTerrainCache(bool on) { g_TerrainCache = on; }
bool RenderSystem::terrainCache() { return g_TerrainCache; }
void RenderSystem::NotifyTargetsReset() { ++g_TargetsResets; }
uint64_t RenderSystem::targetsResets() { return g_TargetsResets; }

void RenderSystem::SetClearColourOverride(const Color* colour) {
    ClearOverrideSlot() = colour ? ClearOverride{true, *colour} : ClearOverride{};
}

void RenderSystem::SetPlatformRenderer(SDL_Renderer* renderer) { PlatformRendererSlot() = renderer; }
SDL_Renderer* RenderSystem::PlatformRenderer() { return PlatformRendererSlot(); }

// Passing null hands the choice back to ChooseBackend, which makes a new backend at the next Draw
// because m_Backend is then empty.
void RenderSystem::SetBackend(std::unique_ptr<RenderBackend> backend) {
    m_Backend = std::move(backend);
    m_AutoBackend = !m_Backend;
    m_AutoRenderer = nullptr;
}

void RenderSystem::ChooseBackend() {
    if (!m_AutoBackend) return;
    SDL_Renderer* r = PlatformRenderer();
    // The backend is rebuilt only when the platform renderer differs from the one it was made for.
    // When a window opens, the pointer goes from null to a renderer and the null backend gives way
    // to the SDL one; when it closes, the reverse happens.
    if (m_Backend && r == m_AutoRenderer) return;
    m_AutoRenderer = r;
    if (r) m_Backend = std::make_unique<SdlRenderBackend>(r);
    else m_Backend = std::make_unique<NullRenderBackend>();
}

void RenderSystem::AddRenderer(Renderer* r) { m_Renderers.push_back(r); }

void RenderSystem::RemoveRenderer(Renderer* r) {
    auto it = std::find(m_Renderers.begin(), m_Renderers.end(), r);
    if (it != m_Renderers.end()) {
        *it = nullptr;
        // The slot is nulled rather than erased, so the vector keeps its length and order even if
        // something is walking it. The next UpdateVisibility compacts it; until then every loop
        // has to skip nulls.
        m_RenderersDirty = true;
    }
}

void RenderSystem::AddCamera(Camera* c) { m_Cameras.push_back(c); }

void RenderSystem::RemoveCamera(Camera* c) { std::erase(m_Cameras, c); }

std::vector<Camera*> RenderSystem::DrawOrder() const {
    std::vector<Camera*> out;
    FillDrawOrder(out);
    return out;
}

void RenderSystem::FillDrawOrder(std::vector<Camera*>& out) const {
    out.clear();
    for (Camera* c : m_Cameras)
        if (c->IsAlive() && c->isActiveAndEnabled()) out.push_back(c);
    // Depth decides first and creation order breaks ties: depths 1, 0, 0 created in that order
    // draw as second, third, first, so the first camera lands on top.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) {
        if (a->depth != b->depth) return a->depth < b->depth;
        return a->creationOrder() < b->creationOrder();
    });
}

void RenderSystem::UpdateVisibility() {
    if (m_RenderersDirty) {
        std::erase(m_Renderers, nullptr);
        m_RenderersDirty = false;
    }
    FillDrawOrder(m_VisibilityOrder);
    std::vector<View>& views = m_Views;
    views.clear();
    for (Camera* c : m_VisibilityOrder) views.push_back({c->ViewBounds(), c});

    std::vector<Ref<Renderer>>& changed = m_Changed;
    changed.clear();
    for (Renderer* r : m_Renderers) {
        if (!r || !r->IsAlive()) continue;
        bool visible = false;
        // Cleared before the test so that a disabled renderer, or one that draws nothing, cannot
        // keep last frame's box; DrawCamera skips renderers without bounds.
        r->m_HasBounds = false;
        if (r->isActiveAndEnabled() && r->WorldBounds(r->m_Bounds)) {
            r->m_HasBounds = true;
            int layer = r->gameObject()->layer();
            for (auto& v : views)
                if (v.camera->SeesLayer(layer) && v.bounds.Overlaps(r->m_Bounds)) {
                    visible = true;
                    break;
                }
        }
        // Only a flip of the flag is recorded, so a renderer that stays on screen gets no further
        // messages. One that has just been disabled counts as not visible and is told so here.
        if (visible != r->m_Visible) {
            r->m_Visible = visible;
            changed.emplace_back(r);
        }
    }
    // Handlers may create or destroy renderers (or run this pass again): the changes were
    // collected first, and are walked from a copy.
    if (changed.empty()) return;
    std::vector<Ref<Renderer>> changes = std::move(changed);
    changed.clear();
    for (auto& ref : changes) {
        // A handler called earlier in this loop may have destroyed this renderer; the Ref then
        // yields null, where a raw pointer would dangle.
        Renderer* r = ref.Get();
        if (!r) continue;
        bool visible = r->m_Visible;
        SendToBehaviours(r->gameObject(), visible ? "OnBecameVisible" : "OnBecameInvisible", [visible](Behaviour* b) {
            if (visible) b->OnBecameVisible();
            else b->OnBecameInvisible();
        });
    }
}

void RenderSystem::AfterLateUpdate() { UpdateVisibility(); }

void RenderSystem::DrawCamera(Camera* camera, SpriteBatch& batch) {
    const ClearOverride& clear = ClearOverrideSlot();
    m_Backend->BeginCamera(camera->TargetViewport(), camera->clearFlags,
                           clear.set ? clear.colour : camera->backgroundColor);
    ++m_Stats.camerasDrawn;
    Rect view = camera->ViewBounds();
    m_Items.clear();
    // Renderers that share a sorting layer name mostly come one after another.
    const std::string* lastLayerName = nullptr;
    int lastLayer = 0;
    for (Renderer* r : m_Renderers) {
        // The cheap flags first: most renderers are off screen.
        if (!r || !r->m_Visible || !r->m_HasBounds || !r->IsAlive() || !r->isActiveAndEnabled()) continue;
        if (!camera->SeesLayer(r->gameObject()->layer()) || !view.Overlaps(r->m_Bounds)) continue;
        // The layer name is looked up again only when it differs from the previous renderer's.
        // Keeping a pointer to that renderer's own string avoids a copy, and holds as long as
        // nothing in this loop changes the names.
        if (!lastLayerName || r->sortingLayerName != *lastLayerName) {
            lastLayerName = &r->sortingLayerName;
            lastLayer = r->sortingLayerIndex();
        }
        m_Items.push_back({r, lastLayer, r->sortingOrder, r->transform()->position().z, r->creationOrder()});
    }
    // Creation order is unique among awake renderers, so ties cannot remain and an unstable sort
    // still gives the same order each frame. With equal layer and order, z 5 is drawn before z 2,
    // which puts the nearer one on top.
    std::sort(m_Items.begin(), m_Items.end(), [](const Item& a, const Item& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.z != b.z) return a.z > b.z;
        return a.seq < b.seq;
    });
    Affine2 toPixels = camera->WorldToTargetPixels();
    const bool keep = g_TerrainCache && m_Backend->KeepsStaticPictures();
    StaticDraw still;
    for (const Item& item : m_Items) {
        Renderer* r = item.renderer;
        if (keep && r->StaticVersion(still.version)) {
            still.owner = r->creationOrder();
            still.mapping = Compose(toPixels, r->LocalToWorld());
            // Lets the backend draw the renderer into a picture with its own origin. The shift is
            // added to the mapping's translation, in pixels: with c at 100 and a shift of -40, a
            // point that would land at x 100 lands at 60.
            still.emit = [r, toPixels](SpriteBatch& b, Vec2 shift) {
                Affine2 moved = toPixels;
                moved.c += shift.x;
                moved.f += shift.y;
                r->Emit(b, moved);
            };
            // Triangles already batched belong beneath this renderer, so the backend needs a way
            // to send them out before it draws a picture.
            still.flush = [&batch] { batch.Flush(); };
            if (m_Backend->DrawStatic(still)) {
                ++m_Stats.spritesDrawn;
                continue;
            }
        }
        // Reached when the renderer is not still, when pictures are off, or when DrawStatic
        // declined; each renderer is therefore drawn one way or the other, never both.
        if (r->Emit(batch, toPixels)) ++m_Stats.spritesDrawn;
    }
    // What is left must go out before the next BeginCamera changes the viewport, and before Draw
    // reads the batch's counts.
    batch.Flush();
}

void RenderSystem::Draw() {
    ChooseBackend();
    // A counter is compared instead of a flag being cleared, so every render system notices a
    // reset in its own next Draw, and several resets between two frames cost one drop.
    if (m_SeenTargetsResets != g_TargetsResets) {
        m_SeenTargetsResets = g_TargetsResets;
        if (auto* sdl = dynamic_cast<SdlRenderBackend*>(m_Backend.get())) sdl->DropStaticPictures();
    }
    m_Stats = {};
    Vec2 screen = Camera::ScreenSize();
    m_Backend->BeginFrame(static_cast<int>(screen.x), static_cast<int>(screen.y));
    m_Batch.SetBackend(m_Backend.get());
    m_Batch.ResetCounts();
    FillDrawOrder(m_DrawOrder);
    for (Camera* c : m_DrawOrder) DrawCamera(c, m_Batch);
    m_Stats.drawCalls = m_Batch.drawCalls();
    m_Stats.trianglesDrawn = m_Batch.triangles();
    // The overlay runs after the batch counts are read, so lastFrame() covers the cameras' drawing
    // alone. It must come before EndFrame to be part of this frame.
    if (m_OverlayHook) m_OverlayHook();
    else World::Get().DispatchOnGUI();
    m_Backend->EndFrame();
}

}  // namespace lh
