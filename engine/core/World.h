// The world: every live scene, the persistent set, the dispatch lists and the frame.
//
// One world exists per process (World::Get()); tests call World::Reset() between cases.
// It owns the scenes, which own their root objects. RunFrame advances everything by one
// frame in the fixed order the game relies on (see EngineSystem for where the engine's
// modules take part).
//
// Contracts:
// - Main thread only, like every hook it calls. Nothing here locks.
// - Ownership: the world owns scenes and systems it was given with AddOwnedSystem; a scene
//   owns its roots, an object its children and components. Pointers returned by
//   CreateObject, Instantiate, Find and the rest are borrowed: hold a Ref<T> across frames,
//   since a raw pointer dangles once its object is destroyed. CreateTemplateObject and
//   CloneDetached hand the detached tree to the caller.
// - Safe from any hook (Awake, Start, the updates, OnGUI, GUI and gesture events) and from
//   physics callbacks (they are delivered after the Box2D step, never inside it):
//   CreateObject, Instantiate, Destroy, DestroyImmediate, MarkPersistent, the look-ups,
//   AtEndOfFrame. A behaviour created during a dispatch gets its first update after its
//   Start; one removed with DestroyImmediate gets no further hook, one given to Destroy
//   stays alive (and keeps getting hooks) until the end of the frame.
// - Not from a hook, a physics callback or a system's callback: RunFrame, Reset (they
//   would re-enter the frame), and RemoveSystem of a system the caller then frees during
//   the same frame (the frame's pass may still reach it).
// - Units: seconds (delays are scaled time; RunFrame takes unscaled time, capped at
//   1/3 s), world units for positions, degrees for rotations.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "core/Routine.h"
#include "core/SceneObject.h"
#include "core/Transform.h"

namespace lh {

class Scene {
public:
    const std::string& name() const { return m_Name; }
    const std::string& path() const { return m_Path; }
    int buildIndex() const { return m_BuildIndex; }
    bool isLoaded() const { return m_Loaded; }
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return m_Roots; }

private:
    friend class World;
    friend class SceneObject;
    friend class Transform;
    std::string m_Name, m_Path;
    int m_BuildIndex = -1;
    bool m_Loaded = true;
    std::vector<std::unique_ptr<SceneObject>> m_Roots;
};

// A module's part in the frame. Systems are called in the order of their `order` value.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void BeginFrame() {}  // after platform events, before Start
    virtual void FixedStep(float dt) {}  // the physics step and its callbacks
    virtual void FrameEvents() {}  // gesture and GUI events, before Update
    virtual void AfterLateUpdate() {}  // visibility, animators on late time
    virtual void Draw() {}  // cameras by depth, then the overlay
    virtual void EndFrame() {}  // after the destroy queue
    virtual void BeforeSceneChange() {}  // a scene is about to replace the current ones
};

class World {
public:
    static World& Get();
    // The current world, or null when there is none: before the first Get, and while the
    // world is being destroyed by Reset (its objects' OnDisable and OnDestroy run then, and
    // must not make a new world by calling Get).
    static World* Existing();
    // Destroys every object, scene, routine and system registration, and with them every
    // system's per-world state; restarts the clocks.
    static void Reset();

    // --- objects -------------------------------------------------------------------
    // Makes an empty active object under parent, or at the root of the active scene.
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    // Makes a detached template object (no hooks ever run on it); the caller owns it.
    static std::unique_ptr<SceneObject> CreateTemplateObject(std::string name);
    static SceneObject* CreateTemplateChild(SceneObject* parent, std::string name);

    // Deep copy of a template or live object with components and field values; references
    // into the copied subtree point into the copy. Awake/OnEnable of the copy run before
    // this returns. The copy is named original's name + "(Clone)".
    SceneObject* Instantiate(const SceneObject* original, Transform* parent = nullptr, bool worldPositionStays = false);
    SceneObject* Instantiate(const SceneObject* original, Vec3 position, float rotation, Transform* parent = nullptr);
    // Deep copy of a subtree into a new detached template tree (used by loaders).
    static std::unique_ptr<SceneObject> CloneDetached(const SceneObject* original, ObjectRemap* remapOut = nullptr);
    // Moves the components (but the Transform) and children of a detached tree onto another
    // detached object, keeping references that pointed at the source root on target.
    static void GraftDetached(std::unique_ptr<SceneObject> source, SceneObject* target);
    // Moves a detached tree into a scene (or under parent) and activates it.
    SceneObject* Adopt(std::unique_ptr<SceneObject> root, Scene* scene, Transform* parent = nullptr);
    // Moves several detached roots into a scene, then activates them in order; every object
    // is in place and active before the first creation handler runs (scene loads).
    void AdoptAll(std::vector<std::unique_ptr<SceneObject>> roots, Scene* scene);

    // At the end of this frame (delay 0) or once delay seconds of scaled time have passed.
    // Until then the object is alive.
    void Destroy(SceneObject* obj, float delay = 0);
    void Destroy(Component* component, float delay = 0);
    // At once: OnDisable/OnDestroy run and every Ref tests false before this returns.
    void DestroyImmediate(SceneObject* obj);
    void DestroyImmediate(Component* component);

    // Moves a root object into the persistent set that survives scene loads; a child is
    // refused with a warning.
    void MarkPersistent(SceneObject* root);

    // Active objects only. A name with '/' is a path from a root.
    SceneObject* Find(std::string_view nameOrPath) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    // Visits every live scene object (persistent ones included), parents before children.
    void ForEachObject(const std::function<void(SceneObject*)>& visit, bool includeInactive = true) const;

    // --- scenes --------------------------------------------------------------------
    Scene* ActiveScene() const { return m_Active; }
    Scene& PersistentScene() { return m_Persistent; }
    const std::vector<std::unique_ptr<Scene>>& Scenes() const { return m_Scenes; }
    // Adds an empty scene; it becomes the active one when makeActive.
    Scene* CreateScene(std::string name, std::string path = {}, int buildIndex = -1, bool makeActive = true);
    // Destroys every scene and every non-persistent object at once, then adds an empty
    // scene named `name` and makes it active; its objects are adopted into it afterwards.
    Scene* ReplaceScenes(std::string name, std::string path, int buildIndex);

    // --- frame ---------------------------------------------------------------------
    // Advances the clocks by unscaledDt (capped at 1/3 s) and runs one frame.
    void RunFrame(float unscaledDt);
    void AddSystem(EngineSystem* system, int order);  // the system is owned by the caller
    void RemoveSystem(EngineSystem* system);
    // Adds a system the world owns; it lives until the world is destroyed, after every
    // object. Returns the system.
    template <class T>
    T* AddOwnedSystem(std::unique_ptr<T> system, int order) {
        T* raw = system.get();
        m_OwnedSystems.push_back(std::move(system));
        AddSystem(raw, order);
        return raw;
    }
    // The first system of type T, or null. Asked every frame from many places, so the
    // answer is kept per type until this world's system list changes.
    template <class T>
    T* GetSystem() const {
        struct Kept {
            uint64_t stamp = 0;
            T* system = nullptr;
        };
        thread_local Kept kept;
        if (kept.stamp == m_SystemsStamp) return kept.system;
        T* found = nullptr;
        for (auto& e : m_Systems)
            if ((found = dynamic_cast<T*>(e.system))) break;
        kept = {m_SystemsStamp, found};
        return found;
    }
    // Runs for every world made from now on (and not for the current one): engine modules
    // add their systems here once at start-up.
    static void AddCreationHook(std::function<void(World&)> hook);
    // Runs fn at the end of this frame, after the destroy queue (scene switches).
    void AtEndOfFrame(std::function<void()> fn);

    RoutineScheduler& Routines() { return m_Routines; }
    // Calls OnGUI of every enabled behaviour that has it; the overlay calls this while drawing.
    void DispatchOnGUI();
    // Objects, live ones in scenes; for reports and benchmarks.
    size_t ObjectCount() const;

    ~World();

private:
    friend class SceneObject;
    friend class Transform;
    friend class Behaviour;
    World();

    void RegisterComponent(Component* c);
    void UnregisterComponent(Component* c);
    void QueueStart(Behaviour* b);
    void RunStarts();
    template <class Fn>
    void Dispatch(std::vector<Behaviour*>& list, Fn fn);
    SceneObject* Attach(std::unique_ptr<SceneObject> root, Scene* scene, SceneObject* parent);
    void KillTree(SceneObject* obj);  // hooks, routines, dead marks; does not detach
    void DetachAndBury(SceneObject* obj);
    void ProcessDestroyQueue();
    void CompactLists();
    static void CopyTree(const SceneObject* src, SceneObject* dst, ObjectRemap& remap);
    static void RemapTree(SceneObject* dst, const ObjectRemap& remap);

    std::vector<std::unique_ptr<Scene>> m_Scenes;
    std::vector<std::unique_ptr<Scene>> m_OldScenes;  // replaced this frame, freed at its end
    Scene m_Persistent;
    Scene* m_Active = nullptr;

    std::vector<Behaviour*> m_Updates, m_FixedUpdates, m_LateUpdates, m_Guis;
    std::vector<Ref<Behaviour>> m_StartQueue;
    bool m_ListsDirty = false;

    struct PendingDestroy {
        Ref<Object> target;
        double due;
    };
    std::vector<PendingDestroy> m_DestroyQueue;
    std::vector<std::unique_ptr<SceneObject>> m_GraveObjects;
    std::vector<std::unique_ptr<Component>> m_GraveComponents;
    std::vector<std::function<void()>> m_EndOfFrame;

    struct SystemEntry {
        EngineSystem* system;
        int order;
    };
    std::vector<SystemEntry> m_Systems;
    // Unique over the run for each state of m_Systems (of any world): new at construction
    // and at every change.
    uint64_t m_SystemsStamp = NewSystemsStamp();
    static uint64_t NewSystemsStamp();
    std::vector<std::unique_ptr<EngineSystem>> m_OwnedSystems;
    RoutineScheduler m_Routines;
    double m_FixedAccumulator = 0;  // scaled seconds not yet taken by a fixed step

    friend class Component;
};

// Shorthands over World::Get().
inline SceneObject* Instantiate(const SceneObject* original, Transform* parent = nullptr) {
    return World::Get().Instantiate(original, parent);
}
inline SceneObject* Instantiate(const SceneObject* original, Vec3 position, float rotation,
                                Transform* parent = nullptr) {
    return World::Get().Instantiate(original, position, rotation, parent);
}
inline void Destroy(SceneObject* o, float delay = 0) { World::Get().Destroy(o, delay); }
inline void Destroy(Component* c, float delay = 0) { World::Get().Destroy(c, delay); }
inline void DestroyImmediate(SceneObject* o) { World::Get().DestroyImmediate(o); }
inline void DestroyImmediate(Component* c) { World::Get().DestroyImmediate(c); }
inline void MarkPersistent(SceneObject* root) { World::Get().MarkPersistent(root); }

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    T* found = nullptr;
    ForEachObject([&](SceneObject* o) {
        if (!found && (includeInactive || o->activeInHierarchy())) found = o->GetComponent<T>();
    });
    return found;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    ForEachObject([&](SceneObject* o) {
        if (includeInactive || o->activeInHierarchy())
            for (T* t : o->GetComponents<T>()) out.push_back(t);
    });
    return out;
}

}  // namespace lh
