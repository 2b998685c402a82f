// Scene changes. A load replaces every scene and destroys every object that is not
// persistent; it happens at the end of the frame (LoadScene) or once an asynchronous
// load has read the file, the work other modules still do for it is done (pictures or
// sounds decoded on workers, see AddLoadWork) and it is allowed to activate (LoadSceneAsync).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Event.h"
#include "core/Routine.h"
#include "core/World.h"

namespace lh {

class SceneLoadOperation final : public AsyncOperation {
public:
    bool IsDone() const override { return m_Done; }
    // 0 until the file is read, then 0.9 while activation is held or load work is still
    // busy, 1 once done.
    float Progress() const override { return m_Progress; }
    // While false the load holds at 0.9; set it to let the new scene replace the old.
    bool allowSceneActivation = true;
    const std::string& sceneName() const { return m_Name; }
    // True when the scene could not be read; the load then ends without a change.
    bool failed() const { return m_Failed; }

private:
    friend class SceneManager;
    std::string m_Name;
    std::vector<std::unique_ptr<SceneObject>> m_Roots;
    bool m_Parsed = false, m_Done = false, m_Failed = false;
    float m_Progress = 0;
    int64_t m_RequestFrame = 0;
    std::vector<std::function<bool()>> m_Work;  // this load's own busy tests (HoldLoadWhile)
};

class SceneManager {
public:
    // Where scene text comes from: by default "scenes/<name>.scene.json" in the resource
    // store. Bundle mode installs a source that reads scene bundles. Returns nullopt when
    // the scene does not exist.
    using SceneSource = std::function<std::optional<std::string>(const std::string& name)>;
    static void SetSceneSource(SceneSource source);
    static void ResetSceneSource();
    // Bundle mode: scenes are read through Bundles::ReadScene (open bundles first, then
    // the resource store). ResetSceneSource goes back to the resource store only.
    static void ReadScenesFromBundles();

    // Replaces every scene with `name` at the end of this frame. False (and logged) when
    // no such scene can be read; a second call in the same frame replaces the first.
    static bool LoadScene(const std::string& name);
    // Starts an asynchronous load. Null (and logged) when no such scene exists.
    static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name);

    // The name of the active scene; the new one's from its first Awake on.
    static std::string ActiveSceneName();
    static bool Exists(const std::string& name);
    // The project's scene list; the first entry is the start scene.
    static const std::vector<std::string>& SceneList();

    // Fires after each new scene's Awake/OnEnable, intermediate scenes included.
    static Event<Scene*>& sceneLoaded();

    // Pending load work: a module that does part of a load elsewhere (decoding on a worker
    // thread, uploading in slices) keeps asynchronous loads at 0.9 until it is done.
    // `busy` returns true while the work is not finished; it is asked on the main thread
    // once a frame by every asynchronous load that has read its file, until it returns
    // false. AddLoadWork installs a test every load asks (for work that is not tied to one
    // scene, e.g. "any sound still decoding"); the id removes it. Synchronous loads never wait.
    using LoadWork = std::function<bool()>;
    static int AddLoadWork(LoadWork busy);
    static void RemoveLoadWork(int id);
    // Adds a test to the asynchronous load whose file is being read right now (a module
    // calls it while the loader resolves a reference, e.g. a texture page whose decode it
    // started). Outside such a read it does nothing and returns false.
    static bool HoldLoadWhile(LoadWork busy);

    // Reads and activates a scene at once (used by the run loop for the start scene and by
    // tests). False when it cannot be read.
    static bool LoadSceneNow(const std::string& name);
    // Reads a scene at once (false, and logged, when it cannot be read) and activates it at
    // the end of the first frame in which the load work its reading started is done, as an
    // asynchronous load does: the run loop's start in a window, whose pictures decode on
    // workers while the window already answers rather than in one long first frame.
    static bool LoadSceneReadNow(const std::string& name);

private:
    static void Activate(const std::string& name, std::vector<std::unique_ptr<SceneObject>> roots);
    static bool Parse(const std::string& name, std::vector<std::unique_ptr<SceneObject>>& roots);
    static bool Read(SceneLoadOperation& op);
    static void Tick(std::shared_ptr<SceneLoadOperation> op);
    static bool WorkBusy(SceneLoadOperation& op);
};

}  // namespace lh
