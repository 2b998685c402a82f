// The two faces every text is set in: Comic Neue Bold for Latin script and WenQuanYi
// Micro Hei for the glyphs Comic Neue lacks (Chinese). Files are looked up in the resource
// store's "fonts/" folder first, then in the system's font folders. SDL2_ttf needs no
// window, so measuring works headless. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct _TTF_Font;
typedef struct _TTF_Font TTF_Font;

namespace lh {

enum class FontFace { Latin = 0, Cjk = 1 };

class FontLibrary {
public:
    // The face at a pixel size (clamped to 1..512), opened on first use and kept for the
    // run; owned by the library. Null when the face's file cannot be found (logged once).
    static TTF_Font* Get(FontFace face, int pixelSize);
    // The face that should draw a code point: Latin when it has the glyph, else CJK when
    // that one has it, else Latin (which shows its missing-glyph box).
    static FontFace FaceFor(uint32_t codePoint);
    // True when at least the Latin face was found.
    static bool Available();
    // Closes every open font; later calls open them again.
    static void Shutdown();
    // Whether bytes hold a font SDL_ttf opens (face `index` of a collection) that draws "A".
    // On false, error says why. Used by the content check.
    static bool CheckFont(const std::vector<uint8_t>& bytes, std::string& error, int index = 0);
};

}  // namespace lh
