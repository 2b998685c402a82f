// The windowed backend, on an SDL_Renderer, with a cache of SDL textures made from each
// Texture's pixels on first use. A batch's triangles go to SDL_RenderGeometry, except
// pairs that cover an axis-aligned rectangle with an unrotated (possibly mirrored) texture
// region and one colour: those are copied with SDL_RenderCopyExF or filled with
// SDL_RenderFillRectF, which SDL's software renderer does many times faster than it fills
// triangles. The order of the triangles is kept.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "render/RenderBackend.h"

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace lh {

// What an SdlRenderBackend handed to SDL since its last BeginFrame.
struct SdlDrawCounts {
    int copies = 0;  // textured rectangles, SDL_RenderCopyExF
    int fills = 0;  // untextured rectangles, SDL_RenderFillRectF
    int geometryCalls = 0;  // SDL_RenderGeometry calls
    int geometryTriangles = 0;  // triangles in those calls
    int culled = 0;  // rectangles outside the viewport or thinner than a pixel, not sent
};

class SdlRenderBackend final : public RenderBackend {
public:
    // The renderer is owned by the caller and must outlive this backend's last frame;
    // the cached SDL textures are destroyed with the backend.
    explicit SdlRenderBackend(SDL_Renderer* renderer);
    ~SdlRenderBackend() override;

    void BeginFrame(int width, int height) override;
    void BeginCamera(const PixelRect& viewport, CameraClearFlags clear, Color background) override;
    void DrawTriangles(const Texture* texture, BlendMode blend, const RenderVertex* vertices, int vertexCount,
                       const int* indices, int indexCount) override;
    void EndFrame() override;
    bool HasPixels() const override { return true; }
    void Prepare(const Texture& texture) override { Native(&texture); }

    SDL_Renderer* renderer() const { return m_Renderer; }
    // SDL textures currently cached.
    size_t cachedTextures() const { return m_Cache.size(); }
    // On by default. Off sends every triangle to SDL_RenderGeometry (for comparing pixels).
    void SetRectanglesAsCopies(bool on) { m_RectanglesAsCopies = on; }
    const SdlDrawCounts& counts() const { return m_Counts; }

private:
    struct Entry {
        std::weak_ptr<const Texture> owner;
        SDL_Texture* native = nullptr;  // null: the texture had no pixels; not retried
    };
    struct AxisRect;
    SDL_Texture* Native(const Texture* texture);
    void ClearIfPending();
    void DrawGeometry(SDL_Texture* native, const int* indices, int indexCount);
    // False when the rectangle is not a whole-texel region of the texture: geometry draws it.
    bool CopyRect(SDL_Texture* native, const Texture& texture, const AxisRect& r);
    void FillRect(const AxisRect& r);
    // The region already stretched to w x h pixels, when the same stretch was drawn in an
    // earlier frame too; null when it is drawn unscaled, is too big or new.
    SDL_Texture* Scaled(const Texture& texture, const SDL_Rect& src, int w, int h);

    struct ScaledKey {
        uint64_t texture;
        int x, y, srcW, srcH, w, h;
        auto operator<=>(const ScaledKey&) const = default;
    };
    struct ScaledEntry {
        std::weak_ptr<const Texture> owner;
        SDL_Texture* native = nullptr;
        int64_t lastUsed = 0;  // frame
        bool failed = false;  // not stretched; not retried
    };

    SDL_Renderer* m_Renderer;
    std::unordered_map<uint64_t, Entry> m_Cache;
    // SDL's software renderer stretches a scaled copy into a scratch surface every time;
    // stretches repeated frame after frame are kept instead, up to a few screens of pixels.
    std::map<ScaledKey, ScaledEntry> m_Scaled;
    int64_t m_ScaledPixels = 0;
    int m_Mode = 0;  // SDL_BlendMode of the batch being drawn
    std::vector<SDL_Vertex> m_Scratch;
    std::vector<int> m_Kept;  // indices of the triangles that reach the viewport
    int64_t m_Frame = 0;
    int m_Width = 0, m_Height = 0;  // target, pixels
    PixelRect m_Clip;  // the camera's viewport, or the whole target
    bool m_ClearPending = false;  // BeginFrame's black clear, merged into a covering camera's clear
    bool m_RectanglesAsCopies = true;
    SdlDrawCounts m_Counts;
};

}  // namespace lh
