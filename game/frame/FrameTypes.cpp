/*
 * Tells the Registry, in one function, the name of each frame behaviour and the fields, enum
 * values and methods that can be reached by name. Each chain starts with the type's name and its
 * Behaviour base, then lists the members to expose. The names are plain strings that the compiler
 * cannot check against the members, so renaming a member in C++ does not rename it here. State
 * that the behaviours work out for themselves while running is mostly left out.
 */
#include "game/frame/FrameTypes.h"

#include "game/frame/AE_Audio.h"
#include "game/frame/App.h"
#include "game/frame/ApplyCustomShader.h"
#include "game/frame/CameraFollow.h"
#include "game/frame/CloudMove.h"
#include "game/frame/Collider2DEvent.h"
#include "game/frame/CursorShowAndHide.h"
#include "game/frame/Detection.h"
#include "game/frame/DragObject.h"
#include "game/frame/FadeScene.h"
#include "game/frame/LoadLevelAfter.h"
#include "game/frame/MgrAudio.h"
#include "game/frame/MgrBundle.h"
#include "game/frame/MgrData.h"
#include "game/frame/MgrLevel.h"
#include "game/frame/MgrPrefab.h"
#include "game/frame/MgrResource.h"
#include "game/frame/MgrScene.h"
#include "game/frame/MgrTool.h"
#include "game/frame/ParticleDepth.h"
#include "game/frame/SpriteAnimation.h"
#include "game/frame/TestConsole.h"
#include "game/frame/VisibleEvent.h"
#include "scene/Registry.h"

namespace lh::game {

void RegisterFrameTypes() {
    // The enum numbers are written out by hand and must stay equal to those of App::ExportType and
    // App::AssetType: a new edition needs an entry in both places. FirstRun is not listed, being a
    // static set at start-up and not a setting of the template.
    Registry::Register<App>("App")
        .Base<Behaviour>()
        .Field("_FingerGesture", &App::_FingerGesture)
        .Enum("_ExportType", &App::_ExportType,
              {{"GoogleFree", 0},
               {"GooglePaid", 1},
               {"AmazonFree", 2},
               {"AmazonPaid", 3},
               {"HuaWeiFree", 4},
               {"HuaWeiPaid", 5},
               {"ApplePay", 6}})
        .Enum("_AssetType", &App::_AssetType, {{"Resource", 0}, {"Bundle", 1}})
        .Field("_AppID", &App::_AppID)
        .Field("_RateUrlApplePay", &App::_RateUrlApplePay)
        .Field("_RateUrlGoogleFree", &App::_RateUrlGoogleFree)
        .Field("_RateUrlAmazonFree", &App::_RateUrlAmazonFree)
        .Field("_RateUrlHuaWeiFree", &App::_RateUrlHuaWeiFree)
        .Field("_RateUrlGooglePaid", &App::_RateUrlGooglePaid)
        .Field("_RateUrlAmazonPaid", &App::_RateUrlAmazonPaid)
        .Field("_RateUrlHuaWeiPaid", &App::_RateUrlHuaWeiPaid)
        .Field("_StoreUrlGoogle", &App::_StoreUrlGoogle)
        .Field("_StoreUrlAmazon", &App::_StoreUrlAmazon)
        .Field("_StoreUrlHuaWei", &App::_StoreUrlHuaWei)
        .Field("_AdUrlDefault", &App::_AdUrlDefault)
        .Field("_AdUrlGoogleAmazon", &App::_AdUrlGoogleAmazon)
        .Field("_AdUrlHuaWei", &App::_AdUrlHuaWei)
        .Field("_AdUrlApple", &App::_AdUrlApple)
        .Field("_AdUrlAppleCN", &App::_AdUrlAppleCN)
        .Field("_CountryCode", &App::_CountryCode)
        .Field("_AdAllowGoogle", &App::_AdAllowGoogle)
        .Field("_AdAllowAmazon", &App::_AdAllowAmazon)
        .Field("_AdAllowHuaWei", &App::_AdAllowHuaWei)
        .Field("_AdAllowApple", &App::_AdAllowApple)
        .Field("_AnalyticsUrl", &App::_AnalyticsUrl);
    // No fields are exposed for this controller; the same name is used for the plain one that
    // App::MgrScene makes when none lives.
    Registry::Register<MgrScene>("MgrScene").Base<Behaviour>();
    Registry::Register<MgrTool>("MgrTool").Base<Behaviour>();
    // Unlike the other managers here, this one exposes fields and a method, so its counts and
    // truck loading data can be reached by name. The names follow the members exactly, with or
    // without the leading underscore.
    Registry::Register<MgrData>("MgrData")
        .Base<Behaviour>()
        .Field("FruitNum", &MgrData::FruitNum)
        .Field("FoodNum", &MgrData::FoodNum)
        .Field("_StarCount", &MgrData::_StarCount)
        .Field("_CanOnClickProp", &MgrData::_CanOnClickProp)
        .Field("_LoadUpCarName", &MgrData::_LoadUpCarName)
        .Field("_TruckLoadingDataLeft", &MgrData::_TruckLoadingDataLeft)
        .Field("_TruckLoadingDataCenter", &MgrData::_TruckLoadingDataCenter)
        .Field("_TruckLoadingDataRight", &MgrData::_TruckLoadingDataRight)
        .Method("Check", &MgrData::Check);
    Registry::Register<MgrResource>("MgrResource").Base<Behaviour>();
    Registry::Register<MgrBundle>("MgrBundle").Base<Behaviour>();
    // The tables of playing sounds are filled by the play calls, so there is nothing to set by
    // name.
    Registry::Register<MgrAudio>("MgrAudio").Base<Behaviour>();
    Registry::Register<MgrPrefab>("MgrPrefab").Base<Behaviour>();
    Registry::Register<MgrLevel>("MgrLevel").Base<Behaviour>();
    // Colour, direction and texture are set by FadeScene::Init on each fade, so none is a setting.
    Registry::Register<FadeScene>("FadeScene").Base<Behaviour>();
    // _After is the wait before the load is asked for, while _Delay is passed on to MgrLevel with
    // the request. The numbers of _LoadType must match the LoadType enum, whose styles are chosen
    // by these names.
    Registry::Register<LoadLevelAfter>("LoadLevelAfter")
        .Base<Behaviour>()
        .Field("_Scene", &LoadLevelAfter::_Scene)
        .Field("_After", &LoadLevelAfter::_After)
        .Field("_Delay", &LoadLevelAfter::_Delay)
        .Enum("_LoadType", &LoadLevelAfter::_LoadType,
              {{"Default", 0},
               {"FadeAsync", 1},
               {"StreamAsync", 2},
               {"StreamFadeAsync", 3},
               {"LoadingFadeAsync", 4},
               {"LoadingStreamFadeAsync", 5},
               {"LoadingCacheStreamFadeAsync", 6},
               {"LoadingCacheStreamFadeInAsync", 7}});
    // Exposes methods only, so a sound can be started or stopped by method name. Renaming one of
    // these strings cuts off whatever calls it by that name.
    Registry::Register<AE_Audio>("AE_Audio")
        .Base<Behaviour>()
        .Method("AE_DefaultPlayAudio", &AE_Audio::AE_DefaultPlayAudio)
        .Method("AE_DefaultMultPlayAudio", &AE_Audio::AE_DefaultMultPlayAudio)
        .Method("AE_PlayAudio", &AE_Audio::AE_PlayAudio)
        .Method("AE_MultPlayAudio", &AE_Audio::AE_MultPlayAudio)
        .Method("AE_StopAudio", &AE_Audio::AE_StopAudio)
        .Method("AE_PlayLoopAudio", &AE_Audio::AE_PlayLoopAudio)
        .Method("AE_PlayRandomAudio", &AE_Audio::AE_PlayRandomAudio);
    // Its six events are subscribed to from code, through Collider2DEvent::Get, so no field is
    // listed.
    Registry::Register<Collider2DEvent>("Collider2DEvent").Base<Behaviour>();
    Registry::Register<VisibleEvent>("VisibleEvent").Base<Behaviour>();
    // Two method names differ from their C++ members: "Play" runs PlayForward and "Stop" runs
    // StopFromEvent. Search for both names before changing either member. The numbers of
    // m_LastFrameType are again a hand-kept copy of the enum.
    Registry::Register<SpriteAnimation>("SpriteAnimation")
        .Base<Behaviour>()
        .Field("m_Delay", &SpriteAnimation::m_Delay)
        .Field("m_Prefix", &SpriteAnimation::m_Prefix)
        .Field("m_Loop", &SpriteAnimation::m_Loop)
        .Field("m_AutoPlay", &SpriteAnimation::m_AutoPlay)
        .Field("m_StartHide", &SpriteAnimation::m_StartHide)
        .Field("m_PixelPerfect", &SpriteAnimation::m_PixelPerfect)
        .Enum("m_LastFrameType", &SpriteAnimation::m_LastFrameType, {{"Null", 0}, {"Empty", 1}, {"FirstFrame", 2}})
        .Field("m_DefaultDelta", &SpriteAnimation::m_DefaultDelta)
        .Field("m_StartFrame", &SpriteAnimation::m_StartFrame)
        .Field("m_FixedDeltas", &SpriteAnimation::m_FixedDeltas)
        .Method("Play", &SpriteAnimation::PlayForward)
        .Method("Pause", &SpriteAnimation::Pause)
        .Method("EndPause", &SpriteAnimation::EndPause)
        .Method("Stop", &SpriteAnimation::StopFromEvent)
        .Method("Appear", &SpriteAnimation::Appear)
        .Method("Disappear", &SpriteAnimation::Disappear)
        .Method("RebuildSpriteList", &SpriteAnimation::RebuildSpriteList)
        .Method("FixDeltas", &SpriteAnimation::FixDeltas);
    // Only the scale is a setting; the press flags, touch id and last position belong to the drag
    // in progress and are written by OnPress and OnDrag.
    Registry::Register<DragObject>("DragObject").Base<Behaviour>().Field("_DragScale", &DragObject::_DragScale);
    // The numbers must match Detection::DeviceType, the same kinds that Adapter switches on.
    Registry::Register<Detection>("Detection")
        .Base<Behaviour>()
        .Enum("m_DeviceType", &Detection::m_DeviceType,
              {{"None", 0}, {"Home", 1}, {"Ad", 2}, {"AdClose", 3}, {"Rate", 4}});
    // m_Speed is left out because Start draws it between the two speeds and overwrites any earlier
    // value.
    Registry::Register<CloudMove>("CloudMove")
        .Base<Behaviour>()
        .Field("_MoveWidth", &CloudMove::_MoveWidth)
        .Field("_MinSpeed", &CloudMove::_MinSpeed)
        .Field("_MaxSpeed", &CloudMove::_MaxSpeed);
    // _Limit is left out because Awake derives it from the two corners. The corners given here are
    // those for the default resolution's shape; Awake shifts their x for the real screen.
    Registry::Register<CameraFollow>("CameraFollow")
        .Base<Behaviour>()
        .Field("m_DefaultResolution", &CameraFollow::m_DefaultResolution)
        .Field("m_XSmooth", &CameraFollow::m_XSmooth)
        .Field("m_YSmooth", &CameraFollow::m_YSmooth)
        .Field("m_MaxXAndY", &CameraFollow::m_MaxXAndY)
        .Field("m_MinXAndY", &CameraFollow::m_MinXAndY)
        .Field("m_Target", &CameraFollow::m_Target)
        .Field("m_XOffset", &CameraFollow::m_XOffset)
        .Field("m_YOffset", &CameraFollow::m_YOffset);
    Registry::Register<ParticleDepth>("ParticleDepth").Base<Behaviour>();
    // The material and shader lists are public but not exposed, since Start clears and refills
    // them from the renderer.
    Registry::Register<ApplyCustomShader>("ApplyCustomShader").Base<Behaviour>();
    // The three points and three arrows are references to scene objects. CursorEvent is exposed so
    // that a step can be reported by name, with the step number as its argument.
    Registry::Register<CursorShowAndHide>("CursorShowAndHide")
        .Base<Behaviour>()
        .Field("G_Wheel", &CursorShowAndHide::G_Wheel)
        .Field("G_Light", &CursorShowAndHide::G_Light)
        .Field("G_Exhaust", &CursorShowAndHide::G_Exhaust)
        .Field("G_WheelCursor", &CursorShowAndHide::G_WheelCursor)
        .Field("G_LightCursor", &CursorShowAndHide::G_LightCursor)
        .Field("G_ExhaustCursor", &CursorShowAndHide::G_ExhaustCursor)
        .Method("CursorEvent", &CursorShowAndHide::CursorEvent);
    // The four flags are exposed one by one, so each can be set without the others.
    Registry::Register<TestConsole>("TestConsole")
        .Base<Behaviour>()
        .Field("isError", &TestConsole::isError)
        .Field("isLog", &TestConsole::isLog)
        .Field("isWarning", &TestConsole::isWarning)
        .Field("isException", &TestConsole::isException);
    // A nested class is registered with a dot in its name, not the C++ "::", and needs its own
    // entry apart from the outer class.
    Registry::Register<TestConsole::MyDebug>("TestConsole.MyDebug").Base<Behaviour>();
}

}  // namespace lh::game
