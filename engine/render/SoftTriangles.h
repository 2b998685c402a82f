// Textured, alpha-blended triangles drawn straight into a 32-bit surface, pixel for pixel as
// SDL's software renderer draws them with SDL_RenderGeometry (same coverage rule, same
// nearest-texel lookup, same integer blend), without its per-pixel divisions and without
// visiting the pixels of a triangle's bounding box that lie outside it.
#pragma once

#include <SDL.h>

namespace lh {

struct SoftTriangle {
    SDL_Point d[3];  // target pixels, whole (as SDL's software renderer cuts them)
    SDL_Point s[3];  // texels: uv times the texture's size, cut towards zero
};

// Whether DrawSoftTriangles handles these surfaces: 8-bit channels in 32-bit pixels, the
// source with alpha and no colour key.
bool SoftTrianglesFit(const SDL_Surface* src, const SDL_Surface* dst);

// Whether the triangle's texels lie inside a srcW x srcH picture and its arithmetic stays
// in the range where the renderer's own is exact.
bool SoftTriangleFits(const SoftTriangle& t, int srcW, int srcH);

// Blends the triangles, in order, onto dst within clip, each tinted by `color` (one colour
// for all their corners), as SDL_BLENDMODE_BLEND does. The surfaces must fit (above) and
// every triangle must fit src (SoftTriangleFits).
void DrawSoftTriangles(const SDL_Surface* src, SDL_Surface* dst, const SDL_Rect& clip, SDL_Color color,
                       const SoftTriangle* triangles, int count);

}  // namespace lh
