// GUI events from UICamera: taps, drags and their threshold, two fingers, press up to the
// pressed object, disabled colliders and handlers, the front-most object, panels that clip
// hits, and several cameras.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Random.h"
#include "core/Transform.h"
#include "gui/UIEventListener.h"
#include "gui/UIPanel.h"
#include "gui/UIWidget.h"
#include "support/GuiHelpers.h"

namespace lh::test {
namespace {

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

    // A finger that moves and lifts in one frame drags that last way before the press up;
    // so does one that passes the threshold only then, and it loses the click.
    for (float x : {40.0f, 0.0f}) {
        button->events.clear();
        button->drags.clear();
        Input::TouchDown(0, Screen({0, 0}));
        RunFrames(1);
        if (x > 0) {
            Input::TouchMove(0, Screen({20, 0}));
            RunFrames(1);
        }
        Input::TouchMove(0, Screen({x + 30, 0}));
        Input::TouchUp(0, Screen({x + 30, 0}));
        RunFrames(1);
        EXPECT_EQ(button->Joined(), x > 0 ? "down0 drag0 drag0 up0" : "down0 drag0 up0");
        ASSERT_FALSE(button->drags.empty());
        EXPECT_EQ(button->drags.back(), (Vec2{x > 0 ? 50.0f : 30.0f, 0}));
    }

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

// Thirty buttons under one point, scattered a little so that the physics query finds them
// in an order of its own: whatever that order, the one drawn in front wins, then the nearer,
// then the one made last, and only where every panel above it shows the point.
TEST_F(GuiEventTest, StackedButtonsGiveTheFrontMostWhateverOrderTheQueryFindsThem) {
    constexpr int kCount = 30;
    struct Scene {
        std::vector<UIWidget*> widgets;
        std::vector<SceneObject*> objects;
        SceneObject* shows = nullptr;  // a clipping panel whose clip holds the point
        SceneObject* hides = nullptr;  // a clipping panel whose clip leaves it out
        SceneObject* hidesInShows = nullptr;  // one that leaves it out, below `shows`
        void Depth(int i, int d) { widgets[i]->SetDepth(d); }
        void Z(int i, float z) {
            Vec3 p = objects[i]->transform()->localPosition();
            objects[i]->transform()->SetLocalPosition({p.x, p.y, z});
        }
        void Into(int i, SceneObject* parent) { objects[i]->transform()->SetParent(parent->transform()); }
    };
    struct Case {
        const char* what;
        std::function<void(Scene&)> arrange;
        int winner;  // -1: nothing is hit
    };
    const std::vector<Case> cases = {
        {"all alike: the last made", [](Scene&) {}, 29},
        {"the first made nearer", [](Scene& s) { s.Z(0, -1); }, 0},
        {"two share the nearest z: the later", [](Scene& s) { s.Z(17, -2), s.Z(3, -2), s.Z(25, -1); }, 17},
        {"a higher depth beats nearer ones", [](Scene& s) { s.Depth(5, 2), s.Z(20, -5), s.Z(5, 4); }, 5},
        {"equal high depths: the nearer, then the later",
         [](Scene& s) { s.Depth(2, 3), s.Depth(4, 3), s.Depth(9, 3), s.Z(9, 1); }, 4},
        {"the front one's collider off",
         [](Scene& s) { s.objects[29]->GetComponent<BoxCollider2D>()->SetEnabled(false); }, 28},
        {"the front one's widget off: it draws nothing, so everything else is in front",
         [](Scene& s) { s.widgets[29]->SetEnabled(false), s.Depth(29, 9); }, 28},
        {"the front one's object off", [](Scene& s) { s.objects[29]->SetActive(false); }, 28},
        {"siblings in turn below a panel that shows and one that hides",
         [](Scene& s) {
             for (int i = 0; i < kCount; ++i) s.Into(i, i % 2 ? s.hides : s.shows);
         },
         28},
        {"a panel that hides, below one that shows",
         [](Scene& s) {
             for (int i = 0; i < kCount; ++i) s.Into(i, i % 3 ? s.hidesInShows : s.shows);
         },
         27},
        {"the front one hidden by its own panel",
         [](Scene& s) {
             s.objects[29]->AddComponent<UIPanel>()->SetClipRegion({500, 500}, {10, 10});
         },
         28},
        {"every one hidden",
         [](Scene& s) {
             for (int i = 0; i < kCount; ++i) s.Into(i, i % 2 ? s.hides : s.hidesInShows);
         },
         -1},
    };
    Random::Seed(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        SceneObject* holder = world().CreateObject("Holder", root);
        auto panel = [&](const char* name, SceneObject* parent, Vec2 clipCentre) {
            SceneObject* o = world().CreateObject(name, parent);
            o->AddComponent<UIPanel>()->SetClipRegion(clipCentre, {200, 200});
            return o;
        };
        s.shows = panel("Shows", holder, {0, 0});
        s.hides = panel("Hides", holder, {300, 0});
        s.hidesInShows = panel("HidesInShows", s.shows, {0, 300});
        for (int i = 0; i < kCount; ++i) {
            EventProbe* b = MakeButton("B" + std::to_string(i),
                                       {Random::Range(-30.0f, 30.0f), Random::Range(-30.0f, 30.0f)}, {80, 80}, holder);
            s.objects.push_back(b->gameObject());
            s.widgets.push_back(b->GetComponent<UIWidget>());
        }
        c.arrange(s);
        RunFrames(1);
        SceneObject* hit = UICamera::Raycast(Screen({0, 0}));
        EXPECT_EQ(hit ? hit->name() : "nothing", c.winner < 0 ? "nothing" : "B" + std::to_string(c.winner));
        // Moved below the panel that hides, the winner gives way to the next in line.
        if (c.winner >= 0) {
            s.Into(c.winner, s.hides);
            SceneObject* next = UICamera::Raycast(Screen({0, 0}));
            EXPECT_NE(next, s.objects[c.winner]);
        }
        world().DestroyImmediate(holder);
    }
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

}  // namespace
}  // namespace lh::test
