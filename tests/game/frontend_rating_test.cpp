// The two rating prompts over successive starts of their scene, and the rating page behind
// the parental gate.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "anim/SkeletonAnimation.h"
#include "core/World.h"
#include "game/frame/App.h"
#include "game/frontend/CenterRate.h"
#include "game/frontend/NumLockView.h"
#include "game/frontend/Rate.h"
#include "io/Device.h"
#include "io/Prefs.h"
#include "support/ParentsHelpers.h"

namespace lh::test {
namespace {

using namespace lh::game;

// The interval counters live in Prefs and Start leaves them alone, so several starts in one test
// act like successive launches. A test that needs a prompt at once stores a count just below its
// threshold first.
class RatingTest : public ParentsTest {
protected:
    void SetUp() override {
        ParentsTest::SetUp();
        for (const char* path : {"Resources/Prefabs/Rate.template.json", "Resources/Prefabs/CenterRate.template.json",
                                 "anim/rate_character.controller.json"})
            CopyFromData(path);
        // Records the address in place of opening it and reports success. The lambda holds this,
        // so TearDown has to clear it before the fixture goes away.
        Device::SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        // Each address is different, so a page picked for the wrong edition shows up in the
        // comparison.
        App* app = App::MgrConfig();
        app->_RateUrlGoogleFree = "https://play.example/rate-free";
        app->_RateUrlGooglePaid = "https://play.example/rate-paid";
        app->_RateUrlAmazonFree = "https://amazon.example/rate-free";
        app->_StoreUrlHuaWei = "https://huawei.example/store";
    }
    void TearDown() override {
        Device::SetUrlOpener(nullptr);
        ParentsTest::TearDown();
    }
    // One start of the title with both prompts; true for each prompt that shows.
    struct Shown {
        bool rate, center;
    };
    // Reloads the whole scene, so a prompt dismissed earlier gets a new chance to show. A missing
    // object and an inactive one both count as not shown.
    Shown Start() {
        Load("title",
             std::string(kMainCamera) + R"(, {"template": "Prefabs/Rate"}, {"template": "Prefabs/CenterRate"})");
        RunFrames(2);
        SceneObject* ok = world().Find("UI Root/Rate/OK");
        SceneObject* all = world().Find("UI Root/CenterRate/All");
        return {ok && ok->activeInHierarchy(), all && all->activeInHierarchy()};
    }
    NumLockView* Gate() { return world().FindObjectOfType<NumLockView>(); }
    // Answers the open gate with one tap, then waits for the outcome to take effect. The assertion
    // here only leaves this helper; the calling test goes on.
    void Answer(bool right) {
        RunFrames(1);  // the gate draws its question before its first frame
        NumLockView* v = Gate();
        ASSERT_NE(v, nullptr);
        // The wrong answer is the next of the three buttons, wrapping round: with the right one at
        // 2, (2 + 1) % 3 taps button 0.
        int i = right ? v->m_TrueAnsID : (v->m_TrueAnsID + 1) % 3;
        TapObject(v->_Anses[i].Get());
        RunSeconds(1.2);
    }
    std::vector<std::string> opened;
};

TEST_F(RatingTest, PromptsShowFromTheThirdAndFourthStart) {
    const Shown expected[] = {{false, false}, {false, false}, {true, false}, {true, true}, {true, true}};
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE("start " + std::to_string(i + 1));
        Shown s = Start();
        EXPECT_EQ(s.rate, expected[i].rate);
        EXPECT_EQ(s.center, expected[i].center);
        // Both counters go up by one at each start, including the starts where nothing shows.
        EXPECT_EQ(Prefs::GetInt("RateInterval"), static_cast<int>(i) + 1);
        EXPECT_EQ(Prefs::GetInt("CenterRateInterval"), static_cast<int>(i) + 1);
    }
}

TEST_F(RatingTest, ShownCharacterPlaysItsEntranceThenHoldsTheSign) {
    Device::SetLanguageOverride("zh-CN");
    // The start raises this to 6, past the third-start threshold, so the character is there to be
    // examined.
    Prefs::SetInt("RateInterval", 5);
    Start();
    SceneObject* english = world().Find("UI Root/Rate/OK")->transform()->Find("English")->gameObject();
    EXPECT_FALSE(english->activeSelf());
    auto* skeleton = world().Find("UI Root/Rate/OK/Chinese")->GetComponent<SkeletonAnimation>();
    EXPECT_EQ(skeleton->CurrentAnimationName(), "chuxian");
    RunSeconds(1);
    EXPECT_EQ(skeleton->CurrentAnimationName(), "xipaizi");
    std::set<std::string> seen;
    // Thirty seconds at 60 frames a second, sampled every frame. Collecting names in a set leaves
    // the order and number of repeats open; each animation must merely occur once.
    for (int i = 0; i < 60 * 30; ++i) {
        RunFrames(1);
        seen.insert(skeleton->CurrentAnimationName());
    }
    for (const char* a : {"xipaizizayan", "yaotouhuangnao", "yaotouhuangnaozayan", "xipaizi"})
        EXPECT_TRUE(seen.count(a)) << a;
}

TEST_F(RatingTest, RatePageOpensOnlyBehindAPassedGate) {
    // The start makes this 3, the lowest count at which the prompt shows.
    Prefs::SetInt("RateInterval", 2);
    ASSERT_TRUE(Start().rate);
    TapObject(world().Find("UI Root/Rate/OK"));
    Answer(false);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(Prefs::GetInt("RateInterval"), 3) << "a failed gate leaves the count";
    ASSERT_TRUE(world().Find("UI Root/Rate/OK"));

    RunSeconds(1);  // past the pause after a failed gate
    TapObject(world().Find("UI Root/Rate/OK"));
    Answer(true);
    EXPECT_EQ(opened, std::vector<std::string>{"https://play.example/rate-free"});
    // From -3 the next starts count -2, -1, 0, 1 and 2, all below 3, and the sixth reaches 3 and
    // shows the prompt.
    EXPECT_EQ(Prefs::GetInt("RateInterval"), -3);
    EXPECT_EQ(world().Find("UI Root/Rate"), nullptr);

    // Keeps the centre panel away during the six starts below, which only bring its count to -94.
    Prefs::SetInt("CenterRateInterval", -100);
    const bool quiet[] = {true, true, true, true, true, false};  // five quiet starts, then it returns
    for (bool q : quiet) EXPECT_EQ(Start().rate, !q);
}

TEST_F(RatingTest, RatePageFollowsTheEdition) {
    struct Case {
        App::ExportType edition;
        const char* url;
    };
    const Case cases[] = {{App::ExportType::GooglePaid, "https://play.example/rate-paid"},
                          {App::ExportType::AmazonFree, "https://amazon.example/rate-free"},
                          {App::ExportType::HuaWeiPaid, "https://huawei.example/store"}};
    // RateUrl is static and reads the edition at each call, so no scene has to be loaded.
    for (const Case& c : cases) {
        App::MgrConfig()->_ExportType = c.edition;
        EXPECT_EQ(Rate::RateUrl(), c.url);
    }
}

TEST_F(RatingTest, CenterPanelButtonsWaitASecondAndLaterStartsTheCountAgain) {
    // Becomes 4 at the start, the first count that shows the centre panel.
    Prefs::SetInt("CenterRateInterval", 3);
    ASSERT_TRUE(Start().center);
    TapObject(world().Find("UI Root/CenterRate/All/Late"));
    EXPECT_TRUE(world().Find("UI Root/CenterRate")) << "not dismissed in its first second";
    RunSeconds(1);
    TapObject(world().Find("UI Root/CenterRate/All/Late"));
    RunFrames(1);
    EXPECT_EQ(world().Find("UI Root/CenterRate"), nullptr);
    // At one per start, -7 needs eleven starts to reach 4 again, so ten pass without the panel.
    EXPECT_EQ(Prefs::GetInt("CenterRateInterval"), -7);
    EXPECT_TRUE(opened.empty());
}

TEST_F(RatingTest, CenterPanelRateNowIsGatedAndOnlyInTheGoogleEditions) {
    struct Case {
        App::ExportType edition;
        const char* url;
    };
    // A null address marks an edition where tapping the button's place must have no effect.
    const Case cases[] = {{App::ExportType::GoogleFree, "https://play.example/rate-free"},
                          {App::ExportType::GooglePaid, "https://play.example/rate-paid"},
                          {App::ExportType::AmazonFree, nullptr},
                          {App::ExportType::ApplePay, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url ? c.url : "no rate-now button");
        App::MgrConfig()->_ExportType = c.edition;
        // The cases share one fixture, so the record and the count are set afresh; otherwise the
        // previous case's page or its -7 would carry over.
        opened.clear();
        Prefs::SetInt("CenterRateInterval", 5);
        ASSERT_TRUE(Start().center);
        // Gets past the first second, during which the panel ignores taps.
        RunSeconds(1.1);
        TapObject(world().Find("UI Root/CenterRate/All/OK"));
        if (!c.url) {
            EXPECT_EQ(Gate(), nullptr);
            EXPECT_TRUE(world().Find("UI Root/CenterRate"));
            // Just the start's own step from 5 to 6: the tap did not touch the count.
            EXPECT_EQ(Prefs::GetInt("CenterRateInterval"), 6);
            continue;
        }
        EXPECT_TRUE(opened.empty()) << "nothing opens before the gate is passed";
        Answer(true);
        EXPECT_EQ(opened, std::vector<std::string>{c.url});
        EXPECT_EQ(Prefs::GetInt("CenterRateInterval"), -7);
        EXPECT_EQ(world().Find("UI Root/CenterRate"), nullptr);
    }
}

}  // namespace
}  // namespace lh::test
