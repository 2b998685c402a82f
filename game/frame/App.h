// App: the one application object. It survives every scene load, owns one instance of
// each manager and hands them out through static accessors. It is made on demand from
// the "App" template the first time any code asks for a manager.
#pragma once

#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "scene/Template.h"

namespace lh::game {

class MgrTool;
class MgrData;
class MgrResource;
class MgrBundle;
class MgrAudio;
class MgrPrefab;
class MgrLevel;
class MgrScene;

class App : public Behaviour {
public:
    enum class ExportType {
        GoogleFree = 0,
        GooglePaid = 1,
        AmazonFree = 2,
        AmazonPaid = 3,
        HuaWeiFree = 4,
        HuaWeiPaid = 5,
        ApplePay = 6
    };
    enum class AssetType { Resource = 0, Bundle = 1 };

    // Settings of the "App" template.
    Ref<SceneObject> _FingerGesture;  // template of the gesture library's root object; may be empty
    ExportType _ExportType = ExportType::GoogleFree;
    AssetType _AssetType = AssetType::Resource;
    int _AppID = 0;
    std::string _RateUrlApplePay, _RateUrlGoogleFree, _RateUrlAmazonFree, _RateUrlHuaWeiFree;
    std::string _RateUrlGooglePaid, _RateUrlAmazonPaid, _RateUrlHuaWeiPaid;
    std::string _StoreUrlGoogle, _StoreUrlAmazon, _StoreUrlHuaWei;
    // The promotion server: a default base address, the one of the Google and Amazon
    // editions, of the HuaWei editions, and the two of the Apple edition (the second when
    // _CountryCode is "CN"). Each ends with "/"; https only (--promo-url may name a
    // loopback http server for a development run).
    std::string _AdUrlDefault, _AdUrlGoogleAmazon, _AdUrlHuaWei, _AdUrlApple, _AdUrlAppleCN;
    std::string _CountryCode;
    // Store pages a downloaded promotion may open, per store: "scheme://host" entries.
    std::vector<std::string> _AdAllowGoogle, _AdAllowAmazon, _AdAllowHuaWei, _AdAllowApple;
    // Analytics upload endpoint; empty (the default): events stay in the local file.
    std::string _AnalyticsUrl;

    // True during the first launch on this device (set at start-up).
    static bool FirstRun;

    // The application object; made from the "App" template if none is alive. Null only when
    // the template is missing, in which case the game cannot start.
    static App* MgrConfig();
    static class MgrTool* MgrTool();
    static class MgrData* MgrData();
    static class MgrResource* MgrResource();
    static class MgrBundle* MgrBundle();
    static class MgrAudio* MgrAudio();
    static class MgrPrefab* MgrPrefab();
    static class MgrLevel* MgrLevel();
    // The current scene's controller; a plain one named "MgrScene" is made when none lives.
    static class MgrScene* MgrScene();
    // A null value logs "MgrScene Error!" and keeps the previous controller.
    static void SetMgrScene(class MgrScene* scene);

    // The game data if the App already lives; never makes the App (reports at shutdown).
    static class MgrData* ExistingMgrData() { return m_MgrData.Get(); }

    // Makes the App if needed; true once it lives.
    static bool CheckPreExist();

    // Whether the "App" template loads and carries an App behaviour, so that the first
    // manager access can succeed. The run loop asks before the first scene: without it
    // the game cannot start, and every caller of the accessors would get null. On false,
    // why says what is wrong.
    static bool TemplateUsable(std::string& why);

    static void Log(const std::string& message);
    static void LogError(const std::string& message);
    static void LogWarning(const std::string& message);

    void Awake() override;

    // Forgets every registered App and manager (tests start each case from nothing).
    static void ResetStatics();

private:
    template <class T>
    static T* CreateMgr(SceneObject* parent, const char* name);
    void CallHostUpdateCheck();

    static Ref<App> m_App;
    static Ref<class MgrTool> m_MgrTool;
    static Ref<class MgrData> m_MgrData;
    static Ref<class MgrResource> m_MgrResource;
    static Ref<class MgrBundle> m_MgrBundle;
    static Ref<class MgrAudio> m_MgrAudio;
    static Ref<class MgrPrefab> m_MgrPrefab;
    static Ref<class MgrLevel> m_MgrLevel;
    static Ref<class MgrScene> m_MgrScene;
};

}  // namespace lh::game
