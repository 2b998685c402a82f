/*
 * Counts scene starts in the preferences and decides from the count whether to show the prompt.
 * Start raises the count, shows the artwork for the language and sets the click listener; a click
 * leads through OnOKClick and the number gate to OpenRatePage. The stored count is the only state
 * that outlives the scene.
 */
#include "game/frontend/Rate.h"

#include "anim/SkeletonAnimation.h"
#include "core/Random.h"
#include "core/SceneObject.h"
#include "core/World.h"
#include "game/frame/Detection.h"
#include "game/frame/MgrAudio.h"
#include "game/frame/MgrPrefab.h"
#include "game/frame/MgrTool.h"
#include "game/frontend/GuiRoot.h"
#include "gui/UIEventListener.h"
#include "io/Device.h"
#include "io/Prefs.h"

namespace lh::game {

// A key that was never stored reads as 0, so a fresh install begins counting there.
int Rate::_RateInterval() { return Prefs::GetInt(kKey, 0); }
void Rate::SetRateInterval(int value) { Prefs::SetInt(kKey, value); }

std::string Rate::RateUrl() {
    App* app = App::MgrConfig();
    if (!app) return "";
    switch (app->_ExportType) {
        case App::ExportType::GoogleFree: return app->_RateUrlGoogleFree;
        case App::ExportType::GooglePaid: return app->_RateUrlGooglePaid;
        case App::ExportType::AmazonFree: return app->_RateUrlAmazonFree;
        case App::ExportType::AmazonPaid: return app->_RateUrlAmazonPaid;
        // Both Huawei editions share one store address, unlike the Google and Amazon pairs.
        case App::ExportType::HuaWeiFree:
        case App::ExportType::HuaWeiPaid: return app->_StoreUrlHuaWei;
        case App::ExportType::ApplePay: return app->_RateUrlApplePay;
    }
    return "";
}

void Rate::Awake() { GuiRoot::Adopt(gameObject()); }

void Rate::Start() {
    Detection::Adapter(OK.Get(), Detection::DeviceType::Rate);
    // Raised before the test, so a fresh count of 0 gives 1, 2 and then 3, which shows. After a
    // rating, -3 gives -2, -1, 0, 1 and 2, and the sixth start shows again. An ignored prompt does
    // not reset the count, so it returns at each later start.
    SetRateInterval(_RateInterval() + 1);
    if (_Chinese) _Chinese->SetActive(false);
    if (_English) _English->SetActive(false);
    if (_RateInterval() < kShowFrom) return;
    if (!OK) {
        App::LogWarning("Rate: no OK button");
        return;
    }
    OK->SetActive(true);
    SceneObject* shown = ViewLanguage::Chinese() ? _Chinese.Get() : _English.Get();
    if (shown) {
        shown->SetActive(true);
        m_SkeletonAni = shown->GetComponent<SkeletonAnimation>();
    }
    PlayAni();
    Ref<Rate> self(this);
    UIEventListener::Get(OK.Get())->onClick = [self](SceneObject*) {
        if (self) self->OnOKClick();
    };
}

void Rate::PlayAni() {
    if (!m_SkeletonAni) return;
    // The entrance plays once and the looping clip is queued behind it on the same track; the
    // fidgets below use the same pair of calls to fall back into that loop.
    m_SkeletonAni->SetAnimation(0, "chuxian", false);
    m_SkeletonAni->AddAnimation(0, "xipaizi", true, 0);
    Ref<Rate> self(this);
    App::MgrTool()->RandomMethod(
        gameObject(),
        [self] {
            if (!self || !self->m_SkeletonAni) return;
            static const char* const kFidgets[] = {"xipaizizayan", "yaotouhuangnao", "yaotouhuangnaozayan"};
            // The range excludes its upper end, so 0 to 2 match the three names; change the 3
            // together with the list.
            self->m_SkeletonAni->SetAnimation(0, kFidgets[Random::Range(0, 3)], false);
            self->m_SkeletonAni->AddAnimation(0, "xipaizi", true, 0);
        },
        2, 5);
}

void Rate::OnOKClick() {
    App::MgrAudio()->MultPlay("button_press", 1, 1);
    App::MgrTool()->TweenShake(OK.Get(), 0);
    Ref<Rate> self(this);
    // The gate answers later, so the callback checks that the prompt still exists before it opens
    // the page.
    App::MgrPrefab()->CreateNumLockView([self] {
        if (self) self->OpenRatePage();
    });
}

void Rate::OpenRatePage() {
    Device::OpenURL(RateUrl());
    SetRateInterval(kAfterRating);
    World::Get().Destroy(gameObject());
}

}  // namespace lh::game
