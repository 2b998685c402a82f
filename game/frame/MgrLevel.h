// MgrLevel: every change of scene. A caller names the next scene, a delay and a loading
// style; the loader refuses a second request while one is under way, tidies the ending
// scene, covers the switch with the white fade, may pass through the "Loading" scene, and
// in bundle mode takes the scene from a bundle file.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Event.h"
#include "io/Bundles.h"
#include "io/Web.h"
#include "render/Texture.h"
#include "scene/SceneManager.h"

namespace lh::game {

enum class LoadType {
    Default = 0,
    FadeAsync = 1,
    StreamAsync = 2,
    StreamFadeAsync = 3,
    LoadingFadeAsync = 4,
    LoadingStreamFadeAsync = 5,
    LoadingCacheStreamFadeAsync = 6,
    LoadingCacheStreamFadeInAsync = 7
};

class MgrLevel : public Behaviour {
public:
    Event<std::string> Event_PreLoad;  // the old scene is being tidied; the name being loaded
    Event<std::string> Event_BeforeLoad;  // a request was accepted; the name requested
    std::string m_URL;
    bool m_Loading = false;
    std::shared_ptr<WebRequest> m_Stream;
    std::shared_ptr<SceneLoadOperation> m_Asy;
    std::string m_LevelName;

    // The scene a failed bundle download falls back to.
    static constexpr const char* kFallbackScene = "title";
    static constexpr const char* kLoadingScene = "Loading";

    // Requests a scene change; false (and nothing happens) while a load is under way.
    bool Load(const std::string& levelName, float delay = 0, LoadType levelType = LoadType::Default);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    Routine IE_Default(std::string levelName, float delay);
    Routine IE_FadeAsync(std::string levelName, float delay);
    Routine IE_LoadingFadeAsync(std::string levelName, float delay, bool autoFadeIn);
    Routine IE_StreamAsync(std::string levelName, float waitTime);
    Routine IE_StreamFadeAsync(std::string levelName, float waitTime);
    Routine IE_LoadingStreamFadeAsync(std::string levelName, float waitTime);
    Routine IE_LoadingCacheStreamFadeAsync(std::string levelName, float waitTime, bool autoFadeIn);

private:
    void Deallocate();
    // Loads in place of every scene and waits until it is active; m_LastLoadOk says
    // whether it became active (false for a missing or unreadable scene).
    Routine LoadAndWait(std::string levelName);
    // Ends a streaming routine whose bundle download failed: logs, frees the download
    // and falls back (see FallBack).
    Routine Recover(std::string failedLevel);
    // A scene that cannot be loaded never strands the child: tries the built-in store's
    // copy (bundle mode), then "title", then the scene the request came from, uncovers
    // the screen and frees the loader. With none loadable it stays on the current scene.
    Routine FallBack(std::string failedLevel);
    // Waits for the scene's bundle download and opens it into *bundle; on a failure it
    // recovers (see Recover) and leaves *bundle empty. bundle points into the caller's frame.
    Routine AwaitBundle(std::string levelName, std::shared_ptr<Bundle>* bundle);
    void ReleaseStream(const std::shared_ptr<Bundle>& bundle);
    void OnSceneLoaded(Scene* scene);
    void FinishLoad(uint64_t loadId);
    std::string BundleUrl(const std::string& levelName) const;

    int m_SceneLoadedId = 0;
    uint64_t m_LoadId = 0;
    bool m_LastLoadOk = false;
    std::string m_FromScene;  // the active scene when the request was accepted
    uint64_t m_ScenesEntered = 0;  // scene-loaded notifications seen
    // The pictures the resource store held when the ending scene was tidied, kept until
    // the requested scene has started, so atlas pages both scenes use are not released
    // with the old one and decoded again for the new one.
    std::vector<std::shared_ptr<Texture>> m_Kept;
    std::string m_LastEntered;
};

}  // namespace lh::game
