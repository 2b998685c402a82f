/*
 * Owns the single App object and the static references through which the game reaches its
 * managers. The first accessor that needs the App copies its template; Awake then registers the
 * copy, applies command-line settings and creates the managers before the accessor returns. The
 * scene controller is separate: it is made on demand or registers itself through SetMgrScene.
 * Accessors can return null when the App cannot be made.
 */
#include "game/frame/App.h"

#include "app/RunOptions.h"
#include "core/Log.h"
#include "core/World.h"
#include "game/frame/MgrAudio.h"
#include "game/frame/MgrBundle.h"
#include "game/frame/MgrData.h"
#include "game/frame/MgrLevel.h"
#include "game/frame/MgrPrefab.h"
#include "game/frame/MgrResource.h"
#include "game/frame/MgrScene.h"
#include "game/frame/MgrTool.h"
#include "io/Device.h"
#include "io/Prefs.h"

namespace lh::game {

bool App::FirstRun = false;
Ref<App> App::m_App;
Ref<MgrTool> App::m_MgrTool;
Ref<MgrData> App::m_MgrData;
Ref<MgrResource> App::m_MgrResource;
Ref<MgrBundle> App::m_MgrBundle;
Ref<MgrAudio> App::m_MgrAudio;
Ref<MgrPrefab> App::m_MgrPrefab;
Ref<MgrLevel> App::m_MgrLevel;
Ref<MgrScene> App::m_MgrScene;

// Drops the references without destroying the objects behind them, and also clears the lock view's
// static fail time.
void App::ResetStatics() {
    FirstRun = false;
    m_App.Reset();
    m_MgrTool.Reset();
    m_MgrData.Reset();
    m_MgrResource.Reset();
    m_MgrBundle.Reset();
    m_MgrAudio.Reset();
    m_MgrPrefab.Reset();
    m_MgrLevel.Reset();
    m_MgrScene.Reset();
    NumLockViewBase::s_LastFailTime = -1;
}

// Makes the App on first use and returns the registered one afterwards. Null means the template is
// missing, the copy failed, or it carries no App; the first and last of these are logged.
App* App::MgrConfig() {
    if (m_App) return m_App.Get();
    TemplateRef t = Templates::Get("App");
    if (!t) {
        LogError("The \"App\" template is missing from the resource store; the game cannot start");
        return nullptr;
    }
    // Copying runs the copy's creation handler at once, so every manager exists on return.
    SceneObject* copy = World::Get().Instantiate(t.Root());
    if (!copy) return nullptr;
    copy->SetName("App");
    // Awake normally has registered the copy by now; this lookup covers the case where it has not.
    if (!m_App) m_App = copy->GetComponent<App>();
    if (!m_App) LogError("The \"App\" template carries no App behaviour");
    return m_App.Get();
}

// Checks what MgrConfig needs without making a copy, so it can be asked before the game starts; on
// failure the reason goes into why.
bool App::TemplateUsable(std::string& why) {
    TemplateRef t = Templates::Get("App");
    if (!t) {
        why = "the \"App\" template is missing from the resource store or cannot be read";
        return false;
    }
    if (!t.Root()->GetComponent<App>()) {
        why = "the \"App\" template carries no App behaviour";
        return false;
    }
    return true;
}

bool App::CheckPreExist() { return MgrConfig() != nullptr && static_cast<bool>(m_App); }

// Like the accessors below, it first makes sure the App exists, so callers need no set-up order of
// their own.
MgrTool* App::MgrTool() {
    CheckPreExist();
    return m_MgrTool.Get();
}
MgrData* App::MgrData() {
    CheckPreExist();
    return m_MgrData.Get();
}
MgrResource* App::MgrResource() {
    CheckPreExist();
    return m_MgrResource.Get();
}
MgrBundle* App::MgrBundle() {
    CheckPreExist();
    return m_MgrBundle.Get();
}
MgrAudio* App::MgrAudio() {
    CheckPreExist();
    return m_MgrAudio.Get();
}
MgrPrefab* App::MgrPrefab() {
    CheckPreExist();
    return m_MgrPrefab.Get();
}
MgrLevel* App::MgrLevel() {
    CheckPreExist();
    return m_MgrLevel.Get();
}

// Unlike the other accessors it does not create the App itself.
MgrScene* App::MgrScene() {
    if (m_MgrScene) return m_MgrScene.Get();
    // The plain controller registers itself from its creation handler.
    SceneObject* o = World::Get().CreateObject("MgrScene");
    // The word class is needed because the accessor of the same name hides the type inside App.
    class MgrScene* scene = o->AddComponent<class MgrScene>();
    // Prefers whatever got registered during creation and falls back to the new component if
    // nothing did.
    return m_MgrScene ? m_MgrScene.Get() : scene;
}

// The latest controller replaces the previous one, so each scene can bring its own; null is
// refused and leaves the current one in place.
void App::SetMgrScene(class MgrScene* scene) {
    if (!scene) {
        LogError("MgrScene Error!");
        return;
    }
    CheckPreExist();
    m_MgrScene = scene;
}

void App::Log(const std::string& message) { lh::Log::Info(message); }
void App::LogError(const std::string& message) { lh::Log::Error(message); }
void App::LogWarning(const std::string& message) { lh::Log::Warning(message); }

// Reuses a manager the template already carries, keeping its settings, and makes a new child
// object only when there is none.
template <class T>
T* App::CreateMgr(SceneObject* parent, const char* name) {
    if (T* existing = parent->GetComponentInChildren<T>(true)) return existing;
    SceneObject* o = World::Get().CreateObject(name, parent);
    return o->AddComponent<T>();
}

void App::Awake() {
    if (m_App && m_App.Get() != this) {
        // A second App (a scene that carries one, or a stray copy): the registered one keeps
        // its managers and this one goes.
        LogWarning("A second App was made; it removes itself");
        World::Get().Destroy(gameObject());
        return;
    }
    // Registered before any manager is made, so an accessor called during their creation finds
    // this App instead of copying the template again.
    m_App = this;
    World::Get().MarkPersistent(gameObject());

    // Command-line overrides of the template's settings.
    const RunOptions& options = RunOptions::Current();
    // Any other value leaves the template's asset type as it is, without a warning.
    if (options.assetType == "bundle") _AssetType = AssetType::Bundle;
    if (options.assetType == "resource") _AssetType = AssetType::Resource;
    if (!options.edition.empty()) {
        static const std::pair<const char*, ExportType> editions[] = {
            {"GoogleFree", ExportType::GoogleFree}, {"GooglePaid", ExportType::GooglePaid},
            {"AmazonFree", ExportType::AmazonFree}, {"AmazonPaid", ExportType::AmazonPaid},
            {"HuaWeiFree", ExportType::HuaWeiFree}, {"HuaWeiPaid", ExportType::HuaWeiPaid},
            {"ApplePay", ExportType::ApplePay}};
        bool known = false;
        // The match is exact, including case: "GoogleFree" selects an edition, "googlefree" only
        // earns the warning.
        for (auto& [n, v] : editions)
            if (options.edition == n) {
                _ExportType = v;
                known = true;
            }
        if (!known) LogWarning("Unknown --edition \"" + options.edition + "\"; keeping the template's");
    }

    // The gesture library lives for the whole run, like the App: it is made once.
    if (_FingerGesture) {
        SceneObject* gestures = World::Get().Instantiate(_FingerGesture.Get());
        if (gestures) World::Get().MarkPersistent(gestures);
    }

    // Data is the one manager expected from the template, so a plain substitute is logged as an
    // error, while the managers below are created silently.
    if (SceneObject* data = gameObject()->Find("MgrData")) m_MgrData = data->GetComponent<class MgrData>();
    if (!m_MgrData) {
        LogError("The App template has no \"MgrData\" child with MgrData; making a plain one");
        m_MgrData = CreateMgr<class MgrData>(gameObject(), "MgrData");
    }
    // Each reference is stored as soon as its manager exists, so a later one can reach the earlier
    // ones through the accessors; keep that in mind when reordering.
    m_MgrTool = CreateMgr<class MgrTool>(gameObject(), "MgrTool");
    m_MgrResource = CreateMgr<class MgrResource>(gameObject(), "MgrResource");
    m_MgrBundle = CreateMgr<class MgrBundle>(gameObject(), "MgrBundle");
    m_MgrAudio = CreateMgr<class MgrAudio>(gameObject(), "MgrAudio");
    m_MgrPrefab = CreateMgr<class MgrPrefab>(gameObject(), "MgrPrefab");
    m_MgrLevel = CreateMgr<class MgrLevel>(gameObject(), "MgrLevel");

    if (Device::Platform() == "Android" || Device::Platform() == "iOS") Device::SetTargetFrameRate(60);

    // Only the presence of the key counts; its text is not read here. The key is written at once,
    // so FirstRun is true for the launch that finds it absent and false for later ones while the
    // preferences last.
    if (!Prefs::HasKey("FirstRun")) {
        FirstRun = true;
        Prefs::SetString("FirstRun", "false");
    } else {
        FirstRun = false;
    }

    // Comes last, after the edition override has been applied and the managers exist.
    if (_ExportType == ExportType::HuaWeiFree) CallHostUpdateCheck();
}

void App::CallHostUpdateCheck() {
    // The store's update check is a method of the Android host activity; elsewhere the call
    // is only logged.
    Device::CallHostMethod("HWCheckUpdate");
}

}  // namespace lh::game
