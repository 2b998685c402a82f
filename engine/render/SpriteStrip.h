// SpriteStrip: draws one sprite repeated along a polyline, such as a grass-topped ground
// strip that follows the hills of a level. The sprite's pivot row runs along the line; each
// column of the sprite hangs straight down from the line (the strip is sheared, not bent),
// so neighbouring segments share their edges exactly and no notch or gap shows where they
// meet. The sprite repeats every tileWidth units along x.
//
// Points are in the object's space, in order of increasing x; a segment that does not go
// right (a vertical face or a step back) is skipped. The sprite is drawn with its own
// texture region; a sprite without a texture draws nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Math.h"
#include "render/Renderer.h"
#include "render/Sprite.h"
#include "scene/Registry.h"

namespace lh {

class SpriteStrip : public Renderer {
public:
    AssetRef<Sprite> sprite;
    std::vector<Vec2> points;  // the line the sprite's pivot row follows, left to right
    float tileWidth = 0;  // units between repeats; 0 or less: the sprite's own width
    Color color = Color::White();

    bool WorldBounds(Rect& out) const override;
    bool Emit(SpriteBatch& batch, const Affine2& worldToPixels) override;
    // Its pieces never overlap while the points go right: it may be kept as a picture.
    bool StaticVersion(uint64_t& version) override;

    // The strip's quads in the object's space, four corners each (bottom-left, bottom-right,
    // top-right, top-left) with the sprite's u range; rebuilt when the points, the tile
    // width or the sprite change. Exposed for tests.
    struct Piece {
        Vec2 corners[4];
        float u0, u1;  // fractions of the sprite's width
    };
    const std::vector<Piece>& Pieces() const;

private:
    mutable std::vector<Piece> m_Pieces;
    mutable std::vector<Vec2> m_BuiltPoints;
    mutable float m_BuiltTile = -1;
    mutable const Sprite* m_BuiltSprite = nullptr;
    mutable uint64_t m_Builds = 0;  // counts rebuilds of the pieces
    mutable Rect m_LocalBounds;  // of the pieces, as of the last build
    // The last Emit's vertices and what they were made from.
    std::vector<RenderVertex> m_Scratch;
    std::vector<int> m_Indices;
    uint64_t m_EmittedBuild = ~0ull;
    Rect m_EmittedUv;
    Color m_EmittedColor;
    Affine2 m_EmittedMapping;
    // What StaticVersion last saw.
    uint64_t m_StaticBuild = ~0ull, m_StaticVersion = 0;
    const Texture* m_StaticTexture = nullptr;
    Rect m_StaticUv;
    Color m_StaticColor;
    bool m_StaticOk = false;
};

}  // namespace lh
