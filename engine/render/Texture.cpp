/*
 * Holds a picture's size together with pixels that may be present, still awaiting decoding in
 * m_Job, or given up and obtainable again through m_Restore. pixels() settles either wait before
 * it returns the surface; it gives null when decoding or restoring failed or when only a size was
 * kept. The From functions create textures in these different states, and for a deferred one
 * RequestPixels can queue the decoding ahead of the first pixels() call.
 */
#include "render/Texture.h"

#include "io/ImageInfo.h"
#include "render/PngDecode.h"
#include "render/TextureDecoder.h"
#include "scene/SceneManager.h"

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

}  // namespace

Texture::~Texture() {
    if (m_Job) m_Job->abandoned = true;
    if (m_Pixels) SDL_FreeSurface(m_Pixels);
}

SDL_Surface* Texture::pixels() const {
    if (m_Job) {
        TextureDecoder::Complete(*m_Job);
        Install();
    }
    if (m_Restore) TakeBack();
    return m_Pixels;
}

void Texture::ReleasePixels(const void* keeper, std::function<SDL_Surface*()> restore) const {
    // Without a restore function the pixels are kept, since nothing could bring them back. Below,
    // the surface goes before the buffer it may point into, and the swap frees the buffer's
    // capacity, which clear would keep.
    if (m_Job || !m_Pixels || !restore) return;
    SDL_FreeSurface(m_Pixels);
    m_Pixels = nullptr;
    std::vector<uint8_t>().swap(m_Buffer);
    m_Keeper = keeper;
    m_Restore = std::move(restore);
}

void Texture::RestorePixels(const void* keeper) const {
    if (m_Restore && m_Keeper == keeper) TakeBack();
}

void Texture::TakeBack() const {
    // The function is taken out and the members reset before it runs, so a call of pixels() from
    // inside it does not start a second restore, and a failure is not retried.
    std::function<SDL_Surface*()> restore = std::move(m_Restore);
    m_Restore = nullptr;
    m_Keeper = nullptr;
    m_Pixels = restore();
    if (!m_Pixels) Log::Error("Texture: \"" + m_Name + "\" lost its pixels: " + SDL_GetError() + "; it draws nothing");
}

void Texture::RequestPixels() {
    if (!m_Job) return;
    {
        std::lock_guard<std::mutex> lock(m_Job->mutex);
        if (m_Job->state != PixelJob::State::Idle) return;
    }
    TextureDecoder::Queue(shared_from_this(), m_Job);
    uint64_t id = m_Id;
    // The condition captures the id rather than the texture, so holding the load does not by
    // itself keep the texture alive.
    SceneManager::HoldLoadWhile([id] { return TextureDecoder::Busy(id); });
}

void Texture::Install() const {
    if (!m_Job) return;
    // Detaching the job first makes the outcome final: after an error m_Job is empty, and pixels()
    // then returns null instead of decoding again.
    std::shared_ptr<PixelJob> job = std::move(m_Job);
    m_Job.reset();
    if (!job->ok) {
        Log::Error("Texture: \"" + m_Name + "\" could not be decoded: " + job->error + "; it draws nothing");
        return;
    }
    if (job->width != m_Width || job->height != m_Height) {
        Log::Error("Texture: \"" + m_Name + "\" decoded at another size than its header's; it draws nothing");
        return;
    }
    // SDL does not copy pixels passed this way, so m_Buffer must not be resized or freed while the
    // surface exists. A row takes m_Width * 4 bytes: 100 pixels make 400.
    m_Buffer = std::move(job->pixels);
    m_Pixels =
        SDL_CreateRGBSurfaceWithFormatFrom(m_Buffer.data(), m_Width, m_Height, 32, m_Width * 4, SDL_PIXELFORMAT_BGRA32);
    if (!m_Pixels) {
        Log::Error("Texture: \"" + m_Name + "\" has no surface: " + SDL_GetError());
        m_Buffer.clear();
    }
}

std::shared_ptr<Texture> Texture::FromPngDeferred(std::vector<uint8_t> bytes, std::string name) {
    std::shared_ptr<Texture> t(new Texture());
    t->m_Name = std::move(name);
    t->m_Id = NextTextureId();
    if (!PngHeaderSize(bytes.data(), bytes.size(), t->m_Width, t->m_Height)) {
        Log::Error("Texture: \"" + t->m_Name + "\" is not a PNG picture");
        return nullptr;
    }
    t->m_Job = std::make_shared<PixelJob>();
    t->m_Job->bytes = std::move(bytes);
    t->m_Job->name = t->m_Name;
    return t;
}

bool Texture::PixelsWanted() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

std::shared_ptr<Texture> Texture::FromBytes(const std::vector<uint8_t>& bytes, std::string name, bool keepPixels) {
    std::shared_ptr<Texture> t(new Texture());
    t->m_Name = std::move(name);
    t->m_Id = NextTextureId();
    if (!keepPixels) {
        // Downloaded pictures may be JPEGs too; their header gives the size just as well.
        if (!PngHeaderSize(bytes.data(), bytes.size(), t->m_Width, t->m_Height) &&
            !ImageInfo::ReadSize(bytes, t->m_Width, t->m_Height)) {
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
    // The texture takes ownership: its destructor frees the surface, so the caller must not.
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
    // Clamping keeps the result within a byte, and lround takes halves away from zero: 0.5 gives
    // 127.5 and so 128.
    auto channel = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    Uint8* px = static_cast<Uint8*>(s->pixels);
    px[0] = channel(color.r);
    px[1] = channel(color.g);
    px[2] = channel(color.b);
    px[3] = channel(color.a);
    return FromSurface(s, std::move(name));
}

}  // namespace lh
