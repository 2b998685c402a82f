// The drawing backends' common interface. The render system does all the geometry: it
// hands a backend finished triangles in target pixels (origin top-left, as SDL's), one
// batch per texture and blend mode. Backends are owned by the render system.
#pragma once

#include <cstdint>

#include "core/Math.h"
#include "render/Material.h"
#include "render/Texture.h"

namespace lh {

struct StaticDraw;

struct RenderVertex {
    Vec2 position;  // target pixels, origin top-left
    Color color;  // multiplies the texture
    Vec2 uv;  // [0, 1], v downwards
};

enum class CameraClearFlags { SolidColor = 0, Depth = 1, Nothing = 2 };

// Integer pixel rectangle, origin top-left.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// What the last frame drew.
struct RenderStats {
    int drawCalls = 0;  // batches handed to the backend
    int spritesDrawn = 0;  // renderers that produced geometry, summed over cameras
    int camerasDrawn = 0;
    int trianglesDrawn = 0;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // The whole target is cleared to black; width and height are its size in pixels.
    virtual void BeginFrame(int width, int height) = 0;
    // Restricts drawing to the viewport and clears it as the flags say.
    virtual void BeginCamera(const PixelRect& viewport, CameraClearFlags clear, Color background) = 0;
    // Draws one batch. texture may be null (colour only). The arrays are valid during the
    // call (null, with their counts, when WantsVertices is false).
    virtual void DrawTriangles(const Texture* texture, BlendMode blend, const RenderVertex* vertices, int vertexCount,
                               const int* indices, int indexCount) = 0;
    virtual void EndFrame() = 0;
    // Readies the backend's own copy of a texture ahead of its first draw (the texture
    // decoder calls it for pages decoded during a load); a no-op where there is none.
    virtual void Prepare(const Texture& texture) { (void)texture; }
    // True for backends that put pixels on a screen (screenshots make sense).
    virtual bool HasPixels() const { return false; }
    // False for backends that only look at the counts of DrawTriangles: they are then
    // handed null vertex and index arrays.
    virtual bool WantsVertices() const { return true; }
    // Backends that keep still geometry as pictures (see StaticDraw.h) say so here; the
    // others are never asked to.
    virtual bool KeepsStaticPictures() const { return false; }
    // Draws a still renderer from kept pictures, in its place in the frame's order; false
    // when the renderer is to emit its triangles as usual this time.
    virtual bool DrawStatic(const StaticDraw&) { return false; }
};

}  // namespace lh
