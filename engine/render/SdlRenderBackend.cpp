#include "render/SdlRenderBackend.h"

#include <SDL.h>

#include "core/Log.h"

namespace lh {

namespace {
Uint8 ToByte(float v) { return static_cast<Uint8>(Mathf::Clamp01(v) * 255.0f + 0.5f); }
}  // namespace

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer) : m_Renderer(renderer) {}

SdlRenderBackend::~SdlRenderBackend() {
    for (auto& [id, e] : m_Cache)
        if (e.native) SDL_DestroyTexture(e.native);
}

SDL_Texture* SdlRenderBackend::Native(const Texture* texture) {
    auto it = m_Cache.find(texture->id());
    if (it != m_Cache.end()) return it->second.native;
    Entry e;
    e.owner = texture->weak_from_this();
    if (texture->pixels()) {
        e.native = SDL_CreateTextureFromSurface(m_Renderer, texture->pixels());
        if (e.native) {
            SDL_SetTextureBlendMode(e.native, SDL_BLENDMODE_BLEND);
            // Sprites are drawn scaled and rotated: filter rather than show blocky pixels.
            SDL_SetTextureScaleMode(e.native, SDL_ScaleModeLinear);
        } else Log::Error("Render: texture \"" + texture->name() + "\" could not be uploaded: " + SDL_GetError());
    } else {
        Log::Warning("Render: texture \"" + texture->name() + "\" has no pixels (loaded without a window); it draws nothing");
    }
    m_Cache.emplace(texture->id(), e);
    return e.native;
}

void SdlRenderBackend::BeginFrame(int width, int height) {
    SDL_RenderSetClipRect(m_Renderer, nullptr);
    SDL_SetRenderDrawBlendMode(m_Renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_Renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_Renderer);
}

void SdlRenderBackend::BeginCamera(const PixelRect& viewport, CameraClearFlags clear, Color background) {
    SDL_Rect r{viewport.x, viewport.y, viewport.w, viewport.h};
    SDL_RenderSetClipRect(m_Renderer, &r);
    if (clear == CameraClearFlags::SolidColor) {
        SDL_SetRenderDrawBlendMode(m_Renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(m_Renderer, ToByte(background.r), ToByte(background.g), ToByte(background.b), 255);
        SDL_RenderFillRect(m_Renderer, &r);
    }
}

void SdlRenderBackend::DrawTriangles(const Texture* texture, BlendMode blend, const RenderVertex* vertices, int vertexCount,
                                     const int* indices, int indexCount) {
    SDL_Texture* native = nullptr;
    if (texture) {
        native = Native(texture);
        if (!native) return;
    }
    SDL_BlendMode mode = blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    if (native) SDL_SetTextureBlendMode(native, mode);
    else SDL_SetRenderDrawBlendMode(m_Renderer, mode);
    m_Scratch.resize(static_cast<size_t>(vertexCount));
    for (int i = 0; i < vertexCount; ++i) {
        const RenderVertex& v = vertices[i];
        m_Scratch[i] = SDL_Vertex{{v.position.x, v.position.y},
                                  {ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)},
                                  {v.uv.x, v.uv.y}};
    }
    if (SDL_RenderGeometry(m_Renderer, native, m_Scratch.data(), vertexCount, indices, indexCount) != 0) {
        static bool logged = false;
        if (!logged) Log::Error(std::string("Render: SDL_RenderGeometry failed: ") + SDL_GetError());
        logged = true;
    }
}

void SdlRenderBackend::EndFrame() {
    SDL_RenderSetClipRect(m_Renderer, nullptr);
    // Textures whose owner is gone are released now and then rather than every frame.
    if (++m_Frame % 120 != 0) return;
    for (auto it = m_Cache.begin(); it != m_Cache.end();) {
        if (it->second.owner.expired()) {
            if (it->second.native) SDL_DestroyTexture(it->second.native);
            it = m_Cache.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace lh
