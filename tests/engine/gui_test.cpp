// The GUI toolkit's tweens, the motion library, ease curves, text layout and colour tags,
// and the overlay's scroll view.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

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
#include "gui/UIWidget.h"
#include "render/SpriteRenderer.h"
#include "scene/SceneManager.h"
#include "support/GuiHelpers.h"

namespace lh::test {
namespace {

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
    // Begin hands back the component already on the object, so both pointers name one tween. The
    // handler added through the first would fire for the second pass too if Begin did not drop it.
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
    // Half of the 1 s pass gives 5 of the 10 units. The tolerance of 0.5 units is 0.05 s of
    // travel, or three frames.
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
    // World x 5 minus the parent's 100 gives -95: the parent stays where it is and the child's
    // local position is what changes.
    EXPECT_EQ(child->transform()->localPosition(), (Vec3{-95, 5, 0}));
}

TEST_F(GuiTest, AlphaTweenFollowsWhatItsObjectShowsAsComponentsComeAndGo) {
    SceneObject* o = world().CreateObject("Sign");
    // This one pass of 1 s runs through the whole test while the components it can fade are added
    // and removed, so the tween must look up its target as it goes.
    TweenAlpha* tween = TweenAlpha::Begin(o, 1, 0);
    RunSeconds(0.25);
    EXPECT_EQ(tween->value(), 1.0f);  // nothing to fade yet

    auto* sprite = o->AddComponent<SpriteRenderer>();
    RunSeconds(0.25);
    const float spriteAlpha = sprite->color.a;
    EXPECT_LT(spriteAlpha, 1.0f);
    EXPECT_EQ(tween->value(), spriteAlpha);

    // A widget comes first: from now on it fades and the sprite is left where it was.
    auto* widget = o->AddComponent<UIWidget>();
    RunSeconds(0.25);
    EXPECT_LT(widget->alpha(), 1.0f);
    EXPECT_EQ(sprite->color.a, spriteAlpha);

    world().DestroyImmediate(widget);
    RunSeconds(1);
    EXPECT_EQ(sprite->color.a, 0.0f);  // back on the sprite once the widget is gone
    EXPECT_EQ(tween->value(), 0.0f);
}

TEST_F(GuiTest, ATweenSwitchedOffInContentStartsWhenSwitchedOn) {
    // The tween is stored disabled, with a delay of 0.2 s and a duration of 0.5 s. Counted from
    // the moment it is switched on, the fade runs from 0.2 s to 0.7 s.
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

    // Longer than delay and duration together: a tween that ran while disabled would have faded
    // the widget by now, and one that merely used up its delay would start fading as soon as it is
    // enabled.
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
    struct Case {
        UITweener::Style style;
        int frames;
        float factor;
        bool reversed;
    };
    const Case cases[] = {
        {UITweener::Style::Loop, 75, 0.25f, false},  // 1.25 passes
        {UITweener::Style::PingPong, 90, 0.5f, true},  // on the way back
        {UITweener::Style::PingPong, 135, 0.25f, false},  // forward again
    };
    for (const Case& c : cases) {
        SceneObject* o = world().CreateObject("Looper");
        TweenPosition* t = TweenPosition::Begin(o, 1, {1, 0, 0});
        t->style = c.style;
        // At 60 frames a second and 1 s a pass, 75 frames are 1.25 passes, so a loop stands at
        // 0.25. 90 frames are 1.5 passes: ping-pong has turned once and is at 0.5 going back. 135
        // frames are 2.25 passes: it has turned twice and is at 0.25 going forward.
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
    // No frame has run yet: with a duration of 0, Begin itself puts the object on its target.
    EXPECT_EQ(o->transform()->localScale(), (Vec3{3, 3, 3}));
    int finished = 0;
    // A caller can attach a handler only after Begin returns, so the finish has to wait for a
    // frame; reported inside Begin, it would go unheard here.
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
    // MoveBy has to add its steps to the current position instead of writing a path fixed at the
    // start; otherwise the push halfway through would be lost on the next frame.
    Motion::MoveBy(o, {0, 3, 0}, 0.5f, Ease::EaseOutQuad);
    EXPECT_TRUE(Motion::IsMoving(o));
    RunSeconds(0.25);
    // Ease-out is ahead of a straight line at half time.
    EXPECT_GT(o->transform()->position().y, 2 + 1.5f);
    o->transform()->Translate({1, 0.5f, 0});  // someone else pushes it
    RunSeconds(0.5);
    // Start (1, 2) plus the move (0, 3) plus the push (1, 0.5) gives exactly (2, 5.5), with no
    // rounding left over from the single steps.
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
    // The new turn starts from the angle reached so far. Had the old one gone on beside it, these
    // 0.3 s would have added another 27 degrees.
    EXPECT_FLOAT_EQ(rod->transform()->localRotation(), halfway + 10);
    EXPECT_TRUE(Motion::IsMoving(rod));  // the move goes on beside the turn
    Motion::Cancel(rod);
    // Cancel leaves the object where it stands, short of the full 4 units: later frames must not
    // move it, nor may it jump to the end.
    float x = rod->transform()->position().x;
    RunSeconds(0.5);
    EXPECT_EQ(rod->transform()->position().x, x);
    EXPECT_FALSE(Motion::IsMoving(rod));

    SceneObject* box = world().CreateObject("Box");
    // An unknown curve name is logged but does not stop the motion, which still reaches its target
    // below.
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
        // Input past 1 is held at 1, so a last step that overruns the duration still gives the end
        // value.
        EXPECT_EQ(Easing::Evaluate(all[i].ease, 2), 1.0f) << all[i].name;
        EXPECT_EQ(Easing::FromName(all[i].name), all[i].ease);
        EXPECT_STREQ(Easing::Name(all[i].ease), all[i].name);
    }
    // The lookup heeds case: names in use start with a small letter, as in easeInOutSine, so this
    // spelling finds nothing.
    EXPECT_FALSE(Easing::FromName("EaseOutQuad"));
    // The input is limited but the result is not: code that uses this curve must cope with values
    // above 1 on the way.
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
    struct Case {
        const char* text;
        std::vector<TextSpan> spans;
    };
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
        // Parse yields one span per stretch of a single colour. A closing tag goes back to the
        // enclosing colour, so c in the nested case is red again. A tag without a valid # colour,
        // or a closing tag with nothing open, remains as plain text, and an empty pair yields no
        // span.
        auto spans = RichText::Parse(c.text, base);
        // ASSERT, since the loop indexes both lists with one counter and would read past the
        // shorter one if the sizes differed.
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
    // A remainder of 0 means the height is a whole number of lines: no extra spacing creeps in
    // between or after them.
    EXPECT_FLOAT_EQ(std::fmod(many, one), 0.0f);
    EXPECT_EQ(Overlay::TextHeight(longText, 5000, style), one);
    // Three line breaks make four lines: the empty one between b and c keeps its full height.
    EXPECT_EQ(Overlay::TextHeight("a\nb\n\nc", 200, style), 4 * one);
    OverlayStyle noWrap = style;
    noWrap.wordWrap = false;
    EXPECT_EQ(Overlay::TextHeight(longText, 200, noWrap), one);
    EXPECT_GT(Overlay::TextHeight("", 200, style), 0);
    // Tags take no room.
    EXPECT_EQ(Overlay::TextSize("<color=#A90404FF>" + word + "</color>", style).x, Overlay::TextSize(word, style).x);

    struct Case {
        std::string text;
        float width;
    };
    const Case cases[] = {
        {longText, 200},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 60},  // one word broken between letters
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
            // Needed before the next check, which reads the first run of the line. The space at
            // which a line breaks is dropped, not carried over to the next line.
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
    // A content height of 400 in an area 100 high leaves 300 to scroll; equal widths of 200 leave
    // nothing sideways.
    Rect content{0, 0, 200, 400};
    Vec2 scroll;
    int passes = 0;
    void OnGUI() override {
        // The current scroll goes in and the updated one comes back; without storing the result,
        // the finger's movement would be lost on the next pass.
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
    // Another 600 up would bring the scroll from 100 to 700, so it has to be held at the limit of
    // 300.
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

TEST(TextRasterTest, GlyphsKeepTheirColourAtSoftEdges) {
    TextLayout::Settings s;
    s.pixelSize = 24;
    s.color = {1, 1, 1, 1};
    TextLayout l = TextLayout::Build("<color=#FF0000FF>Red</color> white", s);
    // With a width of 0 passed in, the surface is as wide as the laid-out text, rounded up to
    // whole pixels. It belongs to the caller, who frees it below.
    SDL_Surface* surface = l.Rasterize(TextAlignment::Left, 0);
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->w, static_cast<int>(std::ceil(l.width())));
    int soft = 0, red = 0, white = 0;
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x) {
            // The pitch counts bytes and may exceed the width times 4, so the row offset is
            // divided by 4 to count 32-bit pixels.
            Uint32 p = static_cast<Uint32*>(surface->pixels)[y * surface->pitch / 4 + x];
            Uint8 r, g, b, a;
            SDL_GetRGBA(p, surface->format, &r, &g, &b, &a);
            if (a == 0) continue;
            if (a < 200) ++soft;
            // Edge pixels are as bright as the glyph's middle: only their alpha fades.
            if (g < 40) {
                // Low green marks a pixel of the red word. A white edge darkened towards black
                // would land here or in the other branch, and fail in either one for being too
                // dim.
                EXPECT_GT(r, 215) << x << "," << y;
                ++red;
            } else {
                EXPECT_GT(std::min({r, g, b}), 215) << x << "," << y;
                ++white;
            }
        }
    // The loop uses EXPECT, which does not return on failure, so this unlock and the free after it
    // are reached even when a pixel is wrong.
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    // Without soft edges, or without enough pixels of both words, the loop above would have passed
    // while checking next to nothing.
    EXPECT_GT(soft, 0);
    EXPECT_GT(red, 20);
    EXPECT_GT(white, 20);
}

}  // namespace
}  // namespace lh::test
