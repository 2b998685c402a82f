/*
 * Converts between PNG files and Image through SDL surfaces in RGBA byte order. Loading copies the
 * pixels out of a temporary surface, while saving wraps the image's own buffer in one.
 */
#include "PngFile.h"

#include <cstring>

#include <SDL.h>
#include <SDL_image.h>

#include "io/FileSync.h"

namespace fs = std::filesystem;

namespace lh::atlas {

bool LoadPng(const fs::path& path, Image& out, std::string& error) {
    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    if (!loaded) {
        error = IMG_GetError();
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    // Freed before the result is checked, so a failed conversion does not leak it.
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = SDL_GetError();
        return false;
    }
    out = Image(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    // Copied row by row because a surface's pitch may be larger than width * 4, while Image has no
    // row padding.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&out.pixels[std::size_t(y) * rgba->w], static_cast<const char*>(rgba->pixels) + y * rgba->pitch,
                    std::size_t(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

bool SavePng(const fs::path& path, const Image& image, std::string& error) {
    // The surface borrows image.pixels instead of copying them, so the image must outlive it. SDL
    // takes a non-const pointer, hence the cast; freeing the surface leaves the pixels alone.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(image.pixels.data()), image.w,
                                                              image.h, 32, image.w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = SDL_GetError();
        return false;
    }
    // The callback encodes to the temporary path it is given, and uses the surface, which is
    // therefore freed only after this call returns.
    lh::FileWriteResult result = lh::WriteFileDurably(path, [surface](const fs::path& temp, std::string& why) {
        if (IMG_SavePNG(surface, temp.string().c_str()) == 0) return true;
        why = IMG_GetError();
        return false;
    });
    SDL_FreeSurface(surface);
    error = result.error;
    return bool(result);
}

}  // namespace lh::atlas
