/*
 * Finds the two font files, keeps their bytes in memory and opens them through SDL_ttf at the
 * sizes asked for. Get looks in the per-size map first, then starts SDL_ttf, loads the bytes and
 * opens a font that goes on reading from them. FaceFor and Available build on Get at a small probe
 * size. Bytes and open fonts sit in g_Faces, which CheckFont leaves alone because it works on the
 * caller's bytes.
 */
#include "gui/FontLibrary.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Log.h"
#include "io/ResourceStore.h"

namespace lh {

namespace {

struct FaceFile {
    const char* storePath;  // in the resource store, where the content build copies it
    const char* systemPath;  // where the Debian package installs it
    std::vector<uint8_t> bytes;
    // Set at the first search, found or not, so a missing file costs one search and one warning
    // until Shutdown resets it.
    bool looked = false;
    std::map<int, TTF_Font*> bySize;
};

// Open fonts are closed when the program ends, so nothing SDL_ttf allocated is left behind.
struct Faces {
    // Indexed by the numeric value of FontFace, so the order must match the enum: 0 is Latin, 1 is
    // Cjk.
    FaceFile files[2] = {
        {"fonts/ComicNeue-Bold.otf", "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf", {}, false, {}},
        {"fonts/wqy-microhei.ttc", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", {}, false, {}},
    };
    ~Faces() { FontLibrary::Shutdown(); }
} g_Faces;

// Glyph coverage is the same at every size; one small instance answers it.
constexpr int kProbeSize = 16;

// Starts SDL_ttf on demand. A failure is logged once, but later calls try again.
bool EnsureTtf() {
    if (TTF_WasInit()) return true;
    if (TTF_Init() != 0) {
        static bool warned = false;
        if (!warned) Log::Error(std::string("FontLibrary: SDL_ttf could not start: ") + TTF_GetError());
        warned = true;
        return false;
    }
    return true;
}

bool LoadBytes(FaceFile& f) {
    if (f.looked) return !f.bytes.empty();
    f.looked = true;
    if (ResourceStore::IsInitialized())
        if (auto b = ResourceStore::ReadBytes(f.storePath)) f.bytes = std::move(*b);
    if (f.bytes.empty()) {
        // Opening at the end makes tellg give the file size, before the seek back to 0.
        std::ifstream in(f.systemPath, std::ios::binary | std::ios::ate);
        std::streamsize size = in ? static_cast<std::streamsize>(in.tellg()) : 0;
        if (size > 0) {
            f.bytes.resize(static_cast<size_t>(size));
            in.seekg(0);
            // A short read counts as not found, so no partly filled font is kept.
            if (!in.read(reinterpret_cast<char*>(f.bytes.data()), size)) f.bytes.clear();
        }
    }
    if (f.bytes.empty())
        Log::Warning(std::string("FontLibrary: font not found in the content (") + f.storePath + ") nor at " +
                     f.systemPath + "; text is measured with estimated metrics and not drawn");
    return !f.bytes.empty();
}

}  // namespace

TTF_Font* FontLibrary::Get(FontFace face, int pixelSize) {
    FaceFile& f = g_Faces.files[static_cast<int>(face)];
    // Clamped before the lookup, so 0 and 1 share one entry, as do 512 and 900.
    pixelSize = std::clamp(pixelSize, 1, 512);
    auto it = f.bySize.find(pixelSize);
    if (it != f.bySize.end()) return it->second;
    if (!EnsureTtf() || !LoadBytes(f)) return nullptr;
    // The bytes stay owned by the library for as long as any font reads from them.
    SDL_RWops* rw = SDL_RWFromConstMem(f.bytes.data(), static_cast<int>(f.bytes.size()));
    // The 1 hands rw to SDL_ttf, which frees it on failure too; the last 0 picks the first face of
    // a collection.
    TTF_Font* font = rw ? TTF_OpenFontIndexRW(rw, 1, pixelSize, 0) : nullptr;
    if (!font) {
        Log::Error(std::string("FontLibrary: ") + f.storePath + " could not be opened: " + TTF_GetError());
        f.bytes.clear();  // do not try again
        return nullptr;
    }
    f.bySize[pixelSize] = font;
    return font;
}

FontFace FontLibrary::FaceFor(uint32_t cp) {
    if (cp < 0x250) return FontFace::Latin;  // Latin blocks: Comic Neue has them
    // U+4E2D, for instance, is above 0x250, so the Latin font is asked first and the CJK font
    // after it.
    TTF_Font* latin = Get(FontFace::Latin, kProbeSize);
    if (latin && TTF_GlyphIsProvided32(latin, cp)) return FontFace::Latin;
    TTF_Font* cjk = Get(FontFace::Cjk, kProbeSize);
    if (cjk && TTF_GlyphIsProvided32(cjk, cp)) return FontFace::Cjk;
    return FontFace::Latin;
}

bool FontLibrary::Available() { return Get(FontFace::Latin, kProbeSize) != nullptr; }

void FontLibrary::Shutdown() {
    for (auto& f : g_Faces.files) {
        // Fonts are closed before the bytes go, because they still read from them. Clearing looked
        // lets a later Get search again.
        for (auto& [size, font] : f.bySize) TTF_CloseFont(font);
        f.bySize.clear();
        f.bytes.clear();
        f.looked = false;
    }
}

bool FontLibrary::CheckFont(const std::vector<uint8_t>& bytes, std::string& error, int index) {
    if (!EnsureTtf()) {
        error = "SDL_ttf could not start";
        return false;
    }
    if (bytes.empty()) {
        error = "empty file";
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    TTF_Font* font = rw ? TTF_OpenFontIndexRW(rw, 1, kProbeSize, index) : nullptr;
    if (!font) {
        error = std::string("not a font SDL_ttf can open: ") + TTF_GetError();
        return false;
    }
    const bool drawsA = TTF_GlyphIsProvided32(font, 'A') != 0;
    // Closed before returning, so the caller's bytes need not outlive the call.
    TTF_CloseFont(font);
    if (!drawsA) {
        error = "the font has no glyph for \"A\"";
        return false;
    }
    return true;
}

}  // namespace lh
