// The headless backend: draws nothing and keeps counts, so tests can see what would
// have been drawn.
#pragma once

#include "render/RenderBackend.h"

namespace lh {

class NullRenderBackend final : public RenderBackend {
public:
    void BeginFrame(int, int) override { ++frames; }
    void BeginCamera(const PixelRect&, CameraClearFlags clear, Color) override {
        ++cameras;
        if (clear == CameraClearFlags::SolidColor) ++clears;
    }
    void DrawTriangles(const Texture*, BlendMode, const RenderVertex*, int, const int*, int indexCount) override {
        ++drawCalls;
        triangles += indexCount / 3;
    }
    void EndFrame() override {}
    bool WantsVertices() const override { return false; }

    // Totals since the backend was made.
    int64_t frames = 0, cameras = 0, clears = 0, drawCalls = 0, triangles = 0;
};

}  // namespace lh
