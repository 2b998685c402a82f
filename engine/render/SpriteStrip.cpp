/*
 * Turns a polyline into sheared quads, one per stretch of a segment that lies within one repeat of
 * the sprite, and adds them to the batch in one call. Pieces builds the quads and their bounds
 * when its inputs have changed and raises m_Builds; WorldBounds, StaticVersion and Emit call it
 * before using either. Emit and StaticVersion each remember the build, uvs and colour they last
 * saw, so an unchanged strip skips most of the work.
 */
#include "render/SpriteStrip.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/SceneObject.h"
#include "render/SpriteBatch.h"

namespace lh {

const std::vector<SpriteStrip::Piece>& SpriteStrip::Pieces() const {
    const Sprite* s = sprite.get();
    if (s == m_BuiltSprite && tileWidth == m_BuiltTile && points == m_BuiltPoints) return m_Pieces;
    // Recorded before the early returns, so an empty result is cached too and m_Builds still tells
    // callers that something changed.
    m_BuiltSprite = s;
    m_BuiltTile = tileWidth;
    m_BuiltPoints = points;
    ++m_Builds;
    m_Pieces.clear();
    m_LocalBounds = {};
    if (!s) return m_Pieces;
    Rect r = s->LocalBounds();  // pivot at the origin: r.y is below the line, r.y + r.h above
    float tile = tileWidth > 0 ? tileWidth : r.w;
    // Written as a negation so that NaN is refused along with zero, by which the loop below could
    // not divide.
    if (!(tile > 0)) return m_Pieces;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        Vec2 a = points[i], b = points[i + 1];
        if (!(b.x > a.x)) continue;
        // Cut the segment where a repeat of the sprite ends, so each piece maps into one copy.
        float x = a.x;
        // Repeats are anchored at x = 0 of the object's space, not at the segment's start, so the
        // pattern runs on across segments. With tile 2, a segment from 1 to 5 gives pieces 1 to 2
        // (u 0.5 to 1), 2 to 4 (u 0 to 1) and 4 to 5 (u 0 to 0.5).
        while (x < b.x) {
            float start = std::floor(x / tile) * tile;
            // x on a tile edge can divide to just under it: that copy is already used up.
            if (start + tile <= x + 1e-5f * tile) start += tile;
            // Had start not been stepped on above, end could equal x here and the loop would never
            // advance.
            float end = std::min(b.x, start + tile);
            auto yAt = [&](float px) { return a.y + (b.y - a.y) * (px - a.x) / (b.x - a.x); };
            Piece p;
            float y0 = yAt(x), y1 = yAt(end);
            p.corners[0] = {x, y0 + r.y};
            p.corners[1] = {end, y1 + r.y};
            p.corners[2] = {end, y1 + r.y + r.h};
            p.corners[3] = {x, y0 + r.y + r.h};
            p.u0 = std::clamp((x - start) / tile, 0.0f, 1.0f);
            p.u1 = std::clamp((end - start) / tile, 0.0f, 1.0f);
            m_Pieces.push_back(p);
            x = end;
        }
    }
    if (!m_Pieces.empty()) {
        Vec2 lo = m_Pieces.front().corners[0], hi = lo;
        for (const Piece& p : m_Pieces)
            for (const Vec2& c : p.corners) {
                lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
                hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
            }
        m_LocalBounds = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
    return m_Pieces;
}

bool SpriteStrip::WorldBounds(Rect& out) const {
    if (Pieces().empty()) return false;
    out = TransformRect(LocalToWorld(), m_LocalBounds);
    return true;
}

bool SpriteStrip::StaticVersion(uint64_t& version) {
    if (!sprite || !sprite->texture) return false;
    // Pieces has to run before m_Builds is compared, as it may raise it.
    const auto& pieces = Pieces();
    const Rect uv = sprite->UvRect();
    const Texture* texture = sprite->texture.get();
    const bool same = m_StaticBuild == m_Builds && texture == m_StaticTexture && uv.x == m_StaticUv.x &&
        uv.y == m_StaticUv.y && uv.w == m_StaticUv.w && uv.h == m_StaticUv.h && color.r == m_StaticColor.r &&
        color.g == m_StaticColor.g && color.b == m_StaticColor.b && color.a == m_StaticColor.a;
    if (!same) {
        m_StaticBuild = m_Builds;
        m_StaticTexture = texture;
        m_StaticUv = uv;
        m_StaticColor = color;
        ++m_StaticVersion;
        // A line that steps back and goes right again lays pieces over earlier ones: those
        // blend twice, which a picture drawn unblended would not show.
        bool ok = !pieces.empty();
        float right = -INFINITY;
        // A piece may start only where the earlier ones end or further right, within a small
        // tolerance: after one ending at 4, a start at 3 makes the strip unfit. Starting from
        // minus infinity lets the first piece pass.
        for (const Piece& p : pieces) {
            ok = ok && p.corners[0].x >= right - 1e-5f * std::max(1.0f, std::fabs(right));
            right = std::max(right, p.corners[1].x);
        }
        m_StaticOk = ok;
    }
    version = m_StaticVersion;
    return m_StaticOk;
}

bool SpriteStrip::Emit(SpriteBatch& batch, const Affine2& worldToPixels) {
    if (!sprite || !sprite->texture) return false;
    const auto& pieces = Pieces();
    if (pieces.empty()) return false;
    const int quads = static_cast<int>(pieces.size());
    if (!batch.wantsVertices()) {
        batch.Add(sprite->texture.get(), BlendMode::Alpha, nullptr, 4 * quads, nullptr, 6 * quads);
        return true;
    }
    Affine2 m = Compose(worldToPixels, LocalToWorld());
    Rect uv = sprite->UvRect();  // v downwards: uv.y is the sprite's top row
    // When this holds, m_Scratch still has four vertices per piece in the same order, so they can
    // be sent again as they are or just repositioned.
    const bool same = geometryReuse() && m_EmittedBuild == m_Builds && uv.x == m_EmittedUv.x && uv.y == m_EmittedUv.y &&
        uv.w == m_EmittedUv.w && uv.h == m_EmittedUv.h && color.r == m_EmittedColor.r && color.g == m_EmittedColor.g &&
        color.b == m_EmittedColor.b && color.a == m_EmittedColor.a;
    if (!same) {
        m_Scratch.clear();
        m_Indices.clear();
        for (const Piece& p : pieces) {
            int base = static_cast<int>(m_Scratch.size());
            // The piece's fractions are scaled into the sprite's texture region: uv.x 0.25, uv.w
            // 0.5 and p.u0 0.5 give u0 = 0.5.
            float u0 = uv.x + uv.w * p.u0, u1 = uv.x + uv.w * p.u1;
            float top = uv.y, bottom = uv.y + uv.h;
            m_Scratch.push_back({m.Apply(p.corners[0]), color, {u0, bottom}});
            m_Scratch.push_back({m.Apply(p.corners[1]), color, {u1, bottom}});
            m_Scratch.push_back({m.Apply(p.corners[2]), color, {u1, top}});
            m_Scratch.push_back({m.Apply(p.corners[3]), color, {u0, top}});
            for (int k : {0, 1, 2, 0, 2, 3}) m_Indices.push_back(base + k);
        }
    } else if (std::memcmp(&m, &m_EmittedMapping, sizeof m) != 0) {
        // Only the mapping to pixels moved (the camera, or the strip's object).
        for (size_t i = 0; i < pieces.size(); ++i)
            for (int k = 0; k < 4; ++k)
                m_Scratch[4 * i + static_cast<size_t>(k)].position = m.Apply(pieces[i].corners[k]);
    }
    m_EmittedBuild = m_Builds;
    m_EmittedUv = uv;
    m_EmittedColor = color;
    m_EmittedMapping = m;
    batch.Add(sprite->texture.get(), BlendMode::Alpha, m_Scratch.data(), static_cast<int>(m_Scratch.size()),
              m_Indices.data(), static_cast<int>(m_Indices.size()));
    return true;
}

}  // namespace lh
