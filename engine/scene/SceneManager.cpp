/*
 * Loads scenes by name, at once, at the end of the frame or over several frames. Each way reads
 * the text, parses it into detached roots and only then replaces the world's scenes, so a scene
 * that cannot be read leaves the running one in place. Asynchronous loads are driven by Tick,
 * which queues itself again at each end of frame until the load is done. Work tests, either global
 * or tied to one load, hold such a load back between reading and activation.
 */
#include "scene/SceneManager.h"

#include "core/Log.h"
#include "core/Time.h"
#include "io/Bundles.h"
#include "io/ResourceStore.h"
#include "scene/Loader.h"
#include "scene/ProjectSettings.h"
#include "scene/SceneSystem.h"

namespace lh {

namespace {
// While this is empty, scenes come from the resource store; once set, it answers both ReadScene
// and Exists.
SceneManager::SceneSource& Source() {
    static SceneManager::SceneSource source;
    return source;
}

std::optional<std::string> ReadScene(const std::string& name) {
    if (Source()) return Source()(name);
    // A slash is refused, so a name can only mean a file directly in the scenes folder. Exists
    // applies the same test.
    if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
    return ResourceStore::ReadText("scenes/" + name + ".scene.json");
}

struct LoadWorkEntry {
    int id;
    SceneManager::LoadWork busy;
};
std::vector<LoadWorkEntry>& GlobalWork() {
    static std::vector<LoadWorkEntry> work;
    return work;
}
int g_NextWorkId = 1;
// The asynchronous load reading its file right now, for HoldLoadWhile.
SceneLoadOperation* g_Reading = nullptr;

// The single pending synchronous load of this frame, if any: the world's, or one of its
// own for a world without the scene system.
SceneSystem& Pending() {
    if (SceneSystem* system = SceneSystem::Get()) return *system;
    static SceneSystem detached;
    return detached;
}
}  // namespace

// Null when there is no world yet or the world has no scene system; Pending then falls back to its
// own instance.
SceneSystem* SceneSystem::Get() {
    World* world = World::Existing();
    return world ? world->GetSystem<SceneSystem>() : nullptr;
}

void SceneManager::SetSceneSource(SceneSource source) { Source() = std::move(source); }
void SceneManager::ResetSceneSource() { Source() = nullptr; }
void SceneManager::ReadScenesFromBundles() { Source() = &Bundles::ReadScene; }

Event<Scene*>& SceneManager::sceneLoaded() {
    static Event<Scene*> event;
    return event;
}

const std::vector<std::string>& SceneManager::SceneList() { return ProjectSettings::Current().scenes; }

bool SceneManager::Exists(const std::string& name) {
    if (Source()) return Source()(name).has_value();
    return !name.empty() && name.find('/') == std::string::npos &&
        ResourceStore::Exists("scenes/" + name + ".scene.json");
}

std::string SceneManager::ActiveSceneName() {
    Scene* s = World::Get().ActiveScene();
    return s ? s->name() : std::string();
}

// False only for a missing scene or a fatal error in its text. Broken parts inside the scene are
// logged and the roots still count as loaded.
bool SceneManager::Parse(const std::string& name, std::vector<std::unique_ptr<SceneObject>>& roots) {
    auto text = ReadScene(name);
    if (!text) {
        Log::Error("scene \"" + name + "\" cannot be loaded: it does not exist");
        return false;
    }
    LoadContext ctx("scenes/" + name + ".scene.json");
    bool ok = false;
    roots = SceneLoader::LoadScene(*text, ctx, &ok);
    return ok;
}

void SceneManager::Activate(const std::string& name, std::vector<std::unique_ptr<SceneObject>> roots) {
    World& world = World::Get();
    Scene* scene =
        world.ReplaceScenes(name, "scenes/" + name + ".scene.json", ProjectSettings::Current().SceneIndex(name));
    world.AdoptAll(std::move(roots), scene);
    // Listeners are told only if the scene is still the active one once its objects have been
    // adopted.
    if (world.ActiveScene() == scene) sceneLoaded()(scene);
}

bool SceneManager::LoadSceneNow(const std::string& name) {
    std::vector<std::unique_ptr<SceneObject>> roots;
    if (!Parse(name, roots)) return false;
    Activate(name, std::move(roots));
    return true;
}

// Marks the operation as parsed even when parsing fails; the callers decide what failure means.
// g_Reading points at the operation only during Parse, so HoldLoadWhile can attach work to it.
bool SceneManager::Read(SceneLoadOperation& op) {
    // Load work the reading starts (HoldLoadWhile) is this load's.
    op.m_Parsed = true;
    g_Reading = &op;
    bool ok = Parse(op.m_Name, op.m_Roots);
    g_Reading = nullptr;
    return ok;
}

// Reads within the call but leaves activation to Tick, which can do it at the end of this same
// frame if no work is busy. The queued callback is what keeps the operation alive.
bool SceneManager::LoadSceneReadNow(const std::string& name) {
    auto op = std::make_shared<SceneLoadOperation>();
    op->m_Name = name;
    op->m_RequestFrame = Time::frameCount();
    if (!Read(*op)) return false;
    op->m_Progress = 0.9f;
    World::Get().AtEndOfFrame([op] { Tick(op); });
    return true;
}

bool SceneManager::LoadScene(const std::string& name) {
    if (!Exists(name)) {
        Log::Error("scene \"" + name + "\" cannot be loaded: it does not exist");
        return false;
    }
    SceneSystem& pending = Pending();
    // Several requests in one frame share one callback and the last name wins: LoadScene("A") then
    // LoadScene("B") loads only B.
    bool queued = pending.pendingFrame == Time::frameCount();
    pending.pendingName = name;
    pending.pendingFrame = Time::frameCount();
    if (!queued) {
        World::Get().AtEndOfFrame([] {
            SceneSystem& due = Pending();
            std::string target = std::move(due.pendingName);
            due.pendingName.clear();
            // Reset before loading, so a request made while the target loads queues its own
            // callback instead of being taken for one already queued.
            due.pendingFrame = -1;
            LoadSceneNow(target);
        });
    }
    return true;
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    if (!Exists(name)) {
        Log::Error("scene \"" + name + "\" cannot be loaded: it does not exist");
        return nullptr;
    }
    auto op = std::make_shared<SceneLoadOperation>();
    op->m_Name = name;
    op->m_RequestFrame = Time::frameCount();
    World::Get().AtEndOfFrame([op] { Tick(op); });
    return op;
}

// Ids start at 1, so the 0 returned for an empty test never matches an entry in RemoveLoadWork.
// The test holds back every load that goes through Tick until it is removed.
int SceneManager::AddLoadWork(LoadWork busy) {
    if (!busy) return 0;
    int id = g_NextWorkId++;
    GlobalWork().push_back({id, std::move(busy)});
    return id;
}

void SceneManager::RemoveLoadWork(int id) {
    std::erase_if(GlobalWork(), [id](const LoadWorkEntry& e) { return e.id == id; });
}

// Returns false outside Read, which includes the scenes loaded by LoadSceneNow; nothing then waits
// for the work.
bool SceneManager::HoldLoadWhile(LoadWork busy) {
    if (!g_Reading || !busy) return false;
    g_Reading->m_Work.push_back(std::move(busy));
    return true;
}

// The load's own tests are dropped once they report idle, while global ones stay registered and
// are asked again at later ticks.
bool SceneManager::WorkBusy(SceneLoadOperation& op) {
    // A finished test is not asked again.
    std::erase_if(op.m_Work, [](const LoadWork& busy) { return !busy(); });
    if (!op.m_Work.empty()) return true;
    // A copy: a test may add or remove tests.
    std::vector<LoadWorkEntry> global = GlobalWork();
    for (const LoadWorkEntry& e : global)
        if (e.busy()) return true;
    return false;
}

// A request in frame 10 is too new at the end of frame 10, is read at the end of frame 11 and is
// activated at the end of frame 12 at the earliest.
void SceneManager::Tick(std::shared_ptr<SceneLoadOperation> op) {
    if (op->m_Done) return;
    if (!op->m_Parsed) {
        // Reading happens at the end of the frame after the request, so the caller sees at
        // least one frame of progress below 0.9.
        if (Time::frameCount() > op->m_RequestFrame) {
            if (!Read(*op)) {
                op->m_Failed = true;
                // A failed load also counts as done with progress 1, so code waiting for the end
                // does not hang; m_Failed tells the two outcomes apart.
                op->m_Done = true;
                op->m_Progress = 1;
                op->m_Work.clear();
                return;
            }
            op->m_Progress = 0.9f;
        }
    } else {
        // Work still under way holds the load at 0.9 even once activation is allowed.
        if (!WorkBusy(*op) && op->allowSceneActivation) {
            // Set before Activate, so code that runs during activation already sees the load as
            // finished.
            op->m_Progress = 1;
            op->m_Done = true;
            Activate(op->m_Name, std::move(op->m_Roots));
            return;
        }
    }
    World::Get().AtEndOfFrame([op] { Tick(op); });
}

}  // namespace lh
