/*
 * Freezes the level while a dialog asks whether to leave it, and lets time run again whichever way
 * the dialog ends. Start picks the language picture, stops time and wires both buttons through
 * Listen. Each answer handler first claims m_Answered, then reports, restores the time scale and
 * destroys the dialog, with OnDestroy as the last guarantee.
 */
#include "game/frontend/ConfirmView.h"

#include "app/Engine.h"

#include "core/SceneObject.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "core/World.h"
#include "game/frame/App.h"
#include "game/frame/MgrAudio.h"
#include "game/frame/MgrLevel.h"
#include "game/frontend/GuiRoot.h"
#include "gui/TweenScale.h"
#include "gui/UIEventListener.h"

namespace lh::game {

void ConfirmView::Start() {
    bool chinese = ViewLanguage::Chinese();
    // Hides all eight pictures first, so one left active in the template cannot show beside the
    // chosen one.
    for (Ref<SceneObject>* art :
         {&_Chinese, &_English, &_Japanese, &_Korean, &_ChineseTr, &_Russian, &_Spanish, &_French})
        if (*art) (*art)->SetActive(false);
    if (_Chinese) _Chinese->SetActive(chinese);
    if (_English) _English->SetActive(!chinese);
    Time::SetTimeScale(0);
    // Scaled time stands still from here on, so the open duration is measured in real time.
    m_OpenedAt = Time::realtime();
    Engine::Get().report().AddEvent("confirm-view", {{"timeScale", Time::timeScale()}});
    Listen(closeButton.Get(), &ConfirmView::OnCloseClick);
    Listen(trueButton.Get(), &ConfirmView::OnTrueClick);
}

void ConfirmView::Listen(SceneObject* button, void (ConfirmView::*onClick)()) {
    if (!button) {
        App::LogWarning("ConfirmView: a button is missing");
        return;
    }
    Ref<ConfirmView> self(this);
    UIEventListener* l = UIEventListener::Get(button);
    // The resting scale is read once, here. Read at press time, it could be caught in the middle
    // of a tween, and repeated taps would make the button drift in size.
    Vec3 rest = button->transform()->localScale();
    l->onPress = [rest](SceneObject* go, bool down) {
        // The level is frozen behind the dialog: the feedback must not wait for it.
        if (TweenScale* t = TweenScale::Begin(go, kPressSeconds, down ? rest * kPressScale : rest))
            t->ignoreTimeScale = true;
    };
    l->onClick = [self, onClick](SceneObject*) {
        if (self) (self.Get()->*onClick)();
    };
}

void ConfirmView::OnCloseClick() {
    if (m_Answered) return;
    m_Answered = true;
    App::MgrAudio()->MultPlay("button_press", 1, 1);
    // Reported before the scale is reset, or the event would always show 1.
    Engine::Get().report().AddEvent(
        "confirm-close", {{"timeScaleWhileOpen", Time::timeScale()}, {"openSeconds", Time::realtime() - m_OpenedAt}});
    Time::SetTimeScale(1);
    World::Get().Destroy(gameObject());
}

void ConfirmView::OnTrueClick() {
    if (m_Answered) return;
    m_Answered = true;
    App::MgrAudio()->MultPlay("button_press", 1, 1);
    Engine::Get().report().AddEvent("confirm-leave", {{"timeScaleWhileOpen", Time::timeScale()}});
    Time::SetTimeScale(1);
    App::MgrLevel()->Load("title", 0, LoadType::LoadingCacheStreamFadeAsync);
    World::Get().Destroy(gameObject());
}

// Covers ends without an answer, such as a scene change. It sets 1 whatever the scale was before
// the dialog; after a button it merely repeats the value.
void ConfirmView::OnDestroy() { Time::SetTimeScale(1); }

}  // namespace lh::game
