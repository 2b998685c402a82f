// The GUI toolkit: tweens, the motion library, ease curves, text layout and colour tags,
// the overlay's scroll view, panels (alpha and clipping) and widget drawing.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/Time.h"
#include "core/Transform.h"
#include "gui/Ease.h"
#include "gui/Motion.h"
#include "gui/Overlay.h"
#include "gui/RichText.h"
#include "gui/TextLayout.h"
#include "gui/TweenAlpha.h"
#include "gui/TweenPosition.h"
#include "gui/TweenScale.h"
#include "gui/UIAnchor.h"
#include "gui/UICamera.h"
#include "gui/UIEventListener.h"
#include "gui/UILabel.h"
#include "gui/UIPanel.h"
#include "gui/UIRoot.h"
#include "gui/UIScrollView.h"
#include "gui/UITexture.h"
#include "gui/UIWidget.h"
#include "input/Input.h"
#include "io/Device.h"
#include "physics/BoxCollider2D.h"
#include "render/Camera.h"
#include "render/RenderSystem.h"
#include "render/Texture.h"
#include "scene/SceneManager.h"
#include "scene/Template.h"
#include "support/Fixture.h"

namespace lh::test {
namespace {

// Keeps every vertex of the frame's draw calls.
class CaptureBackend final : public RenderBackend {
public:
    std::vector<std::vector<RenderVertex>> draws;
    void BeginFrame(int, int) override { draws.clear(); }
    void BeginCamera(const PixelRect&, CameraClearFlags, Color) override {}
    void DrawTriangles(const Texture*, BlendMode, const RenderVertex* v, int n, const int*, int) override {
        draws.emplace_back(v, v + n);
    }
    void EndFrame() override {}
};

class GuiTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Device::SetScreenSize(1280, 720);
    }
    // A UI root with its camera: one virtual pixel is one screen pixel at 720 rows, and the
    // root's origin is the screen's centre.
    SceneObject* MakeRoot() {
        SceneObject* root = world().CreateObject("UI Root");
        root->AddComponent<UIRoot>();
        SceneObject* camObj = world().CreateObject("Camera", root);
        auto* cam = camObj->AddComponent<Camera>();
        cam->orthographicSize = 1;
        root->GetComponent<UIRoot>()->UpdateScale();
        return root;
    }
    UITexture* MakeTextureWidget(SceneObject* parent, const std::string& name, float w, float h) {
        SceneObject* o = world().CreateObject(name, parent);
        auto* t = o->AddComponent<UITexture>();
        t->SetTexture(Texture::FromSize(64, 64, name));
        t->SetSize(w, h);
        return t;
    }
};

// --- tweens -------------------------------------------------------------------------------

TEST_F(GuiTest, BeginReusesTheTweenOfItsKindAndEndsExactlyOnTheTarget) {
    SceneObject* o = world().CreateObject("Button");
    int firstFinished = 0, secondFinished = 0;
    TweenScale* first = TweenScale::Begin(o, 0.5f, {2, 2, 2});
    first->onFinished.Add([&] { ++firstFinished; });
    RunFrames(10);
    Vec3 midway = o->transform()->localScale();
    EXPECT_GT(midway.x, 1.0f);
    EXPECT_LT(midway.x, 2.0f);

    TweenScale* second = TweenScale::Begin(o, 0.3f, {0.7f, 0.3f, 1.1f});
    second->onFinished.Add([&] { ++secondFinished; });
    EXPECT_EQ(first, second);
    EXPECT_EQ(o->GetComponents<TweenScale>().size(), 1u);
    EXPECT_EQ(second->from, midway);  // starts where the object stands

    RunSeconds(1);
    EXPECT_EQ(o->transform()->localScale(), (Vec3{0.7f, 0.3f, 1.1f}));  // exactly, not nearly
    EXPECT_EQ(firstFinished, 0);  // Begin replaced the earlier pass and its handlers
    EXPECT_EQ(secondFinished, 1);
    EXPECT_FALSE(second->enabled());
    RunFrames(5);
    EXPECT_EQ(secondFinished, 1);

    // Other kinds live beside it, each one per object.
    TweenPosition::Begin(o, 0.2f, {1, 1, 0});
    TweenAlpha::Begin(o, 0.2f, 0);
    EXPECT_EQ(o->GetComponents<TweenScale>().size(), 1u);
    EXPECT_EQ(o->GetComponents<TweenPosition>().size(), 1u);
}

TEST_F(GuiTest, TimeScaleZeroHoldsScaledTweensButNotUnscaledOnes) {
    SceneObject* scaled = world().CreateObject("Scaled");
    SceneObject* unscaled = world().CreateObject("Unscaled");
    TweenPosition::Begin(scaled, 1, {10, 0, 0});
    TweenPosition::Begin(unscaled, 1, {10, 0, 0})->ignoreTimeScale = true;
    Time::SetTimeScale(0);
    RunSeconds(0.5);
    EXPECT_EQ(scaled->transform()->localPosition().x, 0.0f);
    EXPECT_NEAR(unscaled->transform()->localPosition().x, 5.0f, 0.5f);
    RunSeconds(0.6);
    EXPECT_EQ(unscaled->transform()->localPosition().x, 10.0f);
    EXPECT_EQ(scaled->transform()->localPosition().x, 0.0f);
    Time::SetTimeScale(1);
    RunSeconds(1.1);
    EXPECT_EQ(scaled->transform()->localPosition().x, 10.0f);
}

TEST_F(GuiTest, WorldSpacePositionTweenReadsAndWritesWorldPositions) {
    SceneObject* parent = world().CreateObject("Parent");
    parent->transform()->SetPosition({100, 0, 0});
    SceneObject* child = world().CreateObject("Child", parent);
    TweenPosition* t = TweenPosition::Begin(child, 0.2f, {5, 5, 0}, true);
    EXPECT_EQ(t->from, (Vec3{100, 0, 0}));
    RunSeconds(0.5);
    EXPECT_EQ(child->transform()->position(), (Vec3{5, 5, 0}));
    EXPECT_EQ(child->transform()->localPosition(), (Vec3{-95, 5, 0}));
}

TEST_F(GuiTest, ATweenSwitchedOffInContentStartsWhenSwitchedOn) {
    WriteContent("scenes/stones.scene.json", R"({"objects": [
        {"name": "Stone", "components": [
            {"type": "UIWidget", "color": "#FFFFFFFF"},
            {"type": "TweenAlpha", "enabled": false, "from": 1, "to": 0, "duration": 0.5, "delay": 0.2,
             "ease": "easeInOutSine", "style": "Once"}]}
    ]})");
    ASSERT_TRUE(SceneManager::LoadSceneNow("stones"));
    SceneObject* stone = world().Find("Stone");
    ASSERT_TRUE(stone);
    auto* widget = stone->GetComponent<UIWidget>();
    auto* tween = stone->GetComponent<TweenAlpha>();
    ASSERT_TRUE(widget && tween);
    EXPECT_EQ(tween->ease, Ease::EaseInOutSine);
    int finished = 0;
    tween->onFinished.Add([&] { ++finished; });

    RunSeconds(1);
    EXPECT_EQ(widget->alpha(), 1.0f);
    tween->SetEnabled(true);
    RunSeconds(0.15);
    EXPECT_EQ(widget->alpha(), 1.0f);  // still within its delay
    RunSeconds(0.2);
    EXPECT_GT(widget->alpha(), 0.0f);
    EXPECT_LT(widget->alpha(), 1.0f);
    RunSeconds(0.5);
    EXPECT_EQ(widget->alpha(), 0.0f);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(tween->enabled());
}

TEST_F(GuiTest, LoopingAndPingPongTweensKeepPlaying) {
    struct Case { UITweener::Style style; int frames; float factor; bool reversed; };
    const Case cases[] = {
        {UITweener::Style::Loop, 75, 0.25f, false},      // 1.25 passes
        {UITweener::Style::PingPong, 90, 0.5f, true},    // on the way back
        {UITweener::Style::PingPong, 135, 0.25f, false}, // forward again
    };
    for (const Case& c : cases) {
        SceneObject* o = world().CreateObject("Looper");
        TweenPosition* t = TweenPosition::Begin(o, 1, {1, 0, 0});
        t->style = c.style;
        RunFrames(c.frames);
        EXPECT_NEAR(t->factor(), c.factor, 1e-3f) << static_cast<int>(c.style) << " after " << c.frames;
        EXPECT_EQ(t->reversed(), c.reversed);
        EXPECT_NEAR(o->transform()->localPosition().x, c.factor, 1e-3f);
        EXPECT_TRUE(t->enabled());
        DestroyImmediate(o);
    }
}

TEST_F(GuiTest, ZeroDurationTweenJumpsAtOnceAndStillReportsTheFinish) {
    SceneObject* o = world().CreateObject("Jump");
    TweenScale* t = TweenScale::Begin(o, 0, {3, 3, 3});
    EXPECT_EQ(o->transform()->localScale(), (Vec3{3, 3, 3}));
    int finished = 0;
    t->onFinished.Add([&] { ++finished; });
    RunFrames(3);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(TweenScale::Begin(nullptr, 1, {1, 1, 1}), nullptr);
    EXPECT_TRUE(LoggedContaining("TweenScale::Begin"));
}

// --- motion library ----------------------------------------------------------------------

TEST_F(GuiTest, MoveByLandsExactlyAndAddsToMovesMadeMeanwhile) {
    SceneObject* o = world().CreateObject("Bob");
    o->transform()->SetPosition({1, 2, 0});
    Motion::MoveBy(o, {0, 3, 0}, 0.5f, Ease::EaseOutQuad);
    EXPECT_TRUE(Motion::IsMoving(o));
    RunSeconds(0.25);
    // Ease-out is ahead of a straight line at half time.
    EXPECT_GT(o->transform()->position().y, 2 + 1.5f);
    o->transform()->Translate({1, 0.5f, 0});  // someone else pushes it
    RunSeconds(0.5);
    EXPECT_EQ(o->transform()->position(), (Vec3{2, 5.5f, 0}));
    EXPECT_FALSE(Motion::IsMoving(o));
}

TEST_F(GuiTest, ANewMotionOfAKindReplacesTheRunningOneAndCancelStopsAll) {
    SceneObject* rod = world().CreateObject("Rod");
    Motion::RotateBy(rod, 90, 1);
    Motion::MoveBy(rod, {4, 0, 0}, 1);
    RunSeconds(0.5);
    float halfway = rod->transform()->localRotation();
    EXPECT_NEAR(halfway, 45, 2);
    Motion::RotateBy(rod, 10, 0.2f, "easeInOutSine");
    RunSeconds(0.3);
    EXPECT_FLOAT_EQ(rod->transform()->localRotation(), halfway + 10);
    EXPECT_TRUE(Motion::IsMoving(rod));  // the move goes on beside the turn
    Motion::Cancel(rod);
    float x = rod->transform()->position().x;
    RunSeconds(0.5);
    EXPECT_EQ(rod->transform()->position().x, x);
    EXPECT_FALSE(Motion::IsMoving(rod));

    SceneObject* box = world().CreateObject("Box");
    Motion::MoveTo(box, {3, 4, 0}, 0.4f, "noSuchCurve");
    EXPECT_TRUE(LoggedContaining("noSuchCurve"));
    Time::SetTimeScale(0);
    RunSeconds(0.5);
    EXPECT_EQ(box->transform()->position(), (Vec3{0, 0, 0}));
    Time::SetTimeScale(1);
    RunSeconds(0.5);
    EXPECT_EQ(box->transform()->position(), (Vec3{3, 4, 0}));

    Motion::MoveBy(box, {1, 0, 0}, 1);
    DestroyImmediate(box);
    RunFrames(2);  // a dead object ends its motion quietly
    Motion::MoveBy(nullptr, {1, 0, 0}, 1);
    EXPECT_TRUE(LoggedContaining("Motion::MoveBy"));
}

TEST(EaseTest, EveryCurveStartsAtZeroEndsAtOneAndHasAName) {
    int n = 0;
    const Easing::Entry* all = Easing::All(&n);
    ASSERT_GT(n, 20);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(Easing::Evaluate(all[i].ease, 0), 0.0f) << all[i].name;
        EXPECT_EQ(Easing::Evaluate(all[i].ease, 1), 1.0f) << all[i].name;
        EXPECT_EQ(Easing::Evaluate(all[i].ease, 2), 1.0f) << all[i].name;
        EXPECT_EQ(Easing::FromName(all[i].name), all[i].ease);
        EXPECT_STREQ(Easing::Name(all[i].ease), all[i].name);
    }
    EXPECT_FALSE(Easing::FromName("EaseOutQuad"));
    EXPECT_GT(Easing::Evaluate(Ease::EaseOutBack, 0.7f), 1.0f);  // overshoots on the way
    EXPECT_GT(Easing::Evaluate(Ease::EaseOutQuad, 0.5f), 0.5f);
    EXPECT_LT(Easing::Evaluate(Ease::EaseInCubic, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(Easing::Evaluate(Ease::EaseInOutSine, 0.5f), 0.5f);
}

// --- text ----------------------------------------------------------------------------------

TEST(RichTextTest, ColourTagsSplitTextAndAnythingElseStaysAsWritten) {
    const Color base{0, 0, 0, 1};
    Color red, green, blue;
    red.FromHex("#A90404FF");
    green.FromHex("#00FF00");
    blue.FromHex("#0002FFFF");
    struct Case { const char* text; std::vector<TextSpan> spans; };
    const Case cases[] = {
        {"plain", {{"plain", base}}},
        {"<color=#A90404FF>err</color> ok", {{"err", red}, {" ok", base}}},
        {"<color=#A90404FF>a<color=#00FF00>b</color>c</color>", {{"a", red}, {"b", green}, {"c", red}}},
        {"<color=#0002FFFF>never closed", {{"never closed", blue}}},
        {"</color>x", {{"</color>x", base}}},
        {"<color=red>x</color>", {{"<color=red>x</color>", base}}},
        {"<color=#12>x", {{"<color=#12>x", base}}},
        {"a <b>b</b>", {{"a <b>b</b>", base}}},
        {"<color=#00FF00></color>", {}},
    };
    for (const Case& c : cases) {
        auto spans = RichText::Parse(c.text, base);
        ASSERT_EQ(spans.size(), c.spans.size()) << c.text;
        for (size_t i = 0; i < spans.size(); ++i) {
            EXPECT_EQ(spans[i].text, c.spans[i].text) << c.text;
            EXPECT_EQ(spans[i].color, c.spans[i].color) << c.text;
        }
    }
    EXPECT_EQ(RichText::Strip("<color=#0002FFFF>warn</color>ing"), "warning");
}

TEST_F(GuiTest, WrappedTextGrowsInWholeLinesAndNoLineOutgrowsTheWidth) {
    OverlayStyle style;
    style.wordWrap = true;
    style.fontSize = 20;
    const std::string word = "truck";
    float one = Overlay::TextHeight(word, 200, style);
    ASSERT_GT(one, 0);
    ASSERT_TRUE(TextLayout::Build(word, {}).measured()) << "the shipped fonts were not found";
    std::string longText;
    for (int i = 0; i < 30; ++i) longText += "truck ";
    float many = Overlay::TextHeight(longText, 200, style);
    EXPECT_GT(many, 3 * one);
    EXPECT_FLOAT_EQ(std::fmod(many, one), 0.0f);
    EXPECT_EQ(Overlay::TextHeight(longText, 5000, style), one);
    EXPECT_EQ(Overlay::TextHeight("a\nb\n\nc", 200, style), 4 * one);
    OverlayStyle noWrap = style;
    noWrap.wordWrap = false;
    EXPECT_EQ(Overlay::TextHeight(longText, 200, noWrap), one);
    EXPECT_GT(Overlay::TextHeight("", 200, style), 0);
    // Tags take no room.
    EXPECT_EQ(Overlay::TextSize("<color=#A90404FF>" + word + "</color>", style).x, Overlay::TextSize(word, style).x);

    struct Case { std::string text; float width; };
    const Case cases[] = {
        {longText, 200},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 60},      // one word broken between letters
        {"调试测试程序已启动调试测试程序已启动调试测试程序", 90},  // no spaces: breaks between characters
        {"<color=#A90404FF>error in truck</color> and <color=#0002FFFF>warning</color>", 70},
    };
    for (const Case& c : cases) {
        TextLayout::Settings s;
        s.pixelSize = 20;
        s.wordWrap = true;
        s.maxWidth = c.width;
        TextLayout l = TextLayout::Build(c.text, s);
        EXPECT_GT(l.lines().size(), 1u) << c.text;
        for (auto& line : l.lines()) {
            EXPECT_LE(line.width, c.width) << c.text;
            ASSERT_FALSE(line.runs.empty()) << c.text;
            EXPECT_NE(line.runs.front().text.front(), ' ') << "a wrapped line starts with a space: " << c.text;
        }
    }
    // Chinese falls back to the CJK face.
    TextLayout cjk = TextLayout::Build("调试 ok", {});
    ASSERT_FALSE(cjk.lines().empty());
    EXPECT_EQ(cjk.lines()[0].runs.front().face, FontFace::Cjk);
    EXPECT_EQ(cjk.lines()[0].runs.back().face, FontFace::Latin);
}

// --- overlay scroll view -----------------------------------------------------------------

class ScrollProbe : public Behaviour {
public:
    Rect area{100, 100, 200, 100};
    Rect content{0, 0, 200, 400};
    Vec2 scroll;
    int passes = 0;
    void OnGUI() override {
        scroll = Overlay::BeginScrollView(area, scroll, content);
        Overlay::Label({0, 0, 200, 30}, "<color=#000000FF>line</color>");
        Overlay::EndScrollView();
        ++passes;
    }
};

TEST_F(GuiTest, OverlayScrollViewFollowsTheFingerWithinItsLimits) {
    auto* probe = world().CreateObject("Console")->AddComponent<ScrollProbe>();
    RunFrames(1);
    EXPECT_EQ(probe->passes, 1);
    // Pixels from the bottom-left: the area spans y 520..620 of a 720-pixel screen.
    Input::TouchDown(0, {150, 570});
    RunFrames(1);
    Input::TouchMove(0, {150, 670});  // up by 100: the content scrolls on by 100
    RunFrames(1);
    EXPECT_EQ(probe->scroll, (Vec2{0, 100}));
    Input::TouchMove(0, {400, 1270});  // far past the end; sideways there is no room
    RunFrames(1);
    EXPECT_EQ(probe->scroll, (Vec2{0, 300}));  // 400 of content in a 100-pixel view
    Input::TouchMove(0, {150, -500});
    RunFrames(1);
    EXPECT_EQ(probe->scroll, (Vec2{0, 0}));
    Input::TouchUp(0, {150, -500});
    RunFrames(1);

    Input::TouchDown(1, {600, 570});  // outside the area
    RunFrames(1);
    Input::TouchMove(1, {600, 670});
    RunFrames(1);
    EXPECT_EQ(probe->scroll, (Vec2{0, 0}));

    // The overlay goes on while the time scale is 0.
    Time::SetTimeScale(0);
    int before = probe->passes;
    RunFrames(3);
    EXPECT_EQ(probe->passes, before + 3);
}

// --- panels and widget drawing -----------------------------------------------------------

TEST_F(GuiTest, PanelsFadeAndClipTheirWidgets) {
    auto backend = std::make_unique<CaptureBackend>();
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
    EXPECT_FLOAT_EQ(w->finalAlpha(), 0.4f);

    RunFrames(1);
    ASSERT_EQ(capture->draws.size(), 1u);
    // 100 × 100 virtual pixels at the centre of a 1280 × 720 screen.
    for (auto& v : capture->draws[0]) {
        EXPECT_NEAR(std::fabs(v.position.x - 640), 50, 0.01f);
        EXPECT_NEAR(std::fabs(v.position.y - 360), 50, 0.01f);
        EXPECT_FLOAT_EQ(v.color.a, 0.4f);
    }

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
    EXPECT_NEAR(minU, 0.2f, 1e-4f);  // the texture is cut with the rectangle, not squeezed
    EXPECT_NEAR(maxU, 0.8f, 1e-4f);

    panel->SetClipRegion({500, 0}, {60, 200});  // nowhere near the widget
    RunFrames(1);
    EXPECT_TRUE(capture->draws.empty());

    // Nested clips intersect: the outer one cuts what the inner one let through.
    panel->SetClipRegion({0, 0}, {60, 200});
    outerPanel->SetClipRegion({-20, 0}, {20, 20});
    RunFrames(1);
    ASSERT_EQ(capture->draws.size(), 1u);
    for (auto& v : capture->draws[0]) {
        EXPECT_GE(v.position.x, 610 - 0.01f);
        EXPECT_LE(v.position.x, 630 + 0.01f);
        EXPECT_GE(v.position.y, 350 - 0.01f);
        EXPECT_LE(v.position.y, 370 + 0.01f);
    }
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
    front->SetDepth(5);
    back->SetDepth(1);
    RunFrames(1);
    // One batch per texture, back to front.
    ASSERT_EQ(capture->draws.size(), 2u);
    EXPECT_NEAR(capture->draws[0][1].position.x - capture->draws[0][0].position.x, 20, 0.01f);
    EXPECT_NEAR(capture->draws[1][1].position.x - capture->draws[1][0].position.x, 10, 0.01f);

    auto* label = world().CreateObject("Label", root)->AddComponent<UILabel>();
    label->text = "Hello truck";
    label->fontSize = 30;
    Vec2 size = label->printedSize();
    EXPECT_GT(size.x, 60);
    EXPECT_GT(size.y, 25);
    label->wordWrap = true;
    label->width = size.x * 0.6f;
    EXPECT_EQ(label->printedSize().y, 2 * size.y);
    label->MakePixelPerfect();
    EXPECT_EQ(label->height, 2 * size.y);
    RunFrames(1);
    EXPECT_TRUE(label->isVisible());
}

TEST(TextRasterTest, GlyphsKeepTheirColourAtSoftEdges) {
    TextLayout::Settings s;
    s.pixelSize = 24;
    s.color = {1, 1, 1, 1};
    TextLayout l = TextLayout::Build("<color=#FF0000FF>Red</color> white", s);
    SDL_Surface* surface = l.Rasterize(TextAlignment::Left, 0);
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->w, static_cast<int>(std::ceil(l.width())));
    int soft = 0, red = 0, white = 0;
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x) {
            Uint32 p = static_cast<Uint32*>(surface->pixels)[y * surface->pitch / 4 + x];
            Uint8 r, g, b, a;
            SDL_GetRGBA(p, surface->format, &r, &g, &b, &a);
            if (a == 0) continue;
            if (a < 200) ++soft;
            // Edge pixels are as bright as the glyph's middle: only their alpha fades.
            if (g < 40) { EXPECT_GT(r, 215) << x << "," << y; ++red; }
            else { EXPECT_GT(std::min({r, g, b}), 215) << x << "," << y; ++white; }
        }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    EXPECT_GT(soft, 0);
    EXPECT_GT(red, 20);
    EXPECT_GT(white, 20);
}

// --- GUI events ----------------------------------------------------------------------------

// Writes down every GUI event it gets, with the finger and camera that sent it.
class EventProbe : public Behaviour {
public:
    std::vector<std::string> events;
    std::vector<Vec2> drags;
    std::vector<Vec2> dragPositions;
    Camera* camera = nullptr;
    void OnPress(bool down) override { Note(down ? "down" : "up"); }
    void OnClick() override { Note("click"); }
    void OnDrag(Vec2 delta) override {
        Note("drag");
        drags.push_back(delta);
        dragPositions.push_back(UICamera::currentTouchPosition());
    }
    std::string Joined() const {
        std::string out;
        for (auto& e : events) out += (out.empty() ? "" : " ") + e;
        return out;
    }

private:
    void Note(const char* what) {
        events.push_back(std::string(what) + std::to_string(UICamera::currentTouchID()));
        camera = UICamera::currentCamera();
    }
};

class GuiEventTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        root = MakeRoot();
        uiCamera = root->Find("Camera")->AddComponent<UICamera>();
    }
    // A texture widget with a collider of its size, at a point in virtual pixels from the
    // screen's centre.
    EventProbe* MakeButton(const std::string& name, Vec2 at, Vec2 size = {100, 100}, SceneObject* parent = nullptr) {
        UITexture* w = MakeTextureWidget(parent ? parent : root, name, size.x, size.y);
        w->transform()->SetLocalPosition({at.x, at.y, 0});
        w->gameObject()->AddComponent<BoxCollider2D>()->SetSize(size);
        return w->gameObject()->AddComponent<EventProbe>();
    }
    // Screen pixels (origin bottom-left) of a point in virtual pixels from the centre.
    static Vec2 Screen(Vec2 v) { return {640 + v.x, 360 + v.y}; }
    void Tap(int finger, Vec2 at) {
        Input::TouchDown(finger, Screen(at));
        RunFrames(1);
        Input::TouchUp(finger, Screen(at));
        RunFrames(1);
    }
    SceneObject* root = nullptr;
    UICamera* uiCamera = nullptr;
};

TEST_F(GuiEventTest, ATapIsPressDownPressUpThenClickOnTheSameObject) {
    EventProbe* button = MakeButton("Button", {0, 0});
    std::vector<std::string> heard;
    UIEventListener* listener = UIEventListener::Get(button->gameObject());
    EXPECT_EQ(UIEventListener::Get(button->gameObject()), listener);
    listener->onPress = [&](SceneObject* go, bool down) { heard.push_back(go->name() + (down ? " down" : " up")); };
    listener->onClick = [&](SceneObject* go) { heard.push_back(go->name() + " click"); };

    Input::TouchDown(3, Screen({20, -30}));
    RunFrames(1);
    EXPECT_EQ(button->Joined(), "down3");
    EXPECT_EQ(button->camera, uiCamera->cachedCamera());
    Vec3 hit = UICamera::lastHit();
    Vec2 expected = root->transform()->TransformPoint({20, -30});
    EXPECT_NEAR(hit.x, expected.x, 1e-4f);
    EXPECT_NEAR(hit.y, expected.y, 1e-4f);
    EXPECT_TRUE(UICamera::IsPressing(3));
    Input::TouchUp(3, Screen({20, -30}));
    RunFrames(1);
    EXPECT_EQ(button->Joined(), "down3 up3 click3");
    EXPECT_EQ(heard, (std::vector<std::string>{"Button down", "Button up", "Button click"}));
    EXPECT_EQ(UICamera::currentTouchID(), -1);  // only during an event

    // A listener whose delegate is cleared hears nothing more; the behaviours still do.
    listener->onClick = nullptr;
    Tap(0, {0, 0});
    EXPECT_EQ(heard.size(), 5u);
    EXPECT_EQ(button->events.size(), 6u);
    Tap(0, {300, 0});  // on nothing
    EXPECT_EQ(button->events.size(), 6u);
}

TEST_F(GuiEventTest, ADragBeyondTheThresholdSendsDragsAndLosesTheClick) {
    EventProbe* button = MakeButton("Button", {0, 0}, {200, 200});
    Input::TouchDown(0, Screen({0, 0}));
    RunFrames(1);
    Input::TouchMove(0, Screen({6, 0}));  // within 10 pixels: no drag yet
    RunFrames(1);
    EXPECT_EQ(button->Joined(), "down0");
    Input::TouchMove(0, Screen({15, 0}));
    RunFrames(1);
    Input::TouchMove(0, Screen({15, 5}));
    RunFrames(1);
    ASSERT_EQ(button->drags.size(), 2u);
    EXPECT_EQ(button->drags[0], (Vec2{15, 0}));  // the first drag carries the way from the press
    EXPECT_EQ(button->drags[1], (Vec2{0, 5}));
    EXPECT_EQ(button->dragPositions[1], Screen({15, 5}));
    Input::TouchUp(0, Screen({15, 5}));
    RunFrames(1);
    EXPECT_EQ(button->Joined(), "down0 drag0 drag0 up0");

    // Moving about below the threshold keeps the click.
    button->events.clear();
    Input::TouchDown(0, Screen({0, 0}));
    RunFrames(1);
    Input::TouchMove(0, Screen({7, 7}));
    RunFrames(1);
    Input::TouchMove(0, Screen({0, 2}));
    RunFrames(1);
    Input::TouchUp(0, Screen({0, 2}));
    RunFrames(1);
    EXPECT_EQ(button->Joined(), "down0 up0 click0");

    // The threshold grows with the screen: 20 pixels at 1440 rows.
    Device::SetScreenSize(2560, 1440);
    button->events.clear();
    Input::TouchDown(0, {1280, 720});
    RunFrames(1);
    Input::TouchMove(0, {1295, 720});
    RunFrames(1);
    Input::TouchUp(0, {1295, 720});
    RunFrames(1);
    EXPECT_EQ(button->Joined(), "down0 up0 click0");
}

// Cancels the click of the touch that presses it.
class ClickCanceller : public Behaviour {
public:
    void OnPress(bool down) override {
        if (down) UICamera::CancelClick();
    }
};

TEST_F(GuiEventTest, PressUpGoesToThePressedObjectWhereverTheFingerIsAndACancelledClickNeverComes) {
    EventProbe* a = MakeButton("A", {0, 0});
    EventProbe* b = MakeButton("B", {300, 0});
    Input::TouchDown(0, Screen({0, 0}));
    RunFrames(1);
    Input::TouchMove(0, Screen({300, 0}));
    RunFrames(1);
    Input::TouchUp(0, Screen({300, 0}));
    RunFrames(1);
    EXPECT_EQ(a->Joined(), "down0 drag0 up0");
    EXPECT_TRUE(b->events.empty());

    b->gameObject()->AddComponent<ClickCanceller>();
    Tap(1, {300, 0});
    EXPECT_EQ(b->Joined(), "down1 up1");

    // A cancelled finger gets its press up, never a click.
    a->events.clear();
    Input::TouchDown(0, Screen({0, 0}));
    RunFrames(1);
    Input::InjectTouch(0, Screen({0, 0}), TouchPhase::Canceled);
    RunFrames(1);
    EXPECT_EQ(a->Joined(), "down0 up0");
}

TEST_F(GuiEventTest, TwoFingersAreTrackedOnTheirOwn) {
    EventProbe* a = MakeButton("A", {-200, 0});
    EventProbe* b = MakeButton("B", {200, 0});
    Input::TouchDown(0, Screen({-200, 0}));
    Input::TouchDown(1, Screen({200, 0}));
    RunFrames(1);
    Input::TouchUp(1, Screen({200, 0}));
    Input::TouchMove(0, Screen({-200, 40}));
    RunFrames(1);
    EXPECT_EQ(b->Joined(), "down1 up1 click1");
    EXPECT_EQ(a->Joined(), "down0 drag0");
    EXPECT_TRUE(UICamera::IsPressing(0));
    EXPECT_FALSE(UICamera::IsPressing(1));
    Input::TouchUp(0, Screen({-200, 40}));
    RunFrames(1);
    EXPECT_EQ(a->Joined(), "down0 drag0 up0");
}

TEST_F(GuiEventTest, DisabledCollidersAndADisabledUICameraSendNothing) {
    EventProbe* button = MakeButton("Button", {0, 0});
    auto* collider = button->GetComponent<BoxCollider2D>();
    collider->SetEnabled(false);
    Tap(0, {0, 0});
    EXPECT_TRUE(button->events.empty());
    collider->SetEnabled(true);

    uiCamera->SetEnabled(false);
    Tap(0, {0, 0});
    EXPECT_TRUE(button->events.empty());
    uiCamera->SetEnabled(true);

    // Switched off while the finger is down: that touch stays silent to its end.
    Input::TouchDown(0, Screen({0, 0}));
    RunFrames(1);
    uiCamera->SetEnabled(false);
    uiCamera->SetEnabled(true);
    Input::TouchUp(0, Screen({0, 0}));
    RunFrames(1);
    EXPECT_EQ(button->Joined(), "down0");

    // A collider switched off during the press (a double-tap lock) still hears the press
    // up but gives no click.
    button->events.clear();
    Input::TouchDown(0, Screen({0, 0}));
    RunFrames(1);
    collider->SetEnabled(false);
    Input::TouchUp(0, Screen({0, 0}));
    RunFrames(1);
    EXPECT_EQ(button->Joined(), "down0 up0");
}

TEST_F(GuiEventTest, TheFrontMostObjectTakesTheTouchAndClippedPanelsHideWhatTheyCut) {
    EventProbe* back = MakeButton("Back", {0, 0}, {400, 400});
    EventProbe* low = MakeButton("Low", {0, 0});
    EventProbe* high = MakeButton("High", {50, 0});
    low->GetComponent<UIWidget>()->SetDepth(1);
    high->GetComponent<UIWidget>()->SetDepth(5);
    Tap(0, {25, 0});  // all three overlap here
    EXPECT_EQ(high->events.size(), 3u);
    EXPECT_TRUE(low->events.empty());
    Tap(0, {-25, 0});
    EXPECT_EQ(low->events.size(), 3u);
    EXPECT_TRUE(back->events.empty());

    // Same depth: the nearer z wins.
    high->GetComponent<UIWidget>()->SetDepth(1);
    high->transform()->SetLocalPosition({50, 0, 3});
    low->transform()->SetLocalPosition({0, 0, -3});
    low->events.clear();
    high->events.clear();
    Tap(0, {25, 0});
    EXPECT_EQ(low->events.size(), 3u);
    EXPECT_TRUE(high->events.empty());

    // A button in a clipping panel is hit only inside the clip; outside, what lies behind is.
    SceneObject* panelObj = world().CreateObject("Panel", root);
    panelObj->AddComponent<UIPanel>()->SetClipRegion({-150, -150}, {100, 100});
    EventProbe* clipped = MakeButton("Clipped", {-120, -120}, {100, 100}, panelObj);
    clipped->GetComponent<UIWidget>()->SetDepth(9);
    Tap(0, {-150, -150});
    EXPECT_EQ(clipped->events.size(), 3u);
    back->events.clear();
    Tap(0, {-90, -90});  // on the button, outside the clip
    EXPECT_EQ(clipped->events.size(), 3u);
    EXPECT_EQ(back->events.size(), 3u);
}

TEST_F(GuiEventTest, TheHighestCameraThatHitsSomethingTakesTheTouch) {
    // A second GUI on layer 5 over the first, drawn by a camera of higher depth.
    SceneObject* overlayRoot = world().CreateObject("Overlay Root");
    overlayRoot->SetLayer(5);
    overlayRoot->AddComponent<UIRoot>();
    SceneObject* camObj = world().CreateObject("Overlay Camera", overlayRoot);
    auto* cam = camObj->AddComponent<Camera>();
    cam->orthographicSize = 1;
    cam->depth = 10;
    cam->cullingMask = 1 << 5;
    camObj->AddComponent<UICamera>();
    overlayRoot->GetComponent<UIRoot>()->UpdateScale();
    uiCamera->cachedCamera()->cullingMask = ~(1 << 5);

    EventProbe* under = MakeButton("Under", {0, 0}, {400, 400});
    EventProbe* over = MakeButton("Over", {0, 0}, {100, 100}, overlayRoot);
    over->gameObject()->SetLayer(5);
    Tap(0, {0, 0});
    EXPECT_EQ(over->events.size(), 3u);
    EXPECT_EQ(over->camera, cam);
    EXPECT_TRUE(under->events.empty());
    Tap(0, {150, 0});  // the upper GUI has nothing here
    EXPECT_EQ(under->events.size(), 3u);
    EXPECT_EQ(under->camera, uiCamera->cachedCamera());

    // The event mask narrows what a camera serves.
    camObj->GetComponent<UICamera>()->eventReceiverMask = 0;
    Tap(0, {0, 0});
    EXPECT_EQ(over->events.size(), 3u);
    EXPECT_EQ(under->events.size(), 6u);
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
            item->transform()->SetLocalPosition({0, 25.0f - 50.0f * static_cast<float>(i), 0});
        }  // the content spans y from -150 to 50: 100 more than the clip shows
    }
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
    list->transform()->SetLocalPosition({0, -30, 0});
    view->RestrictWithinBounds();
    EXPECT_FLOAT_EQ(Offset(), 0);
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
    EXPECT_NEAR(corner->transform()->localPosition().x, -720 - 10, 1e-2f);
    Device::SetScreenSize(1280, 720);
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
