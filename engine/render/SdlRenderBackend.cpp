#include "render/SdlRenderBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/Log.h"
#include "render/StaticDraw.h"

namespace lh {

namespace {
Uint8 ToByte(float v) { return static_cast<Uint8>(Mathf::Clamp01(v) * 255.0f + 0.5f); }

SDL_Color ToSdl(const Color& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

bool SameColor(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Geometry fills the pixels whose centres are inside: an edge at x covers from ceil(x - 0.5).
int PixelEdge(float x) { return static_cast<int>(std::ceil(x - 0.5f)); }

constexpr float kPositionSlack = 1e-3f;  // pixels
constexpr float kUvSlack = 1e-5f;
constexpr float kTexelSlack = 1e-3f;  // texels

SDL_BlendMode ToSdl(BlendMode blend) { return blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND; }

void ReportOnce(const char* what) {
    static bool logged = false;
    if (!logged) Log::Error(std::string("Render: ") + what + " failed: " + SDL_GetError());
    logged = true;
}
}  // namespace

// A rectangle in target pixels with the uvs at its left, right, top and bottom edges.
struct SdlRenderBackend::AxisRect {
    float left, top, right, bottom;
    float uLeft, uRight, vTop, vBottom;
    SDL_Color color;
};

namespace {
// Whether the six indices are two triangles that together cover exactly an axis-aligned
// rectangle, with one colour, u varying only across and v only down. Corners are coded
// bit 0 = right, bit 1 = bottom.
template <class Out>
bool MatchAxisRect(const RenderVertex* v, const int* idx, Out& out) {
    for (int t = 0; t < 6; t += 3)
        if (idx[t] == idx[t + 1] || idx[t] == idx[t + 2] || idx[t + 1] == idx[t + 2]) return false;
    int ids[4], n = 0;
    for (int i = 0; i < 6; ++i) {
        bool seen = false;
        for (int k = 0; k < n; ++k) seen = seen || ids[k] == idx[i];
        if (seen) continue;
        if (n == 4) return false;
        ids[n++] = idx[i];
    }
    if (n != 4) return false;
    float x0 = v[ids[0]].position.x, x1 = x0, y0 = v[ids[0]].position.y, y1 = y0;
    for (int id : ids) {
        x0 = std::min(x0, v[id].position.x);
        x1 = std::max(x1, v[id].position.x);
        y0 = std::min(y0, v[id].position.y);
        y1 = std::max(y1, v[id].position.y);
    }
    if (x1 - x0 <= kPositionSlack || y1 - y0 <= kPositionSlack) return false;
    const RenderVertex* corner[4] = {};
    for (int id : ids) {
        const Vec2 p = v[id].position;
        bool left = std::fabs(p.x - x0) <= kPositionSlack, right = std::fabs(p.x - x1) <= kPositionSlack;
        bool top = std::fabs(p.y - y0) <= kPositionSlack, bottom = std::fabs(p.y - y1) <= kPositionSlack;
        if (left == right || top == bottom) return false;
        int code = (right ? 1 : 0) | (bottom ? 2 : 0);
        if (corner[code]) return false;
        corner[code] = &v[id];
    }
    // The triangles share an edge; it must be a diagonal or they overlap and leave a gap.
    int shared[2], s = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 3; j < 6; ++j)
            if (idx[i] == idx[j]) shared[s++] = idx[i];
    if (s != 2) return false;
    auto codeOf = [&](int id) {
        for (int c = 0; c < 4; ++c)
            if (corner[c] == &v[id]) return c;
        return -1;
    };
    if ((codeOf(shared[0]) ^ codeOf(shared[1])) != 3) return false;
    SDL_Color color = ToSdl(corner[0]->color);
    for (const RenderVertex* c : corner)
        if (!SameColor(ToSdl(c->color), color)) return false;
    auto near = [](float a, float b) { return std::fabs(a - b) <= kUvSlack; };
    if (!near(corner[0]->uv.x, corner[2]->uv.x) || !near(corner[1]->uv.x, corner[3]->uv.x) ||
        !near(corner[0]->uv.y, corner[1]->uv.y) || !near(corner[2]->uv.y, corner[3]->uv.y))
        return false;
    out = {x0, y0, x1, y1, corner[0]->uv.x, corner[1]->uv.x, corner[0]->uv.y, corner[2]->uv.y, color};
    return true;
}

// Integer texel edge, or false when the uv is off the texel grid or outside the texture.
bool TexelEdge(float uv, int size, int& out) {
    float t = uv * static_cast<float>(size);
    float r = std::round(t);
    if (std::fabs(t - r) > kTexelSlack || r < 0 || r > static_cast<float>(size)) return false;
    out = static_cast<int>(r);
    return true;
}
}  // namespace

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer)
    : m_Renderer(renderer), m_TargetsSupported(renderer && SDL_RenderTargetSupported(renderer)) {
    SDL_RendererInfo info{};
    m_Software =
        renderer && SDL_GetRendererInfo(renderer, &info) == 0 && info.name && std::string(info.name) == "software";
    if (m_Software) m_Formats.assign(info.texture_formats, info.texture_formats + info.num_texture_formats);
}

SdlRenderBackend::~SdlRenderBackend() {
    for (auto& [owner, e] : m_Static) ReleaseStatic(e);
    for (auto& [id, e] : m_Cache) {
        // One at a time, so the pixels are never held twice over.
        if (auto owner = e.owner.lock(); owner && e.streamed) owner->RestorePixels(this);
        if (e.native) SDL_DestroyTexture(e.native);
    }
    for (auto& [key, e] : m_Scaled)
        if (e.native) SDL_DestroyTexture(e.native);
}

SDL_Texture* SdlRenderBackend::Native(const Texture* texture) {
    auto it = m_Cache.find(texture->id());
    if (it != m_Cache.end()) return it->second.native;
    Entry e;
    e.owner = texture->weak_from_this();
    if (SDL_Surface* pixels = texture->pixels()) {
        e.native = m_ReleasePixels ? Stream(pixels) : nullptr;
        e.streamed = e.native != nullptr;
        if (!e.native) e.native = SDL_CreateTextureFromSurface(m_Renderer, pixels);
        if (e.streamed) {
            // The renderer's surface now holds the picture; the texture's copy goes. Asked
            // for it later (another backend, a test), the texture gets a copy of that surface.
            SDL_Texture* native = e.native;
            const int w = texture->width(), h = texture->height();
            texture->ReleasePixels(this, [native, w, h]() -> SDL_Surface* {
                SDL_Surface* locked = nullptr;
                if (SDL_LockTextureToSurface(native, nullptr, &locked) != 0) return nullptr;
                SDL_Surface* copy =
                    SDL_CreateRGBSurfaceWithFormat(0, w, h, locked->format->BitsPerPixel, locked->format->format);
                if (copy)
                    for (int y = 0; y < h; ++y)
                        std::memcpy(static_cast<Uint8*>(copy->pixels) + y * copy->pitch,
                                    static_cast<const Uint8*>(locked->pixels) + y * locked->pitch,
                                    size_t(w) * locked->format->BytesPerPixel);
                SDL_UnlockTexture(native);
                return copy;
            });
        }
        if (e.native) {
            SDL_SetTextureBlendMode(e.native, SDL_BLENDMODE_BLEND);
            // Sprites are drawn scaled and rotated: filter rather than show blocky pixels.
            SDL_SetTextureScaleMode(e.native, SDL_ScaleModeLinear);
        } else Log::Error("Render: texture \"" + texture->name() + "\" could not be uploaded: " + SDL_GetError());
    } else {
        Log::Warning("Render: texture \"" + texture->name() +
                     "\" has no pixels (loaded without a window); it draws nothing");
    }
    m_Cache.emplace(texture->id(), e);
    return e.native;
}

SDL_Texture* SdlRenderBackend::Stream(SDL_Surface* pixels) {
    // The software renderer keeps a texture of one of its own formats as a surface of that
    // format, drawn exactly as SDL_CreateTextureFromSurface's would be (which also picks the
    // surface's own format then). Without alpha that one is run-length encoded, so those stay.
    const Uint32 format = pixels->format->format;
    if (!m_Software || !pixels->format->Amask || SDL_MUSTLOCK(pixels) || pixels->w <= 0 || pixels->h <= 0 ||
        std::find(m_Formats.begin(), m_Formats.end(), format) == m_Formats.end())
        return nullptr;
    SDL_Texture* native = SDL_CreateTexture(m_Renderer, format, SDL_TEXTUREACCESS_STREAMING, pixels->w, pixels->h);
    if (native && SDL_UpdateTexture(native, nullptr, pixels->pixels, pixels->pitch) != 0) {
        SDL_DestroyTexture(native);
        native = nullptr;
    }
    return native;
}

SDL_Surface* SdlRenderBackend::ReadPixels(const Texture& texture, SDL_Texture*& locked) {
    locked = nullptr;
    auto it = m_Cache.find(texture.id());
    if (it == m_Cache.end() || !it->second.streamed) return texture.pixels();
    SDL_Surface* s = nullptr;
    if (SDL_LockTextureToSurface(it->second.native, nullptr, &s) != 0) {
        ReportOnce("SDL_LockTextureToSurface");
        return nullptr;
    }
    locked = it->second.native;
    return s;
}

void SdlRenderBackend::EndRead(SDL_Texture* locked) {
    if (locked) SDL_UnlockTexture(locked);
}

void SdlRenderBackend::ClearIfPending() {
    if (!m_ClearPending) return;
    m_ClearPending = false;
    SDL_SetRenderDrawColor(m_Renderer, m_ClearColor.r, m_ClearColor.g, m_ClearColor.b, 255);
    ++m_Counts.clears;
    SDL_RenderClear(m_Renderer);
}

bool SdlRenderBackend::CoversFrame(const Texture* texture, const RenderVertex* vertices, const int* indices,
                                   int indexCount) {
    AxisRect r;
    if (!texture || !vertices || indexCount < 6 || !MatchAxisRect(vertices, indices, r) || r.color.a != 255)
        return false;
    if (m_Clip.x > 0 || m_Clip.y > 0 || m_Clip.x + m_Clip.w < m_Width || m_Clip.y + m_Clip.h < m_Height) return false;
    if (PixelEdge(r.left) > 0 || PixelEdge(r.top) > 0 || PixelEdge(r.right) < m_Width || PixelEdge(r.bottom) < m_Height)
        return false;
    int sLeft, sRight, sTop, sBottom;
    const int tw = texture->width(), th = texture->height();
    if (!TexelEdge(r.uLeft, tw, sLeft) || !TexelEdge(r.uRight, tw, sRight) || !TexelEdge(r.vTop, th, sTop) ||
        !TexelEdge(r.vBottom, th, sBottom) || sLeft == sRight || sTop == sBottom || !Native(texture))
        return false;
    const SDL_Rect whole{std::min(sLeft, sRight), std::min(sTop, sBottom), std::abs(sRight - sLeft),
                         std::abs(sBottom - sTop)};
    return Opaque(*texture, whole);
}

void SdlRenderBackend::BeginFrame(int width, int height) {
    m_Width = width;
    m_Height = height;
    m_Clip = {0, 0, width, height};
    m_Counts = {};
    m_MadePixels = 0;
    SDL_RenderSetClipRect(m_Renderer, nullptr);
    SDL_SetRenderDrawBlendMode(m_Renderer, SDL_BLENDMODE_NONE);
    m_ClearPending = true;
    m_ClearColor = {0, 0, 0, 255};
    m_Surface = nullptr;
    m_FrameFormat = 0;
    if (m_Software) {
        SDL_Surface* surface = m_TargetSurface;
        SDL_Window* window = surface ? nullptr : SDL_RenderGetWindow(m_Renderer);
        // The window's surface is the one its software renderer draws into.
        if (window) surface = SDL_GetWindowSurface(window);
        if (surface && surface->w == width && surface->h == height && SDL_GetRenderTarget(m_Renderer) == nullptr) {
            m_FrameFormat = surface->format->format;
            if (m_SoftTriangles) m_Surface = surface;
        }
    }
}

void SdlRenderBackend::BeginCamera(const PixelRect& viewport, CameraClearFlags clear, Color background) {
    SDL_Rect r{viewport.x, viewport.y, viewport.w, viewport.h};
    bool covers = r.x <= 0 && r.y <= 0 && r.x + r.w >= m_Width && r.y + r.h >= m_Height;
    bool merged = clear == CameraClearFlags::SolidColor && covers && m_ClearPending;
    if (merged) {
        // One pass over the target instead of black and then the background, made when
        // the first thing is drawn, and not at all when that covers the whole target.
        m_ClearColor = {ToByte(background.r), ToByte(background.g), ToByte(background.b), 255};
    } else if (clear == CameraClearFlags::SolidColor) {
        ClearIfPending();
    }
    SDL_RenderSetClipRect(m_Renderer, &r);
    SDL_Rect target{0, 0, m_Width, m_Height}, clip{};
    if (!SDL_IntersectRect(&r, &target, &clip)) clip = {};
    m_Clip = {clip.x, clip.y, clip.w, clip.h};
    if (clear == CameraClearFlags::SolidColor && !merged) {
        SDL_SetRenderDrawBlendMode(m_Renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(m_Renderer, ToByte(background.r), ToByte(background.g), ToByte(background.b), 255);
        SDL_RenderFillRect(m_Renderer, &r);
    }
}

void SdlRenderBackend::DrawGeometry(SDL_Texture* native, const int* indices, int indexCount) {
    if (indexCount <= 0) return;
    ++m_Counts.geometryCalls;
    m_Counts.geometryTriangles += indexCount / 3;
    if (SDL_RenderGeometry(m_Renderer, native, m_Scratch.data(), static_cast<int>(m_Scratch.size()), indices,
                           indexCount) != 0)
        ReportOnce("SDL_RenderGeometry");
}

namespace {
// Whether SDL's software renderer takes the triangle pair p, k for a rectangle and copies it
// (two triangles sharing two corners, at right angles along the axes, of one colour).
bool SdlTakesForRectangle(const SDL_Vertex* v, const int p[3], const int k[3]) {
    int shared = 0;
    for (int j = 0; j < 3; ++j) shared += (p[j] == k[0] || p[j] == k[1] || p[j] == k[2]) ? 1 : 0;
    if (shared != 2) return false;
    auto x = [&](int i) { return v[i].position.x; };
    auto y = [&](int i) { return v[i].position.y; };
    const int k0 = k[0], k1 = k[1], k2 = k[2];
    int A, B;  // top left, bottom right
    if (x(k0) <= x(k1) && y(k0) <= y(k1)) A = x(k0) <= x(k2) && y(k0) <= y(k2) ? k0 : k2;
    else A = x(k1) <= x(k2) && y(k1) <= y(k2) ? k1 : k2;
    if (x(k0) >= x(k1) && y(k0) >= y(k1)) B = x(k0) >= x(k2) && y(k0) >= y(k2) ? k0 : k2;
    else B = x(k1) >= x(k2) && y(k1) >= y(k2) ? k1 : k2;
    const int C = (k0 != A && k0 != B) ? k0 : (k1 != A && k1 != B) ? k1 : k2;
    const int C2 = (p[0] != A && p[0] != B) ? p[0] : (p[1] != A && p[1] != B) ? p[1] : p[2];
    auto right = [&](int c) { return (x(A) == x(c) && y(B) == y(c)) || (y(A) == y(c) && x(B) == x(c)); };
    if (!right(C) || !right(C2)) return false;
    return SameColor(v[A].color, v[B].color) && SameColor(v[A].color, v[C].color) && SameColor(v[A].color, v[C2].color);
}
}  // namespace

bool SdlRenderBackend::DrawSoft(const Texture& texture, const int* indices, int indexCount) {
    const int tw = texture.width(), th = texture.height();
    // SDL refuses the whole call over a texture coordinate outside [0, 1]: so it stays.
    for (const SDL_Vertex& v : m_Scratch)
        if (v.tex_coord.x < 0 || v.tex_coord.y < 0 || v.tex_coord.x > 1 || v.tex_coord.y > 1) return false;
    SDL_Texture* locked = nullptr;
    SDL_Surface* src = ReadPixels(texture, locked);
    if (!src || src->w != tw || src->h != th || !SoftTrianglesFit(src, m_Surface)) {
        EndRead(locked);
        return false;
    }
    // Each triangle as SDL would draw it: pairs it copies as rectangles and triangles this
    // code cannot match go to SDL, in their place; the rest are blended here.
    enum Kind : char { kSoft, kRectangle, kSdl };
    const int count = indexCount / 3;
    m_SoftKinds.assign(size_t(count), kSoft);
    m_Soft.resize(size_t(count));
    const int* prev = nullptr;
    for (int t = 0; t < count; ++t) {
        const int* k = indices + 3 * t;
        if (prev && SdlTakesForRectangle(m_Scratch.data(), prev, k)) {
            m_SoftKinds[size_t(t - 1)] = m_SoftKinds[size_t(t)] = kRectangle;
            prev = nullptr;
            continue;
        }
        prev = k;
        SoftTriangle& tri = m_Soft[size_t(t)];
        for (int c = 0; c < 3; ++c) {
            const SDL_Vertex& v = m_Scratch[size_t(k[c])];
            if (!SameColor(v.color, m_Scratch[size_t(k[0])].color)) m_SoftKinds[size_t(t)] = kSdl;
            // As SDL's software renderer takes them: positions and texels cut towards zero.
            tri.d[c] = {int(v.position.x), int(v.position.y)};
            tri.s[c] = {int(v.tex_coord.x * float(tw)), int(v.tex_coord.y * float(th))};
        }
        if (!SoftTriangleFits(tri, tw, th)) m_SoftKinds[size_t(t)] = kSdl;
    }
    SDL_Texture* native = Native(&texture);
    const SDL_Rect clip{m_Clip.x, m_Clip.y, m_Clip.w, m_Clip.h};
    for (int t = 0; t < count;) {
        if (m_SoftKinds[size_t(t)] != kSoft) {
            const int n = m_SoftKinds[size_t(t)] == kRectangle ? 2 : 1;
            DrawGeometry(native, indices + 3 * t, 3 * n);
            t += n;
            continue;
        }
        // A run of one colour; what SDL holds queued lands first, so the order is kept.
        const SDL_Color color = m_Scratch[size_t(indices[3 * t])].color;
        int end = t + 1;
        while (end < count && m_SoftKinds[size_t(end)] == kSoft &&
               SameColor(m_Scratch[size_t(indices[3 * end])].color, color))
            ++end;
        SDL_RenderFlush(m_Renderer);
        DrawSoftTriangles(src, m_Surface, clip, color, m_Soft.data() + t, end - t);
        m_Counts.softTriangles += end - t;
        t = end;
    }
    EndRead(locked);
    return true;
}

bool SdlRenderBackend::CopyRect(SDL_Texture* native, const Texture& texture, const AxisRect& r) {
    int tw = texture.width(), th = texture.height();
    int sLeft, sRight, sTop, sBottom;
    if (!TexelEdge(r.uLeft, tw, sLeft) || !TexelEdge(r.uRight, tw, sRight) || !TexelEdge(r.vTop, th, sTop) ||
        !TexelEdge(r.vBottom, th, sBottom) || sLeft == sRight || sTop == sBottom)
        return false;
    int x0 = PixelEdge(r.left), x1 = PixelEdge(r.right), y0 = PixelEdge(r.top), y1 = PixelEdge(r.bottom);
    int cx0 = std::max(x0, m_Clip.x), cx1 = std::min(x1, m_Clip.x + m_Clip.w);
    int cy0 = std::max(y0, m_Clip.y), cy1 = std::min(y1, m_Clip.y + m_Clip.h);
    if (cx0 >= cx1 || cy0 >= cy1) {
        ++m_Counts.culled;
        return true;
    }
    bool flipX = sLeft > sRight, flipY = sTop > sBottom;
    // Texel span [s0, s1) on pixels [d0, d1); mirrored when flip. A rectangle reaching past
    // the target is cut to the viewport, to whole texels, before SDL sees it: SDL's software
    // renderer would otherwise scale the whole picture into a scratch surface first.
    struct Span {
        float d0, d1;
        int s0, s1;
    };
    auto clipAxis = [](int d0, int d1, int c0, int c1, int a, int b, bool flip) {
        int s0 = std::min(a, b), s1 = std::max(a, b);
        if (c0 == d0 && c1 == d1) return Span{float(d0), float(d1), s0, s1};
        double scale = double(s1 - s0) / double(d1 - d0);  // texels per pixel
        double lo = flip ? s1 - (c1 - d0) * scale : s0 + (c0 - d0) * scale;
        double hi = flip ? s1 - (c0 - d0) * scale : s0 + (c1 - d0) * scale;
        int n0 = std::clamp(static_cast<int>(std::floor(lo + kTexelSlack)), s0, s1);
        int n1 = std::clamp(static_cast<int>(std::ceil(hi - kTexelSlack)), s0, s1);
        // SDL truncates the pixel rectangle to integers; whole pixels keep its size.
        double e0 = flip ? d0 + (s1 - n1) / scale : d0 + (n0 - s0) / scale;
        double e1 = flip ? d0 + (s1 - n0) / scale : d0 + (n1 - s0) / scale;
        return Span{float(std::round(e0)), float(std::round(e1)), n0, n1};
    };
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    SDL_Rect whole{std::min(sLeft, sRight), std::min(sTop, sBottom), std::abs(sRight - sLeft),
                   std::abs(sBottom - sTop)};
    // An opaque region drawn untinted blends to itself: copied plainly, SDL skips the blending.
    const bool plain = m_Mode == SDL_BLENDMODE_BLEND && r.color.a == 255 && Opaque(texture, whole);
    int clearRows = 0, opaqueFrom = 0;
    const bool plainWhite = plain && r.color.r == 255 && r.color.g == 255 && r.color.b == 255;
    bool asFrame = false;
    if (SDL_Texture* scaled = Scaled(texture, whole, x1 - x0, y1 - y0, plainWhite, clearRows, opaqueFrom, asFrame)) {
        SDL_SetTextureColorMod(scaled, r.color.r, r.color.g, r.color.b);
        SDL_SetTextureAlphaMod(scaled, r.color.a);
        const int w = x1 - x0, h = y1 - y0;
        // A backdrop's clear rows above its outline are skipped and its solid rows below are
        // copied without blending; only the band between is blended. (Mirrored upside down:
        // drawn whole.)
        const bool bands = !plain && !flipY && m_Mode == SDL_BLENDMODE_BLEND && r.color.a == 255;
        const int from = bands ? clearRows : 0, solid = bands ? std::max(opaqueFrom, from) : h;
        auto copy = [&](int row0, int row1, SDL_BlendMode mode) {
            if (row1 <= row0) return;
            SDL_SetTextureBlendMode(scaled, mode);
            SDL_Rect part{0, row0, w, row1 - row0};
            SDL_FRect at{float(x0), float(y0 + row0), float(w), float(row1 - row0)};
            ++m_Counts.copies;
            ++m_Counts.stretched;
            if (asFrame) ++m_Counts.stretchedAsFrame;
            if (mode == SDL_BLENDMODE_NONE) ++m_Counts.unblended;
            if (SDL_RenderCopyExF(m_Renderer, scaled, &part, &at, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip)) !=
                0)
                ReportOnce("SDL_RenderCopyExF");
        };
        copy(from, solid, plain ? SDL_BLENDMODE_NONE : static_cast<SDL_BlendMode>(m_Mode));
        copy(solid, h, SDL_BLENDMODE_NONE);
        return true;
    }
    bool inside = x0 >= 0 && y0 >= 0 && x1 <= m_Width && y1 <= m_Height;
    Span h = inside ? clipAxis(x0, x1, x0, x1, sLeft, sRight, flipX) : clipAxis(x0, x1, cx0, cx1, sLeft, sRight, flipX);
    Span v = inside ? clipAxis(y0, y1, y0, y1, sTop, sBottom, flipY) : clipAxis(y0, y1, cy0, cy1, sTop, sBottom, flipY);
    if (h.s0 >= h.s1 || v.s0 >= v.s1) {
        ++m_Counts.culled;
        return true;
    }
    SDL_Rect src{h.s0, v.s0, h.s1 - h.s0, v.s1 - v.s0};
    SDL_FRect dst{h.d0, v.d0, h.d1 - h.d0, v.d1 - v.d0};
    SDL_SetTextureColorMod(native, r.color.r, r.color.g, r.color.b);
    SDL_SetTextureAlphaMod(native, r.color.a);
    if (plain) SDL_SetTextureBlendMode(native, SDL_BLENDMODE_NONE);
    ++m_Counts.copies;
    if (plain) ++m_Counts.unblended;
    if (SDL_RenderCopyExF(m_Renderer, native, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip)) != 0)
        ReportOnce("SDL_RenderCopyExF");
    if (plain) SDL_SetTextureBlendMode(native, static_cast<SDL_BlendMode>(m_Mode));
    return true;
}

SDL_Texture* SdlRenderBackend::Scaled(const Texture& texture, const SDL_Rect& src, int w, int h, bool plainWhite,
                                      int& clearRows, int& opaqueFrom, bool& asFrame) {
    if (src.w == w && src.h == h) return nullptr;
    int64_t area = int64_t(w) * h, targetArea = int64_t(m_Width) * m_Height;
    if (area > 3 * targetArea) return nullptr;
    ScaledKey key{texture.id(), src.x, src.y, src.w, src.h, w, h};
    auto it = m_Scaled.find(key);
    if (it == m_Scaled.end()) {
        // Seen once: a size that changes every frame is not worth keeping.
        m_Scaled.emplace(key, ScaledEntry{texture.weak_from_this(), nullptr, m_Frame});
        return nullptr;
    }
    ScaledEntry& e = it->second;
    bool again = e.lastUsed != m_Frame;
    e.lastUsed = m_Frame;
    clearRows = e.clearRows;
    opaqueFrom = e.opaqueFrom;
    // A stretch kept in the frame's format is copied plainly only: asked for a tinted copy, it
    // is made again with its alpha, and kept so.
    const bool remake = e.frameFormat && !plainWhite;
    if (remake) {
        SDL_DestroyTexture(e.native);
        m_ScaledPixels -= area;
        e.native = nullptr;
        e.frameFormat = false;
        e.keepAlpha = true;
    }
    asFrame = e.frameFormat;
    if (e.native || e.failed || (!again && !remake) || m_ScaledPixels + area > 8 * targetArea) return e.native;
    // Over this frame's budget: plainly stretched again now, kept a later frame.
    if (!MayMake(area)) return nullptr;
    m_MadePixels += area;
    SDL_Texture* locked = nullptr;
    SDL_Surface* pixels = ReadPixels(texture, locked);
    const SDL_PixelFormat* f = pixels ? pixels->format : nullptr;
    auto supported = [&](Uint32 format) {
        return std::find(m_Formats.begin(), m_Formats.end(), format) != m_Formats.end();
    };
    // A wholly opaque region copied plainly and untinted (a sky) is kept in the frame's own
    // format, which SDL copies row by row as it is instead of converting every pixel.
    bool frameFormat = false;
    if (f && plainWhite && !e.keepAlpha && f->BytesPerPixel == 4 && m_FrameFormat && m_FrameFormat != f->format &&
        supported(m_FrameFormat)) {
        SDL_PixelFormat* to = SDL_AllocFormat(m_FrameFormat);
        frameFormat = to && to->BytesPerPixel == 4 && !to->Amask && to->Rmask == f->Rmask && to->Gmask == f->Gmask &&
            to->Bmask == f->Bmask;
        if (to) SDL_FreeFormat(to);
    }
    // The software renderer's texture takes the stretch straight into its own pixels, so
    // they are never held twice; elsewhere it is stretched aside and uploaded.
    SDL_Texture* native = nullptr;
    SDL_Surface* out = nullptr;
    if (f && m_Software && f->BytesPerPixel == 4 && supported(frameFormat ? m_FrameFormat : f->format)) {
        native =
            SDL_CreateTexture(m_Renderer, frameFormat ? m_FrameFormat : f->format, SDL_TEXTUREACCESS_STREAMING, w, h);
        void* texels = nullptr;
        int pitch = 0;
        if (native && SDL_LockTexture(native, nullptr, &texels, &pitch) == 0) {
            out = SDL_CreateRGBSurfaceWithFormatFrom(texels, w, h, 32, pitch, f->format);
            if (!out) SDL_UnlockTexture(native);
        }
        if (native && !out) {
            SDL_DestroyTexture(native);
            native = nullptr;
        }
    }
    const bool direct = out != nullptr;
    if (!out && f) out = SDL_CreateRGBSurfaceWithFormat(0, w, h, f->BitsPerPixel, f->format);
    SDL_Rect from = src;
    // SDL stretches only 32-bit pixels; others are left to SDL_RenderCopyExF each time.
    const bool stretched = out && SDL_SoftStretchLinear(pixels, &from, out, nullptr) == 0;
    EndRead(locked);
    if (stretched) {
        // Rows wholly clear at the top, and from which row on every row is wholly opaque.
        const Uint32 amask = out->format->Amask;
        auto rowAlpha = [&](int y, bool& clear, bool& opaque) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(out->pixels) + y * out->pitch);
            clear = opaque = true;
            for (int x = 0; x < w && (clear || opaque); ++x) {
                clear = clear && (row[x] & amask) == 0;
                opaque = opaque && (row[x] & amask) == amask;
            }
        };
        e.clearRows = 0;
        e.opaqueFrom = h;
        if (amask && out->format->BytesPerPixel == 4 && SDL_LockSurface(out) == 0) {
            bool clear = false, opaque = false;
            while (e.clearRows < h && (rowAlpha(e.clearRows, clear, opaque), clear)) ++e.clearRows;
            while (e.opaqueFrom > e.clearRows && (rowAlpha(e.opaqueFrom - 1, clear, opaque), opaque)) --e.opaqueFrom;
            SDL_UnlockSurface(out);
        }
        clearRows = e.clearRows;
        opaqueFrom = e.opaqueFrom;
        if (frameFormat)  // the same pixels without their alpha, as SDL's converting copy writes them
            for (int y = 0; y < h; ++y) {
                auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
                for (int x = 0; x < w; ++x) row[x] &= ~amask;
            }
    }
    if (direct) {
        SDL_FreeSurface(out);  // only its header: the pixels are the texture's
        out = nullptr;
        SDL_UnlockTexture(native);
        if (stretched) e.native = native;
        else SDL_DestroyTexture(native);
        e.frameFormat = asFrame = stretched && frameFormat;
    } else if (stretched) {
        e.native = SDL_CreateTextureFromSurface(m_Renderer, out);
    }
    if (e.native) m_ScaledPixels += area;
    e.failed = !e.native;
    if (out) SDL_FreeSurface(out);
    return e.native;
}

bool SdlRenderBackend::Opaque(const Texture& texture, const SDL_Rect& src) {
    OpaqueKey key{texture.id(), src.x, src.y, src.w, src.h};
    auto it = m_Opaque.find(key);
    if (it != m_Opaque.end()) return it->second;
    bool opaque = false;
    SDL_Texture* locked = nullptr;
    SDL_Surface* s = ReadPixels(texture, locked);
    const SDL_PixelFormat* f = s ? s->format : nullptr;
    if (f && f->BytesPerPixel == 4 && f->Amask && src.x >= 0 && src.y >= 0 && src.x + src.w <= s->w &&
        src.y + src.h <= s->h && SDL_LockSurface(s) == 0) {
        opaque = true;
        for (int y = src.y; opaque && y < src.y + src.h; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
            for (int x = src.x; opaque && x < src.x + src.w; ++x) opaque = (row[x] & f->Amask) == f->Amask;
        }
        SDL_UnlockSurface(s);
    } else if (f && !f->Amask) {
        opaque = true;  // no alpha channel at all
    }
    EndRead(locked);
    m_Opaque.emplace(key, opaque);
    return opaque;
}

void SdlRenderBackend::FillRect(const AxisRect& r) {
    int x0 = std::max(PixelEdge(r.left), m_Clip.x), x1 = std::min(PixelEdge(r.right), m_Clip.x + m_Clip.w);
    int y0 = std::max(PixelEdge(r.top), m_Clip.y), y1 = std::min(PixelEdge(r.bottom), m_Clip.y + m_Clip.h);
    if (x0 >= x1 || y0 >= y1) {
        ++m_Counts.culled;
        return;
    }
    SDL_SetRenderDrawColor(m_Renderer, r.color.r, r.color.g, r.color.b, r.color.a);
    SDL_Rect rect{x0, y0, x1 - x0, y1 - y0};
    ++m_Counts.fills;
    if (SDL_RenderFillRect(m_Renderer, &rect) != 0) ReportOnce("SDL_RenderFillRect");
}

void SdlRenderBackend::DrawTriangles(const Texture* texture, BlendMode blend, const RenderVertex* vertices,
                                     int vertexCount, const int* indices, int indexCount) {
    // A backdrop's opaque picture over the whole target (a sky) hides the clear.
    if (m_ClearPending && blend == BlendMode::Alpha && CoversFrame(texture, vertices, indices, indexCount))
        m_ClearPending = false;
    ClearIfPending();
    DrawBatch(texture, ToSdl(blend), vertices, vertexCount, indices, indexCount);
}

void SdlRenderBackend::DrawBatch(const Texture* texture, int blendMode, const RenderVertex* vertices, int vertexCount,
                                 const int* indices, int indexCount) {
    SDL_Texture* native = nullptr;
    if (texture) {
        native = Native(texture);
        if (!native) return;
    }
    const SDL_BlendMode mode = static_cast<SDL_BlendMode>(blendMode);
    m_Mode = mode;
    if (native) SDL_SetTextureBlendMode(native, mode);
    else SDL_SetRenderDrawBlendMode(m_Renderer, mode);
    m_Scratch.resize(static_cast<size_t>(vertexCount));
    for (int i = 0; i < vertexCount; ++i) {
        const RenderVertex& v = vertices[i];
        // SDL's software renderer cuts geometry's positions to whole pixels towards zero.
        // Cut towards minus infinity here, the same everywhere, a triangle keeps its shape
        // when it is moved by whole pixels (into a kept picture, or past the left edge).
        Vec2 p = m_Software ? Vec2{std::floor(v.position.x), std::floor(v.position.y)} : v.position;
        m_Scratch[i] = SDL_Vertex{{p.x, p.y}, ToSdl(v.color), {v.uv.x, v.uv.y}};
    }
    auto geometry = [&](int from, int to) {
        if (to <= from) return;
        // Copies leave their tint on the texture; geometry takes its colour from the vertices.
        if (native) {
            SDL_SetTextureColorMod(native, 255, 255, 255);
            SDL_SetTextureAlphaMod(native, 255);
        }
        // Opaque colour blends to itself; unblended, SDL's software renderer fills the
        // triangles in place instead of through a scratch surface each.
        bool opaque = !native && mode == SDL_BLENDMODE_BLEND;
        for (int k = from; opaque && k < to; ++k) opaque = m_Scratch[static_cast<size_t>(indices[k])].color.a == 255;
        if (opaque) SDL_SetRenderDrawBlendMode(m_Renderer, SDL_BLENDMODE_NONE);
        // Triangles wholly outside the viewport still cost SDL a pass each: they are dropped.
        m_Kept.clear();
        float cx0 = float(m_Clip.x), cx1 = float(m_Clip.x + m_Clip.w), cy0 = float(m_Clip.y),
              cy1 = float(m_Clip.y + m_Clip.h);
        for (int k = from; k + 3 <= to; k += 3) {
            const Vec2 a = vertices[indices[k]].position, b = vertices[indices[k + 1]].position,
                       c = vertices[indices[k + 2]].position;
            if (std::max({a.x, b.x, c.x}) < cx0 || std::min({a.x, b.x, c.x}) > cx1 || std::max({a.y, b.y, c.y}) < cy0 ||
                std::min({a.y, b.y, c.y}) > cy1)
                continue;
            m_Kept.insert(m_Kept.end(), indices + k, indices + k + 3);
        }
        if (native && mode == SDL_BLENDMODE_BLEND && m_Surface && !m_Kept.empty() &&
            DrawSoft(*texture, m_Kept.data(), static_cast<int>(m_Kept.size())))
            return;
        DrawGeometry(native, m_Kept.data(), static_cast<int>(m_Kept.size()));
        if (opaque) SDL_SetRenderDrawBlendMode(m_Renderer, mode);
    };
    int runStart = 0;  // first index of triangles not yet sent
    int i = 0;
    while (m_RectanglesAsCopies && i + 6 <= indexCount) {
        AxisRect r;
        bool drawn = false;
        if (MatchAxisRect(vertices, indices + i, r)) {
            // The triangles before it go first, to keep the order.
            geometry(runStart, i);
            runStart = i;
            if (native) {
                drawn = CopyRect(native, *texture, r);
            } else {
                FillRect(r);
                drawn = true;
            }
        }
        if (drawn) {
            i += 6;
            runStart = i;
        } else {
            i += 3;
        }
    }
    geometry(runStart, indexCount);
}

void SdlRenderBackend::EndFrame() {
    ClearIfPending();
    SDL_RenderSetClipRect(m_Renderer, nullptr);
    TrimStatic();
    // Textures whose owner is gone are released now and then rather than every frame.
    if (++m_Frame % 120 != 0) return;
    for (auto it = m_Scaled.begin(); it != m_Scaled.end();) {
        if (it->second.owner.expired() || m_Frame - it->second.lastUsed > 60) {
            if (it->second.native) {
                SDL_DestroyTexture(it->second.native);
                m_ScaledPixels -= int64_t(it->first.w) * it->first.h;
            }
            it = m_Scaled.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_Static.begin(); it != m_Static.end();) {
        if (m_Frame - it->second.lastSeen > 120) {  // gone, or out of every view for a while
            ReleaseStatic(it->second);
            it = m_Static.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_Cache.begin(); it != m_Cache.end();) {
        if (it->second.owner.expired()) {
            if (it->second.native) SDL_DestroyTexture(it->second.native);
            it = m_Cache.erase(it);
            m_Opaque.clear();  // worked out again for the textures still in use
        } else {
            ++it;
        }
    }
}

namespace {
// Receives one renderer's geometry in picture pixels.
class StaticCapture final : public RenderBackend {
public:
    void BeginFrame(int, int) override {}
    void BeginCamera(const PixelRect&, CameraClearFlags, Color) override {}
    void DrawTriangles(const Texture* t, BlendMode b, const RenderVertex* v, int vertexCount, const int* idx,
                       int indexCount) override {
        ++calls;
        texture = t;
        blend = b;
        vertices.assign(v, v + vertexCount);
        indices.assign(idx, idx + indexCount);
    }
    void EndFrame() override {}
    int calls = 0;
    const Texture* texture = nullptr;
    BlendMode blend = BlendMode::Alpha;
    std::vector<RenderVertex> vertices;
    std::vector<int> indices;
};

int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
}  // namespace

size_t SdlRenderBackend::staticTiles() const {
    size_t n = 0;
    for (const auto& [owner, e] : m_Static)
        for (const auto& [index, tile] : e.tiles) n += tile.native ? 1 : 0;
    return n;
}

void SdlRenderBackend::ReleaseTile(StaticTile& tile) {
    if (tile.native) {
        SDL_DestroyTexture(tile.native);
        m_StaticPixels -= int64_t(kTileSize) * kTileSize;
    }
    tile = {};
}

void SdlRenderBackend::ReleaseStatic(StaticEntry& e) {
    for (auto& [index, tile] : e.tiles) ReleaseTile(tile);
    e.tiles.clear();
    e.built = false;
    e.vertices.clear();
    e.indices.clear();
    e.bins.clear();
}

void SdlRenderBackend::DropStaticPictures() {
    for (auto& [owner, e] : m_Static)
        for (auto& [index, tile] : e.tiles) ReleaseTile(tile);
}

bool SdlRenderBackend::BuildStatic(StaticEntry& e, const StaticDraw& still) {
    const Affine2& m = still.mapping;
    e.phaseX = m.c - std::round(m.c);
    e.phaseY = m.f - std::round(m.f);
    StaticCapture capture;
    SpriteBatch batch(&capture);
    still.emit(batch, {e.phaseX - m.c, e.phaseY - m.f});
    batch.Flush();
    if (capture.calls != 1 || capture.blend != BlendMode::Alpha || capture.indices.empty()) return false;
    e.texture = capture.texture;
    e.textureOwner = e.texture ? e.texture->weak_from_this() : std::weak_ptr<const Texture>();
    if (e.texture && !Native(e.texture)) return false;
    e.vertices = std::move(capture.vertices);
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const RenderVertex& v : e.vertices) {
        x0 = std::min(x0, v.position.x);
        y0 = std::min(y0, v.position.y);
        x1 = std::max(x1, v.position.x);
        y1 = std::max(y1, v.position.y);
    }
    // Far beyond any screen (a huge zoom): not worth a picture.
    constexpr float kLimit = 1 << 22;
    if (!(x0 > -kLimit && y0 > -kLimit && x1 < kLimit && y1 < kLimit)) return false;
    const float t = float(kTileSize);
    e.col0 = int(std::floor(x0 / t));
    e.row0 = int(std::floor(y0 / t));
    e.cols = int(std::floor(x1 / t)) - e.col0 + 1;
    e.rows = int(std::floor(y1 / t)) - e.row0 + 1;
    if (int64_t(e.cols) * e.rows > (1 << 16)) return false;
    e.indices = std::move(capture.indices);
    e.bins.assign(size_t(e.cols) * size_t(e.rows), {});
    for (size_t k = 0; k + 3 <= e.indices.size(); k += 3) {
        const Vec2 &a = e.vertices[size_t(e.indices[k])].position, &b = e.vertices[size_t(e.indices[k + 1])].position,
                   &c = e.vertices[size_t(e.indices[k + 2])].position;
        // A pixel belongs to the tile holding its centre; a pixel's worth of slack each side.
        int c0 = int(std::floor((std::min({a.x, b.x, c.x}) - 1) / t)) - e.col0;
        int c1 = int(std::floor((std::max({a.x, b.x, c.x}) + 1) / t)) - e.col0;
        int r0 = int(std::floor((std::min({a.y, b.y, c.y}) - 1) / t)) - e.row0;
        int r1 = int(std::floor((std::max({a.y, b.y, c.y}) + 1) / t)) - e.row0;
        for (int row = std::max(r0, 0); row <= std::min(r1, e.rows - 1); ++row)
            for (int col = std::max(c0, 0); col <= std::min(c1, e.cols - 1); ++col)
                e.bins[size_t(row) * size_t(e.cols) + size_t(col)].push_back(int(k));
    }
    e.built = true;
    return true;
}

int64_t SdlRenderBackend::MakeBudget() const {
    return std::max(int64_t(m_Width) * m_Height, 16 * int64_t(kTileSize) * kTileSize);
}

bool SdlRenderBackend::MayMake(int64_t pixels) const {
    // Something is always made, so every picture is made in the end.
    return m_MadePixels == 0 || m_MadePixels + pixels <= MakeBudget();
}

bool SdlRenderBackend::DrawTile(StaticEntry& e, int index, StaticTile& tile) {
    const int col = e.col0 + index % e.cols, row = e.row0 + index / e.cols;
    const float ox = float(col * kTileSize), oy = float(row * kTileSize);
    if (!tile.native) {
        tile.native =
            SDL_CreateTexture(m_Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kTileSize, kTileSize);
        if (!tile.native) {
            ReportOnce("SDL_CreateTexture (render target)");
            return false;
        }
        m_StaticPixels += int64_t(kTileSize) * kTileSize;
    }
    if (SDL_SetRenderTarget(m_Renderer, tile.native) != 0) {
        ReportOnce("SDL_SetRenderTarget");
        ReleaseTile(tile);
        return false;
    }
    SDL_SetRenderDrawBlendMode(m_Renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_Renderer, 0, 0, 0, 0);
    SDL_RenderClear(m_Renderer);
    m_TileVertices.resize(e.vertices.size());
    for (size_t i = 0; i < e.vertices.size(); ++i) {
        m_TileVertices[i] = e.vertices[i];
        m_TileVertices[i].position.x -= ox;
        m_TileVertices[i].position.y -= oy;
    }
    m_TileIndices.clear();
    for (int k : e.bins[size_t(index)])
        m_TileIndices.insert(m_TileIndices.end(), &e.indices[size_t(k)], &e.indices[size_t(k)] + 3);
    // The frame's own path (rectangles as copies, the rest as geometry), unblended: each
    // pixel holds the colour and alpha the triangle gives it, which the copy then blends
    // onto the frame as the triangle itself would have been.
    const PixelRect frameClip = m_Clip;
    const bool clearPending = m_ClearPending;
    SDL_Surface* const frameSurface = m_Surface;
    m_Surface = nullptr;
    const SdlDrawCounts counts = m_Counts;
    m_Clip = {0, 0, kTileSize, kTileSize};
    m_ClearPending = false;
    DrawBatch(e.texture, SDL_BLENDMODE_NONE, m_TileVertices.data(), int(m_TileVertices.size()), m_TileIndices.data(),
              int(m_TileIndices.size()));
    m_Clip = frameClip;
    m_ClearPending = clearPending;
    m_Surface = frameSurface;
    m_Counts = counts;
    // Which tiles need blending: an opaque one is copied plainly, an empty one not at all.
    m_Readback.resize(size_t(kTileSize) * kTileSize);
    tile.opaque = tile.empty = false;
    if (SDL_RenderReadPixels(m_Renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, m_Readback.data(), kTileSize * 4) == 0) {
        uint32_t all = 0xFFFFFFFFu, any = 0;
        bool uniform = true;
        const uint32_t first = m_Readback[0];
        // Rows wholly clear above and below what the tile shows, and the last rows of it
        // that are wholly opaque.
        int top = kTileSize, end = 0, opaqueFrom = 0;
        for (int y = 0; y < kTileSize; ++y) {
            uint32_t rowAll = 0xFFFFFFFFu, rowAny = 0;
            for (int x = 0; x < kTileSize; ++x) {
                const uint32_t p = m_Readback[size_t(y) * kTileSize + size_t(x)];
                rowAll &= p;
                rowAny |= p;
                uniform = uniform && p == first;
            }
            all &= rowAll;
            any |= rowAny;
            if ((rowAny >> 24) == 0) continue;
            top = std::min(top, y);
            if ((rowAll >> 24) != 0xFF || end < y) opaqueFrom = (rowAll >> 24) == 0xFF ? y : y + 1;
            end = y + 1;
        }
        tile.opaque = (all >> 24) == 0xFF;
        tile.empty = (any >> 24) == 0;
        tile.top = uint16_t(tile.empty ? 0 : top);
        tile.end = uint16_t(end);
        tile.opaqueFrom = uint16_t(std::clamp(opaqueFrom, int(tile.top), end));
        // One opaque colour (the deep earth of a ground): a fill, no picture kept.
        tile.solid = tile.opaque && uniform;
        tile.color = first;
    }
    SDL_SetRenderTarget(m_Renderer, nullptr);
    SDL_Rect clip{m_Clip.x, m_Clip.y, m_Clip.w, m_Clip.h};
    SDL_RenderSetClipRect(m_Renderer, &clip);
    SDL_SetRenderDrawBlendMode(m_Renderer, static_cast<SDL_BlendMode>(m_Mode));
    if (tile.empty || tile.solid) {
        const StaticTile kept = tile;
        ReleaseTile(tile);
        tile.empty = kept.empty;
        tile.top = kept.top;
        tile.end = kept.end;
        tile.opaqueFrom = kept.opaqueFrom;
        tile.solid = kept.solid;
        tile.opaque = kept.opaque;
        tile.color = kept.color;
    }
    tile.drawn = true;
    ++m_Counts.staticRenders;
    return true;
}

bool SdlRenderBackend::DrawStatic(const StaticDraw& still) {
    if (!m_TargetsSupported) return false;
    StaticEntry& e = m_Static[still.owner];
    const Affine2& m = still.mapping;
    const bool sameKey =
        e.lastSeen >= 0 && e.version == still.version && e.a == m.a && e.b == m.b && e.d == m.d && e.e == m.e;
    if (!sameKey || (e.built && e.texture && e.textureOwner.expired())) {
        // First seen, or changed: triangles this frame, pictures once it holds still.
        ReleaseStatic(e);
        e.version = still.version;
        e.a = m.a;
        e.b = m.b;
        e.d = m.d;
        e.e = m.e;
        e.refused = false;
        e.lastSeen = m_Frame;
        return false;
    }
    const bool heldStill = e.lastSeen < m_Frame;
    e.lastSeen = m_Frame;
    if (e.refused) return false;
    if (!e.built) {
        if (!heldStill) return false;
        if (!BuildStatic(e, still)) {
            ReleaseStatic(e);
            e.refused = true;
            return false;
        }
    }
    // Picture pixels to target pixels: one whole-pixel offset for every tile.
    const int dx = int(std::lround(m.c - e.phaseX)), dy = int(std::lround(m.f - e.phaseY));
    const int T = kTileSize;
    auto range = [&](int lo, int hi, int first, int count, int& from, int& to) {
        from = std::max(first, FloorDiv(lo, T));
        to = std::min(first + count - 1, FloorDiv(hi - 1, T));
    };
    int c0, c1, r0, r1;
    range(m_Clip.x - dx, m_Clip.x + m_Clip.w - dx, e.col0, e.cols, c0, c1);
    range(m_Clip.y - dy, m_Clip.y + m_Clip.h - dy, e.row0, e.rows, r0, r1);
    // Every visible tile is drawn before any is copied: a failure leaves the frame to the
    // triangles, and so do tiles still waiting for a frame with room in the budget.
    bool waiting = false;
    for (int row = r0; row <= r1; ++row)
        for (int col = c0; col <= c1; ++col) {
            int index = (row - e.row0) * e.cols + (col - e.col0);
            if (e.bins[size_t(index)].empty()) continue;
            StaticTile& tile = e.tiles[index];
            tile.lastUsed = m_Frame;
            if (tile.drawn) continue;
            const int64_t area = int64_t(kTileSize) * kTileSize;
            if (!MayMake(area)) {
                waiting = true;
                continue;
            }
            m_MadePixels += area;
            if (!DrawTile(e, index, tile)) {
                ReleaseStatic(e);
                e.refused = true;
                return false;
            }
        }
    if (waiting) return false;
    still.flush();
    ClearIfPending();
    for (int row = r0; row <= r1; ++row)
        for (int col = c0; col <= c1; ++col) {
            int index = (row - e.row0) * e.cols + (col - e.col0);
            auto it = e.tiles.find(index);
            if (it == e.tiles.end() || it->second.empty) continue;
            const StaticTile& tile = it->second;
            SDL_Rect dst{col * T + dx, row * T + dy, T, T};
            if (tile.solid) {
                SDL_SetRenderDrawBlendMode(m_Renderer, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(m_Renderer, Uint8(tile.color >> 16), Uint8(tile.color >> 8), Uint8(tile.color),
                                       255);
                ++m_Counts.staticCopies;
                if (SDL_RenderFillRect(m_Renderer, &dst) != 0) ReportOnce("SDL_RenderFillRect (kept picture)");
                SDL_SetRenderDrawBlendMode(m_Renderer, static_cast<SDL_BlendMode>(m_Mode));
                continue;
            }
            if (!tile.native) continue;
            SDL_Texture* native = tile.native;
            ++m_Counts.staticCopies;
            // Clear rows are skipped, the wholly opaque ones below the rest copied as they are.
            auto copy = [&](int row0, int row1, SDL_BlendMode mode) {
                if (row1 <= row0) return;
                SDL_SetTextureBlendMode(native, mode);
                const SDL_Rect part{0, row0, T, row1 - row0};
                const SDL_Rect at{dst.x, dst.y + row0, T, row1 - row0};
                if (SDL_RenderCopy(m_Renderer, native, &part, &at) != 0) ReportOnce("SDL_RenderCopy (kept picture)");
            };
            copy(tile.top, tile.opaqueFrom, SDL_BLENDMODE_BLEND);
            copy(tile.opaqueFrom, tile.end, SDL_BLENDMODE_NONE);
        }
    // The ring of tiles just outside the view, a couple a frame, so scrolling rarely waits.
    int ahead = 2;
    for (int row = r0 - 1; ahead > 0 && row <= r1 + 1; ++row)
        for (int col = c0 - 1; ahead > 0 && col <= c1 + 1; ++col) {
            if (row >= r0 && row <= r1 && col >= c0 && col <= c1) continue;
            if (row < e.row0 || row >= e.row0 + e.rows || col < e.col0 || col >= e.col0 + e.cols) continue;
            int index = (row - e.row0) * e.cols + (col - e.col0);
            if (e.bins[size_t(index)].empty()) continue;
            StaticTile& tile = e.tiles[index];
            tile.lastUsed = m_Frame;
            if (tile.drawn) continue;
            const int64_t area = int64_t(kTileSize) * kTileSize;
            if (m_MadePixels + area > MakeBudget()) return true;
            --ahead;
            m_MadePixels += area;
            if (!DrawTile(e, index, tile)) break;
        }
    return true;
}

void SdlRenderBackend::TrimStatic() {
    // A few screens of pixels; beyond that the tiles unused longest go first.
    const int64_t budget = 3 * int64_t(m_Width) * m_Height + 16 * int64_t(kTileSize) * kTileSize;
    if (m_StaticPixels <= budget) return;
    std::vector<std::pair<int64_t, StaticTile*>> old;
    for (auto& [owner, e] : m_Static)
        for (auto& [index, tile] : e.tiles)
            if (tile.native && tile.lastUsed < m_Frame) old.emplace_back(tile.lastUsed, &tile);
    std::sort(old.begin(), old.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [used, tile] : old) {
        if (m_StaticPixels <= budget) break;
        ReleaseTile(*tile);
    }
}

}  // namespace lh
