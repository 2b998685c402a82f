/*
 * Decides at scene start, from a counter kept in the prefs, whether to show the rating panel, and
 * handles the two answers to it. Start compares the stored count, then raises it; an answer
 * overwrites it with a negative value, which gives the quiet period. A panel left unanswered
 * therefore comes back at the next start, since the count only goes on rising.
 */
#include "game/frontend/CenterRate.h"

#include "core/SceneObject.h"
#include "core/World.h"
#include "game/frame/App.h"
#include "game/frame/MgrAudio.h"
#include "game/frame/MgrPrefab.h"
#include "game/frame/MgrTool.h"
#include "game/frontend/GuiRoot.h"
#include "game/frontend/Rate.h"
#include "gui/UIEventListener.h"
#include "io/Device.h"
#include "io/Prefs.h"

namespace lh::game {

int CenterRate::_RateInterval() { return Prefs::GetInt(kKey, 0); }
void CenterRate::SetRateInterval(int value) { Prefs::SetInt(kKey, value); }

void CenterRate::Awake() { GuiRoot::Adopt(gameObject()); }

void CenterRate::Start() {
    if (_All) _All->SetActive(false);
    // The test uses the count before this start is added: with _Num at 2, stored counts 0, 1 and 2
    // stay quiet and 3 shows the panel.
    if (_Num < _RateInterval() && _All) {
        _All->SetActive(true);
        bool traditional = ViewLanguage::ChineseTraditional();
        bool simplified = !traditional && ViewLanguage::Chinese();
        if (_Chinese) _Chinese->SetActive(simplified);
        if (_ChineseTr) _ChineseTr->SetActive(traditional);
        if (_English) _English->SetActive(!simplified && !traditional);
        Ref<CenterRate> self(this);
        // The scene may be gone when the delay ends, so the callback tests its Ref before touching
        // the buttons.
        App::MgrTool()->YieldMethod(kListenDelay, [self] {
            if (!self) return;
            if (self->_OK)
                UIEventListener::Get(self->_OK.Get())->onClick = [self](SceneObject*) {
                    if (self) self->OnOKClick();
                };
            if (self->_Late)
                UIEventListener::Get(self->_Late.Get())->onClick = [self](SceneObject*) {
                    if (self) self->OnLateClick();
                };
        });
    }
    // Counts quiet starts as well as shown ones; without this the threshold would never be
    // reached.
    SetRateInterval(_RateInterval() + 1);
}

void CenterRate::OnOKClick() {
    App* app = App::MgrConfig();
    if (!app) return;
    std::string url;
    if (app->_ExportType == App::ExportType::GoogleFree) url = app->_RateUrlGoogleFree;
    else if (app->_ExportType == App::ExportType::GooglePaid) url = app->_RateUrlGooglePaid;
    else return;
    App::MgrAudio()->MultPlay("button_press", 1, 1);
    // A page outside the game: behind the gate like every other.
    Ref<CenterRate> self(this);
    App::MgrPrefab()->CreateNumLockView([self, url] {
        Device::OpenURL(url);
        // Page and count do not depend on the panel still existing; only the Destroy below does.
        SetRateInterval(kAfterAnswer);
        if (self) World::Get().Destroy(self->gameObject());
    });
}

void CenterRate::OnLateClick() {
    App::MgrAudio()->MultPlay("button_press", 1, 1);
    Answered();
}

void CenterRate::Answered() {
    SetRateInterval(kAfterAnswer);
    World::Get().Destroy(gameObject());
}

}  // namespace lh::game
