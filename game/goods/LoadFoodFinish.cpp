/*
 * Runs the exit button of a factory scene and the way out of it. Update compares the cargo lists
 * in MgrData with the button's scale and shows or hides it; a press then starts the button's
 * bounce and IE_TruckDown, which slides the truck and tray away and calls LoadScene. Start must
 * come first, since it sets the two scales that Update compares with.
 */
#include "game/goods/LoadFoodFinish.h"

#include "app/Engine.h"
#include "core/Log.h"
#include "core/Transform.h"
#include "core/World.h"
#include "game/frame/App.h"
#include "game/frame/MgrAudio.h"
#include "game/frame/MgrData.h"
#include "game/frame/MgrLevel.h"
#include "gui/TweenPosition.h"
#include "gui/TweenScale.h"
#include "gui/UICamera.h"
#include "gui/UIEventListener.h"
#include "physics/Collider2D.h"

namespace lh::game {

const char* LoadFoodFinish::SceneOf(FactoryType type) {
    switch (type) {
        case FactoryType::FoodFactory: return "foodfactory";
        case FactoryType::FruitFactory: return "fruitfactory";
        case FactoryType::ToyFactory: return "toyfactory";
        case FactoryType::CarFactory: return "carfactory";
    }
    return "foodfactory";
}

void LoadFoodFinish::Start() {
    m_Parent = gameObject()->parent();
    m_ScaleMax = {1, 1, 1};
    m_ScaleMin = {0, 0, 0};
    if (!_Button) {
        Log::Error("LoadFoodFinish: \"" + gameObject()->Path() + "\" has no exit button");
    } else {
        _Button->transform()->SetLocalScale(m_ScaleMin);
        if (UIEventListener* listener = UIEventListener::Get(_Button.Get()))
            listener->onPress = [this](SceneObject*, bool down) { OnButtonPress(down); };
    }
    _Truck = World::Get().FindWithTag("Truck");
}

// A car factory is left out, so its button is not driven by the cargo count.
void LoadFoodFinish::Update() {
    if (_Type == FactoryType::CarFactory || !_Button) return;
    MgrData* data = App::MgrData();
    if (!data) return;
    m_Count = static_cast<int>(data->_TruckLoadingDataLeft.size() + data->_TruckLoadingDataCenter.size() +
                               data->_TruckLoadingDataRight.size());
    // The scale doubles as the button's state. Only the exact end values start a tween, so one
    // under way at, say, 0.4 is not restarted every frame.
    Vec3 scale = _Button->transform()->localScale();
    // Any loaded good brings the button back from hidden, also when two goods settle in
    // the same frame and the count jumps past 1.
    if (m_Count >= 1 && scale == m_ScaleMin) ShowExitButton();
    if (m_Count == 0 && scale == m_ScaleMax) HideExitButton();
}

void LoadFoodFinish::ShowExitButton() {
    if (_Button) TweenScale::Begin(_Button.Get(), 0.5f, m_ScaleMax);
}

void LoadFoodFinish::HideExitButton() {
    if (_Button) TweenScale::Begin(_Button.Get(), 0.5f, m_ScaleMin);
}

void LoadFoodFinish::OnButtonPress(bool down) {
    if (!down) return;
    StartRoutine(IE_TruckDown());
    StartRoutine(IE_OnClickButtonAni());
    if (m_Parent)
        if (UICamera* camera = m_Parent->GetComponent<UICamera>()) camera->SetEnabled(false);
    // The parent's UICamera and this collider go off with the first press and are not turned on
    // again here, so one press leads to one exit.
    if (_Button)
        if (Collider2D* collider = _Button->GetComponent<Collider2D>()) collider->SetEnabled(false);
    if (_Type == FactoryType::CarFactory && m_Parent) TweenPosition::Begin(m_Parent.Get(), 0.5f, {2.5f, 6.44f, -14});
    if (MgrAudio* audio = App::MgrAudio()) audio->Play("play_press", false, 1, 1);
}

Routine LoadFoodFinish::IE_OnClickButtonAni() {
    if (!_Button) co_return;
    TweenScale::Begin(_Button.Get(), 0.1f, {0.8f, 0.8f, 0.8f});
    co_await Seconds(0.1f);
    if (_Button) TweenScale::Begin(_Button.Get(), 0.2f, {1, 1, 1});
}

Routine LoadFoodFinish::IE_TruckDown() {
    if (_Truck) {
        Vec3 p = _Truck->transform()->localPosition();
        // The target lies below the present place: from y = 1 with an offset of 5 the truck ends
        // at -4.
        TweenPosition::Begin(_Truck.Get(), 2, {p.x, p.y - _TruckOffestY, 0});
    }
    if (_Tray) {
        Vec3 p = _Tray->transform()->localPosition();
        TweenPosition::Begin(_Tray.Get(), 2, {p.x, p.y - _TrayOffestY, 0});
    }
    // The slides last 2 seconds but the wait is 1, so the load begins while they are still moving.
    co_await Seconds(1);
    LoadScene();
}

void LoadFoodFinish::LoadScene() {
    // Only the food slots are stopped: a fruit or toy that is still settling is recorded.
    World::Get().ForEachObject([](SceneObject* o) {
        for (auto& c : o->components())
            if (c->IsAlive() && c->Type() && c->Type()->name == "LoadingFoodsEvent")
                if (auto* slot = dynamic_cast<Behaviour*>(c.get())) slot->StopAllRoutines();
    });
    // Reported before the load is requested, and also when there is no MgrLevel to carry it out.
    Engine::Get().report().AddEvent("factory-exit", {{"scene", SceneOf(_Type)}});
    if (MgrLevel* level = App::MgrLevel()) level->Load(SceneOf(_Type), 0.3f, LoadType::LoadingCacheStreamFadeAsync);
}

}  // namespace lh::game
