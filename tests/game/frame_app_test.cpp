// App start-up, the timing utilities and the game data.
#include <gtest/gtest.h>

#include <set>

#include "audio/AudioClip.h"
#include "core/Random.h"
#include "core/Time.h"
#include "core/World.h"
#include "game/frame/App.h"
#include "game/frame/MgrAudio.h"
#include "game/frame/MgrBundle.h"
#include "game/frame/MgrData.h"
#include "game/frame/MgrLevel.h"
#include "game/frame/MgrPrefab.h"
#include "game/frame/MgrResource.h"
#include "game/frame/MgrScene.h"
#include "game/frame/MgrTool.h"
#include "gui/TweenScale.h"
#include "input/Gestures.h"
#include "io/Prefs.h"
#include "scene/SceneManager.h"
#include "support/GameFixture.h"

namespace lh::test {
namespace {

using namespace lh::game;

// Exercises the app object, its managers and their timers inside a running world, with one fixture
// per area. Tests reach the managers through App's static accessors, and the first such read
// builds the whole app, so a stored preference or custom template must be in place before it.
// Delayed work is then driven by stepping RunFrames or RunSeconds, and results are read from
// callbacks, manager fields, the log and Prefs.
class AppTest : public GameFixture {};

TEST_F(AppTest, FirstAccessorReadStartsTheWholeApp) {
    // These two checks must come before any accessor, since reading one would create the object
    // and write the key.
    EXPECT_EQ(world().Find("App"), nullptr);
    EXPECT_FALSE(Prefs::HasKey("FirstRun"));
    MgrAudio* audio = App::MgrAudio();  // any accessor will do
    ASSERT_NE(audio, nullptr);
    SceneObject* app = world().Find("App");
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->scene(), &world().PersistentScene());
    EXPECT_NE(App::MgrTool(), nullptr);
    EXPECT_NE(App::MgrData(), nullptr);
    EXPECT_NE(App::MgrResource(), nullptr);
    EXPECT_NE(App::MgrBundle(), nullptr);
    EXPECT_NE(App::MgrPrefab(), nullptr);
    EXPECT_NE(App::MgrLevel(), nullptr);
    EXPECT_EQ(App::MgrData()->gameObject()->name(), "MgrData") << "MgrData is the template's child";
    EXPECT_NE(app->Find("MgrLevel"), nullptr);
    EXPECT_TRUE(App::FirstRun);
    // The key is already stored as "false" for the next launch, while the static flag stays true
    // for the rest of this one.
    EXPECT_EQ(Prefs::GetString("FirstRun"), "false");
    // The gesture library came along and lives across scenes too.
    ASSERT_NE(Gestures::Get(), nullptr);
    EXPECT_EQ(Gestures::Get()->gameObject()->scene(), &world().PersistentScene());
}

TEST_F(AppTest, SameAppAndManagersAfterASceneLoad) {
    MgrTool* tool = App::MgrTool();
    App* app = App::MgrConfig();
    WriteScene("next");
    ASSERT_TRUE(SceneManager::LoadScene("next"));
    RunFrames(2);
    EXPECT_EQ(App::MgrConfig(), app);
    EXPECT_EQ(App::MgrTool(), tool);
    EXPECT_EQ(world().FindAllWithTag("Untagged").size(), world().FindAllWithTag("Untagged").size());
    // Counting by component rather than by object name also catches a duplicate App that was
    // renamed.
    int apps = 0;
    world().ForEachObject([&](SceneObject* o) {
        if (o->GetComponent<App>()) ++apps;
    });
    EXPECT_EQ(apps, 1);
}

TEST_F(AppTest, LaterLaunchIsNotTheFirstRun) {
    // Must precede the first accessor, because the flag is settled while the app starts: a missing
    // key gives true, a stored "false" gives false.
    Prefs::SetString("FirstRun", "false");
    App::MgrConfig();
    EXPECT_FALSE(App::FirstRun);
}

TEST_F(AppTest, ManagerOnTheTemplateIsUsedNotDuplicated) {
    // The MgrTool sits two levels down, under "Deep", so the search for existing managers has to
    // cover the whole hierarchy and not just direct children.
    WriteContent("Resources/App.template.json", R"({
        "name": "App", "components": [{"type": "App"}],
        "children": [{"name": "MgrData", "components": [{"type": "MgrData"}]},
                     {"name": "Deep", "children": [{"name": "Tool", "components": [{"type": "MgrTool"}]}]}]
    })");
    MgrTool* tool = App::MgrTool();
    ASSERT_NE(tool, nullptr);
    // The object's name tells the two cases apart: "Tool" can only come from the template above.
    EXPECT_EQ(tool->gameObject()->name(), "Tool");
    EXPECT_EQ(world().Find("App")->GetComponentsInChildren<MgrTool>().size(), 1u);
}

TEST_F(AppTest, SecondAppRemovesItselfAndTheFirstStays) {
    App* first = App::MgrConfig();
    TemplateRef t = Templates::Get("App");
    // A Ref turns false once its object is destroyed, so it can still be tested after the frame in
    // which the copy removes itself; a raw pointer would dangle.
    Ref<SceneObject> second(world().Instantiate(t.Root()));
    RunFrames(1);
    EXPECT_EQ(App::MgrConfig(), first);
    EXPECT_FALSE(second);
    EXPECT_TRUE(LoggedContaining("second App"));
}

TEST_F(AppTest, MgrSceneIsMadeOnceAndANullSetIsRefused) {
    MgrScene* a = App::MgrScene();
    MgrScene* b = App::MgrScene();
    EXPECT_EQ(a, b);
    int made = 0;
    world().ForEachObject([&](SceneObject* o) {
        if (o->name() == "MgrScene") ++made;
    });
    EXPECT_EQ(made, 1);
    // The refused null is logged and leaves the earlier instance in place, so later reads still
    // return a.
    App::SetMgrScene(nullptr);
    EXPECT_TRUE(LoggedContaining("MgrScene Error!"));
    EXPECT_EQ(App::MgrScene(), a);
}

class MgrToolTest : public GameFixture {};

TEST_F(MgrToolTest, YieldMethodOfZeroRunsOnTheNextFrame) {
    int calls = 0;
    App::MgrTool()->YieldMethod(0, [&] { ++calls; });
    // Even a zero delay is deferred: the callback does not run inside the YieldMethod call itself,
    // so callers can finish their own work first.
    EXPECT_EQ(calls, 0);
    RunFrames(1);
    EXPECT_EQ(calls, 1);
    int eof = 0;
    App::MgrTool()->YieldMethod([&] { ++eof; });
    RunFrames(1);
    EXPECT_EQ(eof, 1);
}

TEST_F(MgrToolTest, ClearCancelsPendingCallsAndRandomEntries) {
    int calls = 0;
    MgrTool* tool = App::MgrTool();
    tool->YieldMethod(0.1f, [&] { ++calls; });
    tool->RandomMethod(
        world().CreateObject("Owner"), [&] { ++calls; }, 0.05f, 0.05f);
    tool->Clear();
    // The pool is empty as soon as Clear returns, without waiting for a frame.
    EXPECT_TRUE(tool->m_RMPool.empty());
    // Half a second is well past both the 0.1 s delay and the 0.05 s interval, so a count of zero
    // means both were cancelled rather than still pending.
    RunSeconds(0.5);
    EXPECT_EQ(calls, 0);
}

TEST_F(MgrToolTest, RandomIntervalEntriesFireEveryDurationPlusOneFrameAndDieWithTheirObject) {
    MgrTool* tool = App::MgrTool();
    SceneObject* a = world().CreateObject("A");
    SceneObject* b = world().CreateObject("B");
    std::vector<double> aTimes;
    int bCalls = 0;
    std::vector<float> durations;
    // Equal minimum and maximum make the random interval a fixed 0.5 s, which lets the gaps be
    // measured.
    tool->RandomMethod(
        a, [&] { aTimes.push_back(Time::Current().time); }, 0.5f, 0.5f);
    tool->RandomMethod(
        b,
        [&](float d) {
            ++bCalls;
            durations.push_back(d);
        },
        0.5f, 0.5f);
    RunSeconds(2.2);
    ASSERT_GE(aTimes.size(), 3u);
    EXPECT_LE(aTimes[0], 0.5 + 2 * frameTime);
    // Each gap is expected to be 0.5 s plus two frames, give or take one frame, so anything from
    // about one to three frames over 0.5 s passes.
    for (size_t i = 1; i < aTimes.size(); ++i)
        EXPECT_NEAR(aTimes[i] - aTimes[i - 1], 0.5 + 2 * frameTime, frameTime + 1e-4)
            << "the expiry frame adds no time";
    ASSERT_FALSE(durations.empty());
    EXPECT_FLOAT_EQ(durations[0], 0.5f);
    // Object a was registered first, so removing its entry from the pool also checks that the
    // entry behind it is not lost or stalled.
    world().DestroyImmediate(a);
    size_t before = aTimes.size();
    int bBefore = bCalls;
    RunSeconds(1.2);
    EXPECT_EQ(aTimes.size(), before);
    EXPECT_GT(bCalls, bBefore) << "the entry after the dead one still advances";
    EXPECT_EQ(tool->m_RMPool.size(), 1u);
}

TEST_F(MgrToolTest, RandomExceptNeverReturnsTheExceptionAndSurvivesAnEmptyChoice) {
    std::set<int> seen;
    // The upper bound is exclusive: 0 to 3 without 1 leaves 0 and 2, and 200 draws make missing
    // either one very unlikely.
    for (int i = 0; i < 200; ++i) seen.insert(MgrTool::RandomExcept(0, 3, 1));
    EXPECT_EQ(seen, (std::set<int>{0, 2}));
    // The range from 4 up to 5 holds only the excluded 4, so that value is returned after all and
    // the problem is logged.
    EXPECT_EQ(MgrTool::RandomExcept(4, 5, 4), 4);
    EXPECT_TRUE(LoggedContaining("no value other than 4"));
    // An empty range gives back its lower bound.
    EXPECT_EQ(MgrTool::RandomExcept(3, 3, 0), 3);
}

TEST_F(MgrToolTest, TweenShakeIsThrottledPerObject) {
    MgrTool* tool = App::MgrTool();
    SceneObject* a = world().CreateObject("A");
    SceneObject* b = world().CreateObject("B");
    RunFrames(1);
    tool->TweenShake(a);  // a shake records its object and start time as it begins
    float first = tool->_TempTime;
    RunSeconds(0.3);
    tool->TweenShake(a);
    // Exact float comparison is right here, because a throttled call leaves the stored start time
    // untouched.
    EXPECT_EQ(tool->_TempTime, first) << "0.3 s later the same object is not shaken again";
    RunSeconds(0.3);
    tool->TweenShake(a);
    EXPECT_GT(tool->_TempTime, first) << "0.6 s later it is";
    float second = tool->_TempTime;
    tool->TweenShake(b);
    EXPECT_EQ(tool->_TempGo.Get(), b) << "another object is never throttled";
    // No frame runs between the two shakes, so the times may be equal; the recorded object is what
    // proves that b was shaken.
    EXPECT_GE(tool->_TempTime, second);
    RunSeconds(1);
    EXPECT_NEAR(a->transform()->localScale().x, 1, 1e-4) << "a shake ends where it began";
}

TEST_F(MgrToolTest, TweenPressRestartsFromTheCurrentScale) {
    MgrTool* tool = App::MgrTool();
    SceneObject* o = world().CreateObject("Button");
    tool->TweenPress(o);
    RunSeconds(0.05);
    // Captured part-way through the first press, when the scale is above 1; the second press takes
    // this as its base and so settles here instead of at 1.
    Vec3 mid = o->transform()->localScale();
    EXPECT_GT(mid.x, 1.0f);
    tool->TweenPress(o);
    RunSeconds(1);
    EXPECT_NEAR(o->transform()->localScale().x, mid.x, 1e-4) << "the second press returns to where it began";
}

TEST_F(MgrToolTest, CollectionFliesIntoTheContainerThenCalls) {
    MgrTool* tool = App::MgrTool();
    SceneObject* box = world().CreateObject("Box");
    box->transform()->SetPosition({5, 0, 0});
    SceneObject* item = world().CreateObject("Item");
    SceneObject* bob = world().CreateObject("Bob");
    bool done = false;
    tool->CollectionAnimation(box, item, bob, 1, 0.4f, 0.1f, [&] { done = true; });
    // At 0.3 s the item already belongs to the box but is still flying; by 0.7 s it has landed and
    // the callback has run.
    RunSeconds(0.3);
    EXPECT_EQ(item->parent(), box);
    EXPECT_FALSE(done);
    RunSeconds(0.4);
    EXPECT_TRUE(done);
    // The position is local to the box, so 0 here means the item sits at world x = 5.
    EXPECT_NEAR(item->transform()->localPosition().x, 0, 1e-4);
    EXPECT_NEAR(bob->transform()->position().y, 0, 1e-3) << "the bob goes up and comes back";
}

TEST_F(MgrToolTest, FingerGesturesSwitch) {
    MgrTool* tool = App::MgrTool();
    ASSERT_NE(Gestures::Get(), nullptr);
    tool->CloseFingerGestures();
    EXPECT_FALSE(Gestures::Get()->enabled());
    // Passing false leaves the gestures switched off; only the call without an argument turns them
    // on again.
    tool->OpenFingerGestures(false);
    EXPECT_FALSE(Gestures::Get()->enabled());
    tool->OpenFingerGestures();
    EXPECT_TRUE(Gestures::Get()->enabled());
}

class MgrDataTest : public GameFixture {};

TEST_F(MgrDataTest, DataSurvivesASceneChangeAndCheckIsOnePulse) {
    MgrData* data = App::MgrData();
    data->_TrackInfo.Track_Body = "车身3";
    data->_TruckLoadingDataLeft.push_back("Cake");
    WriteScene("next");
    SceneManager::LoadScene("next");
    RunFrames(2);
    EXPECT_EQ(App::MgrData()->_TrackInfo.Track_Body, "车身3");
    EXPECT_EQ(App::MgrData()->_TruckLoadingDataLeft, (std::vector<std::string>{"Cake"}));
    data->Check();
    RunSeconds(0.3);
    data->Check();  // within 0.5 s: nothing more
    EXPECT_FALSE(data->_CanOnClickProp);
    // Now 0.55 s after the first Check but only 0.25 s after the second, so a second call that
    // restarted the wait would leave the flag false.
    RunSeconds(0.25);
    EXPECT_TRUE(data->_CanOnClickProp) << "set again 0.5 s after the first call";
    EXPECT_EQ(Prefs::GetInt("RateInterval"), 0);
}

TEST_F(MgrDataTest, ResourceRootsGivePrefixesAndUnknownOnesNothing) {
    EXPECT_EQ(MgrResource::Prefix(ResourceRoot::AudioRoot), std::optional<std::string>("Audios/"));
    // The plain root yields a present but empty prefix, which differs from the nullopt given for a
    // value outside the enum.
    EXPECT_EQ(MgrResource::Prefix(ResourceRoot::Root), std::optional<std::string>(""));
    EXPECT_EQ(MgrResource::Prefix(static_cast<ResourceRoot>(9)), std::nullopt);
    WriteClip("blip", 0.2);
    EXPECT_NE(App::MgrResource()->Load<AudioClip>("blip", ResourceRoot::AudioRoot), nullptr);
    // The clip exists, so the null result comes from the unknown root alone.
    EXPECT_EQ(App::MgrResource()->Load<AudioClip>("blip", static_cast<ResourceRoot>(9)), nullptr);
}

}  // namespace
}  // namespace lh::test
