/*
 * Loads one promotion picture into its widget and makes it tappable once it is there. IE_Init
 * chooses the picture by language, downloads and checks it, and on success sizes the widget and
 * collider, removes the placeholders and installs the click handler. OnItemClick then turns the
 * stored message into a store address and hands it to the number lock.
 */
#include "game/frontend/AdItem.h"

#include "app/Engine.h"

#include "core/SceneObject.h"
#include "core/World.h"
#include "game/frame/App.h"
#include "game/frame/MgrAudio.h"
#include "game/frame/MgrPrefab.h"
#include "game/frontend/AdView.h"
#include "game/frontend/GuiRoot.h"
#include "gui/UIEventListener.h"
#include "gui/UITexture.h"
#include "io/Device.h"
#include "io/ImageInfo.h"
#include "io/Web.h"
#include "physics/BoxCollider2D.h"
#include "render/Texture.h"

namespace lh::game {

void AdItem::Awake() { m_Tex = gameObject()->GetComponent<UITexture>(); }

// The message is taken by value because the coroutine still needs it after its waits, when the
// caller's object may be gone.
Routine AdItem::IE_Init(AdItemMessage message) {
    m_Message = message;
    const bool chinese = ViewLanguage::Chinese();
    int h = chinese ? message.BigAdTexHeightCn : message.BigAdTexHeightEn;
    if (_Empty)
        if (auto* w = _Empty->GetComponent<UIWidget>()) w->SetSize(w->width, static_cast<float>(h));
    std::string url = AdView::PictureUrl(chinese ? message.BigAdTexNameCn : message.BigAdTexNameEn, ".jpg");
    if (url.empty()) {
        App::LogWarning("AdItem: app " + std::to_string(message.AppID) + " has no usable picture name");
        if (_Loading) _Loading->SetActive(false);
        co_return;
    }
    for (int retry = 0;; ++retry) {
        ++m_Attempts;
        WebOptions options;
        options.maxBytes = AdView::kMaxPictureBytes;
        options.timeoutSeconds = 20;
        options.highPriority = true;
        auto request = Web::Get(url, options);
        co_await request;
        int w = 0, ph = 0;
        // The first failed check fills problem and the later ones are skipped, so an empty string
        // means success and the log names the earliest cause.
        std::string problem = request->error();
        if (problem.empty() && !ImageInfo::ReadSize(request->bytes(), w, ph)) problem = "not a PNG or JPEG picture";
        if (problem.empty() && (w > AdMessage::kMaxPictureSide || ph > AdMessage::kMaxPictureSide))
            problem = "larger than " + std::to_string(AdMessage::kMaxPictureSide) + " pixels";
        std::shared_ptr<Texture> texture = problem.empty() ? request->texture() : nullptr;
        if (problem.empty() && !texture) problem = "not decodable";
        if (problem.empty()) {
            if (m_Tex) {
                m_Tex->SetTexture(texture);
                m_Tex->SetSize(static_cast<float>(w), static_cast<float>(ph));
            }
            if (auto* box = gameObject()->GetComponent<BoxCollider2D>())
                box->SetSize({static_cast<float>(w), static_cast<float>(ph)});
            if (_Empty) World::Get().Destroy(_Empty.Get());
            if (_Loading) World::Get().Destroy(_Loading.Get());
            m_Loaded = true;
            Engine::Get().report().AddEvent("ad-item", {{"app", message.AppID}, {"width", w}, {"height", ph}});
            Ref<AdItem> self(this);
            UIEventListener::Get(gameObject())->onClick = [self](SceneObject*) {
                if (self) self->OnItemClick();
            };
            co_return;
        }
        // The count starts at 0, so with kRetries at 3 the fourth failure gives up, with no
        // further wait.
        if (retry == kRetries) {
            App::LogWarning("AdItem: giving up on " + url + ": " + problem);
            if (_Loading) _Loading->SetActive(false);
            co_return;
        }
        co_await Seconds(static_cast<float>(1 << retry));  // 1, 2, then 4 s
    }
}

void AdItem::OnItemClick() {
    if (!m_Message || !m_Loaded) return;
    App::MgrAudio()->MultPlay("button_press", 1, 1);
    std::string url = AdMessage::AddressOf(*m_Message, AdView::BuildStore());
    // Checked before the lock appears, so a refused address never asks the user to unlock
    // anything.
    if (!AdView::AllowedStoreUrl(url)) {
        App::LogWarning("AdItem: \"" + url + "\" is not a store page of this edition; not opened");
        return;
    }
    App::MgrPrefab()->CreateNumLockView([url] {
        // The callback owns a copy of the address and needs nothing from this item; it repeats the
        // check because it may run much later.
        if (AdView::AllowedStoreUrl(url)) Device::OpenURL(url);
    });
}

}  // namespace lh::game
