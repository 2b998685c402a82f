// Scene analytics: every scene entered and left, named as it was when entered.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/frontend/AnalyticEvent.h"
#include "io/Analytics.h"
#include "scene/SceneManager.h"
#include "support/GameFixture.h"

namespace lh::test {
namespace {

// Records the event names that scene changes send out and compares them with the scenes loaded. An
// observer set up before each test appends every name to one shared list while the tests load
// scenes or log events directly. Teardown removes the observer before the base fixture ends the
// last scene, and shuts the analytics down after it.
class SceneAnalyticsTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Analytics::SetObserver([this](const std::string& n) { events.push_back(n); });
    }
    void TearDown() override {
        // Removed first, so the exit sent by the base teardown no longer reaches the list.
        Analytics::SetObserver(nullptr);
        GameFixture::TearDown();  // the scene's last "Exit_" still goes out here
        Analytics::Shutdown();
    }
    std::vector<std::string> events;
};

TEST_F(SceneAnalyticsTest, EveryEnterPairsWithItsOwnExit) {
    const char* kLog = R"({"name": "Analytics", "components": [{"type": "SceneAnalyticLog"}]})";
    for (const char* scene : {"title", "assembly", "foodfactory"}) WriteScene(scene, kLog);
    for (const char* scene : {"title", "assembly", "foodfactory", "title"}) {
        ASSERT_TRUE(SceneManager::LoadSceneNow(scene));
        RunFrames(2);
    }
    // Four loads give four enters but three exits, because the last "title" is still active here.
    const std::vector<std::string> expected = {"Enter_title",   "Exit_title",        "Enter_assembly",
                                               "Exit_assembly", "Enter_foodfactory", "Exit_foodfactory",
                                               "Enter_title"};
    EXPECT_EQ(events, expected);
    ASSERT_NE(Analytics::fileSink(), nullptr) << "kept in the player's data folder";
    EXPECT_EQ(std::filesystem::path(Analytics::fileSink()->path()).parent_path(), prefsDir());
}

TEST_F(SceneAnalyticsTest, AFailingClientLeavesOnlyADebugLine) {
    Analytics::SetObserver([](const std::string&) { throw std::runtime_error("service down"); });
    game::AnalyticEvent::LogEvent("Enter_title");  // starts the client
    // Counted after the first event, so whatever starting the client logs is not held against the
    // second.
    const int before = CountLogged(LogKind::Warning) + CountLogged(LogKind::Error);
    game::AnalyticEvent::LogEvent("Exit_title");
    EXPECT_TRUE(LoggedContaining("service down"));
    EXPECT_EQ(CountLogged(LogKind::Warning) + CountLogged(LogKind::Error), before);
}

}  // namespace
}  // namespace lh::test
