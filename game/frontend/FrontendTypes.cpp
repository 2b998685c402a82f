#include "game/frontend/FrontendTypes.h"

#include "game/frontend/HomePage_BGMove.h"
#include "game/frontend/HomePage_CloudMove.h"
#include "game/frontend/HomePage_TruckMove.h"
#include "game/frontend/Logo.h"
#include "game/frontend/SelectLevelsEvent.h"
#include "physics/Collider2D.h"
#include "game/frontend/SplashScreen.h"
#include "scene/Registry.h"

namespace lh::game {

void RegisterFrontendTypes() {
    Registry::Register<SplashScreen>("SplashScreen").Base<Behaviour>().Field("_Tessomar", &SplashScreen::_Tessomar);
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
}

}  // namespace lh::game
