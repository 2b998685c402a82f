// The windowed backend, on an SDL_Renderer, with a cache of SDL textures made from each
// Texture's pixels on first use. A batch's triangles go to SDL_RenderGeometry, except
// pairs that cover an axis-aligned rectangle with an unrotated (possibly mirrored) texture
// region and one colour: those are copied with SDL_RenderCopyExF or filled with
// SDL_RenderFillRectF, which SDL's software renderer does many times faster than it fills
// triangles. The order of the triangles is kept.
//
// Still renderers (StaticDraw.h) are kept as pictures: their geometry is cut into square
// tiles in pixels at the mapping's scale and rotation, each tile is drawn once into a
// render-target texture when it first comes near the viewport, and a frame copies the
// visible tiles, all moved by one whole-pixel offset so tiles meet without seams. The
// pictures are drawn at the sub-pixel phase the geometry had then; a later fractional move
// shows them at most half a pixel from where the triangles would be. A new version, scale
// or rotation draws them again; tiles far from view are dropped beyond a budget of a few
// screens of pixels.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "render/RenderBackend.h"
#include "render/SoftTriangles.h"

namespace lh {

// What an SdlRenderBackend handed to SDL since its last BeginFrame.
struct SdlDrawCounts {
    int copies = 0;  // textured rectangles, SDL_RenderCopyExF
    int fills = 0;  // untextured rectangles, SDL_RenderFillRectF
    int geometryCalls = 0;  // SDL_RenderGeometry calls
    int geometryTriangles = 0;  // triangles in those calls
    int culled = 0;  // rectangles outside the viewport or thinner than a pixel, not sent
    int unblended = 0;  // of the copies, those of opaque texels drawn without blending
    int stretched = 0;  // of the copies, those from kept stretches
    int stretchedAsFrame = 0;  // of those, the ones kept in the frame's own pixel format
    int staticCopies = 0;  // kept tiles copied
    int staticRenders = 0;  // tiles drawn into their pictures
    int clears = 0;  // whole-target clears made
    int softTriangles = 0;  // textured triangles blended by this backend itself (software renderer)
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
    bool KeepsStaticPictures() const override { return m_TargetsSupported; }
    bool DrawStatic(const StaticDraw& still) override;
    // The render targets were lost: every kept tile is drawn again when next needed.
    void DropStaticPictures();
    // Tile pictures held now, and their pixels.
    size_t staticTiles() const;
    int64_t staticPixels() const { return m_StaticPixels; }
    static constexpr int kTileSize = 256;  // pixels on a side
    void Prepare(const Texture& texture) override { Native(&texture); }

    SDL_Renderer* renderer() const { return m_Renderer; }
    // SDL textures currently cached.
    size_t cachedTextures() const { return m_Cache.size(); }
    // On by default. Off sends every triangle to SDL_RenderGeometry (for comparing pixels).
    void SetRectanglesAsCopies(bool on) { m_RectanglesAsCopies = on; }
    const SdlDrawCounts& counts() const { return m_Counts; }
    // With SDL's software renderer, on by default: a texture uploaded in a format the
    // renderer keeps as it is hands its pixels over (Texture::ReleasePixels), so each
    // picture is held once, in the renderer's surface; this backend reads that surface where
    // it needs texels, and gives the pixels back before it goes. Other renderers keep the
    // texture's pixels. Off keeps them everywhere (for comparing pixels). Affects uploads
    // made after the call.
    void SetReleasePixels(bool on) { m_ReleasePixels = on; }
    // With SDL's software renderer, on by default: textured, alpha-blended triangles that
    // reach the frame (turned sprites) are blended straight into the renderer's surface,
    // pixel for pixel as SDL_RenderGeometry would draw them (SoftTriangles.h), many times
    // faster. Off leaves them to SDL (for comparing pixels).
    void SetSoftTriangles(bool on) { m_SoftTriangles = on; }
    // The surface a software renderer made with SDL_CreateSoftwareRenderer draws into, for
    // the above; a window's renderer is found without it. Null forgets it.
    void SetTargetSurface(SDL_Surface* surface) { m_TargetSurface = surface; }

private:
    struct Entry {
        std::weak_ptr<const Texture> owner;
        SDL_Texture* native = nullptr;  // null: the texture had no pixels; not retried
        bool streamed = false;  // a streaming texture on the software renderer: its surface can be read
    };
    struct AxisRect;
    SDL_Texture* Native(const Texture* texture);
    // A streaming texture holding the surface's pixels, when the software renderer keeps
    // the surface's format as it is; else null.
    SDL_Texture* Stream(SDL_Surface* pixels);
    // The texels of a texture for reading: its streamed native's surface (locked; `locked`
    // is set and EndRead unlocks it), or the texture's own pixels. Null when there are none.
    SDL_Surface* ReadPixels(const Texture& texture, SDL_Texture*& locked);
    static void EndRead(SDL_Texture* locked);
    // DrawTriangles with an SDL_BlendMode, into whatever target is set.
    void DrawBatch(const Texture* texture, int blendMode, const RenderVertex* vertices, int vertexCount,
                   const int* indices, int indexCount);
    void ClearIfPending();
    // Whether the batch begins with an opaque picture, in an opaque colour, over the whole target.
    bool CoversFrame(const Texture* texture, const RenderVertex* vertices, const int* indices, int indexCount);
    void DrawGeometry(SDL_Texture* native, const int* indices, int indexCount);
    // The textured triangles drawn with m_Surface as the target: blended by this backend
    // where SDL would fill them as triangles, handed to SDL otherwise; false (nothing
    // drawn) when the texture's pixels cannot be read or SDL would refuse the call.
    bool DrawSoft(const Texture& texture, const int* indices, int indexCount);
    // False when the rectangle is not a whole-texel region of the texture: geometry draws it.
    bool CopyRect(SDL_Texture* native, const Texture& texture, const AxisRect& r);
    void FillRect(const AxisRect& r);
    // The region already stretched to w x h pixels, when the same stretch was drawn in an
    // earlier frame too; null when it is drawn unscaled, is too big or new.
    // clearRows and opaqueFrom tell the stretch's wholly clear rows at the top and the row
    // from which on every row is wholly opaque (0 and h when not known).
    // plainWhite: an opaque region copied without blending or tint.
    // asFrame tells a stretch kept in the frame's own format.
    SDL_Texture* Scaled(const Texture& texture, const SDL_Rect& src, int w, int h, bool plainWhite, int& clearRows,
                        int& opaqueFrom, bool& asFrame);

    struct StaticTile {
        SDL_Texture* native = nullptr;
        int64_t lastUsed = 0;  // frame
        bool drawn = false;  // native holds the tile (or the tile is empty)
        bool opaque = false, empty = false;
        // Rows [top, end) hold all the tile shows; of them, [opaqueFrom, end) are wholly opaque.
        uint16_t top = 0, end = kTileSize, opaqueFrom = 0;
        bool solid = false;  // one opaque colour: filled, no picture kept
        uint32_t color = 0;  // ARGB8888, when solid
    };
    struct StaticEntry {
        uint64_t version = 0;
        float a = 0, b = 0, d = 0, e = 0;  // the mapping's scale and rotation
        int64_t lastSeen = -1;  // frame
        bool built = false, refused = false;
        float phaseX = 0, phaseY = 0;  // sub-pixel offset the pictures were drawn at
        const Texture* texture = nullptr;
        std::weak_ptr<const Texture> textureOwner;
        std::vector<RenderVertex> vertices;  // picture pixels, tile grid at the origin
        std::vector<int> indices;
        int col0 = 0, row0 = 0, cols = 0, rows = 0;
        std::vector<std::vector<int>> bins;  // first index of each triangle reaching a tile, row-major
        std::unordered_map<int, StaticTile> tiles;
    };
    bool BuildStatic(StaticEntry& e, const StaticDraw& still);
    bool DrawTile(StaticEntry& e, int index, StaticTile& tile);
    void ReleaseTile(StaticTile& tile);
    void ReleaseStatic(StaticEntry& e);
    void TrimStatic();

    // Whether every texel of the region is opaque; worked out once per region.
    bool Opaque(const Texture& texture, const SDL_Rect& src);
    struct OpaqueKey {
        uint64_t texture;
        int x, y, w, h;
        auto operator<=>(const OpaqueKey&) const = default;
    };
    std::map<OpaqueKey, bool> m_Opaque;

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
        int clearRows = 0, opaqueFrom = 0;  // see Scaled; opaqueFrom set to the height once stretched
        bool frameFormat = false;  // held in the frame's format, without alpha: copied plainly and untinted only
        bool keepAlpha = false;  // also copied tinted: never held in the frame's format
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
    // Pixels of kept pictures (stretches, terrain tiles) made this frame. Past a budget of
    // about a screen, the rest wait for later frames and draw the plain way meanwhile, so
    // a scene's first frames do not make every picture at once.
    int64_t m_MadePixels = 0;
    int64_t MakeBudget() const;
    bool MayMake(int64_t pixels) const;
    int m_Width = 0, m_Height = 0;  // target, pixels
    PixelRect m_Clip;  // the camera's viewport, or the whole target
    bool m_ClearPending = false;  // BeginFrame's black clear, merged into a covering camera's clear
    SDL_Color m_ClearColor{0, 0, 0, 255};  // the pending clear's colour
    bool m_RectanglesAsCopies = true;
    SdlDrawCounts m_Counts;
    bool m_TargetsSupported = false;
    bool m_Software = false;  // SDL's software renderer
    bool m_ReleasePixels = true;
    bool m_SoftTriangles = true;
    SDL_Surface* m_TargetSurface = nullptr;
    SDL_Surface* m_Surface = nullptr;
    Uint32 m_FrameFormat =
        0;  // the frame's pixel format, when its surface is known  // the frame's pixels while the frame itself is the target, else null
    std::vector<SoftTriangle> m_Soft;
    std::vector<char> m_SoftKinds;
    std::vector<uint32_t> m_Formats;  // the renderer's texture formats
    std::unordered_map<uint64_t, StaticEntry> m_Static;  // by owner
    int64_t m_StaticPixels = 0;
    std::vector<RenderVertex> m_TileVertices;
    std::vector<int> m_TileIndices;
    std::vector<uint32_t> m_Readback;
};

}  // namespace lh
