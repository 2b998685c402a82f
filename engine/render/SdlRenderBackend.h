// The windowed backend: SDL_RenderGeometry per batch on an SDL_Renderer, with a cache
// of SDL textures made from each Texture's pixels on first use.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "render/RenderBackend.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace lh {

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

    SDL_Renderer* renderer() const { return m_Renderer; }
    // SDL textures currently cached.
    size_t cachedTextures() const { return m_Cache.size(); }

private:
    struct Entry {
        std::weak_ptr<const Texture> owner;
        SDL_Texture* native = nullptr;  // null: the texture had no pixels; not retried
    };
    SDL_Texture* Native(const Texture* texture);

    SDL_Renderer* m_Renderer;
    std::unordered_map<uint64_t, Entry> m_Cache;
    std::vector<SDL_Vertex> m_Scratch;
    int64_t m_Frame = 0;
};

}  // namespace lh
