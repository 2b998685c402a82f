// A new world (World::Reset) forgets what the old one's systems were in the middle of: a
// scene switch asked for this frame, time left over for the next fixed step, fingers the GUI
// camera was following.
#include <gtest/gtest.h>

#include <string>

#include "core/Time.h"
#include "gui/UICamera.h"
#include "input/Input.h"
#include "scene/SceneManager.h"
#include "support/GuiHelpers.h"

namespace lh::test {
namespace {

class StepCounter : public Behaviour {
public:
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

class WorldResetTest : public GuiEventTest {};

TEST_F(WorldResetTest, ASceneSwitchAskedForBeforeTheResetIsForgottenAndOneAskedForAfterItHappens) {
    WriteContent("scenes/left.scene.json", R"({"objects": [{"name": "Left"}]})");
    WriteContent("scenes/right.scene.json", R"({"objects": [{"name": "Right"}]})");
    // Every ask comes on frame 0 of its world: the clock restarts with the world.
    ASSERT_TRUE(SceneManager::LoadScene("left"));
    World::Reset();
    ASSERT_TRUE(SceneManager::LoadScene("right"));
    RunFrames(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "right");
    EXPECT_NE(world().Find("Right"), nullptr);

    World::Reset();
    ASSERT_TRUE(SceneManager::LoadScene("left"));
    World::Reset();
    RunFrames(1);
    EXPECT_NE(SceneManager::ActiveSceneName(), "left");
    EXPECT_EQ(world().Find("Left"), nullptr);
}

TEST_F(WorldResetTest, TimeShortOfAFixedStepDoesNotCarryIntoTheNextWorld) {
    world().CreateObject("Counter")->AddComponent<StepCounter>();
    frameTime = 0.015f;  // three quarters of a step
    RunFrames(1);
    World::Reset();
    auto* counter = world().CreateObject("Counter")->AddComponent<StepCounter>();
    frameTime = 0.01f;  // with the old world's remainder this would make a step
    RunFrames(1);
    EXPECT_EQ(counter->steps, 0);
    RunFrames(1);
    EXPECT_EQ(counter->steps, 1);
}

TEST_F(WorldResetTest, AFingerHeldOnAButtonIsForgottenByTheNextWorld) {
    MakeButton("Play", {0, 0});
    Input::TouchDown(3, Screen({0, 0}));
    RunFrames(1);
    ASSERT_TRUE(UICamera::IsPressing(3));

    World::Reset();
    root = MakeRoot();
    uiCamera = root->Find("Camera")->AddComponent<UICamera>();
    EventProbe* again = MakeButton("Play", {0, 0});
    EXPECT_FALSE(UICamera::IsPressing(3));
    EXPECT_EQ(UICamera::currentTouchID(), -1);
    EXPECT_EQ(UICamera::current(), nullptr);
    Input::TouchUp(3, Screen({0, 0}));
    RunFrames(1);
    EXPECT_EQ(again->Joined(), "") << "a release without a press in this world is no click";
}

}  // namespace
}  // namespace lh::test
