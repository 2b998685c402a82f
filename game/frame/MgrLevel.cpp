/*
 * Changes scenes one request at a time, from the built-in store or from a downloaded bundle, with
 * optional fades and a loading screen. Load takes the m_Loading lock and starts one routine, which
 * frees the old scene's resources through Deallocate and then asks the scene manager for the new
 * one. The scene-loaded notification, not the routine, releases the lock, by way of OnSceneLoaded
 * and FinishLoad. A failed download, bundle or scene goes through FallBack, which renames the
 * awaited scene so that the same notification still ends the load.
 */
#include "game/frame/MgrLevel.h"

#include <algorithm>
#include <vector>

#include "core/Log.h"
#include "core/World.h"
#include "game/frame/App.h"
#include "game/frame/FadeScene.h"
#include "game/frame/MgrAudio.h"
#include "game/frame/MgrBundle.h"
#include "game/frame/MgrTool.h"
#include "gui/UIEventListener.h"
#include "gui/UISprite.h"
#include "gui/UITexture.h"
#include "io/BundleCache.h"
#include "io/Bundles.h"
#include "io/Device.h"
#include "io/Host.h"
#include "io/ResourceStore.h"

namespace lh::game {

void MgrLevel::Awake() { m_URL = MgrBundle::BaseUrl("", MgrBundle::BundleFolder()); }

void MgrLevel::Start() {
    if (Host::Current().BundlesPackaged()) m_URL = MgrBundle::BaseUrl("Android", MgrBundle::BundleFolder());
}

void MgrLevel::OnEnable() {
    Ref<MgrLevel> self(this);
    m_SceneLoadedId = SceneManager::sceneLoaded().Add([self](Scene* s) {
        if (self) self->OnSceneLoaded(s);
    });
}

void MgrLevel::OnDisable() {
    // An id of 0 means not subscribed. Clearing it after removal keeps a second OnDisable from
    // removing the handler again.
    if (m_SceneLoadedId) SceneManager::sceneLoaded().Remove(m_SceneLoadedId);
    m_SceneLoadedId = 0;
}

std::string MgrLevel::BundleUrl(const std::string& levelName) const {
    return m_URL + levelName + MgrBundle::m_FileSuffix;
}

bool MgrLevel::Load(const std::string& levelName, float delay, LoadType levelType) {
    if (m_Loading) return false;
    m_Loading = true;
    ++m_LoadId;
    // The back key does nothing while the scene changes.
    // QuitApp is the front end's back-key handler; found by its registered name.
    SceneObject* quit = nullptr;
    World::Get().ForEachObject([&](SceneObject* o) {
        if (!quit && o->activeInHierarchy() && o->GetComponentByTypeName("QuitApp")) quit = o;
    });
    if (quit) World::Get().Destroy(quit);
    // Both names must be stored before a routine runs: OnSceneLoaded compares m_LevelName with the
    // scene entered, and FallBack may return to m_FromScene after the loading screen has replaced
    // it.
    m_LevelName = levelName;
    m_FromScene = SceneManager::ActiveSceneName();
    Event_BeforeLoad(levelName);

    App* app = App::MgrConfig();
    bool bundle = app && app->_AssetType == App::AssetType::Bundle;
    if (app && app->_AssetType != App::AssetType::Bundle && app->_AssetType != App::AssetType::Resource)
        Log::Error("MgrLevel.Load: unknown asset type; loading from the built-in store");
    if (bundle) SceneManager::ReadScenesFromBundles();

    // The streaming kinds need bundle mode. Otherwise each one takes the built-in routine with the
    // same look: StreamAsync becomes IE_Default, StreamFadeAsync becomes IE_FadeAsync, and the
    // loading-screen kinds become IE_LoadingFadeAsync with their own fade-in choice.
    switch (levelType) {
        case LoadType::Default: StartRoutine(IE_Default(levelName, delay)); break;
        case LoadType::FadeAsync: StartRoutine(IE_FadeAsync(levelName, delay)); break;
        case LoadType::StreamAsync:
            StartRoutine(bundle ? IE_StreamAsync(levelName, delay) : IE_Default(levelName, delay));
            break;
        case LoadType::StreamFadeAsync:
            StartRoutine(bundle ? IE_StreamFadeAsync(levelName, delay) : IE_FadeAsync(levelName, delay));
            break;
        case LoadType::LoadingFadeAsync: StartRoutine(IE_LoadingFadeAsync(levelName, delay, true)); break;
        case LoadType::LoadingStreamFadeAsync:
            StartRoutine(bundle ? IE_LoadingStreamFadeAsync(levelName, delay)
                                : IE_LoadingFadeAsync(levelName, delay, true));
            break;
        case LoadType::LoadingCacheStreamFadeAsync:
            StartRoutine(bundle ? IE_LoadingCacheStreamFadeAsync(levelName, delay, true)
                                : IE_LoadingFadeAsync(levelName, delay, true));
            break;
        case LoadType::LoadingCacheStreamFadeInAsync:
            StartRoutine(bundle ? IE_LoadingCacheStreamFadeAsync(levelName, delay, false)
                                : IE_LoadingFadeAsync(levelName, delay, false));
            break;
        default:
            Log::Error("MgrLevel.Load: unknown load type " + std::to_string(static_cast<int>(levelType)) +
                       "; loading plainly");
            StartRoutine(IE_Default(levelName, delay));
            break;
    }
    return true;
}

void MgrLevel::Deallocate() {
    // Taken before anything is torn down, so textures that the next scene shares survive the
    // ReleaseUnused calls during the change. FinishLoad lets go of them.
    m_Kept = ResourceStore::CachedObjects<Texture>();
    App::MgrAudio()->Clear();
    App::MgrBundle()->Clear(true);
    App::MgrTool()->Clear();
    if (!m_LevelName.empty()) Event_PreLoad(m_LevelName);
    World& world = World::Get();
    // The widgets go at once rather than at a later point, so they are already gone when
    // ReleaseUnused runs at the end of this method.
    for (auto* w : world.FindObjectsOfType<UISprite>()) world.DestroyImmediate(w);
    for (auto* w : world.FindObjectsOfType<UITexture>()) world.DestroyImmediate(w);
    for (auto* w : world.FindObjectsOfType<UIEventListener>()) world.DestroyImmediate(w);
    ResourceStore::ReleaseUnused();
}

Routine MgrLevel::LoadAndWait(std::string levelName) {
    // A routine hands back no value, so the result travels in this member. It starts as false so
    // that a null operation counts as a failure; callers must read it before the next LoadAndWait
    // overwrites it.
    m_LastLoadOk = false;
    auto op = SceneManager::LoadSceneAsync(levelName);
    if (!op) co_return;  // logged by the scene manager
    co_await std::static_pointer_cast<AsyncOperation>(op);
    m_LastLoadOk = !op->failed();
}

void MgrLevel::OnSceneLoaded(Scene* scene) {
    // IE_Default compares this count and the name before and after its request to learn whether
    // the switch really took place.
    ++m_ScenesEntered;
    m_LastEntered = scene ? scene->name() : std::string();
    // Only the scene a routine was asked for ends the load; the intermediate "Loading"
    // screen does not, so no second request can start in the middle of one.
    if (m_Loading && scene && scene->name() == m_LevelName) FinishLoad(m_LoadId);
    BundleCache::Clear();
    ResourceStore::ReleaseUnused();
}

void MgrLevel::FinishLoad(uint64_t loadId) {
    Ref<MgrLevel> self(this);
    App::MgrTool()->YieldMethod(0.3f, [self, loadId] {
        // The id ties the delayed step to its own load. If a callback of load 4 arrives after load
        // 5 has begun, it must not release the lock or the textures that load 5 holds.
        if (!self || self->m_LoadId != loadId) return;
        self->m_Loading = false;
        // The new scene has started and holds what it shares with the old one; the rest
        // goes now, with what only it held (an atlas's page, a material's texture).
        self->m_Kept.clear();
        // Freeing one resource can leave another without a holder, so passes repeat until one
        // frees nothing.
        while (ResourceStore::ReleaseUnused() > 0) {}
    });
}

Routine MgrLevel::Recover(std::string failedLevel) {
    // The request's own error is logged if it has one; an empty error means the download arrived
    // but did not open as a bundle. m_Stream may be reset only after this text is read.
    if (m_Stream && !m_Stream->error().empty()) App::LogError(m_Stream->error());
    else Log::Error("MgrLevel: the bundle of scene \"" + failedLevel + "\" cannot be opened");
    m_Stream.reset();
    co_await FallBack(failedLevel);
}

Routine MgrLevel::FallBack(std::string failedLevel) {
    // Builds the candidates in order of preference. In bundle mode, if "A" fails after the loading
    // screen replaced "B", the order is "A" from the built-in store, kFallbackScene, then "B". If
    // "B" is still the active scene it is left out, as there is nothing to go back to.
    std::vector<std::string> tries;
    App* app = App::MgrConfig();
    if (app && app->_AssetType == App::AssetType::Bundle) {
        // The built-in store's copy first; the next request installs the bundle source again.
        SceneManager::ResetSceneSource();
        tries.push_back(failedLevel);
    }
    if (failedLevel != kFallbackScene) tries.push_back(kFallbackScene);
    const std::string current = SceneManager::ActiveSceneName();
    if (!m_FromScene.empty() && m_FromScene != current &&
        std::find(tries.begin(), tries.end(), m_FromScene) == tries.end())
        tries.push_back(m_FromScene);  // the loading screen replaced it: go back
    for (const std::string& name : tries) {
        Log::Warning("MgrLevel: scene \"" + failedLevel + "\" could not be loaded; trying \"" + name + "\"" +
                     (name == failedLevel ? " from the built-in store" : ""));
        m_LevelName = name;  // the scene-loaded notification of this one frees the loader
        co_await LoadAndWait(name);
        if (m_LastLoadOk) {
            FadeScene::FadeIn();
            co_return;
        }
    }
    Log::Error("MgrLevel: no scene to fall back to; staying on \"" + SceneManager::ActiveSceneName() + "\"");
    FadeScene::FadeIn();
    // No scene was entered, so no notification will release the lock; it has to be done here or
    // Load would keep returning false.
    FinishLoad(m_LoadId);
}

Routine MgrLevel::IE_Default(std::string levelName, float delay) {
    co_await Seconds(delay);
    Deallocate();
    // With a count of 7 here, success means a count above 7 and levelName as the last scene
    // entered. A refused request leaves it at 7 and leads to FallBack.
    const uint64_t entered = m_ScenesEntered;
    // The switch happens at the end of this frame; a file that cannot be parsed then
    // leaves the old scene in place.
    if (SceneManager::LoadScene(levelName)) co_await NextFrame();
    if (m_ScenesEntered == entered || m_LastEntered != levelName) co_await FallBack(levelName);
}

Routine MgrLevel::IE_FadeAsync(std::string levelName, float delay) {
    co_await Seconds(delay);
    FadeScene::FadeOut();
    // Gives the fade 0.3 s before Deallocate removes the sprites and textures of the visible
    // scene.
    co_await Seconds(0.3f);
    Deallocate();
    co_await LoadAndWait(levelName);
    if (!m_LastLoadOk) {
        co_await FallBack(levelName);
        co_return;
    }
    FadeScene::FadeIn();
}

Routine MgrLevel::IE_LoadingFadeAsync(std::string levelName, float delay, bool autoFadeIn) {
    co_await Seconds(delay);
    FadeScene::FadeOut();
    co_await Seconds(0.3f);
    Deallocate();
    // The result for the loading screen is not checked; the later call for levelName overwrites
    // it. With a delay of 0.5 the fixed waits add up to 0.5 + 0.3 + 1.0 + 0.3 = 2.1 s, plus the
    // two loads.
    co_await LoadAndWait(kLoadingScene);
    FadeScene::FadeIn();
    co_await Seconds(1.0f);
    FadeScene::FadeOut();
    co_await Seconds(0.3f);
    co_await LoadAndWait(levelName);
    if (!m_LastLoadOk) {
        co_await FallBack(levelName);
        co_return;
    }
    // Without autoFadeIn a successful load ends here still faded out, while FallBack fades in
    // regardless.
    if (autoFadeIn) FadeScene::FadeIn();
    ResourceStore::ReleaseUnused();
}

// Expects m_Stream to be set. On failure *bundle stays null and the fallback has already run to
// its end, so the caller must just return and not start another one.
Routine MgrLevel::AwaitBundle(std::string levelName, std::shared_ptr<Bundle>* bundle) {
    co_await std::static_pointer_cast<AsyncOperation>(m_Stream);
    if (!m_Stream->succeeded()) {
        co_await Recover(levelName);
        co_return;
    }
    // Opening the bundle makes its scene loadable.
    *bundle = Bundles::Open(levelName, m_Stream->bytes());
    if (!*bundle) co_await Recover(levelName);
}

// Call this once the scene load has ended, since the scene is loadable through the open bundle,
// and before FallBack asks for another scene.
void MgrLevel::ReleaseStream(const std::shared_ptr<Bundle>& bundle) {
    if (bundle) bundle->Unload(false);  // keeps what was loaded from it
    m_Stream.reset();
}

Routine MgrLevel::IE_StreamAsync(std::string levelName, float waitTime) {
    m_Stream = Web::Get(BundleUrl(levelName));
    co_await Seconds(waitTime);
    // Waiting here, ahead of Deallocate, keeps the old scene whole until the download has ended,
    // because this routine has no fade to cover the gap.
    co_await std::static_pointer_cast<AsyncOperation>(m_Stream);
    Deallocate();
    std::shared_ptr<Bundle> bundle;
    co_await AwaitBundle(levelName, &bundle);
    if (!bundle) co_return;
    co_await LoadAndWait(levelName);
    ReleaseStream(bundle);
    if (!m_LastLoadOk) co_await FallBack(levelName);
}

Routine MgrLevel::IE_StreamFadeAsync(std::string levelName, float waitTime) {
    // The download starts before the delay so that the two overlap: with a waitTime of 2 s, a
    // download of 1.5 s adds no wait of its own.
    m_Stream = Web::Get(BundleUrl(levelName));
    co_await Seconds(waitTime);
    FadeScene::FadeOut();
    co_await Seconds(0.3f);
    Deallocate();
    std::shared_ptr<Bundle> bundle;
    co_await AwaitBundle(levelName, &bundle);
    if (!bundle) co_return;
    co_await LoadAndWait(levelName);
    ReleaseStream(bundle);
    if (!m_LastLoadOk) {
        co_await FallBack(levelName);
        co_return;
    }
    FadeScene::FadeIn();
}

Routine MgrLevel::IE_LoadingStreamFadeAsync(std::string levelName, float waitTime) {
    m_Stream = Web::Get(BundleUrl(levelName));
    co_await Seconds(waitTime);
    FadeScene::FadeOut();
    co_await Seconds(0.3f);
    Deallocate();
    co_await LoadAndWait(kLoadingScene);
    FadeScene::FadeIn();
    // The rest of the download is spent with the loading screen visible.
    std::shared_ptr<Bundle> bundle;
    co_await AwaitBundle(levelName, &bundle);
    if (!bundle) co_return;
    FadeScene::FadeOut();
    co_await LoadAndWait(levelName);
    ReleaseStream(bundle);
    if (!m_LastLoadOk) {
        co_await FallBack(levelName);
        co_return;
    }
    FadeScene::FadeIn();
}

Routine MgrLevel::IE_LoadingCacheStreamFadeAsync(std::string levelName, float waitTime, bool autoFadeIn) {
    m_Stream = BundleCache::Get(BundleUrl(levelName), 0);
    co_await Seconds(waitTime);
    FadeScene::FadeOut();
    co_await Seconds(0.3f);
    Deallocate();
    co_await LoadAndWait(kLoadingScene);
    FadeScene::FadeIn();
    std::shared_ptr<Bundle> bundle;
    co_await AwaitBundle(levelName, &bundle);
    if (!bundle) co_return;
    m_Asy = SceneManager::LoadSceneAsync(levelName);
    if (!m_Asy) {
        ReleaseStream(bundle);
        co_await FallBack(levelName);
        co_return;
    }
    m_Asy->allowSceneActivation = false;
    // The local copy keeps the operation alive through the waits below, whatever happens to m_Asy.
    std::shared_ptr<SceneLoadOperation> asy = m_Asy;
    // Activation is held back, so a progress of 0.9 counts as ready; the scene switches only after
    // the fade-out has had its 0.3 s.
    co_await Until([asy] { return asy->IsDone() || asy->Progress() >= 0.9f; });
    FadeScene::FadeOut();
    co_await Seconds(0.3f);
    asy->allowSceneActivation = true;
    co_await Seconds(0.3f);
    m_Asy.reset();
    // Read after activation was allowed and given 0.3 s, so that a failure while entering the
    // scene can show up here as well.
    if (asy->failed()) {
        ReleaseStream(bundle);
        co_await FallBack(levelName);
        co_return;
    }
    if (autoFadeIn) FadeScene::FadeIn();
    ReleaseStream(bundle);
}

}  // namespace lh::game
