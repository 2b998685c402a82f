// The promotion button and panel against a loopback promotion server: random and fixed
// choice, the configuration kept only when valid, picture and address checks, retries,
// and the store page behind the parental gate.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/RunOptions.h"
#include "core/Random.h"
#include "core/Time.h"
#include "core/World.h"
#include "game/frame/App.h"
#include "game/frontend/AdButton.h"
#include "game/frontend/AdItem.h"
#include "game/frontend/AdView.h"
#include "game/frontend/NumLockView.h"
#include "gui/TweenPosition.h"
#include "gui/UIEventListener.h"
#include "gui/UITexture.h"
#include "io/Device.h"
#include "render/Texture.h"
#include "support/HttpServer.h"
#include "support/IoHelpers.h"
#include "support/ParentsHelpers.h"

namespace lh::test {
namespace {

using namespace lh::game;
using json = nlohmann::json;

// Runs the promotion button and panel against a local HTTP server and checks what they request,
// show and open. A test serves a configuration, starts the title, waits for the button to settle
// and may then open the panel, so StartTitle has to come before OpenPanel. AdView keeps its
// configuration and chosen list in static state that outlives a scene, which some tests rely on
// and the fixture resets around each test. Store pages go to a recording opener, and the choice
// and address rules are also tested by direct calls without the server.
constexpr int kOwnId = 7;

// An entry that may be promoted in the Google store (and, with `amazon`, in Amazon's).
json AppEntry(int id, bool randomAd = true, bool google = true, bool amazon = false) {
    json e = {{"AppID", id},
              {"RandomAd", randomAd},
              {"Name", "app" + std::to_string(id)},
              {"TitleButtonTexNameEn", "button" + std::to_string(id)},
              {"BigAdTexNameEn", "panel" + std::to_string(id)},
              {"BigAdTexHeightEn", 300},
              {"BigAdTexHeightCn", 280}};
    // Without its address an app counts as missing from that store, so the flags decide where the
    // entry may appear.
    if (google) e["GoogleAdd"] = "https://play.example/app" + std::to_string(id);
    if (amazon) e["AmazonAdd"] = "https://amazon.example/app" + std::to_string(id);
    return e;
}

HttpResponse Answer(int status, std::string body) {
    HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

// A PNG header claiming a size, with no picture data behind it.
std::vector<uint8_t> PngHeader(uint32_t w, uint32_t h) {
    // The first 33 bytes of a PNG are its 8-byte signature and the 25-byte header chunk, with the
    // width at offset 16 and the height at offset 20.
    std::vector<uint8_t> b(kTinyPng.begin(), kTinyPng.begin() + 33);
    for (int i = 0; i < 4; ++i) {
        // PNG stores sizes with the highest byte first: 4096 becomes 0, 0, 16, 0.
        b[16 + i] = static_cast<uint8_t>(w >> (24 - 8 * i));
        b[20 + i] = static_cast<uint8_t>(h >> (24 - 8 * i));
    }
    return b;
}

class PromoTest : public ParentsTest {
protected:
    void SetUp() override {
        ParentsTest::SetUp();
        for (const char* path : {"Resources/Ad/AdView.template.json", "Resources/Ad/AdItem.template.json",
                                 "Resources/Ad/AdSpace.template.json", "Resources/Prefabs/AdButton.template.json",
                                 "anim/promo_loading.controller.json"})
            CopyFromData(path);
        // The shared state lives in statics, so a configuration from an earlier test would
        // otherwise still be in use.
        AdView::ResetShared();
        // Sends the game to the loopback server in place of the edition's own address.
        RunOptions::Current().promoUrl = server.Url("/promo/");
        App* app = App::MgrConfig();
        app->_AppID = kOwnId;
        app->_AdAllowGoogle = {"https://play.example"};
        app->_AdAllowAmazon = {"https://amazon.example"};
        // Store addresses are recorded and no browser starts. Returning true reports the page as
        // opened.
        Device::SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        for (int id = 1; id <= 9; ++id) {
            // Both kinds get the same PNG bytes, and the panel pictures are expected to load
            // although their name ends in .jpg.
            server.Serve("/promo/Texture/button" + std::to_string(id) + ".png", kTinyPng);
            server.Serve("/promo/Texture/panel" + std::to_string(id) + ".jpg", kTinyPng);
        }
    }
    void TearDown() override {
        // The opener captures this fixture, so it must be gone before the fixture is destroyed.
        Device::SetUrlOpener(nullptr);
        Device::SetReachabilityOverride(std::nullopt);
        AdView::ResetShared();
        ParentsTest::TearDown();
    }
    void ServeConfig(const json& config) { server.Serve("/promo/AdConfig.json", Answer(200, config.dump())); }
    // Frames against the wall clock while the server answers, until done() or 10 s.
    bool RunUntil(const std::function<bool()>& done) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The server answers in real time, so each frame is followed by a short sleep that leaves
        // it time to reply.
        while (!done() && std::chrono::steady_clock::now() < end) {
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asked once more, so a condition met by the last frame still counts when the time is up.
        return done();
    }
    // One start of the title with the promotion button; waits until it has settled.
    AdButton* StartTitle() {
        Load("title", std::string(kMainCamera) + R"(, {"template": "Prefabs/AdButton"})");
        RunFrames(1);
        SceneObject* go = world().Find("UI Root/AdButton");
        if (!go) return nullptr;
        button = go->GetComponent<AdButton>();
        // The button may remove itself while it loads, so the wait and the returned value go
        // through a Ref and not the raw pointer.
        Ref<AdButton> ref(button);
        // The click handler is set once the button is ready to use, which makes it the sign that
        // loading is over. A button that stays inert uses up the whole 10 s.
        RunUntil([&] { return !ref || UIEventListener::Get(ref->_Button->gameObject())->onClick; });
        RunSeconds(0.8);  // the slide-in is over
        return ref.Get();
    }
    // Compared by the start of the address, because each request carries a different query. A
    // match adds 1 and anything else adds 0.
    int ConfigRequests() const {
        int n = 0;
        for (auto& r : server.Requests()) n += r.rfind("/promo/AdConfig.json", 0) == 0;
        return n;
    }
    // Needs the button left by StartTitle. Returns null if the tap opened no panel, and carries on
    // after the time limit if some pictures never load.
    AdView* OpenPanel() {
        TapObject(button->_Button->gameObject());
        AdView* view = world().FindObjectOfType<AdView>();
        if (view)
            RunUntil([&] {
                return LoadedItems() == static_cast<int>(world().FindObjectsOfType<AdItem>().size()) &&
                    Time::realtime() > 0;
            });
        RunSeconds(1.5);
        return view;
    }
    int LoadedItems() {
        int n = 0;
        for (AdItem* i : world().FindObjectsOfType<AdItem>()) n += i->loaded();
        return n;
    }
    // The ids from top to bottom: the height is negated, so items at 300 and 0 sort as -300 and 0,
    // highest first.
    std::vector<int> ItemIds() {
        std::vector<std::pair<float, int>> byHeight;
        for (AdItem* i : world().FindObjectsOfType<AdItem>())
            byHeight.push_back({-i->transform()->localPosition().y, i->m_Message->AppID});
        std::sort(byHeight.begin(), byHeight.end());
        std::vector<int> ids;
        for (auto& [y, id] : byHeight) ids.push_back(id);
        return ids;
    }

    HttpServer server;
    AdButton* button = nullptr;
    std::vector<std::string> opened;
};

TEST_F(PromoTest, RandomChoiceKeepsTheStoreMaximumShuffledAndNeverOurs) {
    AdMessage m;
    m.Type = 1;
    m.GoogleMaxNum = 3;
    // Our own id sits in the middle of the list, so leaving out just the first or last entry would
    // not hide it.
    for (int id : {1, 2, kOwnId, 3, 4, 5})
        m.ADItemMessages.push_back({.AppID = id, .RandomAd = true, .GoogleAdd = "https://play.example/a"});
    m.ADItemMessages.push_back(
        {.AppID = 8, .RandomAd = false, .GoogleAdd = "https://play.example/a"});  // not for random mode
    m.ADItemMessages.push_back({.AppID = 9, .RandomAd = true});  // not in this store
    std::set<std::vector<int>> orders;
    std::set<int> seen;
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        Random::Seed(seed);
        AdView::ChooseRandom(m, AdMessage::Store::Google, kOwnId);
        ASSERT_EQ(AdView::RandomList.size(), 3u);
        ASSERT_EQ(AdView::_MaxNum, 3);
        for (int id : AdView::RandomList) {
            // Our own 7, the non-random 8 and the storeless 9 all lie outside 1 to 5, so this one
            // range check covers all three exclusions.
            ASSERT_TRUE(id >= 1 && id <= 5) << id;
            seen.insert(id);
        }
        // A set as long as the list means that no app was chosen twice.
        ASSERT_EQ(std::set<int>(AdView::RandomList.begin(), AdView::RandomList.end()).size(), 3u);
        orders.insert(AdView::RandomList);
    }
    EXPECT_EQ(seen.size(), 5u) << "every candidate can be chosen";
    // Three of five apps can be ordered in 60 ways, but without a shuffle there would be at most
    // 10 different lists.
    EXPECT_GT(orders.size(), 30u) << "the order is shuffled";

    struct Case {
        int max;
        size_t shown;
    };
    // A maximum above the number of candidates is cut to the 5 there are, and a negative one
    // counts as 0.
    for (Case c : {Case{99, 5}, Case{-4, 0}, Case{0, 0}}) {
        m.GoogleMaxNum = c.max;
        AdView::ChooseRandom(m, AdMessage::Store::Google, kOwnId);
        EXPECT_EQ(AdView::RandomList.size(), c.shown) << "maximum " << c.max;
        EXPECT_EQ(AdView::_MaxNum, static_cast<int>(c.shown));
    }
}

TEST_F(PromoTest, RandomModeOnTheServerShowsAPictureAndThreeApps) {
    json items = json::array();
    for (int id : {1, 2, kOwnId, 3, 4, 5}) items.push_back(AppEntry(id));
    // The colour is sent with alpha 0, so that the check for an opaque background below means
    // something.
    ServeConfig({{"Type", 1}, {"GoogleMaxNum", 3}, {"BGColor", {20, 40, 60, 0}}, {"ADItemMessages", items}});
    ASSERT_NE(StartTitle(), nullptr);
    ASSERT_NE(button->m_AppID, -1);
    EXPECT_NE(button->m_AppID, kOwnId);
    // Button and panel share one choice: the button shows the first app of the list that the panel
    // later shows in full.
    EXPECT_EQ(button->m_AppID, AdView::RandomList.front());
    ASSERT_NE(button->_Button->mainTexture(), nullptr);
    EXPECT_EQ(button->_Button->width, 1);  // half the 3 x 2 picture, rounded down
    EXPECT_NEAR(button->_Tween->gameObject()->transform()->localPosition().x, 0, 1e-3f)
        << "slid in once the picture was in";

    AdView* view = OpenPanel();
    ASSERT_NE(view, nullptr);
    // Opening the panel must not draw a new random list, and the order on screen has to follow the
    // list.
    EXPECT_EQ(ItemIds(), AdView::RandomList);
    EXPECT_EQ(LoadedItems(), 3);
    EXPECT_NEAR(view->_BG->color.b, 60 / 255.0f, 1e-3f);
    EXPECT_EQ(view->_BG->color.a, 1) << "the background is always opaque";
}

TEST_F(PromoTest, FixedListSkipsOursAndAppsThisStoreCannotOpen) {
    json items = json::array({AppEntry(kOwnId), AppEntry(3), AppEntry(4), AppEntry(5, true, false)});
    // Of the five listed ids, 7 is ours, 99 is unknown and 5 has no address here, which leaves 3
    // and 4 in that order.
    ServeConfig({{"Type", 0}, {"GoogleList", {kOwnId, 3, 99, 4, 5}}, {"ADItemMessages", items}});
    ASSERT_NE(StartTitle(), nullptr);
    EXPECT_EQ(button->m_AppID, 3) << "the second id when the first is ours";
    ASSERT_NE(OpenPanel(), nullptr);
    EXPECT_EQ(ItemIds(), (std::vector<int>{3, 4})) << "99 has no entry, 5 no Google address";
}

TEST_F(PromoTest, EveryStartAsksWithANewQueryAndABadAnswerKeepsTheLastGoodConfiguration) {
    ServeConfig({{"Type", 0}, {"GoogleList", {3}}, {"ADItemMessages", {AppEntry(3)}}});
    ASSERT_NE(StartTitle(), nullptr);
    // A good configuration must be in place first, or the bad answers below would have nothing to
    // fall back on.
    ASSERT_TRUE(AdView::Message);
    // The portal page comes with status 200, so the status alone cannot decide. The last body is
    // well-formed JSON with a 70000-character name, above the limit of 65536 bytes.
    const struct {
        const char* what;
        HttpResponse answer;
    } bad[] = {{"a portal page", Answer(200, "<html><body>Please log in</body></html>")},
               {"broken JSON", Answer(200, "{\"Type\": 0, \"GoogleList\": [3")},
               {"a list of the wrong type", Answer(200, R"({"Type": 0, "GoogleList": "3"})")},
               {"a server error", Answer(500, "oops")},
               {"a file over 64 KB", Answer(200, "{\"Name\": \"" + std::string(70000, 'x') + "\"}")}};
    for (auto& b : bad) {
        SCOPED_TRACE(b.what);
        server.Serve("/promo/AdConfig.json", b.answer);
        // Each start loads the title again and so sends a new request, while the configuration
        // stays in AdView's statics.
        ASSERT_NE(StartTitle(), nullptr);
        EXPECT_EQ(button->m_AppID, 3) << "the last good configuration is still in use";
    }
    std::set<std::string> queries;
    for (auto& r : server.Requests())
        if (r.rfind("/promo/AdConfig.json?t=", 0) == 0) queries.insert(r.substr(r.find("?t=") + 3));
    // Equal queries would merge in the set, so the one good start and the five bad ones must leave
    // six entries.
    EXPECT_EQ(queries.size(), std::size(bad) + 1) << "a new random query each time";
    for (auto& q : queries) {
        double v = std::stod(q);
        // A comma would mean that the number was written with a locale's decimal sign and not with
        // a point.
        EXPECT_TRUE(v >= 0 && v <= 1 && q.find(',') == std::string::npos) << q;
    }
}

TEST_F(PromoTest, WithoutAnyGoodConfigurationTheButtonStaysInert) {
    server.Serve("/promo/AdConfig.json", Answer(200, "not json"));
    // Loaded directly, because StartTitle would wait its full 10 s for a click handler that never
    // comes.
    Load("title", std::string(kMainCamera) + R"(, {"template": "Prefabs/AdButton"})");
    RunUntil([&] { return ConfigRequests() == 1; });
    // The request has reached the server by now, and this leaves time for its answer to be read
    // and rejected.
    RunSeconds(0.5);
    auto* b = world().FindObjectOfType<AdButton>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_AppID, -1);
    EXPECT_FALSE(UIEventListener::Get(b->_Button->gameObject())->onClick);
}

TEST_F(PromoTest, NoNetworkRemovesTheButton) {
    Device::SetReachabilityOverride(false);
    Load("title", std::string(kMainCamera) + R"(, {"template": "Prefabs/AdButton"})");
    RunFrames(3);
    EXPECT_EQ(world().FindObjectOfType<AdButton>(), nullptr);
    // The button goes before it asks for anything, so an offline start sends no request.
    EXPECT_EQ(ConfigRequests(), 0);
}

TEST_F(PromoTest, ASecondTapWithinATenthOfASecondDoesNothing) {
    ServeConfig({{"Type", 0}, {"GoogleList", {3, 4}}, {"ADItemMessages", {AppEntry(3), AppEntry(4)}}});
    ASSERT_NE(StartTitle(), nullptr);
    auto panels = [&] { return world().FindObjectsOfType<AdView>().size(); };
    TapObject(button->_Button->gameObject());
    ASSERT_EQ(panels(), 1u);
    // Removed directly and not by a tap, so the next tap is judged only by the lock that the first
    // one started.
    world().DestroyImmediate(world().FindObjectOfType<AdView>()->gameObject());
    TapObject(button->_Button->gameObject());
    EXPECT_EQ(panels(), 0u) << "within the 0.3 s tap lock";
    // Together with the time already spent this passes the 0.3 s lock, so the next tap counts
    // again.
    RunSeconds(0.3);
    TapObject(button->_Button->gameObject());
    EXPECT_EQ(panels(), 1u);
}

TEST_F(PromoTest, PictureTapOpensTheStorePageOnlyBehindTheGateAndOnlyOnTheAllowList) {
    json evil = AppEntry(4);
    // This address begins with the allowed one as plain text, so comparing prefixes would let it
    // through. The host has to match as a whole.
    evil["GoogleAdd"] = "https://play.example.evil.test/app4";
    ServeConfig({{"Type", 0}, {"GoogleList", {3, 4}}, {"ADItemMessages", {AppEntry(3), evil}}});
    ASSERT_NE(StartTitle(), nullptr);
    ASSERT_NE(OpenPanel(), nullptr);
    std::map<int, SceneObject*> items;
    // Keyed by app id, so the taps do not depend on where each item sits in the panel.
    for (AdItem* i : world().FindObjectsOfType<AdItem>()) items[i->m_Message->AppID] = i->gameObject();
    ASSERT_EQ(items.size(), 2u);

    TapObject(items[4]);
    EXPECT_EQ(world().FindObjectOfType<NumLockView>(), nullptr) << "an address off the allow-list is never offered";
    TapObject(items[3]);
    RunFrames(1);
    NumLockView* gate = world().FindObjectOfType<NumLockView>();
    ASSERT_NE(gate, nullptr);
    // The gate alone opens nothing: the address must wait for the right answer.
    EXPECT_TRUE(opened.empty());
    TapObject(gate->_Anses[gate->m_TrueAnsID].Get());
    // The gate runs its action half a second after the right answer is released.
    RunSeconds(1);
    EXPECT_EQ(opened, std::vector<std::string>{"https://play.example/app3"});
}

TEST_F(PromoTest, AFailedPanelPictureIsRetriedThreeTimesThenKeepsItsPlaceholder) {
    server.Serve("/promo/Texture/panel3.jpg", Answer(404, "gone"));
    server.Serve("/promo/Texture/panel4.jpg", PngHeader(4096, 16));  // over the size cap, refused unread
    ServeConfig({{"Type", 0}, {"GoogleList", {3, 4}}, {"ADItemMessages", {AppEntry(3), AppEntry(4)}}});
    ASSERT_NE(StartTitle(), nullptr);
    TapObject(button->_Button->gameObject());
    // This local time hides the fixture's list of opened addresses for the rest of the test.
    const float opened = Time::realtime();
    RunUntil([&] {
        // Four requests are the first try and three retries. The refused picture is fetched again
        // just like the missing one.
        return server.RequestCount("/promo/Texture/panel3.jpg") == 4 &&
            server.RequestCount("/promo/Texture/panel4.jpg") == 4;
    });
    // The waits double, so the fourth request cannot come before 1 + 2 + 4 = 7 s.
    EXPECT_GE(Time::realtime() - opened, 7.0f) << "1, 2 and 4 s apart";
    // The next doubled wait would be 8 s, so a fifth try would have shown up within these 9 s.
    RunSeconds(9);
    EXPECT_EQ(server.RequestCount("/promo/Texture/panel3.jpg"), 4) << "no fifth try";
    for (AdItem* i : world().FindObjectsOfType<AdItem>()) {
        EXPECT_FALSE(i->loaded());
        EXPECT_EQ(i->attempts(), 4);
        EXPECT_TRUE(i->_Empty) << "the placeholder stays";
    }
}

TEST_F(PromoTest, PictureNamesAreOnePathSegment) {
    // PictureUrl builds on this static root, so setting it is enough and no scene or server is
    // needed.
    AdView::AdUrlRoot = "https://promo.example/ads/";
    struct Case {
        const char* name;
        const char* url;
    };
    // Accepted names are percent-encoded byte by byte, so each of the two Chinese characters turns
    // into three UTF-8 codes. Names with a slash, backslash, query, fragment or line break, and
    // the names ".." and "", give an empty address.
    const Case cases[] = {{"truck_1", "https://promo.example/ads/Texture/truck_1.png"},
                          {"a b+c", "https://promo.example/ads/Texture/a%20b%2Bc.png"},
                          {"小车", "https://promo.example/ads/Texture/%E5%B0%8F%E8%BD%A6.png"},
                          {"../etc/passwd", ""},
                          {"a/b", ""},
                          {"a\\b", ""},
                          {"..", ""},
                          {"a?x=1", ""},
                          {"a#top", ""},
                          {"line\nbreak", ""},
                          {"", ""}};
    for (const Case& c : cases) EXPECT_EQ(AdView::PictureUrl(c.name, ".png"), c.url) << c.name;
}

TEST_F(PromoTest, StoreAddressesMustMatchTheEditionsAllowList) {
    struct Case {
        App::ExportType edition;
        const char* url;
        bool ok;
    };
    // Upper case in scheme and host makes no difference. In the row with "@" the text before it is
    // only a user name and the real host is evil.test, so it is refused. Each store's address
    // counts only in that store's edition.
    const Case cases[] = {{App::ExportType::GoogleFree, "https://play.example/app3", true},
                          {App::ExportType::GoogleFree, "HTTPS://PLAY.EXAMPLE/app3", true},
                          {App::ExportType::GoogleFree, "http://play.example/app3", false},
                          {App::ExportType::GoogleFree, "https://play.example.evil.test/", false},
                          {App::ExportType::GoogleFree, "https://evil.test@play.example/", false},
                          {App::ExportType::GoogleFree, "https://amazon.example/app3", false},
                          {App::ExportType::AmazonPaid, "https://amazon.example/app3", true},
                          {App::ExportType::ApplePay, "https://play.example/app3", false}};
    for (const Case& c : cases) {
        App::MgrConfig()->_ExportType = c.edition;
        EXPECT_EQ(AdView::AllowedStoreUrl(c.url), c.ok) << c.url;
    }
}

TEST_F(PromoTest, BaseAddressFollowsTheEditionAndMustBeHttps) {
    // SetUp has set a development address, and it must be cleared for the edition's own address to
    // be used.
    RunOptions::Current().promoUrl.clear();
    App* app = App::MgrConfig();
    app->_AdUrlDefault = "https://default.example/ads/";
    app->_AdUrlGoogleAmazon = "https://ga.example/ads/";
    // Given without a closing slash, which the resulting base is expected to have, since picture
    // paths are appended to it.
    app->_AdUrlHuaWei = "https://hw.example/ads";
    app->_AdUrlApple = "https://apple.example/ads/";
    app->_AdUrlAppleCN = "https://apple-cn.example/ads/";
    struct Case {
        App::ExportType edition;
        const char* country;
        const char* base;
    };
    // The two ApplePay rows differ only in the country code, and CN alone switches to the other
    // address.
    const Case cases[] = {{App::ExportType::GooglePaid, "", "https://ga.example/ads/"},
                          {App::ExportType::AmazonFree, "", "https://ga.example/ads/"},
                          {App::ExportType::HuaWeiFree, "", "https://hw.example/ads/"},
                          {App::ExportType::ApplePay, "", "https://apple.example/ads/"},
                          {App::ExportType::ApplePay, "CN", "https://apple-cn.example/ads/"}};
    for (const Case& c : cases) {
        app->_ExportType = c.edition;
        app->_CountryCode = c.country;
        // A true result means that the shared root now holds the chosen address, which the next
        // line reads.
        ASSERT_TRUE(AdView::SwithAdress());
        EXPECT_EQ(AdView::AdUrlRoot, c.base);
    }
    app->_AdUrlHuaWei = "http://hw.example/ads/";
    app->_ExportType = App::ExportType::HuaWeiPaid;
    EXPECT_FALSE(AdView::SwithAdress()) << "plain http from the settings is refused";
    // A private network address is not a loopback one, so it is refused even when set as a run
    // option.
    RunOptions::Current().promoUrl = "http://192.168.1.5/ads/";
    EXPECT_FALSE(AdView::SwithAdress()) << "a development address must be a loopback one";
}

}  // namespace
}  // namespace lh::test
