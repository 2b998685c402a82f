// The exit button of the loading scenes: when it shows, what a press does and when the
// driving level is asked for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Time.h"
#include "core/Transform.h"
#include "core/World.h"
#include "game/frame/App.h"
#include "game/frame/MgrAudio.h"
#include "game/frame/MgrData.h"
#include "game/frame/MgrLevel.h"
#include "game/goods/LoadFoodFinish.h"
#include "gui/TweenPosition.h"
#include "gui/UICamera.h"
#include "input/Input.h"
#include "physics/Collider2D.h"
#include "scene/SceneManager.h"
#include "support/GameFixture.h"

namespace lh::test {
namespace {

using namespace lh::game;
using FT = LoadFoodFinish::FactoryType;

// Drives the exit through a scene with one overlay camera, one button, a truck and a tray. The
// tests fill and empty the cargo lists directly instead of loading goods through slots, step the
// clock with RunSeconds, and read the outcome from the button's scale and from the recorded level
// requests.
class ExitTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        WriteClip("play_press", 0.3);
        // Each request is kept with the real time it came at, so a test can check both the number
        // of requests and their delay after the press. The handler captures this, so its id is
        // kept for removal.
        m_BeforeLoad = App::MgrLevel()->Event_BeforeLoad.Add([this](std::string name) {
            requests.push_back({name, Time::realtime()});
        });
    }
    void TearDown() override {
        // The handler writes into this fixture's requests, so it must be gone before the fixture
        // is destroyed. The level manager may be null by now, hence the check.
        if (App::MgrLevel()) App::MgrLevel()->Event_BeforeLoad.Remove(m_BeforeLoad);
        GameFixture::TearDown();
    }
    // The overlay camera (100 pixels per unit on the 1280 x 720 screen) carries the exit;
    // its button sits at the screen's centre. Truck and tray stand in the bay.
    LoadFoodFinish* Load(FT type) {
        // The overlay sits at z -10 and the exit at local z 10, which puts the button at world z 0
        // straight in front of the camera. At 100 pixels per unit its 1 x 1 collider covers 100 x
        // 100 pixels around (640, 360). The factory type goes in as its number.
        std::string scene = R"({"objects": [
            {"name": "Truck", "tag": "Truck", "position": [1, 2, 0]},
            {"name": "Tray", "position": [1, 0.5, 0]},
            {"name": "Overlay", "position": [0, 0, -10], "components": [{"type": "Camera", "orthographicSize": 3.6}, {"type": "UICamera"}],
             "children": [{"name": "Exit", "position": [0, 0, 10], "components": [{"type": "LoadFoodFinish", "_Type": )" +
            std::to_string(static_cast<int>(type)) + R"(, "_Button": "Overlay/Exit/Button", "_Tray": "Tray"}],
                "children": [{"name": "Button", "components": [{"type": "BoxCollider2D", "size": [1, 1]}]}]}]}]})";
        WriteContent("scenes/bay.scene.json", scene);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be
        // used in a function that returns a pointer.
        EXPECT_TRUE(SceneManager::LoadSceneNow("bay"));
        RunFrames(1);
        return world().Find("Exit")->GetComponent<LoadFoodFinish>();
    }
    Vec3 ButtonScale() { return world().Find("Button")->transform()->localScale(); }
    // Down and up each get a frame of their own, so the press is handled before the release
    // arrives.
    void Tap() {
        Input::TouchDown(0, {640, 360});
        RunFrames(1);
        Input::TouchUp(0, {640, 360});
        RunFrames(1);
    }
    // Returns the live list by reference, so a push or a clear in a test is what the exit sees on
    // its next frame.
    std::vector<std::string>& Left() { return App::MgrData()->_TruckLoadingDataLeft; }

    struct Request {
        std::string name;
        float time;
    };
    std::vector<Request> requests;
    int m_BeforeLoad = 0;
};

TEST_F(ExitTest, ButtonGrowsWithTheFirstGoodAndShrinksWhenTheBedIsEmpty) {
    Load(FT::FoodFactory);
    EXPECT_EQ(ButtonScale(), (Vec3{0, 0, 0})) << "hidden from the start";
    App::MgrData()->_TruckLoadingDataCenter.push_back("Cake");
    RunSeconds(0.52);
    EXPECT_EQ(ButtonScale(), (Vec3{1, 1, 1})) << "full size within 0.5 s";
    // One more good while the button is out must neither restart the growth nor hide the button.
    Left().push_back("Donuts");
    RunSeconds(0.6);
    EXPECT_EQ(ButtonScale(), (Vec3{1, 1, 1}));
    // Both lists holding goods are cleared, since one good left in either would still count as a
    // loaded bed.
    App::MgrData()->_TruckLoadingDataCenter.clear();
    Left().clear();
    RunSeconds(0.52);
    EXPECT_EQ(ButtonScale(), (Vec3{0, 0, 0}));

    // Two goods settling in the same frame still bring the button out.
    Left() = {"Cake", "Cookies"};
    RunSeconds(0.52);
    EXPECT_EQ(ButtonScale(), (Vec3{1, 1, 1}));
}

TEST_F(ExitTest, EmptyingTheBedWhileTheButtonGrowsLetsItGrowThenHidesIt) {
    Load(FT::ToyFactory);
    Left().push_back("Helmet");
    // The times add up from the first good: the bed empties at 0.2 s, the scale is read at 0.4 s
    // and again at 0.55 s. The 0.5 s growth is over by then and the shrinking has barely begun, so
    // the scale is still above the one at 0.4 s. By 1.15 s both halves have run.
    RunSeconds(0.2);
    Left().clear();
    RunSeconds(0.2);
    float mid = ButtonScale().x;
    EXPECT_GT(mid, 0.3f);
    RunSeconds(0.15);
    EXPECT_GT(ButtonScale().x, mid) << "still growing with the bed empty";
    RunSeconds(0.6);
    EXPECT_EQ(ButtonScale(), (Vec3{0, 0, 0})) << "hidden once it had reached full size";
}

TEST_F(ExitTest, CarFactoryShowsTheButtonOnlyWhenAsked) {
    LoadFoodFinish* exit = Load(FT::CarFactory);
    // For this type the cargo lists have no say in either direction: a good does not bring the
    // button out here, and clearing the bed further down does not hide it.
    Left().push_back("Cake");
    RunSeconds(0.6);
    EXPECT_EQ(ButtonScale(), (Vec3{0, 0, 0}));
    exit->ShowExitButton();
    RunSeconds(0.52);
    EXPECT_EQ(ButtonScale(), (Vec3{1, 1, 1}));
    Left().clear();
    RunSeconds(0.6);
    EXPECT_EQ(ButtonScale(), (Vec3{1, 1, 1}));
    exit->HideExitButton();
    RunSeconds(0.52);
    EXPECT_EQ(ButtonScale(), (Vec3{0, 0, 0}));
}

TEST_F(ExitTest, PressSinksTruckAndTrayTurnsInputOffAndLoadsTheLevelOneSecondLater) {
    Load(FT::FoodFactory);
    Left().push_back("Cake");
    RunSeconds(0.6);
    // Taken before the press is handled, so the measured delay includes that first frame; the 0.05
    // s tolerance below leaves room for it.
    float pressedAt = Time::realtime();
    Input::TouchDown(0, {640, 360});
    RunFrames(1);
    EXPECT_TRUE(App::MgrAudio()->IsPlaying("play_press"));
    EXPECT_FALSE(world().Find("Overlay")->GetComponent<UICamera>()->enabled());
    EXPECT_FALSE(world().Find("Button")->GetComponent<Collider2D>()->enabled());
    RunSeconds(0.1);
    EXPECT_NEAR(ButtonScale().x, 0.8f, 0.02f) << "the press squeezes the button";
    RunSeconds(0.25);
    EXPECT_NEAR(ButtonScale().x, 1.0f, 1e-4f);
    Input::TouchUp(0, {640, 360});
    // This lands on the same spot 0.35 s after the first press. Were it heard, its own request
    // would come at about 1.35 s, which the wait up to about 2.05 s at the end would catch as a
    // second entry.
    Input::TouchDown(0, {640, 360});  // a second press is not heard
    // 0.1 + 0.25 + 0.5 puts the clock at about 0.85 s after the press, and the next 0.2 s step
    // carries it past the one second mark.
    RunSeconds(0.5);
    EXPECT_TRUE(requests.empty()) << "the level is asked for only after a second";
    // Truck and tray sink over 2 s, keeping x, with z flattened.
    auto* truckTween = world().Find("Truck")->GetComponent<TweenPosition>();
    auto* trayTween = world().Find("Tray")->GetComponent<TweenPosition>();
    ASSERT_TRUE(truckTween && trayTween);
    // The targets are offsets from where each object stood: the truck goes from y 2 to 0.35 and
    // the tray from 0.5 to -1.2.
    EXPECT_EQ(truckTween->to, (Vec3{1, 2 - 1.65f, 0}));
    EXPECT_EQ(trayTween->to, (Vec3{1, 0.5f - 1.7f, 0}));
    EXPECT_FLOAT_EQ(truckTween->duration, 2);
    EXPECT_LT(world().Find("Truck")->transform()->localPosition().y, 2 - 0.3f);
    RunSeconds(0.2);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].name, "foodfactory");
    EXPECT_NEAR(requests[0].time - pressedAt, 1.0f, 0.05f);
    RunSeconds(1.0);
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_EQ(App::MgrData()->_TruckLoadingDataLeft, std::vector<std::string>{"Cake"}) << "the cargo goes on unchanged";
}

TEST_F(ExitTest, EachFactoryLoadsItsLevel) {
    struct Case {
        FT type;
        const char* scene;
    } cases[] = {{FT::FoodFactory, "foodfactory"},
                 {FT::FruitFactory, "fruitfactory"},
                 {FT::ToyFactory, "toyfactory"},
                 {FT::CarFactory, "carfactory"}};
    for (auto& c : cases) EXPECT_STREQ(LoadFoodFinish::SceneOf(c.type), c.scene);

    // The car factory's press also slides the overlay away.
    LoadFoodFinish* exit = Load(FT::CarFactory);
    // This type never shows the button by itself, so it has to be brought to full size before the
    // tap can hit it.
    exit->ShowExitButton();
    RunSeconds(0.52);
    Tap();
    // The slide is over within 0.6 s, before the level is asked for, so the overlay's final place
    // can be read while the scene still stands.
    RunSeconds(0.6);
    Vec3 p = world().Find("Overlay")->transform()->localPosition();
    EXPECT_NEAR(p.x, 2.5f, 1e-3f);
    EXPECT_NEAR(p.y, 6.44f, 1e-3f);
    EXPECT_NEAR(p.z, -14, 1e-3f);
    RunSeconds(0.5);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].name, "carfactory");
}

TEST_F(ExitTest, APressUpAloneDoesNothing) {
    Load(FT::FoodFactory);
    Left().push_back("Cake");
    RunSeconds(0.6);
    // A finger that went down elsewhere and is lifted over the button.
    Input::TouchDown(0, {10, 10});
    RunFrames(1);
    Input::TouchMove(0, {640, 360});
    RunFrames(1);
    Input::TouchUp(0, {640, 360});
    // Longer than the one second between a press and its request, so a request wrongly started
    // would have shown up.
    RunSeconds(1.5);
    EXPECT_TRUE(requests.empty());
    EXPECT_TRUE(world().Find("Button")->GetComponent<Collider2D>()->enabled());
}

}  // namespace
}  // namespace lh::test
