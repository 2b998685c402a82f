#include "game/frontend/Home.h"

#include "core/SceneObject.h"
#include "core/Transform.h"
#include "game/frame/App.h"
#include "game/frame/Detection.h"
#include "game/frame/MgrAudio.h"
#include "game/frame/MgrLevel.h"
#include "game/frame/MgrTool.h"
#include "game/frontend/GuiRoot.h"
#include "gui/TweenAlpha.h"
#include "gui/TweenScale.h"
#include "gui/UIAnchor.h"

namespace lh::game {

void Home::Awake() {
    // Placed at the top of a scene as a template: it belongs on the GUI root. The holder is
    // the object that carries the corner anchor.
    SceneObject* holder = gameObject();
    if (Transform* up = holder->transform()->parent())
        if (up->gameObject()->GetComponent<UIAnchor>()) holder = up->gameObject();
    GuiRoot::Adopt(holder);
}

void Home::Start() {
    if (_UnlockSprite) _UnlockSprite->transform()->SetLocalScale({0, 0, 1});
    Detection::Adapter(gameObject(), Detection::DeviceType::Home);
}

void Home::OnPress(bool isDown) {
    if (m_PressLock) return;
    if (SceneObject* shown = Shown()) TweenScale::Begin(shown, 0.2f, isDown ? Vec3{1.2f, 1.2f, 1} : Vec3{1, 1, 1});
}

void Home::OnClick() {
    if (m_PressLock) return;
    m_PressLock = true;
    Ref<Home> self(this);
    App::MgrTool()->YieldMethod(kPressLockSeconds, [self] {
        if (self) self->m_PressLock = false;
    });
    if (m_Lock) {
        SetLock(false);
        App::MgrAudio()->Play("button_press", false, 1, 1);
        StartRoutine("IE_ReLock", IE_ReLock());
    } else {
        App::MgrAudio()->Play("button_confirm", false, 1, 1);
        App::MgrLevel()->Load(_NextLevel, kLoadDelay, LoadType::LoadingCacheStreamFadeAsync);
        if (_UnlockSprite) TweenScale::Begin(_UnlockSprite.Get(), 0.2f, {1, 1, 1});
    }
}

Routine Home::IE_ReLock() {
    co_await Seconds(kReLockSeconds);
    SetLock(true);
}

void Home::SetLock(bool value) {
    m_Lock = value;
    SceneObject* show = value ? _LockSprite.Get() : _UnlockSprite.Get();
    SceneObject* hide = value ? _UnlockSprite.Get() : _LockSprite.Get();
    if (show) {
        show->SetActive(true);
        TweenScale::Begin(show, kSwapSeconds, {1, 1, 1});
        TweenAlpha::Begin(show, kSwapSeconds, 1);
        // The shake works on the scale it finds, so it waits for the swap to finish;
        // started at once it would shake the sprite at its first, nearly zero scale and
        // leave it there.
        App::MgrTool()->TweenShake(show, kSwapSeconds);
    }
    if (hide) {
        TweenScale::Begin(hide, kSwapSeconds, {0, 0, 1});
        TweenAlpha::Begin(hide, kSwapSeconds, 0);
    }
}

}  // namespace lh::game
