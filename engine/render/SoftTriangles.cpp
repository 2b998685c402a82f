/*
 * Fills textured, alpha-blended triangles straight into a 32-bit surface, one horizontal run of
 * pixels at a time. The two fit checks come first: the drawing loop tests neither formats, texel
 * ranges nor arithmetic limits itself and relies on them having passed. Each triangle is scaled to
 * half-pixel units and clipped to a box. Three edge functions then give the run of covered pixels
 * in a row, and serve again as the weights that interpolate the texel position. Triangles are
 * blended in array order, so later ones lie over earlier ones.
 */
#include "render/SoftTriangles.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace lh {

namespace {
// Positions carry one fractional bit, so a pixel's centre lies on the grid.
constexpr int kFpBits = 1;

// Twice the signed area of a, b, c; positive when they run clockwise on screen, where y grows
// downward. (0,0), (2,0), (0,2) gives 4.
int Cross(const SDL_Point& a, const SDL_Point& b, int cx, int cy) {
    return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x);
}

// The edge a-b owns the pixels whose centres lie exactly on it when it is a top or left edge.
bool TopLeft(const SDL_Point& a, const SDL_Point& b, bool clockwise) {
    // Clockwise, a top edge runs rightward and a left edge runs upward; the other winding reverses
    // both.
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

// Rounds toward negative infinity where plain division truncates toward zero: -7 / 2 gives -4,
// leaving a remainder of 1, never a negative one.
int64_t FloorDiv64(int64_t a, int64_t b) {  // b > 0
    int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// Channel layout of a 32-bit format with 8-bit channels.
struct Layout {
    int r, g, b, a;  // shifts
    uint32_t amask;
    uint32_t keep;  // the bits a pixel keeps when it is written back unchanged
};

bool Whole8(const SDL_PixelFormat* f) {
    // A loss of 0 means a channel has its full eight bits. A missing alpha channel passes here,
    // since the target may lack one.
    return f->BytesPerPixel == 4 && f->Rloss == 0 && f->Gloss == 0 && f->Bloss == 0 &&
        (f->Amask == 0 || f->Aloss == 0) && f->format != SDL_PIXELFORMAT_ARGB2101010;
}

Layout LayoutOf(const SDL_PixelFormat* f) {
    return {f->Rshift, f->Gshift, f->Bshift, f->Ashift, f->Amask, f->Rmask | f->Gmask | f->Bmask | f->Amask};
}
}  // namespace

bool SoftTriangleFits(const SoftTriangle& t, int srcW, int srcH) {
    int64_t reach = 0;
    for (int k = 0; k < 3; ++k) {
        // Coordinates equal to the width or height are allowed, as they name the region's far
        // edge; drawing moves them one texel in.
        if (t.s[k].x < 0 || t.s[k].y < 0 || t.s[k].x > srcW || t.s[k].y > srcH) return false;
        reach = std::max<int64_t>({reach, std::abs(t.d[k].x), std::abs(t.d[k].y)});
    }
    // A texel on the far edge is pulled in only when the triangle spans more than it.
    auto spans = [](int a, int b, int c, int size) { return std::max({a, b, c}) < size || std::min({a, b, c}) < size; };
    // With all three corners on the far edge there is no span to pull in, and the texel read would
    // lie outside the picture.
    if (!spans(t.s[0].x, t.s[1].x, t.s[2].x, srcW) || !spans(t.s[0].y, t.s[1].y, t.s[2].y, srcH)) return false;
    // The edge functions and the texel products stay within 32 bits, as the renderer keeps them.
    if (reach >= 4096) return false;
    SDL_Point d[3];
    for (int k = 0; k < 3; ++k) d[k] = {t.d[k].x << kFpBits, t.d[k].y << kFpBits};
    const int64_t area = std::abs(int64_t(Cross(d[0], d[1], d[2].x, d[2].y)));
    // Bounds the weight times texel products. Legs of 1000 pixels give 2000 * 2000 = 4,000,000, so
    // a largest coordinate of 536 passes and 537 does not.
    return area * std::max({t.s[0].x, t.s[1].x, t.s[2].x, t.s[0].y, t.s[1].y, t.s[2].y}) < (int64_t(1) << 31);
}

bool SoftTrianglesFit(const SDL_Surface* src, const SDL_Surface* dst) {
    if (!src || !dst || !src->pixels || !dst->pixels || SDL_MUSTLOCK(src) || SDL_MUSTLOCK(dst)) return false;
    // The source must have alpha because the blend reads it from every texel.
    if (!Whole8(src->format) || !Whole8(dst->format) || src->format->Amask == 0) return false;
    return !SDL_HasColorKey(const_cast<SDL_Surface*>(src));
}

void DrawSoftTriangles(const SDL_Surface* src, SDL_Surface* dst, const SDL_Rect& clip, SDL_Color color,
                       const SoftTriangle* triangles, int count) {
    const Layout sl = LayoutOf(src->format), dl = LayoutOf(dst->format);
    const bool modColor = color.r != 255 || color.g != 255 || color.b != 255;
    const bool modAlpha = color.a != 255;
    const uint32_t cr = color.r, cg = color.g, cb = color.b, ca = color.a;
    const auto* srcBytes = static_cast<const uint8_t*>(src->pixels);
    auto* dstBytes = static_cast<uint8_t*>(dst->pixels);
    SDL_Rect bounds{0, 0, dst->w, dst->h};
    SDL_Rect limit{};
    // Nothing is drawn when the clip misses the surface; past this point every write stays inside
    // both.
    if (!SDL_IntersectRect(&bounds, &clip, &limit)) return;

    auto blend = [&](uint32_t s, uint32_t& out) {
        uint32_t sr = (s >> sl.r) & 0xFF, sg = (s >> sl.g) & 0xFF, sb = (s >> sl.b) & 0xFF, sa = (s >> sl.a) & 0xFF;
        if (modColor) {
            sr = sr * cr / 255;
            sg = sg * cg / 255;
            sb = sb * cb / 255;
        }
        if (modAlpha) sa = sa * ca / 255;
        const uint32_t d = out;
        // A clear texel leaves the colour alone, but bits outside the target's channels are
        // zeroed.
        if (sa == 0) {
            out = d & dl.keep;
            return;
        }
        if (sa == 255) {  // covers: the blend gives the texel's colour, fully opaque
            out = (sr << dl.r) | (sg << dl.g) | (sb << dl.b) | (dl.amask ? 255u << dl.a : 0u);
            return;
        }
        // Each product truncates separately: 200 at alpha 128 gives 100, and 50 beneath it adds
        // 127 * 50 / 255 = 24, making 124. The sum cannot pass 255, so no channel carries into its
        // neighbour.
        sr = sr * sa / 255;
        sg = sg * sa / 255;
        sb = sb * sa / 255;
        const uint32_t inv = 255 - sa;
        uint32_t r = sr + inv * ((d >> dl.r) & 0xFF) / 255;
        uint32_t g = sg + inv * ((d >> dl.g) & 0xFF) / 255;
        uint32_t b = sb + inv * ((d >> dl.b) & 0xFF) / 255;
        uint32_t p = (r << dl.r) | (g << dl.g) | (b << dl.b);
        if (dl.amask) p |= (sa + inv * ((d >> dl.a) & 0xFF) / 255) << dl.a;
        out = p;
    };

    for (int t = 0; t < count; ++t) {
        SDL_Point d[3], s[3];
        for (int k = 0; k < 3; ++k) {
            d[k] = {triangles[t].d[k].x << kFpBits, triangles[t].d[k].y << kFpBits};
            s[k] = triangles[t].s[k];
        }
        int area = Cross(d[0], d[1], d[2].x, d[2].y);
        // A triangle without area covers nothing, and the area is a divisor below.
        if (area == 0) continue;
        // The last texel row and column are reached only by the far edges: one in.
        {
            const int minX = std::min({s[0].x, s[1].x, s[2].x}), maxX = std::max({s[0].x, s[1].x, s[2].x});
            const int minY = std::min({s[0].y, s[1].y, s[2].y}), maxY = std::max({s[0].y, s[1].y, s[2].y});
            for (SDL_Point& p : s) {
                // A span of 0 to 16 becomes 0 to 15. The maxima are taken before the loop, so
                // every corner on the far edge moves; a flat span stays put.
                if (maxX > minX && p.x == maxX) --p.x;
                if (maxY > minY && p.y == maxY) --p.y;
            }
        }
        const int minX = std::min({d[0].x, d[1].x, d[2].x}), maxX = std::max({d[0].x, d[1].x, d[2].x});
        const int minY = std::min({d[0].y, d[1].y, d[2].y}), maxY = std::max({d[0].y, d[1].y, d[2].y});
        SDL_Rect box{minX >> kFpBits, minY >> kFpBits, (maxX - minX) >> kFpBits, (maxY - minY) >> kFpBits};
        SDL_Rect rect{};
        if (!SDL_IntersectRect(&box, &limit, &rect)) continue;

        const bool clockwise = area > 0;
        area = std::abs(area);
        // Makes the edge functions positive inside the triangle for either winding.
        const int sign = clockwise ? 1 : -1;
        // Steps of the three edge functions per pixel across (x) and down (y).
        const int stepX[3] = {sign * ((d[1].y - d[2].y) << kFpBits), sign * ((d[2].y - d[0].y) << kFpBits),
                              sign * ((d[0].y - d[1].y) << kFpBits)};
        const int stepY[3] = {sign * ((d[2].x - d[1].x) << kFpBits), sign * ((d[0].x - d[2].x) << kFpBits),
                              sign * ((d[1].x - d[0].x) << kFpBits)};
        // A pixel's centre in half-pixel units is 2x + 1, hence the added 1.
        const int px = (rect.x << kFpBits) + (1 << kFpBits) / 2, py = (rect.y << kFpBits) + (1 << kFpBits) / 2;
        int row[3] = {sign * Cross(d[1], d[2], px, py), sign * Cross(d[2], d[0], px, py),
                      sign * Cross(d[0], d[1], px, py)};
        // Subtracting 1 turns "at least zero" into "above zero" for edges that don't own their
        // centres, so two triangles sharing an edge don't both blend a pixel there.
        const int bias[3] = {TopLeft(d[1], d[2], clockwise) ? 0 : -1, TopLeft(d[2], d[0], clockwise) ? 0 : -1,
                             TopLeft(d[0], d[1], clockwise) ? 0 : -1};
        // The three weights sum to the area, so the third is eliminated: texel = s2 + (w0 * (s0 -
        // s2) + w1 * (s1 - s2)) / area.
        const int64_t s20x = s[0].x - s[2].x, s21x = s[1].x - s[2].x, s20y = s[0].y - s[2].y, s21y = s[1].y - s[2].y;
        const int64_t baseX = int64_t(s[2].x) * area, baseY = int64_t(s[2].y) * area;
        const int64_t stepU = int64_t(stepX[0]) * s20x + int64_t(stepX[1]) * s21x;
        const int64_t stepV = int64_t(stepX[0]) * s20y + int64_t(stepX[1]) * s21y;
        const int64_t a64 = area;
        // Whole and leftover texels per pixel. With area 400 and a step of -100, du is -1 and dru
        // 300, so the remainder only ever grows.
        const int64_t du = FloorDiv64(stepU, a64), dru = stepU - du * a64;
        const int64_t dv = FloorDiv64(stepV, a64), drv = stepV - dv * a64;

        // The rows advance in the loop header so that skipping an empty row still moves the edge
        // functions down.
        for (int y = 0; y < rect.h; ++y, row[0] += stepY[0], row[1] += stepY[1], row[2] += stepY[2]) {
            // The run of pixels whose centres the three edges all admit.
            int64_t lo = 0, hi = rect.w - 1;
            for (int k = 0; k < 3 && lo <= hi; ++k) {
                const int64_t w = int64_t(row[k]) + bias[k];
                // Solves w + x * step >= 0 for x. A rising edge rounds up: w = -5, step 2 starts
                // at 3. A falling one rounds down: w = 5, step -2 ends at 2. An edge level with
                // the row admits or rejects it whole.
                if (stepX[k] > 0) lo = std::max(lo, -FloorDiv64(w, stepX[k]));
                else if (stepX[k] < 0) hi = std::min(hi, FloorDiv64(w, -int64_t(stepX[k])));
                else if (w < 0) hi = -1;
            }
            if (lo > hi) continue;
            auto* out = reinterpret_cast<uint32_t*>(dstBytes + size_t(rect.y + y) * size_t(dst->pitch)) + rect.x;
            // The unbiased values are used here, as the bias would shift the texel position.
            const int64_t w0 = int64_t(row[0]) + lo * stepX[0], w1 = int64_t(row[1]) + lo * stepX[1];
            // Inside the triangle no weight or texel coordinate is negative, so plain division
            // already rounds down.
            int64_t nu = w0 * s20x + w1 * s21x + baseX, nv = w0 * s20y + w1 * s21y + baseY;
            auto texel = [&](int64_t u, int64_t v) {
                return *reinterpret_cast<const uint32_t*>(srcBytes + size_t(v) * size_t(src->pitch) + size_t(u) * 4);
            };
            // Quotient and remainder carried along the run instead of a division a pixel.
            int64_t u = nu / a64, ru = nu - u * a64, v = nv / a64, rv = nv - v * a64;
            for (int64_t x = lo; x <= hi; ++x) {
                blend(texel(u, v), out[x]);
                u += du;
                ru += dru;
                // Both remainders are below the area, so one subtraction is enough to bring the
                // sum back in range.
                if (ru >= a64) {
                    ru -= a64;
                    ++u;
                }
                v += dv;
                rv += drv;
                if (rv >= a64) {
                    rv -= a64;
                    ++v;
                }
            }
        }
    }
}

}  // namespace lh
