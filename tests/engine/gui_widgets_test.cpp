// The GUI toolkit's widgets: panels (alpha and clipping), drawing by depth, labels, the
// scroll view, anchors and the root's add-child operation.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/Transform.h"
#include "gui/UIAnchor.h"
#include "gui/UILabel.h"
#include "gui/UIPanel.h"
#include "gui/UIScrollView.h"
#include "render/RenderSystem.h"
#include "scene/Template.h"
#include "support/GuiHelpers.h"

namespace lh::test {
namespace {

// --- panels and widget drawing -----------------------------------------------------------

TEST_F(GuiTest, PanelsFadeAndClipTheirWidgets) {
    auto backend = std::make_unique<CaptureBackend>();
    // The raw pointer is taken before the move: RenderSystem owns the backend from then on, and
    // capture is valid only as long as this backend stays installed.
    CaptureBackend* capture = backend.get();
    RenderSystem::Get()->SetBackend(std::move(backend));
    SceneObject* root = MakeRoot();
    SceneObject* outer = world().CreateObject("Outer", root);
    auto* outerPanel = outer->AddComponent<UIPanel>();
    outerPanel->alpha = 0.5f;
    SceneObject* inner = world().CreateObject("Inner", outer);
    auto* panel = inner->AddComponent<UIPanel>();
    UITexture* w = MakeTextureWidget(inner, "Picture", 100, 100);
    w->SetAlpha(0.8f);
    // Alphas multiply down the panels: outer 0.5 × inner 1 × widget 0.8 = 0.4, the same value that
    // the vertices carry below.
    EXPECT_FLOAT_EQ(w->finalAlpha(), 0.4f);

    RunFrames(1);
    ASSERT_EQ(capture->draws.size(), 1u);
    // 100 × 100 virtual pixels at the centre of a 1280 × 720 screen.
    for (auto& v : capture->draws[0]) {
        EXPECT_NEAR(std::fabs(v.position.x - 640), 50, 0.01f);
        EXPECT_NEAR(std::fabs(v.position.y - 360), 50, 0.01f);
        EXPECT_FLOAT_EQ(v.color.a, 0.4f);
    }

    // The arguments are centre and size in virtual pixels, so the clip spans x from -30 to 30, or
    // 610 to 670 on the screen. Its height of 200 cuts nothing off the 100-pixel widget.
    panel->SetClipRegion({0, 0}, {60, 200});
    RunFrames(1);
    ASSERT_EQ(capture->draws.size(), 1u);
    float minU = 1, maxU = 0;
    for (auto& v : capture->draws[0]) {
        EXPECT_GE(v.position.x, 610 - 0.01f);
        EXPECT_LE(v.position.x, 670 + 0.01f);
        minU = std::min(minU, v.uv.x);
        maxU = std::max(maxU, v.uv.x);
    }
    // The widget starts at x 590 and is 100 wide, so the cut edges at 610 and 670 lie 20 and 80
    // pixels in, which gives u 0.2 and 0.8.
    EXPECT_NEAR(minU, 0.2f, 1e-4f);  // the texture is cut with the rectangle, not squeezed
    EXPECT_NEAR(maxU, 0.8f, 1e-4f);

    panel->SetClipRegion({500, 0}, {60, 200});  // nowhere near the widget
    RunFrames(1);
    EXPECT_TRUE(capture->draws.empty());

    // Nested clips intersect: the outer one cuts what the inner one let through.
    panel->SetClipRegion({0, 0}, {60, 200});
    // Centre -20 and width 20 give x from -30 to -10, or 610 to 630 on the screen; y from -10 to
    // 10 is 350 to 370. This lies wholly within the inner clip.
    outerPanel->SetClipRegion({-20, 0}, {20, 20});
    RunFrames(1);
    ASSERT_EQ(capture->draws.size(), 1u);
    for (auto& v : capture->draws[0]) {
        EXPECT_GE(v.position.x, 610 - 0.01f);
        EXPECT_LE(v.position.x, 630 + 0.01f);
        EXPECT_GE(v.position.y, 350 - 0.01f);
        EXPECT_LE(v.position.y, 370 + 0.01f);
    }
    // The point at -25 is inside both clips; the one at 0 is inside the inner clip but outside the
    // outer, so the check must climb through the parent panels too. TransformPoint turns the
    // root's virtual pixels into world positions.
    EXPECT_TRUE(UIPanel::IsVisibleThrough(w->gameObject(), root->transform()->TransformPoint({-25, 0})));
    EXPECT_FALSE(UIPanel::IsVisibleThrough(w->gameObject(), root->transform()->TransformPoint({0, 0})));
}

TEST_F(GuiTest, WidgetsDrawByDepthAndLabelsMeasureHeadless) {
    auto backend = std::make_unique<CaptureBackend>();
    CaptureBackend* capture = backend.get();
    RenderSystem::Get()->SetBackend(std::move(backend));
    SceneObject* root = MakeRoot();
    UITexture* front = MakeTextureWidget(root, "Front", 10, 10);
    UITexture* back = MakeTextureWidget(root, "Back", 20, 20);
    // Front is created first but gets the greater depth, so drawing in order of creation would
    // fail here.
    front->SetDepth(5);
    back->SetDepth(1);
    RunFrames(1);
    // One batch per texture, back to front.
    ASSERT_EQ(capture->draws.size(), 2u);
    // The first two vertices are the ends of a horizontal edge, so their distance is the width,
    // and the width tells which widget was drawn: 20 is Back, 10 is Front.
    EXPECT_NEAR(capture->draws[0][1].position.x - capture->draws[0][0].position.x, 20, 0.01f);
    EXPECT_NEAR(capture->draws[1][1].position.x - capture->draws[1][0].position.x, 10, 0.01f);

    auto* label = world().CreateObject("Label", root)->AddComponent<UILabel>();
    label->text = "Hello truck";
    label->fontSize = 30;
    Vec2 size = label->printedSize();
    EXPECT_GT(size.x, 60);
    EXPECT_GT(size.y, 25);
    label->wordWrap = true;
    // Too narrow for the whole text but enough for either word, so the label breaks at the space
    // into exactly two lines.
    label->width = size.x * 0.6f;
    EXPECT_EQ(label->printedSize().y, 2 * size.y);
    label->MakePixelPerfect();
    EXPECT_EQ(label->height, 2 * size.y);
    RunFrames(1);
    EXPECT_TRUE(label->isVisible());
}

TEST_F(GuiTest, LabelsDrawTheirGlyphsUnstretchedAtTheScreensResolution) {
    // Glyphs are drawn only where a window could show them.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    auto backend = std::make_unique<CaptureBackend>();
    CaptureBackend* capture = backend.get();
    RenderSystem::Get()->SetBackend(std::move(backend));
    SceneObject* root = MakeRoot();
    auto* label = world().CreateObject("Label", root)->AddComponent<UILabel>();
    label->text = "Hauler";
    label->fontSize = 40;
    label->SetSize(400, 60);
    struct Case {
        TextAlignment align;
        float centreX;
    };
    const Vec2 printed = label->printedSize();
    // The 400-pixel label is centred at 640 and spans 440 to 840. Text aligned left is centred
    // half its printed width to the right of 440; aligned right, half its width to the left of
    // 840.
    const Case cases[] = {{TextAlignment::Left, 640 - 200 + printed.x / 2},
                          {TextAlignment::Center, 640},
                          {TextAlignment::Right, 640 + 200 - printed.x / 2}};
    for (const Case& c : cases) {
        label->alignment = c.align;
        RunFrames(1);
        ASSERT_EQ(capture->draws.size(), 1u);
        const Texture* raster = capture->textures[0];
        ASSERT_TRUE(raster);
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (auto& v : capture->draws[0]) {
            minX = std::min(minX, v.position.x);
            maxX = std::max(maxX, v.position.x);
            minY = std::min(minY, v.position.y);
            maxY = std::max(maxY, v.position.y);
        }
        // One texture pixel per screen pixel, both ways: nothing is stretched.
        EXPECT_NEAR(maxX - minX, static_cast<float>(raster->width()), 0.5f);
        EXPECT_NEAR(maxY - minY, static_cast<float>(raster->height()), 0.5f);
        EXPECT_NEAR(maxX - minX, 400, 0.5f);  // lines are aligned across the widget
        // Where the glyphs land: their printed width at the alignment's place.
        float inkCentre = minX +
            (c.align == TextAlignment::Left        ? printed.x / 2
                 : c.align == TextAlignment::Right ? 400 - printed.x / 2
                                                   : 200);
        EXPECT_NEAR(inkCentre, c.centreX, 1.0f);
    }
    // Installing a new backend drops the captured one, so capture must not be used from here on.
    // The label is destroyed before the video subsystem shuts down, and that shutdown balances the
    // SDL_InitSubSystem call above.
    RenderSystem::Get()->SetBackend(std::make_unique<CaptureBackend>());
    DestroyImmediate(label->gameObject());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// --- scroll view, anchors, adding children ------------------------------------------------

class ScrollViewTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        root = MakeRoot();
        SceneObject* panelObj = world().CreateObject("Panel", root);
        panel = panelObj->AddComponent<UIPanel>();
        panel->SetClipRegion({0, 0}, {200, 100});  // y from -50 to 50
        view = panelObj->AddComponent<UIScrollView>();
        list = world().CreateObject("List", panelObj);
        for (int i = 0; i < 4; ++i) {
            UITexture* item = MakeTextureWidget(list, "Item" + std::to_string(i), 200, 50);
            // The item centres are at 25, -25, -75 and -125 and each item is 50 high, so they
            // touch without gaps: Item0 spans 0 to 50, at the top of the clip, and Item3 spans
            // -150 to -100.
            item->transform()->SetLocalPosition({0, 25.0f - 50.0f * static_cast<float>(i), 0});
        }  // the content spans y from -150 to 50: 100 more than the clip shows
    }
    // The view scrolls by moving the list inside the fixed panel, so the list's local y is the
    // distance scrolled: 0 at the top, 100 at the bottom.
    float Offset() const { return list->transform()->localPosition().y; }
    SceneObject* root = nullptr;
    SceneObject* list = nullptr;
    UIPanel* panel = nullptr;
    UIScrollView* view = nullptr;
};

TEST_F(ScrollViewTest, DragsMoveTheContentWithinItsLimits) {
    Rect bounds;
    ASSERT_TRUE(view->ContentBounds(bounds));
    EXPECT_FLOAT_EQ(bounds.y, -150);
    EXPECT_FLOAT_EQ(bounds.h, 200);

    view->Press(true);
    view->Drag({15, 30});  // screen pixels, one per virtual pixel here; sideways is not allowed
    EXPECT_FLOAT_EQ(Offset(), 30);
    EXPECT_FLOAT_EQ(list->transform()->localPosition().x, 0);
    view->Drag({0, 500});
    EXPECT_FLOAT_EQ(Offset(), 100);  // the last item's bottom meets the clip's bottom
    // The overshoot of the last drag was discarded, not remembered: turning back moves the content
    // at once, from 100 to 60.
    view->Drag({0, -40});
    EXPECT_FLOAT_EQ(Offset(), 60);
    view->Drag({0, -500});
    EXPECT_FLOAT_EQ(Offset(), 0);  // the first item's top meets the clip's top
    view->Press(false);

    view->SetEnabled(false);
    view->Drag({0, 50});
    EXPECT_FLOAT_EQ(Offset(), 0);
    view->SetEnabled(true);

    // Content that fits stays at the top, however it is dragged.
    for (int i = 1; i < 4; ++i) DestroyImmediate(list->Find("Item" + std::to_string(i)));
    view->Drag({0, 40});
    EXPECT_FLOAT_EQ(Offset(), 0);
    // Moves the list directly, without a drag, so that RestrictWithinBounds has to bring it back
    // to the top by itself.
    list->transform()->SetLocalPosition({0, -30, 0});
    view->RestrictWithinBounds();
    EXPECT_FLOAT_EQ(Offset(), 0);
}

TEST_F(ScrollViewTest, WidgetsScrolledOutOfTheClipCountAsInvisible) {
    auto* last = list->Find("Item3")->GetComponent<UIWidget>();
    auto* first = list->Find("Item0")->GetComponent<UIWidget>();
    RunFrames(1);
    EXPECT_FALSE(last->isVisible());
    EXPECT_TRUE(first->isVisible());
    // Shifts the items up by 100: Item3 now spans -50 to 0, inside the clip, and Item0 spans 100
    // to 150, above it.
    view->Drag({0, 100});
    RunFrames(1);
    EXPECT_TRUE(last->isVisible());
    EXPECT_FALSE(first->isVisible());
}

TEST_F(ScrollViewTest, DragsOnItemsBelowTheViewScrollIt) {
    view->gameObject()->AddComponent<BoxCollider2D>()->SetSize({200, 100});
    SceneObject* item = list->Find("Item0");
    item->AddComponent<BoxCollider2D>()->SetSize({200, 50});
    auto* probe = item->AddComponent<EventProbe>();
    root->Find("Camera")->AddComponent<UICamera>();
    Input::TouchDown(0, {640, 385});  // on Item0, 25 above the centre
    RunFrames(1);
    Input::TouchMove(0, {640, 425});
    RunFrames(1);
    Input::TouchUp(0, {640, 425});
    RunFrames(1);
    EXPECT_NEAR(Offset(), 40, 1e-3f);
    EXPECT_EQ(probe->events.size(), 3u);  // down, drag, up; no click after a drag
    // Item0 now spans 40..90 above the centre and the clip ends at 50: only its lower part
    // takes touches.
    for (float y : {415.0f, 405.0f}) {
        // 415 is 55 above the centre, on Item0 but beyond the clip's end at 50, so it yields no
        // event. 405 is 45 above, inside both, and gives the second down, up and click.
        Input::TouchDown(0, {640, y});
        RunFrames(1);
        Input::TouchUp(0, {640, y});
        RunFrames(1);
    }
    EXPECT_EQ(probe->Joined(), "down0 drag0 up0 down0 up0 click0");
}

TEST_F(ScrollViewTest, MomentumSlidesOnAfterReleaseAndStopsAtTheLimit) {
    view->momentumAmount = 1;
    view->Press(true);
    for (int i = 0; i < 3; ++i) {
        // Each drag is followed by a frame, so the content has a speed to keep on release: 5
        // pixels a frame.
        view->Drag({0, 5});
        RunFrames(1);
    }
    view->Press(false);
    EXPECT_FLOAT_EQ(Offset(), 15);
    RunFrames(5);
    float sliding = Offset();
    EXPECT_GT(sliding, 15);
    RunSeconds(3);
    float rest = Offset();
    EXPECT_GE(rest, sliding);
    EXPECT_LE(rest, 100);
    RunFrames(30);
    EXPECT_EQ(Offset(), rest);  // it has come to a stop

    view->momentumAmount = 0;
    view->Press(true);
    // The content rests more than 15 from the top, so this drag of 5 back is not cut short by a
    // limit. With no momentum it must then stay where it was released.
    view->Drag({0, -5});
    view->Press(false);
    float released = Offset();
    RunFrames(10);
    EXPECT_EQ(Offset(), released);
}

TEST_F(GuiTest, AnchorsPinToTheScreenEdgesWhateverItsShape) {
    SceneObject* root = MakeRoot();
    SceneObject* corner = world().CreateObject("Corner", root);
    auto* anchor = corner->AddComponent<UIAnchor>();
    anchor->side = UIAnchor::Side::TopRight;
    anchor->pixelOffset = {-10, -20};
    corner->transform()->SetLocalPosition({0, 0, 5});
    RunFrames(1);
    Vec3 p = corner->transform()->localPosition();
    EXPECT_NEAR(p.x, 640 - 10, 1e-2f);
    EXPECT_NEAR(p.y, 360 - 20, 1e-2f);
    EXPECT_NEAR(p.z, 5, 1e-4f);

    // Wider and shorter: still 720 virtual rows, now 1440 virtual columns.
    Device::SetScreenSize(1000, 500);
    RunFrames(1);
    p = corner->transform()->localPosition();
    EXPECT_NEAR(p.x, 720 - 10, 1e-2f);
    EXPECT_NEAR(p.y, 360 - 20, 1e-2f);

    anchor->side = UIAnchor::Side::BottomLeft;
    anchor->runOnlyOnce = true;
    RunFrames(1);
    // The offset is added as written on this side too, not mirrored, so -10 goes further left:
    // -720 - 10 = -730.
    EXPECT_NEAR(corner->transform()->localPosition().x, -720 - 10, 1e-2f);
    Device::SetScreenSize(1280, 720);
    // An anchor still following the screen would now move to -640 - 10 = -650. Setting runOnlyOnce
    // after earlier placements still allowed one more, for the new side.
    RunFrames(1);
    EXPECT_NEAR(corner->transform()->localPosition().x, -720 - 10, 1e-2f);  // placed once
}

TEST_F(GuiTest, AddChildPutsACopyOnTheParentsLayerWithALocalPoseReset) {
    SceneObject* root = MakeRoot();
    root->SetLayer(5);
    auto t = Templates::FromText("Lock/NumLockView", R"({"name": "NumLockView", "position": [30, 40, 1],
        "rotation": 15, "scale": 3, "children": [{"name": "Key"}]})");
    ASSERT_TRUE(t);
    SceneObject* copy = UIRoot::AddChild(root, t.Root());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->parent(), root);
    EXPECT_EQ(copy->name(), "NumLockView(Clone)");
    EXPECT_EQ(copy->layer(), 5);
    EXPECT_EQ(copy->transform()->localPosition(), (Vec3{0, 0, 0}));
    EXPECT_EQ(copy->transform()->localRotation(), 0.0f);
    EXPECT_EQ(copy->transform()->localScale(), (Vec3{1, 1, 1}));
    EXPECT_TRUE(copy->Find("Key"));
    EXPECT_EQ(UIRoot::AddChild(nullptr, t.Root()), nullptr);
    EXPECT_EQ(UIRoot::Find(), root->GetComponent<UIRoot>());
    // The root maps the GUI's 720 rows onto its camera's view.
    EXPECT_FLOAT_EQ(root->transform()->localScale().y, 2.0f / 720.0f);
}

}  // namespace
}  // namespace lh::test
