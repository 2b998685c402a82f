/*
 * Chooses which promoted apps to show, builds the addresses involved and fills the promotion panel
 * with items. SwithAdress must succeed before ConfigUrl or PictureUrl is used, since both extend
 * AdUrlRoot; ChooseRandom must run before ShownList when the configuration asks for random choice.
 * On opening, Start takes the shared Message, and InitAdItems places either one centred picture or
 * a gap-separated column that IE_LoadingList builds over time. FixAdView separately fits a clip
 * region under a title area.
 */
#include "game/frontend/AdView.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "app/RunOptions.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/SceneObject.h"
#include "core/Transform.h"
#include "core/World.h"
#include "game/frame/App.h"
#include "game/frame/MgrAudio.h"
#include "game/frontend/AdItem.h"
#include "game/frontend/GuiRoot.h"
#include "gui/UIEventListener.h"
#include "gui/UIPanel.h"
#include "gui/UIRoot.h"
#include "gui/UIScrollView.h"
#include "gui/UITexture.h"
#include "io/Analytics.h"
#include "io/ResourceStore.h"
#include "io/Web.h"

namespace lh::game {

namespace {

// "scheme://host" of an address, lower case; empty when it has no host or names a user.
std::string Origin(const std::string& url) {
    size_t sep = url.find("://");
    if (sep == std::string::npos || sep == 0) return "";
    size_t end = url.find_first_of("/?#", sep + 3);
    std::string authority = url.substr(sep + 3, end == std::string::npos ? std::string::npos : end - sep - 3);
    if (authority.empty() || authority.find('@') != std::string::npos) return "";
    // A port does not change which store the page belongs to.
    if (authority.front() != '[') authority = authority.substr(0, authority.find(':'));
    std::string origin = url.substr(0, sep) + "://" + authority;
    // tolower is undefined for negative values other than EOF, hence the unsigned char step for
    // bytes above 127.
    for (char& c : origin) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return origin;
}

const std::vector<std::string>* AllowListOf(const App& app, AdMessage::Store store) {
    switch (store) {
        case AdMessage::Store::Google: return &app._AdAllowGoogle;
        case AdMessage::Store::Amazon: return &app._AdAllowAmazon;
        case AdMessage::Store::HuaWei: return &app._AdAllowHuaWei;
        case AdMessage::Store::Apple: return &app._AdAllowApple;
    }
    return nullptr;
}

}  // namespace

AdMessage::Store AdView::BuildStore() {
    App* app = App::MgrConfig();
    return AdMessage::StoreOf(app ? app->_ExportType : App::ExportType::GoogleFree);
}

int AdView::OwnId() {
    App* app = App::MgrConfig();
    return app ? app->_AppID : 0;
}

// A true result means AdUrlRoot is set and ends in a slash; on false it keeps its former value.
bool AdView::SwithAdress() {
    App* app = App::MgrConfig();
    if (!app) return false;
    std::string url = app->_AdUrlDefault;
    auto prefer = [&](const std::string& u) {
        if (!u.empty()) url = u;
    };
    switch (BuildStore()) {
        case AdMessage::Store::Google:
        case AdMessage::Store::Amazon: prefer(app->_AdUrlGoogleAmazon); break;
        case AdMessage::Store::HuaWei: prefer(app->_AdUrlHuaWei); break;
        case AdMessage::Store::Apple: prefer(app->_CountryCode == "CN" ? app->_AdUrlAppleCN : app->_AdUrlApple); break;
    }
    const std::string& dev = RunOptions::Current().promoUrl;
    // The command-line address replaces the configured one and has its own test, so the https test
    // applies only without it.
    if (!dev.empty()) {
        if (!UploadSink::AcceptedUrl(dev)) {
            Log::Warning("AdView: --promo-url must be https, or http to a loopback address: \"" + dev + "\"");
            return false;
        }
        url = dev;
    } else if (Web::Scheme(url) != "https" || Origin(url).empty()) {
        Log::Warning("AdView: the promotion server address is not an https address: \"" + url + "\"");
        return false;
    }
    // back() needs a non-empty string, which both branches above have ensured.
    if (url.back() != '/') url += '/';
    AdUrlRoot = url;
    return true;
}

std::string AdView::ConfigUrl() {
    // The query only has to differ each time; its text must not depend on the locale.
    double r = Random::Range(0.0f, 1.0f);
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, r);
    return AdUrlRoot + "AdConfig.json?t=" + std::string(buf, ec == std::errc{} ? end : buf);
}

std::string AdView::PictureUrl(const std::string& name, const std::string& ext) {
    // A name with a separator, "..", or a query or fragment mark could leave the Texture folder or
    // alter the address, so it gives an empty string, which callers take as no picture.
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name.find("..") != std::string::npos || name.find_first_of("?#") != std::string::npos)
        return "";
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) return "";
    return AdUrlRoot + "Texture/" + Web::EscapeURL(name) + ext;
}

bool AdView::AllowedStoreUrl(const std::string& url) {
    App* app = App::MgrConfig();
    std::string origin = Origin(url);
    if (!app || origin.empty()) return false;
    const std::vector<std::string>* allow = AllowListOf(*app, BuildStore());
    if (!allow) return false;
    // Both sides go through Origin, so letter case and a host's port do not matter, and a host
    // that merely begins with an allowed one does not match.
    return std::any_of(allow->begin(), allow->end(), [&](const std::string& a) { return Origin(a + "/") == origin; });
}

void AdView::ChooseRandom(const AdMessage& message, AdMessage::Store store, int ownId) {
    std::vector<int> candidates;
    for (const AdItemMessage& item : message.ADItemMessages) {
        if (!item.RandomAd || AdMessage::AddressOf(item, store).empty() || item.AppID == ownId) continue;
        // An id is entered once even if several entries carry it, so it has no better chance of
        // being drawn.
        if (std::find(candidates.begin(), candidates.end(), item.AppID) == candidates.end())
            candidates.push_back(item.AppID);
    }
    // A negative or excessive maximum is limited here: 5 with three candidates gives 3, and -1
    // gives 0.
    _MaxNum = std::clamp(message.MaxNumOf(store), 0, static_cast<int>(candidates.size()));
    if (_MaxNum == 0) {
        RandomList.clear();
        return;
    }
    while (static_cast<int>(candidates.size()) > _MaxNum)
        candidates.erase(candidates.begin() + Random::Range(0, static_cast<int>(candidates.size())));
    for (int i = 0; i < _MaxNum; ++i) {
        // Each round moves a random element to the front and keeps the order of the rest: picking
        // index 2 of 4, 7, 9 gives 9, 4, 7. Range must exclude its upper bound, or the index could
        // pass the end.
        auto at = candidates.begin() + Random::Range(0, static_cast<int>(candidates.size()));
        std::rotate(candidates.begin(), at, at + 1);
    }
    RandomList = candidates;
}

std::vector<int> AdView::ShownList(const AdMessage& message, AdMessage::Store store, int ownId) {
    // In random mode the result is empty until ChooseRandom has filled RandomList. Ids are
    // filtered again, so one that lost its entry after the draw is left out.
    const std::vector<int>& from = message.Type != 0 ? RandomList : message.ListOf(store);
    std::vector<int> shown;
    for (int id : from)
        if (id != ownId && message.Promotable(id, store)) shown.push_back(id);
    return shown;
}

void AdView::ResetShared() {
    AdUrlRoot.clear();
    Message.reset();
    RandomList.clear();
    _MaxNum = 0;
}

// A scroll view has its own content object; without a scroll view, items go straight into
// _MoveView.
SceneObject* AdView::Content() const {
    if (!_MoveView) return nullptr;
    if (auto* scroll = _MoveView->GetComponent<UIScrollView>()) return scroll->Content();
    return _MoveView.Get();
}

void AdView::Start() {
    if (!Message) {
        World::Get().Destroy(gameObject());
        return;
    }
    const AdMessage& m = *Message;
    // The configured alpha is not used: the background is set opaque, with channels scaled from
    // 0..255 to 0..1.
    if (_BG) _BG->color = Color{m.BGColor[0] / 255.0f, m.BGColor[1] / 255.0f, m.BGColor[2] / 255.0f, 1.0f};
    InitAdItems(ShownList(m, BuildStore(), OwnId()));
    if (_Close) {
        Ref<AdView> self(this);
        UIEventListener::Get(_Close.Get())->onPress = [self](SceneObject*, bool down) {
            if (!down || !self) return;
            App::MgrAudio()->MultPlay("button_press", 1, 1);
            World::Get().Destroy(self->gameObject());
            ResourceStore::ReleaseUnused();
        };
    }
}

SceneObject* AdView::MakeItem(const AdItemMessage& entry, Vec3 at) {
    SceneObject* content = Content();
    if (!_AdItem || !content) {
        App::LogError("AdView: no _AdItem template or list to put it in");
        return nullptr;
    }
    SceneObject* item = World::Get().Instantiate(_AdItem.Root(), content->transform());
    if (!item) return nullptr;
    item->transform()->SetLocalPosition(at);
    if (auto* ad = item->GetComponent<AdItem>()) ad->Init(entry);
    return item;
}

void AdView::InitAdItems(const std::vector<int>& list) {
    if (list.size() == 1) {
        if (list[0] == OwnId()) return;
        const AdItemMessage* entry = Message ? Message->Find(list[0]) : nullptr;
        if (!entry) return;
        // One picture: centred, nothing to scroll.
        if (_MoveView) {
            if (auto* scroll = _MoveView->GetComponent<UIScrollView>()) scroll->SetEnabled(false);
            SceneObject* content = Content();
            auto* panel = _MoveView->GetComponent<UIPanel>();
            // Only a separate content object is moved; shifting _MoveView itself would carry the
            // panel along with it.
            if (content && panel && content != _MoveView.Get())
                content->transform()->SetLocalPosition({panel->clipCenter.x, panel->clipCenter.y, 0});
        }
        MakeItem(*entry, {0, 0, 0});
        return;
    }
    SceneObject* content = Content();
    if (_AdSpace && content) {
        SceneObject* gap = World::Get().Instantiate(_AdSpace.Root(), content->transform());
        if (gap) gap->transform()->SetLocalPosition({0, -10, 0});
    }
    // pos is the top edge of the next picture, falling as the column grows. With heights 400 and
    // 300 the first centre is -220, pos becomes -420 and, past a 20-unit gap, -440; the second
    // centre is then -590.
    pos = -20;
    StartRoutine(IE_LoadingList(list));
}

Routine AdView::IE_LoadingList(std::vector<int> list) {
    const int own = OwnId();
    const bool chinese = ViewLanguage::Chinese();
    for (int id : list) {
        // Message is tested again for each id because it is shared and may have been reset during
        // a wait.
        if (id == own || !Message) continue;
        std::vector<AdItemMessage> entries;
        for (const AdItemMessage& e : Message->ADItemMessages)
            if (e.AppID == id) entries.push_back(e);
        for (const AdItemMessage& entry : entries) {
            int h = chinese ? entry.BigAdTexHeightCn : entry.BigAdTexHeightEn;
            MakeItem(entry, {0, static_cast<float>(pos - h / 2), 0});
            pos -= h;
            SceneObject* content = Content();
            if (_AdSpace && content) {
                SceneObject* gap = World::Get().Instantiate(_AdSpace.Root(), content->transform());
                if (gap) gap->transform()->SetLocalPosition({0, static_cast<float>(pos - 10), 0});
            }
            pos -= 20;
            co_await Seconds(0.2f);
        }
    }
}

void FixAdView::Start() {
    auto* panel = gameObject()->GetComponent<UIPanel>();
    if (!panel) {
        App::LogWarning("FixAdView: no UIPanel on its object");
        return;
    }
    // The screen's height in the GUI's units: the GUI root keeps the screen a fixed number
    // of units high, whatever its width.
    float H = static_cast<float>(UIRoot::ActiveHeight());
    float t = m_TitleHeight;
    // With H = 1000 and t = 100 the centre is -550 and the height 900, so the region runs from
    // -100 down to -1000, leaving the title's strip out.
    panel->SetClipRegion({0, -H / 2 - t / 2}, {2000, H - t});
}

}  // namespace lh::game
