// MgrBundle, and the bundle paths of MgrPrefab and MgrAudio, on the bundles the content
// build packs, opened by their file addresses.
#include <gtest/gtest.h>

#include <filesystem>

#include "audio/AudioClip.h"
#include "core/World.h"
#include "game/frame/App.h"
#include "game/frame/FadeScene.h"
#include "game/frame/MgrAudio.h"
#include "game/frame/MgrBundle.h"
#include "game/frame/MgrLevel.h"
#include "game/frame/MgrPrefab.h"
#include "input/Gestures.h"
#include "io/Bundles.h"
#include "io/Web.h"
#include "scene/SceneManager.h"
#include "support/GameFixture.h"

namespace lh::test {
namespace {

using namespace lh::game;

// Loads templates, clips, prefabs and scenes from packed bundles and checks when a bundle stays
// open, when a callback runs and what a failed load leaves behind. Loading is spread over frames:
// a test starts a request, runs some frames and then reads what the callback stored. The fixture
// gives MgrBundle the address of the built bundles, and the scene test hands the same address on
// to MgrLevel.
class BundleModeTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        std::filesystem::path dir = std::filesystem::path(LH_DATA_DIR) / "bundles";
        // The skip returns from here with bundles still null, and the test body is not run either,
        // so nothing uses the null pointer.
        if (!std::filesystem::exists(dir / "FingerGestures.bundle")) GTEST_SKIP() << "no built bundles in " << dir;
        bundles = App::MgrBundle();
        // The address ends in a slash, as those from BaseUrl do, so that a file name can be put
        // straight after it.
        bundles->m_URL = Web::FileUrl(dir.string()) + "/";
    }
    MgrBundle* bundles = nullptr;
};

TEST_F(BundleModeTest, TwoRequestsForOneBundleInOneFrameBothGetTheirAsset) {
    int got = 0;
    // Only a non-null template adds to the count, so 2 means that both callers received the asset.
    auto handler = [&](std::shared_ptr<Template> t) { got += t ? 1 : 0; };
    bundles->StartRoutine(bundles->IE_LoadAsset<Template>("FingerGestures", "FingerGestures", handler));
    // No frame runs between the two starts, so the second request comes while the first is still
    // under way. The bundle must not be closed when only one of them has finished.
    bundles->StartRoutine(bundles->IE_LoadAsset<Template>("FingerGestures", "FingerGestures", handler));
    RunFrames(10);
    EXPECT_EQ(got, 2);
    EXPECT_FALSE(bundles->Contains("FingerGestures")) << "unloaded once the last user finished";
    EXPECT_EQ(bundles->Users("FingerGestures"), 0);
}

TEST_F(BundleModeTest, KeptOpenWithoutAutoUnloadAndMissingFilesNeverCallTheHandler) {
    int got = 0;
    // The last argument, false, turns off the unloading that otherwise follows the last user.
    bundles->StartRoutine(bundles->IE_LoadAsset<Template>(
        "FingerGestures", "FingerGestures", [&](std::shared_ptr<Template>) { ++got; }, false));
    RunFrames(10);
    EXPECT_EQ(got, 1);
    EXPECT_TRUE(bundles->Contains("FingerGestures"));
    bool called = false;
    // The handler must not run at all here, not even with null, so a flag is set without looking
    // at the argument.
    bundles->StartRoutine(bundles->IE_LoadAsset<Template>("NoSuchBundle", "NoSuchBundle",
                                                          [&](std::shared_ptr<Template>) { called = true; }));
    RunFrames(10);
    EXPECT_FALSE(called);
    EXPECT_GE(CountLogged(LogKind::Error), 1) << "the download error is logged";
}

TEST_F(BundleModeTest, ClearDestroysTakenAssetsAndEndsLoadersInFlightQuietly) {
    std::shared_ptr<Template> taken;
    // Kept open with false, so that the bundle is still held when Clear is called.
    bundles->StartRoutine(bundles->IE_LoadAsset<Template>(
        "FingerGestures", "FingerGestures", [&](std::shared_ptr<Template> t) { taken = t; }, false));
    RunFrames(10);
    ASSERT_TRUE(taken && taken->root);
    bool late = false;
    bundles->StartRoutine(bundles->IE_LoadAssetAsync<AudioClip>("button_press", "button_press",
                                                                [&](std::shared_ptr<AudioClip>) { late = true; }));
    // No frame has run since the clip was asked for, so its loader is still in flight when the
    // table is emptied.
    bundles->Clear(true);
    RunFrames(10);
    EXPECT_FALSE(late) << "a loader in flight ends without its handler";
    // The test's shared pointer keeps the Template itself alive, so its root can still be read; it
    // is the object under it that is destroyed.
    EXPECT_FALSE(taken->root) << "a forced clear destroys what was taken";
    EXPECT_TRUE(bundles->m_Bundlers.empty());
}

TEST_F(BundleModeTest, PrefabFromABundleIsDroppedWhenItsParentDied) {
    SceneObject* parent = world().CreateObject("Parent");
    SceneObject* made = nullptr;
    App::MgrPrefab()->Create(
        parent, "FingerGestures", [&](SceneObject* c) { made = c; }, PrefabFrom::Bundle);
    // The parent goes before any frame has run, so the prefab arrives to find it dead, and the
    // handler must not be called.
    world().DestroyImmediate(parent);
    RunFrames(10);
    EXPECT_EQ(made, nullptr);
    App::MgrPrefab()->Create(
        "FingerGestures", Vec3{1, 2, 0}, [&](SceneObject* c) { made = c; }, PrefabFrom::Bundle);
    EXPECT_EQ(made, nullptr) << "a bundle copy arrives later, not before Create returns";
    RunFrames(10);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->GetComponent<Gestures>(), nullptr);
    EXPECT_EQ(made->transform()->position(), (Vec3{1, 2, 0}));
}

TEST_F(BundleModeTest, BundlePlayLoopsOnce) {
    MgrAudio* audio = App::MgrAudio();
    audio->BundlePlay("engine_loop_low", true);
    RunFrames(10);
    ASSERT_TRUE(audio->IsPlaying("engine_loop_low"));
    // The loop is already playing when this request ends, so the source must be reused and the
    // count below stays at 1.
    audio->BundlePlay("engine_loop_low", true);
    RunFrames(10);
    int sources = 0;
    world().ForEachObject([&](SceneObject* o) {
        if (o->name() == "Audio:engine_loop_low") ++sources;
    });
    EXPECT_EQ(sources, 1);
}

TEST_F(BundleModeTest, FailedSceneBundleFallsBackToTheTitleAndFreesTheLoader) {
    WriteScene("title");
    App::MgrConfig()->_AssetType = App::AssetType::Bundle;
    MgrLevel* level = App::MgrLevel();
    level->m_URL = bundles->m_URL;
    std::vector<std::string> entered;
    // The listener writes to a local vector, so it has to be removed before the test returns.
    int id = SceneManager::sceneLoaded().Add([&](Scene* s) { entered.push_back(s->name()); });
    ASSERT_TRUE(level->Load("no_such_level", 0, LoadType::LoadingCacheStreamFadeAsync));
    RunSeconds(3);
    SceneManager::sceneLoaded().Remove(id);
    // The order matters too: the loading screen is entered first, then the title, and the missing
    // level never appears.
    EXPECT_EQ(entered, (std::vector<std::string>{"Loading", "title"}));
    EXPECT_FALSE(level->m_Loading);
    EXPECT_NEAR(FadeScene::Fade()->m_Color.a, 0.0f, 1e-4) << "the screen is uncovered";
    // Being accepted shows that the failed load gave the loader back.
    EXPECT_TRUE(level->Load("title"));
}

TEST(BundleAddressTest, AndroidAddressIsAFileAddressTheDownloaderAccepts) {
    // Built as an Android build builds it: the data folder is a location inside the package.
    struct Case {
        std::string folder;
        std::string url;
    };
    // The cases cover a bare folder, one with slashes at both ends, which must not be doubled, and
    // a space, which becomes %20.
    const Case cases[] = {
        {"bundles", "file:///android_asset/bundles/"},
        {"/data/bundles/", "file:///android_asset/data/bundles/"},
        {"my bundles", "file:///android_asset/my%20bundles/"},
    };
    for (const Case& c : cases) {
        const std::string url = MgrBundle::BaseUrl("Android", c.folder);
        EXPECT_EQ(url, c.url);
        EXPECT_EQ(Web::Scheme(url), "file");
        const std::string file = url + "title" + MgrBundle::m_FileSuffix;
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // that the path begins with the prefix.
        EXPECT_EQ(Web::FilePath(file).rfind(Web::kPackagedPrefix, 0), 0u) << "read as a packaged file";
    }
    EXPECT_EQ(MgrBundle::BaseUrl("Linux", "/opt/game/bundles"), "file:///opt/game/bundles/");
}

TEST_F(BundleModeTest, AnAndroidAddressIsFetchedNotRefused) {
    auto request = Web::Get(MgrBundle::BaseUrl("Android", "bundles") + "title" + MgrBundle::m_FileSuffix);
    RunFrames(3);
    ASSERT_TRUE(request->IsDone());
    // The file need not be found on the machine running the test; any error will do except a
    // refusal of the address.
    EXPECT_EQ(request->error().find("refused"), std::string::npos) << request->error();
}

}  // namespace
}  // namespace lh::test
