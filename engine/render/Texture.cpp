#include "render/Texture.h"

#include "io/ImageInfo.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "core/Log.h"

namespace lh {

namespace {
uint64_t NextTextureId() {
    static uint64_t next = 1;
    return next++;
}

// The size from a PNG's IHDR chunk, without decoding: headless runs load every atlas
// and never look at a pixel.
bool PngSize(const std::vector<uint8_t>& b, int& w, int& h) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (b.size() < 24) return false;
    for (int i = 0; i < 8; ++i)
        if (b[i] != kSignature[i]) return false;
    if (b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R') return false;
    auto be32 = [&](size_t at) {
        return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | uint32_t(b[at + 3]);
    };
    uint32_t uw = be32(16), uh = be32(20);
    if (uw == 0 || uh == 0 || uw > 65535 || uh > 65535) return false;
    w = static_cast<int>(uw);
    h = static_cast<int>(uh);
    return true;
}
}  // namespace

Texture::~Texture() {
    if (m_Pixels) SDL_FreeSurface(m_Pixels);
}

bool Texture::PixelsWanted() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

std::shared_ptr<Texture> Texture::FromBytes(const std::vector<uint8_t>& bytes, std::string name, bool keepPixels) {
    std::shared_ptr<Texture> t(new Texture());
    t->m_Name = std::move(name);
    t->m_Id = NextTextureId();
    if (!keepPixels) {
        // Downloaded pictures may be JPEGs too; their header gives the size just as well.
        if (!PngSize(bytes, t->m_Width, t->m_Height) && !ImageInfo::ReadSize(bytes, t->m_Width, t->m_Height)) {
            Log::Error("Texture: \"" + t->m_Name + "\" is not a PNG or JPEG picture");
            return nullptr;
        }
        return t;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!s) {
        Log::Error("Texture: \"" + t->m_Name + "\" could not be decoded: " + IMG_GetError());
        return nullptr;
    }
    t->m_Pixels = s;
    t->m_Width = s->w;
    t->m_Height = s->h;
    return t;
}

std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* surface, std::string name) {
    if (!surface) return nullptr;
    std::shared_ptr<Texture> t(new Texture());
    t->m_Name = std::move(name);
    t->m_Id = NextTextureId();
    t->m_Pixels = surface;
    t->m_Width = surface->w;
    t->m_Height = surface->h;
    return t;
}

std::shared_ptr<Texture> Texture::FromSize(int width, int height, std::string name) {
    std::shared_ptr<Texture> t(new Texture());
    t->m_Name = std::move(name);
    t->m_Id = NextTextureId();
    t->m_Width = width > 0 ? width : 0;
    t->m_Height = height > 0 ? height : 0;
    return t;
}

std::shared_ptr<Texture> Texture::FromColor(Color color, std::string name) {
    if (!PixelsWanted()) return FromSize(1, 1, std::move(name));
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return FromSize(1, 1, std::move(name));
    auto channel = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    Uint8* px = static_cast<Uint8*>(s->pixels);
    px[0] = channel(color.r);
    px[1] = channel(color.g);
    px[2] = channel(color.b);
    px[3] = channel(color.a);
    return FromSurface(s, std::move(name));
}

}  // namespace lh
