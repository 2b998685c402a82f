/*
 * Ties the front end's behaviour classes to the text names by which content refers to them. Each
 * entry gives a type name, Behaviour as the base, and pointers to the members content may set or
 * call. The strings match the C++ names, but the compiler does not compare them: renaming a member
 * forces a change to the pointer, while the string can stay behind or be changed by mistake, which
 * cuts off content that uses the old key.
 */
#include "game/frontend/FrontendTypes.h"

#include "anim/SkeletonAnimation.h"
#include "game/frontend/AdButton.h"
#include "game/frontend/AdItem.h"
#include "game/frontend/AdView.h"
#include "game/frontend/CenterRate.h"
#include "game/frontend/ConfirmView.h"
#include "game/frontend/Home.h"
#include "game/frontend/HomePage_BGMove.h"
#include "game/frontend/HomePage_CloudMove.h"
#include "game/frontend/HomePage_TruckMove.h"
#include "game/frontend/Logo.h"
#include "game/frontend/NumLockView.h"
#include "game/frontend/QuitApp.h"
#include "game/frontend/Rate.h"
#include "game/frontend/SceneAnalyticLog.h"
#include "game/frontend/SelectLevelsEvent.h"
#include "game/frontend/SplashScreen.h"
#include "gui/TweenPosition.h"
#include "gui/UILabel.h"
#include "gui/UITexture.h"
#include "physics/Collider2D.h"
#include "scene/Registry.h"

namespace lh::game {

// No entry builds on another, as each has Behaviour as its base, so a new behaviour can be added
// at any place in the list.
void RegisterFrontendTypes() {
    Registry::Register<SplashScreen>("SplashScreen").Base<Behaviour>().Field("_Tessomar", &SplashScreen::_Tessomar);
    // The only entry with methods: these five can be called by name, so their names are as fixed
    // as field keys even where no C++ code calls them.
    Registry::Register<Logo>("Logo")
        .Base<Behaviour>()
        .Field("_ClickButton", &Logo::_ClickButton)
        .Field("_Box", &Logo::_Box)
        .Method("TruckAppear", &Logo::TruckAppear)
        .Method("CarTire", &Logo::CarTire)
        .Method("BoxAni", &Logo::BoxAni)
        .Method("BoxDown", &Logo::BoxDown)
        .Method("BoxExplosion", &Logo::BoxExplosion);
    Registry::Register<HomePage_TruckMove>("HomePage_TruckMove")
        .Base<Behaviour>()
        .Field("_Wheels", &HomePage_TruckMove::_Wheels)
        .Field("_EnglishTitle", &HomePage_TruckMove::_EnglishTitle)
        .Field("_ChinaTitle", &HomePage_TruckMove::_ChinaTitle)
        .Field("_Light", &HomePage_TruckMove::_Light)
        .Field("_Player", &HomePage_TruckMove::_Player)
        .Field("_TruckBody", &HomePage_TruckMove::_TruckBody)
        .Field("_Button", &HomePage_TruckMove::_Button);
    Registry::Register<HomePage_BGMove>("HomePage_BGMove")
        .Base<Behaviour>()
        .Field("_BG01", &HomePage_BGMove::_BG01)
        .Field("_BG02", &HomePage_BGMove::_BG02)
        .Field("_Width", &HomePage_BGMove::_Width);
    Registry::Register<HomePage_CloudMove>("HomePage_CloudMove")
        .Base<Behaviour>()
        .Field("_StartX", &HomePage_CloudMove::_StartX)
        .Field("_EndX", &HomePage_CloudMove::_EndX)
        .Field("_Speed", &HomePage_CloudMove::_Speed);
    Registry::Register<SelectLevelsEvent>("SelectLevelsEvent")
        .Base<Behaviour>()
        .Field("_LevelCollider2d", &SelectLevelsEvent::_LevelCollider2d);
    // An enum field also lists the names its values go by. These strings are keys too, so "Defult"
    // has to keep this spelling for content that uses it, and the numbers must stay in step with
    // the enum in QuitApp.
    Registry::Register<QuitApp>("QuitApp").Base<Behaviour>().Enum(
        "_BackType", &QuitApp::_BackType, {{"Defult", 0}, {"Quit", 1}, {"Title", 2}, {"EXP", 3}});
    // All eight language pictures are registered, although Start shows only the Chinese or the
    // English one: it needs the other references to hide them.
    Registry::Register<ConfirmView>("ConfirmView")
        .Base<Behaviour>()
        .Field("_Chinese", &ConfirmView::_Chinese)
        .Field("_English", &ConfirmView::_English)
        .Field("_Japanese", &ConfirmView::_Japanese)
        .Field("_Korean", &ConfirmView::_Korean)
        .Field("_ChineseTr", &ConfirmView::_ChineseTr)
        .Field("_Russian", &ConfirmView::_Russian)
        .Field("_Spanish", &ConfirmView::_Spanish)
        .Field("_French", &ConfirmView::_French)
        .Field("closeButton", &ConfirmView::closeButton)
        .Field("trueButton", &ConfirmView::trueButton);
    // m_Lock and m_PressLock are left out because they are run state: a button starts locked and
    // accepting taps, whatever the content says. _NextLevel falls back to "title" when content
    // does not set it.
    Registry::Register<Home>("Home")
        .Base<Behaviour>()
        .Field("_LockSprite", &Home::_LockSprite)
        .Field("_UnlockSprite", &Home::_UnlockSprite)
        .Field("_NextLevel", &Home::_NextLevel);
    Registry::Register<NumLockView>("NumLockView")
        .Base<Behaviour>()
        .Field("_Close", &NumLockView::_Close)
        .Field("_AddNum1", &NumLockView::_AddNum1)
        .Field("_AddNum2", &NumLockView::_AddNum2)
        .Field("_QuePos", &NumLockView::_QuePos)
        .Field("_HiEn", &NumLockView::_HiEn)
        .Field("_HiCn", &NumLockView::_HiCn)
        .Field("_Anses", &NumLockView::_Anses)
        .Field("_AnsNums", &NumLockView::_AnsNums);
    Registry::Register<Rate>("Rate")
        .Base<Behaviour>()
        .Field("OK", &Rate::OK)
        .Field("_Chinese", &Rate::_Chinese)
        .Field("_English", &Rate::_English);
    // _Num is open to content, so a scene can choose its own threshold: 0 would show the panel
    // from the second start, when the stored count is 1. The count itself lives in the prefs under
    // one key, shared by every CenterRate.
    Registry::Register<CenterRate>("CenterRate")
        .Base<Behaviour>()
        .Field("_All", &CenterRate::_All)
        .Field("_OK", &CenterRate::_OK)
        .Field("_Late", &CenterRate::_Late)
        .Field("_Chinese", &CenterRate::_Chinese)
        .Field("_ChineseTr", &CenterRate::_ChineseTr)
        .Field("_English", &CenterRate::_English)
        .Field("_Num", &CenterRate::_Num);
    // Has no fields, yet still needs an entry so that content can name the type.
    Registry::Register<SceneAnalyticLog>("SceneAnalyticLog").Base<Behaviour>();
    Registry::Register<AdButton>("AdButton")
        .Base<Behaviour>()
        .Field("_Button", &AdButton::_Button)
        .Field("_Tween", &AdButton::_Tween);
    // pos is not registered, as it is a running layout position that begins at 0. The static
    // members belong to the whole run rather than to one panel, so they are left out too.
    Registry::Register<AdView>("AdView")
        .Base<Behaviour>()
        .Field("_AdItem", &AdView::_AdItem)
        .Field("_AdSpace", &AdView::_AdSpace)
        .Field("_Close", &AdView::_Close)
        .Field("_MoveView", &AdView::_MoveView)
        .Field("_BG", &AdView::_BG);
    Registry::Register<AdItem>("AdItem")
        .Base<Behaviour>()
        .Field("_Empty", &AdItem::_Empty)
        .Field("_Loading", &AdItem::_Loading);
    // Declared in AdView.h beside AdView but registered as a type of its own, so content attaches
    // it separately and can change the title height from its default of 60.
    Registry::Register<FixAdView>("FixAdView").Base<Behaviour>().Field("m_TitleHeight", &FixAdView::m_TitleHeight);
}

}  // namespace lh::game
