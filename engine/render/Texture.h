// Texture: a picture the renderers sample from. It always knows its size in pixels; it
// holds the decoded pixels only when a window can show them (SDL's video subsystem is
// up), since headless runs never draw. Textures are shared: the resource store caches
// them by path and sprites hold them with shared_ptr.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Math.h"

struct SDL_Surface;

namespace lh {

class Texture : public std::enable_shared_from_this<Texture> {
public:
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Reads PNG bytes (any format SDL_image knows when the pixels are kept). keepPixels
    // decodes and holds the pixels for a drawing backend; otherwise only the size is read.
    // Null, with a log line naming `name`, when the bytes are not a picture.
    static std::shared_ptr<Texture> FromBytes(const std::vector<uint8_t>& bytes, std::string name, bool keepPixels);
    // Takes ownership of a surface (benchmarks and generated pictures). Null for a null surface.
    static std::shared_ptr<Texture> FromSurface(SDL_Surface* surface, std::string name);
    // A texture of that size without pixels, for headless tests.
    static std::shared_ptr<Texture> FromSize(int width, int height, std::string name);
    // A 1×1 texture of one colour (channels held to [0, 1]); its pixels only when a window
    // can show them, like the loaders' textures.
    static std::shared_ptr<Texture> FromColor(Color color, std::string name);

    // Whether loaders should keep pixels right now: true while SDL's video subsystem runs.
    static bool PixelsWanted();

    int width() const { return m_Width; }
    int height() const { return m_Height; }
    const std::string& name() const { return m_Name; }
    // Unique for the run; backends key their caches on it.
    uint64_t id() const { return m_Id; }
    // The decoded pixels, or null when only the size is known. Owned by the texture.
    SDL_Surface* pixels() const { return m_Pixels; }

private:
    Texture() = default;
    int m_Width = 0, m_Height = 0;
    std::string m_Name;
    uint64_t m_Id = 0;
    SDL_Surface* m_Pixels = nullptr;
};

}  // namespace lh
