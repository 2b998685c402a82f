/*
 * Owns the scenes, their objects and the engine systems, and drives them frame by frame. Cloned
 * trees are built detached as templates, attached to a scene and only then activated. Destruction
 * runs the hooks, marks objects and components dead, and keeps their memory in grave lists until
 * the end of RunFrame, so that pointers held further up the stack stay valid. Per-frame hooks
 * reach Behaviours through slot lists, where a removed entry is blanked and squeezed out later.
 * RunFrame fixes the order: clocks, starts, fixed steps, updates, drawing, queued destruction,
 * clean-up.
 */
#include "core/World.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <unordered_set>

#include "core/ComponentType.h"
#include "core/HookCall.h"
#include "core/Log.h"
#include "core/Time.h"

namespace lh {

namespace {
std::unique_ptr<World>& Instance() {
    static std::unique_ptr<World> world;
    return world;
}

void ForEachInTree(SceneObject* root, const std::function<void(SceneObject*)>& fn) {
    fn(root);
    // Goes by index and asks for the size again each time, so the children's list may grow while
    // fn runs.
    for (size_t i = 0; i < root->children().size(); ++i) ForEachInTree(root->children()[i].get(), fn);
}

}  // namespace

namespace {
std::vector<std::function<void(World&)>>& CreationHooks() {
    static std::vector<std::function<void(World&)>> hooks;
    return hooks;
}
}  // namespace

void World::AddCreationHook(std::function<void(World&)> hook) { CreationHooks().push_back(std::move(hook)); }

World& World::Get() {
    auto& w = Instance();
    if (!w) {
        // The pointer is stored before the hooks run, so a hook that calls Get receives this world
        // instead of starting another.
        w.reset(new World());
        for (auto& hook : CreationHooks()) hook(*w);
    }
    return *w;
}

World* World::Existing() { return Instance().get(); }

void World::Reset() {
    auto& w = Instance();
    // The old world goes first, while its destroy hooks can still read the old clocks. The clocks,
    // along with time scale and fixed step, are back at their defaults before the new world's
    // creation hooks run.
    w.reset();
    Time::Current() = Time::State{};
    w.reset(new World());
    for (auto& hook : CreationHooks()) hook(*w);
}

World::World() {
    m_Persistent.m_Name = "DontDestroyOnLoad";
    CreateScene("Untitled");
}

World::~World() {
    m_Routines.StopEverything();
    // Destroy scene content the normal way so components release what they hold.
    for (auto& s : m_Scenes)
        while (!s->m_Roots.empty()) DestroyImmediate(s->m_Roots.back().get());
    while (!m_Persistent.m_Roots.empty()) DestroyImmediate(m_Persistent.m_Roots.back().get());
    m_GraveObjects.clear();
    m_GraveComponents.clear();
    // Systems are let go after the objects and the graves, since OnDestroy hooks and component
    // destructors may still call into them.
    m_Systems.clear();
    m_SystemsStamp = NewSystemsStamp();
    m_OwnedSystems.clear();
}

// --- objects ---------------------------------------------------------------------------

SceneObject* World::CreateObject(std::string name, SceneObject* parent) {
    std::unique_ptr<SceneObject> obj(new SceneObject());
    obj->m_Name = std::move(name);
    // A child of a template joins it directly: it gets no scene, is not registered for dispatch
    // and runs no activation hooks. Other objects go through Adopt, which does all of that.
    if (parent && parent->IsTemplate()) {
        obj->m_IsTemplate = true;
        obj->m_Parent = parent;
        SceneObject* raw = obj.get();
        parent->m_Children.push_back(std::move(obj));
        SceneObject::NoteTreeEdit();
        return raw;
    }
    return Adopt(std::move(obj), nullptr, parent ? parent->transform() : nullptr);
}

// The caller owns the result. It belongs to no scene until it is passed to Adopt or a similar
// method.
std::unique_ptr<SceneObject> World::CreateTemplateObject(std::string name) {
    std::unique_ptr<SceneObject> obj(new SceneObject());
    obj->m_Name = std::move(name);
    obj->m_IsTemplate = true;
    return obj;
}

SceneObject* World::CreateTemplateChild(SceneObject* parent, std::string name) {
    if (!parent || !parent->IsTemplate()) return nullptr;
    std::unique_ptr<SceneObject> obj(new SceneObject());
    obj->m_Name = std::move(name);
    obj->m_IsTemplate = true;
    obj->m_Parent = parent;
    SceneObject* raw = obj.get();
    parent->m_Children.push_back(std::move(obj));
    return raw;
}

// First pass of a clone: copies values and records in remap which copy stands for which original.
// Copied references may still point into the source tree until RemapTree has run.
void World::CopyTree(const SceneObject* src, SceneObject* dst, ObjectRemap& remap) {
    dst->m_Name = src->m_Name;
    dst->m_Tag = src->m_Tag;
    dst->m_Layer = src->m_Layer;
    dst->m_ActiveSelf = src->m_ActiveSelf;
    Transform* st = src->m_Transform;
    Transform* dt = dst->m_Transform;
    dt->m_LocalPosition = st->m_LocalPosition;
    dt->m_LocalRotation = st->m_LocalRotation;
    dt->m_LocalScale = st->m_LocalScale;
    // The local values are written directly, not through the setters, so the cached world pose has
    // to be marked stale by hand.
    dt->m_Dirty = true;
    remap[src] = dst;
    remap[st] = dt;
    for (auto& c : src->m_Components) {
        // The new object already has its own Transform, whose values were copied above; dead
        // components are left behind.
        if (c.get() == st || !c->IsAlive()) continue;
        const ComponentType* type = c->Type();
        if (!type || !type->create) {
            Log::Warning("Instantiate: a component of \"" + src->Path() +
                         "\" has no registered type and is not copied");
            continue;
        }
        std::unique_ptr<Component> copy = type->create();
        copy->m_Object = dst;
        copy->m_Type = type;
        for (auto& f : type->fields)
            if (f.copy) f.copy(*copy, *c);
        // The enabled flag is carried over separately from the type's fields, so a disabled
        // Behaviour stays disabled in the copy.
        if (auto* sb = dynamic_cast<const Behaviour*>(c.get()))
            if (auto* db = dynamic_cast<Behaviour*>(copy.get())) db->m_Enabled = sb->m_Enabled;
        remap[c.get()] = copy.get();
        dst->m_Components.push_back(std::move(copy));
    }
    for (auto& child : src->m_Children) {
        if (!child->IsAlive()) continue;
        std::unique_ptr<SceneObject> k(new SceneObject());
        // Copies count as templates until Attach clears the flag, so no part of a half-built tree
        // passes for a scene object.
        k->m_IsTemplate = true;
        k->m_Parent = dst;
        CopyTree(child.get(), k.get(), remap);
        dst->m_Children.push_back(std::move(k));
    }
}

// Has to wait until the whole tree is copied: a component on the root may refer to a child that
// CopyTree reaches later and that is not yet in the map.
void World::RemapTree(SceneObject* dst, const ObjectRemap& remap) {
    for (auto& c : dst->m_Components) {
        if (!c->Type()) continue;
        for (auto& f : c->Type()->fields)
            if (f.remap) f.remap(*c, remap);
    }
    for (auto& child : dst->m_Children) RemapTree(child.get(), remap);
}

std::unique_ptr<SceneObject> World::CloneDetached(const SceneObject* original, ObjectRemap* remapOut) {
    if (!original) return nullptr;
    ObjectRemap local;
    // A caller that passes its own map can look up afterwards which copy belongs to which
    // original; otherwise the map lives only for this call.
    ObjectRemap& remap = remapOut ? *remapOut : local;
    std::unique_ptr<SceneObject> root(new SceneObject());
    root->m_IsTemplate = true;
    CopyTree(original, root.get(), remap);
    RemapTree(root.get(), remap);
    return root;
}

// Moves the components and children of source into target and then drops source, whose own
// Transform and pose are not used. The pieces are moved rather than copied and keep their
// addresses, so only the root and its Transform need an entry in the map.
void World::GraftDetached(std::unique_ptr<SceneObject> source, SceneObject* target) {
    if (!source || !target) return;
    ObjectRemap remap;
    remap[source.get()] = target;
    remap[source->m_Transform] = target->m_Transform;
    for (auto& c : source->m_Components) {
        if (c.get() == source->m_Transform) continue;
        c->m_Object = target;
        target->m_Components.push_back(std::move(c));
    }
    target->NoteEdit();
    for (auto& k : source->m_Children) {
        k->m_Parent = target;
        k->m_Transform->MarkDirty();
        target->m_Children.push_back(std::move(k));
    }
    SceneObject::NoteTreeEdit();
    // Moving components out left null pointers behind. They are removed, so that source is
    // destroyed holding nothing but its Transform.
    source->m_Components.erase(
        std::remove_if(source->m_Components.begin(), source->m_Components.end(), [](auto& c) { return !c; }),
        source->m_Components.end());
    source->m_Children.clear();
    RemapTree(target, remap);
}

// Links a detached tree into a scene without running any activation hook. A dead or template
// parent is ignored and the tree becomes a root. The scene is taken from the parent, then the
// argument, then the active scene, and is created if there is none.
SceneObject* World::Attach(std::unique_ptr<SceneObject> root, Scene* scene, SceneObject* p) {
    if (p && (!p->IsAlive() || p->IsTemplate())) p = nullptr;
    Scene* target = p ? p->m_Scene : (scene ? scene : m_Active);
    if (!target) target = CreateScene("Untitled");
    SceneObject* raw = root.get();
    ForEachInTree(raw, [&](SceneObject* o) {
        o->m_IsTemplate = false;
        o->m_Scene = target;
        // Starts as inactive throughout, so that the activation that follows sees a change for
        // each object that turns active.
        o->m_ActiveInHierarchy = false;
        for (auto& c : o->m_Components) RegisterComponent(c.get());
    });
    raw->m_Parent = p;
    if (p) p->m_Children.push_back(std::move(root));
    else target->m_Roots.push_back(std::move(root));
    raw->m_Transform->MarkDirty();
    SceneObject::NoteTreeEdit();
    return raw;
}

SceneObject* World::Adopt(std::unique_ptr<SceneObject> root, Scene* scene, Transform* parent) {
    if (!root) return nullptr;
    SceneObject* p = parent ? parent->gameObject() : nullptr;
    SceneObject* raw = Attach(std::move(root), scene, p);
    // Reads raw->m_Parent rather than p, because Attach may have turned the parent down.
    raw->RecomputeActive(raw->m_Parent ? raw->m_Parent->m_ActiveInHierarchy : true);
    return raw;
}

// Works in three rounds: attach every root, set all active flags, then run the hooks. A hook on
// the first root can therefore already find objects of the last one, which calling Adopt for each
// root in turn would not allow.
void World::AdoptAll(std::vector<std::unique_ptr<SceneObject>> roots, Scene* scene) {
    std::vector<SceneObject*> attached;
    for (auto& r : roots)
        if (r) attached.push_back(Attach(std::move(r), scene, nullptr));
    std::vector<Ref<SceneObject>> on, off;
    for (SceneObject* o : attached) o->UpdateActiveFlags(true, on, off);
    SceneObject::RunActivationHooks(on, off);
}

SceneObject* World::Instantiate(const SceneObject* original, Transform* parent, bool worldPositionStays) {
    if (!original || !original->IsAlive()) {
        Log::Error("Instantiate: the original is null or destroyed");
        return nullptr;
    }
    auto copy = CloneDetached(original);
    copy->m_Name = original->m_Name + "(Clone)";
    if (!original->IsTemplate() && original->m_Parent && !parent) {
        // A copy of a child placed at the root keeps the original's world pose.
        copy->m_Transform->m_LocalPosition = original->m_Transform->position();
        copy->m_Transform->m_LocalRotation = original->m_Transform->rotation();
        copy->m_Transform->m_LocalScale = original->m_Transform->lossyScale();
    }
    if (worldPositionStays && parent) {
        Vec3 wp = original->m_Transform->position();
        float wr = original->m_Transform->rotation();
        Vec2 d = Rotate(Vec2{wp.x - parent->position().x, wp.y - parent->position().y}, -parent->rotation());
        copy->m_Transform->m_LocalPosition = {d.x, d.y, wp.z - parent->position().z};
        copy->m_Transform->m_LocalRotation = wr - parent->rotation();
    }
    // The copy of a template or of a persistent object goes to the active scene; other copies stay
    // in the original's scene. When a usable parent is given, Attach takes the parent's scene
    // instead.
    Scene* scene = (!original->IsTemplate() && original->m_Scene && original->m_Scene != &m_Persistent)
        ? original->m_Scene
        : m_Active;
    return Adopt(std::move(copy), scene, parent);
}

SceneObject* World::Instantiate(const SceneObject* original, Vec3 position, float rotation, Transform* parent) {
    if (!original || !original->IsAlive()) {
        Log::Error("Instantiate: the original is null or destroyed");
        return nullptr;
    }
    auto copy = CloneDetached(original);
    copy->m_Name = original->m_Name + "(Clone)";
    if (parent && parent->gameObject() && parent->gameObject()->IsAlive()) {
        Vec3 pp = parent->position();
        Vec3 ps = parent->lossyScale();
        // Turns the requested world position into the parent's space. With an unrotated parent at
        // x = 10 and scale 2, a requested x of 14 becomes (14 - 10) / 2 = 2; a zero scale on x or
        // y gives 0 there.
        Vec2 d = Rotate(Vec2{position.x - pp.x, position.y - pp.y}, -parent->rotation());
        copy->m_Transform->m_LocalPosition = {ps.x ? d.x / ps.x : 0, ps.y ? d.y / ps.y : 0, position.z - pp.z};
        copy->m_Transform->m_LocalRotation = rotation - parent->rotation();
    } else {
        copy->m_Transform->m_LocalPosition = position;
        copy->m_Transform->m_LocalRotation = rotation;
    }
    return Adopt(std::move(copy), m_Active, parent);
}

void World::Destroy(SceneObject* obj, float delay) {
    if (!obj || !obj->IsAlive()) return;
    if (obj->IsTemplate()) {
        Log::Warning("Destroy: \"" + obj->Path() + "\" belongs to a template and cannot be destroyed");
        return;
    }
    // A due time of -1 means the next run of the queue. Otherwise the scaled clock decides: at
    // time 10 a delay of 0.5 is due at 10.5, and it does not come closer while the time scale is
    // 0.
    m_DestroyQueue.push_back({Ref<Object>(obj), delay > 0 ? Time::timeAsDouble() + delay : -1.0});
}

void World::Destroy(Component* component, float delay) {
    if (!component || !component->IsAlive()) return;
    m_DestroyQueue.push_back({Ref<Object>(component), delay > 0 ? Time::timeAsDouble() + delay : -1.0});
}

// Works through the whole subtree in phases: all OnDisable calls, then the routines, then all
// OnDestroy calls, and only then is anything marked dead. A hook can therefore still reach the
// other objects of the tree as living ones.
void World::KillTree(SceneObject* obj) {
    // Pre-order list of the subtree, taken once: hooks below may change the hierarchy.
    std::vector<Ref<SceneObject>> objs;
    ForEachInTree(obj, [&](SceneObject* o) { objs.emplace_back(o); });
    for (auto& r : objs) {
        SceneObject* o = r.Get();
        if (!o) continue;
        bool wasActive = o->m_ActiveInHierarchy;
        o->m_ActiveInHierarchy = false;
        if (!wasActive) continue;
        for (size_t i = 0; i < o->m_Components.size(); ++i) {
            Component* c = o->m_Components[i].get();
            if (c->IsAlive() && c->m_EnabledCalled) {
                // The flag is cleared before the call, so a hook that destroys its own component
                // does not set off OnDisable a second time. m_Awoken is treated the same way for
                // OnDestroy.
                c->m_EnabledCalled = false;
                CallHook("OnDisable", c, [&] { c->OnDisable(); });
            }
        }
    }
    std::unordered_set<const Behaviour*> owners;
    for (auto& r : objs)
        if (SceneObject* o = r.Get())
            for (auto& c : o->m_Components)
                if (auto* b = dynamic_cast<const Behaviour*>(c.get())) owners.insert(b);
    // All owners are collected first, so the routines are searched once for the whole tree rather
    // than once per Behaviour.
    if (!owners.empty()) m_Routines.StopAllOnObjects([&](const Behaviour* b) { return owners.count(b) > 0; });
    for (auto& r : objs) {
        SceneObject* o = r.Get();
        if (!o) continue;
        for (size_t i = 0; i < o->m_Components.size(); ++i) {
            Component* c = o->m_Components[i].get();
            if (c->IsAlive() && c->m_Awoken) {
                c->m_Awoken = false;
                CallHook("OnDestroy", c, [&] { c->OnDestroy(); });
            }
        }
    }
    for (auto& r : objs) {
        SceneObject* o = r.Get();
        if (!o) continue;
        for (auto& c : o->m_Components) {
            UnregisterComponent(c.get());
            c->MarkDead();
        }
        o->MarkDead();
    }
    SceneObject::NoteTreeEdit();
}

void World::DetachAndBury(SceneObject* obj) {
    std::vector<std::unique_ptr<SceneObject>>* from = nullptr;
    if (obj->m_Parent) from = &obj->m_Parent->m_Children;
    else if (obj->m_Scene) from = &obj->m_Scene->m_Roots;
    if (!from) return;
    auto it = std::find_if(from->begin(), from->end(), [obj](auto& p) { return p.get() == obj; });
    if (it == from->end()) return;
    // Ownership passes to the grave list, which RunFrame empties at its very end. The caller may
    // be a hook of this same object, so freeing it here would pull the memory from under running
    // code.
    m_GraveObjects.push_back(std::move(*it));
    from->erase(it);
}

void World::DestroyImmediate(SceneObject* obj) {
    if (!obj || !obj->IsAlive()) return;
    // A detached template root gets past this check. It is marked dead, but DetachAndBury finds no
    // list to take it from, so whoever holds its pointer still frees it.
    if (obj->IsTemplate() && (obj->m_Parent || obj->m_Scene)) {
        Log::Warning("DestroyImmediate: \"" + obj->Path() + "\" belongs to a template and cannot be destroyed");
        return;
    }
    if (obj->m_DestroyQueued) return;  // already being destroyed further up the stack
    obj->m_DestroyQueued = true;
    KillTree(obj);
    DetachAndBury(obj);
}

void World::DestroyImmediate(Component* component) {
    if (!component || !component->IsAlive()) return;
    SceneObject* o = component->gameObject();
    if (!o) return;
    if (component == o->transform()) {
        Log::Warning("DestroyImmediate: a Transform cannot be removed; destroy its object instead");
        return;
    }
    if (component->m_EnabledCalled) {
        component->m_EnabledCalled = false;
        CallHook("OnDisable", component, [&] { component->OnDisable(); });
    }
    if (auto* b = dynamic_cast<Behaviour*>(component)) m_Routines.StopAll(b);
    if (component->m_Awoken) {
        component->m_Awoken = false;
        CallHook("OnDestroy", component, [&] { component->OnDestroy(); });
    }
    // One of the hooks above may have destroyed this component or its object already; going on
    // would unregister it and mark it dead twice.
    if (!component->IsAlive()) return;
    UnregisterComponent(component);
    component->MarkDead();
    auto& comps = o->m_Components;
    auto it = std::find_if(comps.begin(), comps.end(), [component](auto& p) { return p.get() == component; });
    if (it != comps.end()) {
        m_GraveComponents.push_back(std::move(*it));
        comps.erase(it);
        o->NoteEdit();
    }
}

void World::MarkPersistent(SceneObject* root) {
    if (!root || !root->IsAlive() || root->IsTemplate()) return;
    if (root->m_Parent) {
        Log::Warning("MarkPersistent: only root objects can be persistent (\"" + root->Path() + "\")");
        return;
    }
    if (root->m_Scene == &m_Persistent) return;
    auto& from = root->m_Scene->m_Roots;
    auto it = std::find_if(from.begin(), from.end(), [root](auto& p) { return p.get() == root; });
    if (it == from.end()) return;
    m_Persistent.m_Roots.push_back(std::move(*it));
    from.erase(it);
    // ReplaceScenes empties only the lists in m_Scenes, so a tree moved here outlives a scene
    // change. The scene pointer is updated for the children as well, not just for the root.
    ForEachInTree(root, [&](SceneObject* o) { o->m_Scene = &m_Persistent; });
}

// An inactive object hides its whole subtree when includeInactive is false. Loaded scenes are
// walked first and persistent objects last, which also decides which match the Find methods
// return.
void World::ForEachObject(const std::function<void(SceneObject*)>& visit, bool includeInactive) const {
    std::function<void(SceneObject*)> walk = [&](SceneObject* o) {
        if (!o->IsAlive()) return;
        if (!includeInactive && !o->m_ActiveInHierarchy) return;
        visit(o);
        for (size_t i = 0; i < o->m_Children.size(); ++i) walk(o->m_Children[i].get());
    };
    for (auto& s : m_Scenes)
        for (size_t i = 0; i < s->m_Roots.size(); ++i) walk(s->m_Roots[i].get());
    for (size_t i = 0; i < m_Persistent.m_Roots.size(); ++i) walk(m_Persistent.m_Roots[i].get());
}

SceneObject* World::Find(std::string_view nameOrPath) const {
    if (nameOrPath.empty()) return nullptr;
    size_t slash = nameOrPath.find('/');
    // "Level/Door" looks for an active root named Level and asks it for Door, so a path starts at
    // a root. A name without a slash can match at any depth. Either way the object found must be
    // active in the hierarchy.
    if (slash != std::string_view::npos) {
        std::string_view first = nameOrPath.substr(0, slash);
        std::string_view rest = nameOrPath.substr(slash + 1);
        SceneObject* found = nullptr;
        auto tryRoots = [&](const Scene& s) {
            for (auto& r : s.m_Roots) {
                if (found) return;
                if (r->IsAlive() && r->m_ActiveInHierarchy && r->m_Name == first) {
                    SceneObject* o = r->Find(rest);
                    if (o && o->m_ActiveInHierarchy) found = o;
                }
            }
        };
        for (auto& s : m_Scenes) tryRoots(*s);
        if (!found) tryRoots(m_Persistent);
        return found;
    }
    SceneObject* found = nullptr;
    ForEachObject(
        [&](SceneObject* o) {
            // The walk cannot be stopped early; the check on found keeps the first match and lets
            // the rest pass by.
            if (!found && o->m_Name == nameOrPath) found = o;
        },
        false);
    return found;
}

SceneObject* World::FindWithTag(std::string_view tag) const {
    SceneObject* found = nullptr;
    ForEachObject(
        [&](SceneObject* o) {
            if (!found && o->m_Tag == tag) found = o;
        },
        false);
    return found;
}

std::vector<SceneObject*> World::FindAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    ForEachObject(
        [&](SceneObject* o) {
            if (o->m_Tag == tag) out.push_back(o);
        },
        false);
    return out;
}

size_t World::ObjectCount() const {
    size_t n = 0;
    ForEachObject([&](SceneObject*) { ++n; });
    return n;
}

// --- scenes ----------------------------------------------------------------------------

Scene* World::CreateScene(std::string name, std::string path, int buildIndex, bool makeActive) {
    auto s = std::make_unique<Scene>();
    s->m_Name = std::move(name);
    s->m_Path = std::move(path);
    s->m_BuildIndex = buildIndex;
    Scene* raw = s.get();
    m_Scenes.push_back(std::move(s));
    // The first scene becomes active even if the caller did not ask for it, so that new objects
    // have somewhere to go.
    if (makeActive || !m_Active) m_Active = raw;
    return raw;
}

Scene* World::ReplaceScenes(std::string name, std::string path, int buildIndex) {
    // Goes through a copy of the system list, so a system may add or remove systems while it is
    // being told.
    for (auto* sys : [&] {
             std::vector<EngineSystem*> v;
             for (auto& e : m_Systems) v.push_back(e.system);
             return v;
         }())
        sys->BeforeSceneChange();
    // A destroy hook may make new objects in a scene being emptied; bounded retries catch them.
    for (int pass = 0; pass < 8; ++pass) {
        bool any = false;
        for (auto& s : m_Scenes)
            while (!s->m_Roots.empty()) {
                any = true;
                SceneObject* r = s->m_Roots.back().get();
                // DestroyImmediate ignores dead objects, so a dead root still in the list has to
                // be buried by hand, or this loop would never get past it.
                if (r->IsAlive()) DestroyImmediate(r);
                else {
                    m_GraveObjects.push_back(std::move(s->m_Roots.back()));
                    s->m_Roots.pop_back();
                }
            }
        if (!any) break;
    }
    // Graves keep their scene pointer only for detaching; keep the old scenes alive until
    // the graves are freed at the end of the frame.
    for (auto& s : m_Scenes) {
        s->m_Loaded = false;
        m_OldScenes.push_back(std::move(s));
    }
    m_Scenes.clear();
    m_Active = nullptr;
    return CreateScene(std::move(name), std::move(path), buildIndex, true);
}

// --- dispatch --------------------------------------------------------------------------

void World::RegisterComponent(Component* c) {
    auto* b = dynamic_cast<Behaviour*>(c);
    if (!b) return;
    const ComponentType* t = c->Type();
    if (!t) return;
    auto add = [&](std::vector<Behaviour*>& list, int& slot, bool has) {
        if (!has || slot >= 0) return;
        slot = static_cast<int>(list.size());
        list.push_back(b);
    };
    add(m_Updates, b->m_UpdateSlot, t->hasUpdate);
    add(m_FixedUpdates, b->m_FixedSlot, t->hasFixedUpdate);
    add(m_LateUpdates, b->m_LateSlot, t->hasLateUpdate);
    add(m_Guis, b->m_GuiSlot, t->hasOnGUI);
}

void World::UnregisterComponent(Component* c) {
    auto* b = dynamic_cast<Behaviour*>(c);
    if (!b) return;
    auto drop = [&](std::vector<Behaviour*>& list, int& slot) {
        // The entry is blanked, not erased: a Dispatch may be walking this list right now, and the
        // slots of later entries must stay correct. CompactLists closes the gaps at the end of the
        // frame.
        if (slot >= 0 && slot < static_cast<int>(list.size()) && list[slot] == b) list[slot] = nullptr;
        slot = -1;
        m_ListsDirty = true;
    };
    drop(m_Updates, b->m_UpdateSlot);
    drop(m_FixedUpdates, b->m_FixedSlot);
    drop(m_LateUpdates, b->m_LateSlot);
    drop(m_Guis, b->m_GuiSlot);
}

void World::QueueStart(Behaviour* b) {
    // Start runs once in a Behaviour's life, and the queued flag keeps repeated enabling from
    // adding it twice.
    if (b->m_Started || b->m_StartQueued) return;
    b->m_StartQueued = true;
    m_StartQueue.push_back(b);
}

void World::RunStarts() {
    // Creation order, not the order OnEnable ran in: a creation handler that makes another
    // object enables that one first.
    std::stable_sort(m_StartQueue.begin(), m_StartQueue.end(), [](const Ref<Behaviour>& a, const Ref<Behaviour>& b) {
        // Entries whose target is gone sort as id 0 to the front and are skipped below.
        uint64_t ia = a ? a.Get()->GetInstanceId() : 0, ib = b ? b.Get()->GetInstanceId() : 0;
        return ia < ib;
    });
    // Start may create objects whose Start then runs in this same pass.
    for (size_t i = 0; i < m_StartQueue.size(); ++i) {
        Behaviour* b = m_StartQueue[i].Get();
        if (!b) continue;
        b->m_StartQueued = false;
        if (b->m_Started || !b->isActiveAndEnabled()) continue;  // re-queued by its next OnEnable
        // Set before the call: if Start disables and enables its own component, QueueStart then
        // sees it as started and does not queue it again.
        b->m_Started = true;
        CallHook("Start", b, [&] { b->Start(); });
    }
    m_StartQueue.clear();
}

// Calls fn for each started, enabled and active entry. Hooks may add entries during the loop, so
// it goes by index and reads the size afresh. A Behaviour created in Update is not started yet and
// is passed over until RunStarts has handled it.
template <class Fn>
void World::Dispatch(std::vector<Behaviour*>& list, Fn fn) {
    for (size_t i = 0; i < list.size(); ++i) {
        Behaviour* b = list[i];
        if (!b || !b->m_Started || !b->m_Enabled || !b->gameObject()->m_ActiveInHierarchy) continue;
        fn(b);
    }
}

void World::DispatchOnGUI() {
    Dispatch(m_Guis, [](Behaviour* b) { CallHook("OnGUI", b, [&] { b->OnGUI(); }); });
}

void World::CompactLists() {
    if (!m_ListsDirty) return;
    // Moves the live entries down in their existing order and renumbers them: [A, null, B] becomes
    // [A, B], and B's slot goes from 2 to 1. Must not run during a Dispatch, whose index would
    // then skip entries.
    auto compact = [](std::vector<Behaviour*>& list, int Behaviour::*slot) {
        size_t w = 0;
        for (size_t r = 0; r < list.size(); ++r) {
            if (!list[r]) continue;
            list[w] = list[r];
            list[w]->*slot = static_cast<int>(w);
            ++w;
        }
        list.resize(w);
    };
    compact(m_Updates, &Behaviour::m_UpdateSlot);
    compact(m_FixedUpdates, &Behaviour::m_FixedSlot);
    compact(m_LateUpdates, &Behaviour::m_LateSlot);
    compact(m_Guis, &Behaviour::m_GuiSlot);
    m_ListsDirty = false;
}

void World::ProcessDestroyQueue() {
    if (m_DestroyQueue.empty()) return;
    double now = Time::timeAsDouble();
    std::vector<PendingDestroy> due;
    std::vector<PendingDestroy> later;
    for (auto& p : m_DestroyQueue) {
        if (!p.target) continue;
        // The small margin keeps rounding in the summed clock from putting off an entry by a whole
        // frame.
        if (p.due < 0 || now + 1e-6 >= p.due) due.push_back(p);
        else later.push_back(p);
    }
    // Stored before anything is destroyed, so that Destroy calls made by the hooks below are added
    // to the new queue and wait for the next run.
    m_DestroyQueue = std::move(later);
    for (auto& p : due) {
        Object* o = p.target.Get();
        // Destroying an earlier entry may have taken this one along, for example a child queued
        // together with its parent.
        if (!o) continue;
        if (auto* so = dynamic_cast<SceneObject*>(o)) DestroyImmediate(so);
        else if (auto* c = dynamic_cast<Component*>(o)) DestroyImmediate(c);
    }
}

uint64_t World::NewSystemsStamp() {
    // One counter serves all worlds, so a stamp kept from before a Reset does not match the list
    // of the new world by accident.
    static std::atomic<uint64_t> next{1};
    return next++;
}

void World::AddSystem(EngineSystem* system, int order) {
    // Adding a system again moves it to the new order instead of listing it twice. Systems with
    // equal order stay in the sequence they were added.
    RemoveSystem(system);
    m_Systems.push_back({system, order});
    std::stable_sort(m_Systems.begin(), m_Systems.end(), [](auto& a, auto& b) { return a.order < b.order; });
    m_SystemsStamp = NewSystemsStamp();
}

void World::RemoveSystem(EngineSystem* system) {
    std::erase_if(m_Systems, [system](auto& e) { return e.system == system; });
    m_SystemsStamp = NewSystemsStamp();
}

void World::AtEndOfFrame(std::function<void()> fn) { m_EndOfFrame.push_back(std::move(fn)); }

void World::RunFrame(float unscaledDt) {
    Time::State& t = Time::Current();
    // NaN and infinity count as 0 and a negative time is raised to 0. A stall of 2 seconds enters
    // as 1/3, which limits how many fixed steps the loop below has to catch up on.
    float dt = std::clamp(std::isfinite(unscaledDt) ? unscaledDt : 0.0f, 0.0f, Time::maximumDeltaTime());
    ++t.frameCount;
    t.unscaledDeltaTime = dt;
    // Scaled after the cap, so at a time scale of 3 deltaTime can still reach 1 second.
    t.deltaTime = dt * t.timeScale;
    t.time += t.deltaTime;
    t.realtime += dt;

    auto systems = [&](auto member) {
        // Copied before the calls, since a system may add or remove systems while it runs.
        std::vector<EngineSystem*> v;
        v.reserve(m_Systems.size());
        for (auto& e : m_Systems) v.push_back(e.system);
        for (auto* s : v) (s->*member)();
    };

    systems(&EngineSystem::BeginFrame);
    // Starts run before the fixed steps, so that objects made since the last frame receive
    // FixedUpdate at once. The second call below picks up what the fixed steps created, in time
    // for Update.
    RunStarts();

    m_FixedAccumulator += t.deltaTime;
    const double step = t.fixedDeltaTime;
    // With a step of 0.02, a frame of 0.05 runs two steps and carries 0.01 over; the next frame of
    // 0.05 then has 0.06 and runs three. The margin stops rounding from losing a step that is just
    // due. The time scale is tested on each pass, so a hook that sets it to 0 ends the catching
    // up.
    while (t.timeScale > 0 && m_FixedAccumulator + 1e-7 >= step) {
        m_FixedAccumulator -= step;
        // Makes Time::deltaTime return the fixed step for hooks, systems and routines alike. It
        // has to be cleared after each step, or Update would read the wrong value.
        t.inFixedStep = true;
        Dispatch(m_FixedUpdates, [](Behaviour* b) { CallHook("FixedUpdate", b, [&] { b->FixedUpdate(); }); });
        std::vector<EngineSystem*> v;
        for (auto& e : m_Systems) v.push_back(e.system);
        for (auto* s : v) s->FixedStep(t.fixedDeltaTime);
        m_Routines.Run(RoutinePhase::FixedStep);
        t.inFixedStep = false;
    }

    RunStarts();
    systems(&EngineSystem::FrameEvents);
    Dispatch(m_Updates, [](Behaviour* b) { CallHook("Update", b, [&] { b->Update(); }); });
    m_Routines.Run(RoutinePhase::Frame);
    Dispatch(m_LateUpdates, [](Behaviour* b) { CallHook("LateUpdate", b, [&] { b->LateUpdate(); }); });
    systems(&EngineSystem::AfterLateUpdate);
    systems(&EngineSystem::Draw);
    m_Routines.Run(RoutinePhase::EndOfFrame);
    // Runs after drawing and the end-of-frame routines, so an object passed to Destroy during this
    // frame's updates is still there for both.
    ProcessDestroyQueue();
    // The list is taken out before it runs: a task that calls AtEndOfFrame again is queued for the
    // next frame and does not disturb this loop.
    auto endOfFrame = std::move(m_EndOfFrame);
    m_EndOfFrame.clear();
    for (auto& fn : endOfFrame) { CallHook("end-of-frame task", nullptr, fn); }
    systems(&EngineSystem::EndFrame);
    // Safe for the indexes only here, where none of this frame's dispatches is still walking a
    // list.
    CompactLists();
    // Memory is freed last, once hooks, tasks and systems are done with the frame. The old scenes
    // go after the objects that still point to them.
    m_GraveObjects.clear();
    m_GraveComponents.clear();
    m_OldScenes.clear();
}

}  // namespace lh
