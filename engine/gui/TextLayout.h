// TextLayout: text broken into lines and runs of one colour and face, measured with
// SDL2_ttf at a pixel size. Used by UILabel and the overlay; works headless (no window is
// needed to measure). Widths and heights are in the pixels of the size it was built for.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Math.h"
#include "gui/FontLibrary.h"

struct SDL_Surface;

namespace lh {

enum class TextAlignment { Left = 0, Center = 1, Right = 2 };

struct TextRun {
    std::string text;  // UTF-8
    Color color;
    FontFace face = FontFace::Latin;
    float x = 0;  // from the line's left edge
    float width = 0;
};

struct TextLine {
    std::vector<TextRun> runs;
    float width = 0;  // up to the end of its last word (trailing spaces do not count)
};

class TextLayout {
public:
    struct Settings {
        int pixelSize = 16;  // 0 or less: the default size, 16
        float maxWidth = 0;  // wrap width; 0 or less: lines are never wrapped
        bool wordWrap = false;
        bool richText = true;  // read <color=#RRGGBBAA> tags
        Color color = Color::White();
    };

    // Lays text out. Lines break at '\n' and, with word wrap and a width, between words and
    // between any two Chinese or Japanese characters; a word wider than the line is broken
    // between characters. Spaces where a line wraps are dropped. Empty text is one empty line.
    static TextLayout Build(std::string_view text, const Settings& settings);

    const std::vector<TextLine>& lines() const { return m_Lines; }
    float width() const { return m_Width; }  // the widest line
    float height() const { return m_LineHeight * static_cast<float>(m_Lines.size()); }
    float lineHeight() const { return m_LineHeight; }
    int pixelSize() const { return m_PixelSize; }
    // True when it was measured with real fonts (not estimated for want of font files).
    bool measured() const { return m_Measured; }

    // Draws the text into a new 32-bit surface of ceil(max(boxWidth, width())) × ceil(height()),
    // each line aligned within that width. The caller owns the surface (SDL_FreeSurface).
    // Null when no font is available or nothing would show.
    SDL_Surface* Rasterize(TextAlignment align, float boxWidth) const;

private:
    std::vector<TextLine> m_Lines;
    float m_Width = 0;
    float m_LineHeight = 0;
    float m_Ascent = 0;
    int m_PixelSize = 16;
    bool m_Measured = false;
};

}  // namespace lh
