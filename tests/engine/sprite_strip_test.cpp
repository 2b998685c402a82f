// SpriteStrip: a sprite repeated along a polyline.
#include <gtest/gtest.h>

#include <memory>

#include "core/World.h"
#include "render/Sprite.h"
#include "render/SpriteStrip.h"
#include "render/Texture.h"
#include "support/Fixture.h"

namespace lh::test {
namespace {

class SpriteStripTest : public EngineFixture {
protected:
    // A 2 x 1 unit sprite whose pivot row lies a quarter of the way down from its top.
    SpriteStrip* MakeStrip(std::vector<Vec2> points) {
        auto s = std::make_shared<Sprite>();
        s->name = "strip";
        s->texture = Texture::FromSize(200, 100, "strip");
        s->rect = {0, 0, 200, 100};
        s->pivot = {0, 0.75f};
        auto* strip = world().CreateObject("Ground")->AddComponent<SpriteStrip>();
        strip->sprite.asset = s;
        strip->points = std::move(points);
        return strip;
    }
};

TEST_F(SpriteStripTest, PiecesHangFromTheLineSplitAtEachRepeatAndShareTheirEdges) {
    SpriteStrip* strip = MakeStrip({{0, 0}, {3, 3}, {3, 1}, {5, 1}});
    const auto& pieces = strip->Pieces();
    // 0..2 and 2..3 on the slope, the vertical face skipped, then 3..4 and 4..5 on the flat.
    ASSERT_EQ(pieces.size(), 4u);
    struct Case {
        float x0, x1, y0, u0, u1;
    } cases[] = {{0, 2, 0, 0, 1}, {2, 3, 2, 0, 0.5f}, {3, 4, 1, 0.5f, 1}, {4, 5, 1, 0, 0.5f}};
    for (size_t i = 0; i < pieces.size(); ++i) {
        const auto& p = pieces[i];
        const auto& c = cases[i];
        EXPECT_FLOAT_EQ(p.corners[0].x, c.x0) << i;
        EXPECT_FLOAT_EQ(p.corners[1].x, c.x1) << i;
        EXPECT_FLOAT_EQ(p.corners[3].y, c.y0 + 0.25f) << i << ": the top a quarter unit above the line";
        EXPECT_FLOAT_EQ(p.corners[0].y, c.y0 - 0.75f) << i;
        EXPECT_FLOAT_EQ(p.u0, c.u0) << i;
        EXPECT_FLOAT_EQ(p.u1, c.u1) << i;
    }
    EXPECT_FLOAT_EQ(pieces[0].corners[2].y, pieces[1].corners[3].y) << "no notch where pieces meet";
    EXPECT_FLOAT_EQ(pieces[0].corners[1].y, pieces[1].corners[0].y);

    strip->tileWidth = 4;  // a new tile width rebuilds the pieces
    EXPECT_EQ(strip->Pieces().size(), 3u);
    Rect bounds;
    ASSERT_TRUE(strip->WorldBounds(bounds));
    EXPECT_FLOAT_EQ(bounds.x, 0);
    EXPECT_FLOAT_EQ(bounds.w, 5);
    EXPECT_FLOAT_EQ(bounds.y, -0.75f);
    EXPECT_FLOAT_EQ(bounds.h, 4);
}

TEST_F(SpriteStripTest, EveryPieceMapsInsideOneCopyOfTheSpriteFarFromTheOrigin) {
    // Far from the origin a point on a tile edge divides to just under it in float.
    SpriteStrip* strip = MakeStrip({{230, 1}, {235.52f, 1}, {240.64f, 1.5f}, {250.3f, 1}, {480, 0}});
    strip->tileWidth = 5.12f;
    float covered = 0;
    for (const auto& p : strip->Pieces()) {
        EXPECT_GE(p.u0, 0);
        EXPECT_LE(p.u1, 1);
        EXPECT_LT(p.u0, p.u1);
        EXPECT_NEAR((p.u1 - p.u0) * 5.12f, p.corners[1].x - p.corners[0].x, 1e-3f) << "the sprite is not stretched";
        covered += p.corners[1].x - p.corners[0].x;
    }
    EXPECT_NEAR(covered, 250, 1e-2f);
}

TEST_F(SpriteStripTest, NoSpriteOrTooFewPointsDrawNothing) {
    SpriteStrip* strip = MakeStrip({{0, 0}});
    EXPECT_TRUE(strip->Pieces().empty());
    Rect bounds;
    EXPECT_FALSE(strip->WorldBounds(bounds));
    strip->points = {{0, 0}, {1, 0}};
    strip->sprite = {};
    EXPECT_TRUE(strip->Pieces().empty());
}

}  // namespace
}  // namespace lh::test
