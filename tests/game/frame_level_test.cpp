// Scene changes through MgrLevel and the white fade.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Time.h"
#include "core/World.h"
#include "game/frame/App.h"
#include "game/frame/FadeScene.h"
#include "game/frame/MgrBundle.h"
#include "game/frame/MgrLevel.h"
#include "game/frame/MgrTool.h"
#include "io/Web.h"
#include "scene/SceneManager.h"
#include "support/GameFixture.h"

namespace lh::test {
namespace {

using namespace lh::game;

// Drives MgrLevel through plain, faded and loading-screen changes, and checks which scenes are
// entered, when, and how much white cover is left. A listener notes the name and real time of each
// scene entered, and the tests compare that list with the time they let pass. Later tests break
// the target, the title or its bundle, and expect the game to land on a usable scene, uncovered
// and with the loader free.
class MgrLevelTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        WriteScene("title");
        WriteScene("target");
        m_Id = SceneManager::sceneLoaded().Add([this](Scene* s) {
            entered.push_back({s->name(), Time::Current().realtime});
        });
    }
    void TearDown() override {
        // The listener captures this fixture, so it must be gone before the fixture is.
        SceneManager::sceneLoaded().Remove(m_Id);
        GameFixture::TearDown();
    }
    struct Entry {
        std::string name;
        double time;
    };
    std::vector<Entry> entered;
    // 1 is a fully white screen, 0 a clear one.
    float Cover() { return FadeScene::Fade()->m_Color.a; }
    int m_Id = 0;
};

TEST_F(MgrLevelTest, SecondRequestInTheSameFrameIsRefused) {
    MgrLevel* level = App::MgrLevel();
    EXPECT_TRUE(level->Load("target"));
    // "title" exists and could be loaded, so the refusal comes from the request already under way.
    EXPECT_FALSE(level->Load("title"));
    RunSeconds(1);
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_EQ(entered[0].name, "target");
    EXPECT_FALSE(level->m_Loading) << "0.3 s after the target loaded the loader is free";
}

TEST_F(MgrLevelTest, FadeStyleCoversSwitchesAndUncovers) {
    // With content in the built-in store, StreamFadeAsync runs the plain fade.
    float coverAtSwitch = -1;
    int id = SceneManager::sceneLoaded().Add([&](Scene*) { coverAtSwitch = Cover(); });
    App::MgrLevel()->Load("target", 0, LoadType::StreamFadeAsync);
    // This is 0.2 s into a fade of 0.3 s: well covered, but not yet switched.
    RunSeconds(0.2);
    EXPECT_GT(Cover(), 0.4f);
    EXPECT_TRUE(entered.empty());
    RunSeconds(0.3);
    SceneManager::sceneLoaded().Remove(id);
    EXPECT_NEAR(coverAtSwitch, 1.0f, 1e-4) << "fully white at the switch";
    ASSERT_EQ(entered.size(), 1u);
    // The time is compared with 0.3 directly, because the clock starts near 0 with the test.
    EXPECT_NEAR(entered[0].time, 0.3, 0.1);
    // One second in all, enough for the switch at about 0.3 s and the fade back in.
    RunSeconds(0.5);
    EXPECT_NEAR(Cover(), 0.0f, 1e-4);
}

TEST_F(MgrLevelTest, LoadingStylePassesThroughLoadingAndRefusesRequestsMeanwhile) {
    MgrLevel* level = App::MgrLevel();
    // With a delay of 0.3 s and a fade of 0.3 s, "Loading" is entered at about 0.6 s. The target
    // follows 1.3 s later, at about 1.9 s. The checks below fall at 1.0 s, 1.5 s, 3.0 s and 3.5 s,
    // so the refusal at 1.5 s comes while the loading screen is up.
    ASSERT_TRUE(level->Load("target", 0.3f, LoadType::LoadingCacheStreamFadeAsync));
    RunSeconds(1.0);
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_EQ(entered[0].name, "Loading");
    EXPECT_NEAR(entered[0].time, 0.6, 0.1) << "delay, then 0.3 s of fade";
    RunSeconds(0.5);
    EXPECT_FALSE(level->Load("title")) << "no second load while the loading screen shows";
    RunSeconds(1.5);
    ASSERT_EQ(entered.size(), 2u);
    EXPECT_EQ(entered[1].name, "target");
    EXPECT_NEAR(entered[1].time - entered[0].time, 1.3, 0.1) << "1 s on screen plus the fade out";
    RunSeconds(0.5);
    EXPECT_NEAR(Cover(), 0.0f, 1e-4) << "ends faded in";
    EXPECT_FALSE(level->m_Loading);
    EXPECT_TRUE(level->Load("title"));
}

TEST_F(MgrLevelTest, FadeInOffLeavesTheNewSceneCovered) {
    App::MgrLevel()->Load("target", 0, LoadType::LoadingCacheStreamFadeInAsync);
    RunSeconds(3);
    ASSERT_EQ(entered.back().name, "target");
    // By the timing of the test above, without its delay, the target is entered at about 1.6 s. At
    // 3 s a fade in would long be over, so the cover is there to stay.
    EXPECT_NEAR(Cover(), 1.0f, 1e-4);
}

TEST_F(MgrLevelTest, SceneChangeTidiesManagersAndTheBackKeyHandler) {
    int calls = 0;
    App::MgrTool()->YieldMethod(5, [&] { ++calls; });
    // Both bounds are 0.1 s, so chance plays no part in when the call would come.
    App::MgrTool()->RandomMethod(
        world().CreateObject("R"), [&] { ++calls; }, 0.1f, 0.1f);
    std::vector<std::string> preLoaded;
    App::MgrLevel()->Event_PreLoad.Add([&](std::string n) { preLoaded.push_back(n); });
    App::MgrLevel()->Load("target");
    // Six seconds go past the 5 s delay, so a count of 0 means that the call was dropped and not
    // merely still waiting.
    RunSeconds(6);
    EXPECT_EQ(calls, 0) << "pending delayed and random calls die with the change";
    EXPECT_EQ(preLoaded, (std::vector<std::string>{"target"}));
}

TEST_F(MgrLevelTest, UnknownLoadTypeLoadsPlainly) {
    MgrLevel* level = App::MgrLevel();
    EXPECT_TRUE(level->Load("target", 0, static_cast<LoadType>(42)));
    RunSeconds(1);
    // A single entry shows that the change did not pass through "Loading" either.
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_EQ(entered[0].name, "target");
    EXPECT_FALSE(level->m_Loading);
}

TEST_F(MgrLevelTest, SceneThatCannotBeLoadedFallsBackToTheTitle) {
    // A dead end (no such scene, or a file that does not parse) must never leave the child
    // on the loading screen or under the white cover.
    WriteContent("scenes/broken.scene.json", "{\"objects\": [ {\"name\": ");
    const LoadType styles[] = {LoadType::Default, LoadType::FadeAsync, LoadType::LoadingFadeAsync,
                               LoadType::LoadingCacheStreamFadeAsync, LoadType::LoadingCacheStreamFadeInAsync};
    // "nowhere" has no file, while "broken" has one that stops in the middle of its JSON, so both
    // finding and parsing fail in turn. With five styles that makes ten runs.
    for (const char* target : {"nowhere", "broken"}) {
        for (LoadType style : styles) {
            SCOPED_TRACE(std::string(target) + " with style " + std::to_string(static_cast<int>(style)));
            // Each run sets off from "start"; otherwise the title left by the run before would
            // pass for a fallback.
            ASSERT_TRUE(SceneManager::LoadSceneNow("start"));
            MgrLevel* level = App::MgrLevel();
            ASSERT_TRUE(level->Load(target, 0, style));
            RunSeconds(4);
            EXPECT_EQ(SceneManager::ActiveSceneName(), "title");
            EXPECT_FALSE(level->m_Loading);
            EXPECT_NEAR(Cover(), 0.0f, 1e-4) << "uncovered";
        }
    }
}

TEST_F(MgrLevelTest, WithoutALoadableTitleTheGameStaysOnTheSceneItCameFrom) {
    // This overwrites the good title from SetUp, so the fallback fails as well as the target.
    WriteContent("scenes/title.scene.json", "not json");
    for (LoadType style : {LoadType::FadeAsync, LoadType::LoadingFadeAsync}) {
        SCOPED_TRACE(static_cast<int>(style));
        ASSERT_TRUE(SceneManager::LoadSceneNow("start"));
        MgrLevel* level = App::MgrLevel();
        ASSERT_TRUE(level->Load("nowhere", 0, style));
        RunSeconds(4);
        EXPECT_EQ(SceneManager::ActiveSceneName(), "start") << "never stranded on \"Loading\"";
        EXPECT_FALSE(level->m_Loading);
        EXPECT_NEAR(Cover(), 0.0f, 1e-4);
        // A real load must work after the double failure, which shows that the loader is free and
        // the game can go on.
        EXPECT_TRUE(level->Load("target"));
        RunSeconds(4);
        EXPECT_EQ(SceneManager::ActiveSceneName(), "target");
    }
}

TEST_F(MgrLevelTest, BrokenTitleBundleFallsBackToTheBuiltInTitle) {
    // The bundle folder holds a "title" bundle that is not a zip; the store's title is good.
    std::filesystem::path dir = contentDir().parent_path() / "bundles";
    std::filesystem::create_directories(dir);
    // The content begins with the letters of a zip file but is not one, so the file is found and
    // then fails to open. The temporary stream closes at the end of the statement, so the file is
    // complete before any load.
    std::ofstream(dir / (std::string("title") + MgrBundle::m_FileSuffix)) << "PK garbage";
    App::MgrConfig()->_AssetType = App::AssetType::Bundle;
    MgrLevel* level = App::MgrLevel();
    level->m_URL = Web::FileUrl(dir.string()) + "/";
    for (LoadType style : {LoadType::StreamFadeAsync, LoadType::LoadingCacheStreamFadeAsync}) {
        SCOPED_TRACE(static_cast<int>(style));
        ASSERT_TRUE(SceneManager::LoadSceneNow("start"));
        ASSERT_TRUE(level->Load("title", 0, style));
        RunSeconds(4);
        EXPECT_EQ(SceneManager::ActiveSceneName(), "title");
        EXPECT_NE(world().Find("In_title"), nullptr) << "the built-in store's copy";
        EXPECT_FALSE(level->m_Loading);
    }
    for (const std::string& line : Logged(LogKind::Error)) EXPECT_FALSE(line.empty()) << "no blank error lines";
}

TEST_F(MgrLevelTest, FadeRunsOnRealTimeAndRestartsEachCall) {
    FadeScene::FadeIn();
    // One frame takes the cover a little below 1, so the full white after the second call can only
    // come from a restart.
    RunFrames(1);
    FadeScene::FadeIn();
    EXPECT_EQ(Cover(), 1.0f) << "FadeIn restarts from full white";
    // Game time now stands still, and the cover can reach 0 only if the fade counts real time.
    Time::SetTimeScale(0);
    RunSeconds(0.5);
    EXPECT_EQ(Cover(), 0.0f) << "a frozen game still uncovers";
    // The time scale is shared by the whole game, so it is put back before the rest of the test.
    Time::SetTimeScale(1);
    FadeScene* fade = FadeScene::Fade();
    auto tex = fade->m_Tex;
    FadeScene::FadeOut();
    EXPECT_EQ(fade->m_Tex, tex) << "the white pixel is made once";
    // The fade has to outlive the scenes it covers, so its object may not belong to one that gets
    // unloaded.
    EXPECT_EQ(fade->gameObject()->scene(), &world().PersistentScene());
}

}  // namespace
}  // namespace lh::test
