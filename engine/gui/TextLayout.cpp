/*
 * Breaks text into measured lines and draws them to a surface. Build turns the text into colour
 * spans, cuts those into atoms (words, spaces, newlines), measures the atoms and then places them
 * on lines as runs. Rasterize later draws those runs with the pixel size, line height and ascent
 * that Build stored. Without a Latin font the widths are estimates, so a layout still results but
 * Rasterize returns null.
 */
#include "gui/TextLayout.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "gui/RichText.h"

namespace lh {

namespace {

constexpr int kDefaultPixelSize = 16;

// Next code point of UTF-8 text at i; a malformed byte reads as U+FFFD and is skipped alone.
uint32_t NextCodePoint(std::string_view s, size_t& i, size_t& length) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the sequence length; 0 marks a byte that cannot start one. For example,
    // C3 A9 has length 2: C3 yields 3, and (3 << 6) | 0x29 is U+00E9.
    int n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) {
        length = 1;
        ++i;
        return 0xFFFD;
    }
    uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < n; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + k]);
        // Not a continuation byte. i has not moved yet, so stepping by one skips just the lead
        // byte and the next call reads this byte afresh.
        if ((cc >> 6) != 0x2) {
            length = 1;
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    length = static_cast<size_t>(n);
    i += length;
    return cp;
}

// Scripts written without spaces: a line may break before any of their characters.
bool BreaksAnywhere(uint32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
        (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FFFF);
}

// A stretch of an atom in one colour and one face. SplitAtoms leaves the width at 0 and Build
// fills it in.
struct Piece {
    std::string text;
    Color color;
    FontFace face;
    float width = 0;
};

// The unit of line breaking. A word whose colour or face changes partway holds several pieces but
// stays one atom, so a colour tag inside a word does not create a place to wrap.
struct Atom {
    enum Kind { Word, Space, Newline } kind = Word;
    std::vector<Piece> pieces;
    float width = 0;
};

class Measurer {
public:
    explicit Measurer(int size) : m_Size(size) {
        m_Latin = FontLibrary::Get(FontFace::Latin, size);
        // The CJK font is fetched only when the Latin one exists, so a null m_Latin alone means
        // that every metric is estimated. With Latin but no CJK font, Font() falls back to Latin.
        m_Cjk = m_Latin ? FontLibrary::Get(FontFace::Cjk, size) : nullptr;
    }
    bool real() const { return m_Latin != nullptr; }
    TTF_Font* Font(FontFace f) const { return f == FontFace::Cjk && m_Cjk ? m_Cjk : m_Latin; }
    float Width(const std::string& text, FontFace face) const {
        if (text.empty()) return 0;
        if (TTF_Font* font = Font(face)) {
            int w = 0, h = 0;
            if (TTF_SizeUTF8(font, text.c_str(), &w, &h) == 0) return static_cast<float>(w);
        }
        // Estimated metrics: half an em for Latin letters, a full em for ideographs.
        float w = 0;
        for (size_t i = 0, len = 0; i < text.size();) {
            uint32_t cp = NextCodePoint(text, i, len);
            // At size 16, "ab" is 2 × 8.8 = 17.6, rounded to 18, and one ideograph is 16.
            w += BreaksAnywhere(cp) ? static_cast<float>(m_Size) : 0.55f * static_cast<float>(m_Size);
        }
        return std::round(w);
    }
    // One height serves the whole layout: if any character uses the CJK face, every line gets the
    // taller of the two skips. The estimate at size 16 is 19.2, rounded up to 20.
    float LineHeight(bool usesCjk) const {
        if (!m_Latin) return std::ceil(1.2f * static_cast<float>(m_Size));
        int skip = TTF_FontLineSkip(m_Latin);
        if (usesCjk && m_Cjk) skip = std::max(skip, TTF_FontLineSkip(m_Cjk));
        return static_cast<float>(skip);
    }
    float Ascent(bool usesCjk) const {
        if (!m_Latin) return static_cast<float>(m_Size);
        int a = TTF_FontAscent(m_Latin);
        if (usesCjk && m_Cjk) a = std::max(a, TTF_FontAscent(m_Cjk));
        return static_cast<float>(a);
    }

private:
    int m_Size;
    TTF_Font* m_Latin = nullptr;
    TTF_Font* m_Cjk = nullptr;
};

// Extends the last piece while face and colour match, so that text is later measured as one string
// instead of character by character.
void AppendChar(Atom& atom, std::string_view bytes, Color color, FontFace face) {
    if (!atom.pieces.empty() && atom.pieces.back().face == face && atom.pieces.back().color == color) {
        atom.pieces.back().text.append(bytes);
        return;
    }
    atom.pieces.push_back({std::string(bytes), color, face, 0});
}

// Cuts spans into atoms: "ab  cd\n" becomes word, space, word, newline. The open atom carries over
// from one span to the next, which keeps a multicoloured word whole. usesCjk is only ever set to
// true here, so the caller must start it at false.
std::vector<Atom> SplitAtoms(const std::vector<TextSpan>& spans, bool& usesCjk) {
    std::vector<Atom> atoms;
    Atom current;
    bool open = false;
    auto close = [&] {
        if (open) atoms.push_back(std::move(current));
        current = Atom{};
        open = false;
    };
    for (const TextSpan& span : spans) {
        const std::string& s = span.text;
        for (size_t i = 0; i < s.size();) {
            size_t start = i, len = 0;
            uint32_t cp = NextCodePoint(s, i, len);
            std::string_view bytes(s.data() + start, len);
            if (cp == '\r') continue;
            if (cp == '\n') {
                close();
                atoms.push_back(Atom{Atom::Newline, {}, 0});
                continue;
            }
            FontFace face = FontLibrary::FaceFor(cp);
            if (face == FontFace::Cjk) usesCjk = true;
            if (cp == ' ' || cp == '\t') {
                if (!open || current.kind != Atom::Space) {
                    close();
                    current.kind = Atom::Space;
                    open = true;
                }
                // A tab is stored as four spaces, so it is measured and drawn as such.
                AppendChar(current, cp == '\t' ? std::string_view("    ") : bytes, span.color, face);
                continue;
            }
            if (BreaksAnywhere(cp)) {
                // Each of these characters becomes a word atom of its own, which lets Build wrap
                // before or after it.
                close();
                current.kind = Atom::Word;
                AppendChar(current, bytes, span.color, face);
                open = true;
                close();
                continue;
            }
            if (!open || current.kind != Atom::Word) {
                close();
                current.kind = Atom::Word;
                open = true;
            }
            AppendChar(current, bytes, span.color, face);
        }
    }
    close();
    return atoms;
}

// Adds a piece at x and advances x. A piece that continues the last run in the same face and
// colour is merged into it; the small tolerance absorbs float rounding in the summed widths.
void Place(TextLine& line, float& x, const Piece& p) {
    if (!line.runs.empty()) {
        TextRun& last = line.runs.back();
        if (last.face == p.face && last.color == p.color && std::fabs(last.x + last.width - x) < 0.01f) {
            last.text += p.text;
            last.width += p.width;
            x += p.width;
            return;
        }
    }
    line.runs.push_back({p.text, p.color, p.face, x, p.width});
    x += p.width;
}

}  // namespace

TextLayout TextLayout::Build(std::string_view text, const Settings& settings) {
    TextLayout out;
    // Sizes above 512 are held to 512: a request for 600 gives 512, and 0 gives 16.
    out.m_PixelSize = settings.pixelSize > 0 ? std::min(settings.pixelSize, 512) : kDefaultPixelSize;
    Measurer m(out.m_PixelSize);
    out.m_Measured = m.real();

    std::vector<TextSpan> spans = settings.richText ? RichText::Parse(text, settings.color)
                                                    : std::vector<TextSpan>{{std::string(text), settings.color}};
    bool usesCjk = false;
    std::vector<Atom> atoms = SplitAtoms(spans, usesCjk);
    // Widths are needed before placement, because the wrap test looks at a whole word before any
    // of it is put on the line.
    for (Atom& a : atoms) {
        a.width = 0;
        for (Piece& p : a.pieces) {
            p.width = m.Width(p.text, p.face);
            a.width += p.width;
        }
    }
    out.m_LineHeight = m.LineHeight(usesCjk);
    out.m_Ascent = m.Ascent(usesCjk);

    const bool wrap = settings.wordWrap && settings.maxWidth > 0;
    const float maxW = settings.maxWidth;
    TextLine line;
    float x = 0;
    // Points into atoms, which must not be resized or reordered while the placement loop runs.
    std::vector<const Piece*> pending;  // spaces waiting for the next word
    float pendingWidth = 0;
    bool wrapped = false;  // the line began at a wrap, not at the text's start or a '\n'
    // Pushes the line even when it is empty, so "a\n\nb" keeps its blank middle line. Spaces still
    // pending are dropped, which removes them at the end of a line.
    auto newLine = [&](bool byWrap) {
        out.m_Lines.push_back(std::move(line));
        line = TextLine{};
        x = 0;
        pending.clear();
        pendingWidth = 0;
        wrapped = byWrap;
    };
    // Called after words, not after spaces, so line.width stops at the last word.
    auto finishWord = [&] { line.width = x; };

    for (const Atom& a : atoms) {
        if (a.kind == Atom::Newline) {
            newLine(false);
            continue;
        }
        if (a.kind == Atom::Space) {
            for (auto& p : a.pieces) pending.push_back(&p);
            pendingWidth += a.width;
            continue;
        }
        bool lineHasContent = !line.runs.empty();
        // With a width of 100, x at 60, 5 of pending space and a word of 40, the sum of 105 wraps
        // the word. An empty line does not wrap, or a word too wide for any line would leave a
        // blank line above it.
        if (wrap && lineHasContent && x + pendingWidth + a.width > maxW) {
            newLine(true);
            lineHasContent = false;
        }
        // Spaces at the start of the text or after '\n' are placed as indentation; those at a wrap
        // were already cleared by newLine.
        if (lineHasContent || !wrapped)
            for (const Piece* p : pending) Place(line, x, *p);
        pending.clear();
        pendingWidth = 0;
        if (wrap && a.width > maxW) {
            // Too wide for any line: break it between characters.
            for (const Piece& p : a.pieces) {
                for (size_t i = 0, len = 0; i < p.text.size();) {
                    size_t start = i;
                    NextCodePoint(p.text, i, len);
                    Piece ch{p.text.substr(start, len), p.color, p.face, 0};
                    ch.width = m.Width(ch.text, ch.face);
                    // With a width of 50 and characters 20 wide, two fit and the third (60) starts
                    // a new line. The x > 0 test puts at least one character on each line, even
                    // when a single one is wider than maxW.
                    if (x > 0 && x + ch.width > maxW) {
                        // The width must be recorded before newLine moves the line away.
                        finishWord();
                        newLine(true);
                    }
                    Place(line, x, ch);
                }
            }
        } else {
            for (const Piece& p : a.pieces) Place(line, x, p);
        }
        finishWord();
    }
    // Trailing spaces of the last line take room only when they are all there is.
    if (line.runs.empty() && !wrapped) {
        for (const Piece* p : pending) Place(line, x, *p);
        line.width = x;
    }
    // The last line is pushed unconditionally, so there is at least one line, and "a\n" gives two.
    out.m_Lines.push_back(std::move(line));
    for (auto& l : out.m_Lines) out.m_Width = std::max(out.m_Width, l.width);
    return out;
}

namespace {

// Straight-alpha "over" of one ARGB8888 surface onto another at (dx, dy), in integer
// arithmetic of our own. SDL's blitters differ between processors (SIMD paths on x86-64, the
// plain C path elsewhere) in how they round and in the alpha they leave, and their result is
// premultiplied by coverage; this gives the same straight-alpha pixels everywhere, so a
// glyph's soft edge keeps its colour and only its alpha fades.
void CompositeOver(SDL_Surface* src, SDL_Surface* dst, int dx, int dy) {
    if (SDL_LockSurface(src) != 0) return;
    if (SDL_LockSurface(dst) != 0) {
        SDL_UnlockSurface(src);
        return;
    }
    // Clips to the overlap, in source coordinates. With dx = -3 the first three source columns are
    // skipped; with dx = 8 and a target 10 wide, only two columns are drawn.
    const int x0 = std::max(0, -dx), y0 = std::max(0, -dy);
    const int x1 = std::min(src->w, dst->w - dx), y1 = std::min(src->h, dst->h - dy);
    for (int y = y0; y < y1; ++y) {
        const auto* in = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + y * src->pitch);
        auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + (y + dy) * dst->pitch) + dx;
        for (int x = x0; x < x1; ++x) {
            const Uint32 s = in[x];
            const Uint32 sa = s >> 24;
            if (sa == 0) continue;
            const Uint32 d = out[x];
            const Uint32 da = d >> 24;
            // Weights in 255ths squared: the source's, and what shows of the destination.
            const Uint32 ws = sa * 255, wd = da * (255 - sa);
            const Uint32 wa = ws + wd;  // > 0 since sa > 0
            auto mix = [&](int shift) {
                const Uint32 sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
                return ((sc * ws + dc * wd + wa / 2) / wa) << shift;
            };
            const Uint32 a = (wa + 127) / 255;
            out[x] = (std::min<Uint32>(a, 255) << 24) | mix(16) | mix(8) | mix(0);
        }
    }
    SDL_UnlockSurface(dst);
    SDL_UnlockSurface(src);
}

}  // namespace

SDL_Surface* TextLayout::Rasterize(TextAlignment align, float boxWidth) const {
    if (!m_Measured) return nullptr;
    // The surface is at least as wide as the widest line, so the alignment offsets below do not go
    // negative.
    int w = static_cast<int>(std::ceil(std::max(boxWidth, m_Width)));
    int h = static_cast<int>(std::ceil(height()));
    if (w <= 0 || h <= 0) return nullptr;
    bool any = false;
    for (auto& l : m_Lines) any = any || !l.runs.empty();
    if (!any) return nullptr;

    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!target) return nullptr;
    // CompositeOver reads the destination, so it must start out fully transparent.
    SDL_FillRect(target, nullptr, 0);
    for (size_t li = 0; li < m_Lines.size(); ++li) {
        const TextLine& line = m_Lines[li];
        // In a surface 100 wide, a line of 60 starts at 20 when centred and at 40 when
        // right-aligned.
        float offset = align == TextAlignment::Center ? (static_cast<float>(w) - line.width) * 0.5f
            : align == TextAlignment::Right           ? static_cast<float>(w) - line.width
                                                      : 0.0f;
        for (const TextRun& run : line.runs) {
            // Follows the same fallback to Latin as Measurer::Font, so a run is drawn with the
            // font it was measured with.
            TTF_Font* font = FontLibrary::Get(run.face, m_PixelSize);
            if (!font) font = FontLibrary::Get(FontFace::Latin, m_PixelSize);
            if (!font) continue;
            auto ch = [](float v) { return static_cast<Uint8>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
            SDL_Color fg{ch(run.color.r), ch(run.color.g), ch(run.color.b), ch(run.color.a)};
            SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, run.text.c_str(), fg);
            if (!rendered) continue;
            SDL_Surface* glyphs = rendered->format->format == SDL_PIXELFORMAT_ARGB8888
                ? rendered
                : SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
            // The conversion makes a second surface, so the first is freed here even when the
            // conversion failed.
            if (glyphs != rendered) SDL_FreeSurface(rendered);
            if (!glyphs) continue;
            int dx = static_cast<int>(std::lround(offset + run.x));
            // Puts runs of different faces on one baseline: with m_Ascent 20, a font of ascent 15
            // is moved down by 5. On the second line, at a line height of 24, that gives 29.
            int dy = static_cast<int>(std::lround(static_cast<float>(li) * m_LineHeight + m_Ascent -
                                                  static_cast<float>(TTF_FontAscent(font))));
            CompositeOver(glyphs, target, dx, dy);
            SDL_FreeSurface(glyphs);
        }
    }
    return target;
}

}  // namespace lh
