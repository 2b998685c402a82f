// Texture: a picture the renderers sample from. It always knows its size in pixels; it
// holds the decoded pixels only when a window can show them (SDL's video subsystem is
// up), since headless runs never draw. Textures are shared: the resource store caches
// them by path and sprites hold them with shared_ptr. A page loaded from the store keeps
// its PNG bytes until RequestPixels hands them to the decoding workers (TextureDecoder).
// A backend that keeps its own copy of the pixels may take them over (ReleasePixels): the
// texture then holds only its size until pixels() asks for them back.
#pragma once

#include <cstdint>
#include <functional>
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
    // A PNG whose pixels come later: the size is read from its header now, the bytes are
    // kept for RequestPixels. Null, logged, when the header is not a PNG's.
    static std::shared_ptr<Texture> FromPngDeferred(std::vector<uint8_t> bytes, std::string name);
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
    // The decoded pixels, or null when only the size is known or the picture was damaged.
    // Owned by the texture. Main thread: a deferred page's decode is finished here (waiting
    // for its worker, or decoding it now) when it was not ready yet.
    SDL_Surface* pixels() const;
    // A deferred page: queues its decode on the workers, once (main thread). Called when a
    // sprite of the page is handed out, so pages nobody draws are never decoded. While an
    // asynchronous scene load reads its file, the load waits for the page to be ready.
    void RequestPixels();
    // True for a deferred page whose pixels are not installed yet.
    bool pixelsPending() const { return m_Job != nullptr; }

    // Hands the pixels to `keeper`, which holds its own copy of them (a backend's texture),
    // and frees this one; width and height stay. The next pixels() asks for them back
    // through `restore`, which returns a new surface the texture then owns (null: the
    // texture draws nothing). Main thread; nothing happens without installed pixels.
    void ReleasePixels(const void* keeper, std::function<SDL_Surface*()> restore) const;
    // The keeper's copy is about to go: the pixels come back now, if it still holds them.
    void RestorePixels(const void* keeper) const;
    // True while the pixels are with a keeper rather than here.
    bool pixelsReleased() const { return static_cast<bool>(m_Restore); }

private:
    friend class TextureDecoder;
    Texture() = default;
    // Moves a finished job's pixels into the surface (or logs its error); main thread.
    void Install() const;
    void TakeBack() const;
    int m_Width = 0, m_Height = 0;
    std::string m_Name;
    uint64_t m_Id = 0;
    mutable SDL_Surface* m_Pixels = nullptr;
    mutable std::vector<uint8_t> m_Buffer;  // the pixels of a deferred page's surface
    mutable std::shared_ptr<struct PixelJob> m_Job;  // a deferred page's decode, until installed
    mutable const void* m_Keeper = nullptr;  // who holds the released pixels
    mutable std::function<SDL_Surface*()> m_Restore;  // gives them back; empty unless released
};

}  // namespace lh
