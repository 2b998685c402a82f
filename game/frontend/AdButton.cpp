/*
 * Fetches the promotion configuration for the title button, picks one app from it and puts that
 * app's picture on the button. IE_Start needs its order: AdView::SwithAdress sets the server
 * address, the download updates the shared AdView::Message, and AdView's selection functions
 * reduce it to a list whose first id is used. A tap goes to OnButtonClick, which opens the panel
 * and leaves the button deaf until IE_UnlockClick listens again.
 */
#include "game/frontend/AdButton.h"

#include "app/Engine.h"

#include "core/SceneObject.h"
#include "core/World.h"
#include "game/frame/App.h"
#include "game/frame/MgrAudio.h"
#include "game/frontend/AdView.h"
#include "game/frontend/GuiRoot.h"
#include "gui/TweenPosition.h"
#include "gui/UIEventListener.h"
#include "gui/UIRoot.h"
#include "gui/UITexture.h"
#include "io/Device.h"
#include "io/ImageInfo.h"
#include "io/Web.h"
#include "render/Texture.h"

namespace lh::game {

void AdButton::Awake() { GuiRoot::Adopt(gameObject()); }

void AdButton::Start() { StartRoutine(IE_Start()); }

Routine AdButton::IE_Start() {
    if (!Device::NetworkReachable()) {
        World::Get().Destroy(gameObject());
        co_return;
    }
    if (!AdView::SwithAdress()) co_return;
    co_await Seconds(0.1f);

    WebOptions options;
    options.maxBytes = AdMessage::kMaxBytes;
    options.timeoutSeconds = 15;
    auto config = Web::Get(AdView::ConfigUrl(), options);
    co_await config;
    if (config->succeeded()) {
        // Read into a record of its own: a portal page or a broken file must not replace
        // the last good configuration.
        AdMessage read;
        std::string error;
        if (AdMessage::Parse(config->text(), read, error)) AdView::Message = std::move(read);
        else App::LogWarning("AdButton: the promotion configuration was refused: " + error);
    } else {
        App::Log("AdButton: the promotion configuration did not download: " + config->error());
    }
    if (!AdView::Message) co_return;

    const AdMessage& m = *AdView::Message;
    const AdMessage::Store store = AdView::BuildStore();
    // ShownList reads RandomList whenever Type is not 0, so the draw must come first.
    if (m.Type != 0) AdView::ChooseRandom(m, store, AdView::OwnId());
    std::vector<int> list = AdView::ShownList(m, store, AdView::OwnId());
    if (!list.empty()) {
        m_AppID = list[0];
        const bool chinese = ViewLanguage::Chinese();
        std::vector<AdItemMessage> entries;
        // Copied because the loop below waits on downloads, and the shared Message may be replaced
        // meanwhile.
        for (const AdItemMessage& e : m.ADItemMessages)
            if (e.AppID == m_AppID) entries.push_back(e);
        // Several entries may share the id; each picture that loads replaces the one before, so
        // the last good one stays.
        for (const AdItemMessage& e : entries) {
            std::string url = AdView::PictureUrl(chinese ? e.TitleButtonTexNameCn : e.TitleButtonTexNameEn, ".png");
            if (url.empty()) continue;
            WebOptions pic;
            pic.maxBytes = AdView::kMaxPictureBytes;
            pic.timeoutSeconds = 20;
            pic.highPriority = true;
            auto request = Web::Get(url, pic);
            co_await request;
            int w = 0, h = 0;
            // The size is read from the raw bytes first, so an oversized picture is dropped before
            // a texture is requested.
            if (!request->succeeded() || !ImageInfo::ReadSize(request->bytes(), w, h) ||
                w > AdMessage::kMaxPictureSide || h > AdMessage::kMaxPictureSide) {
                App::Log("AdButton: no picture from " + url);
                continue;
            }
            std::shared_ptr<Texture> texture = request->texture();
            if (!texture || !_Button) continue;
            _Button->SetTexture(texture);
            // Pictures are shown at half their pixel size: 300 by 201 becomes 150 by 100, by
            // integer division.
            _Button->SetSize(static_cast<float>(w / 2), static_cast<float>(h / 2));
            if (_Tween) _Tween->SetEnabled(true);
            Engine::Get().report().AddEvent("ad-button", {{"app", m_AppID}, {"width", w}, {"height", h}});
        }
    }
    // Reached even when no picture loaded or the list was empty, so the button still answers a
    // tap.
    Listen();
}

void AdButton::Listen() {
    if (!_Button) return;
    Ref<AdButton> self(this);
    UIEventListener::Get(_Button->gameObject())->onClick = [self](SceneObject*) {
        if (self) self->OnButtonClick();
    };
}

void AdButton::OnButtonClick() {
    // Dropping the handler first makes further taps during the lock do nothing, so one tap opens
    // one panel.
    if (_Button) UIEventListener::Get(_Button->gameObject())->onClick = nullptr;
    App::MgrAudio()->MultPlay("button_press", 1, 1);
    if (Device::NetworkReachable()) {
        TemplateRef t = Templates::Get(AdView::kResource);
        SceneObject* root = GuiRoot::Ensure();
        if (!t) App::LogError(std::string("AdButton: no template \"") + AdView::kResource + "\"");
        else if (root) UIRoot::AddChild(root, t.Root());
    }
    StartRoutine(IE_UnlockClick());
}

Routine AdButton::IE_UnlockClick() {
    co_await Seconds(kUnlockSeconds);
    Listen();
}

}  // namespace lh::game
