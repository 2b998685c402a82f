/*
 * Keeps an object's components, active flags and child lookups, and calls component hooks when
 * these change. SetActive first updates the flags of the whole subtree, collecting the objects
 * that changed, and then runs the disable hooks followed by the enable hooks. AddComponent does
 * the same for one new component, and Behaviour::SetEnabled for one switch. The marks m_Awoken and
 * m_EnabledCalled keep Awake to one call and OnEnable and OnDisable in pairs. Hooks can switch or
 * destroy objects, so the loops hold Refs and check them again.
 */
#include "core/SceneObject.h"

#include <exception>

#include "core/ComponentType.h"
#include "core/HookCall.h"
#include "core/Log.h"
#include "core/Transform.h"
#include "core/World.h"

namespace lh {

namespace detail {
namespace {
// A detached object of its own for each stand-in: no scene, no hooks, never destroyed.
SceneObject* StandInHolder() { return World::CreateTemplateObject("(dead Ref stand-in)").release(); }

// The comma expression gives the call a bool to initialise, so the maker is registered during
// static initialisation.
[[maybe_unused]] const bool g_SceneObjectStandIn = (AddStandInMaker([]() -> Object* { return StandInHolder(); }), true);
}  // namespace

// A Transform comes with every object, so the holder's own is returned. Other types use the given
// instance or the type's create function, and the result is null when there is neither.
Object* MakeComponentStandIn(const ComponentType& type, std::unique_ptr<Component> made) {
    SceneObject* holder = StandInHolder();
    if (&type == &ComponentTypeOf<Transform>()) return holder->transform();
    if (!made && type.create) made = type.create();
    if (!made) return nullptr;
    return holder->AddComponent(std::move(made), &type);
}
}  // namespace detail

// The Transform is wired up by hand and is the first entry in the component list. This does not
// count as an edit, so a new object's stamp stays 0.
SceneObject::SceneObject() {
    auto t = std::make_unique<Transform>();
    t->m_Object = this;
    t->m_Type = &ComponentTypeOf<Transform>();
    m_Transform = t.get();
    m_Components.push_back(std::move(t));
}

SceneObject::~SceneObject() = default;

namespace {
uint64_t g_EditCount = 0;
uint64_t g_TreeCount = 0;
}  // namespace

uint64_t SceneObject::EditCount() { return g_EditCount; }
// The stamp takes the raised count: with the count at 41, this object gets 42 and the stamps of
// other objects stay as they are.
void SceneObject::NoteEdit() { m_EditStamp = ++g_EditCount; }
uint64_t SceneObject::TreeCount() { return g_TreeCount; }
void SceneObject::NoteTreeEdit() { ++g_TreeCount; }

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Warning("SceneObject::SetLayer: layer " + std::to_string(layer) + " is outside 0..31 on \"" + Path() +
                     "\"");
        return;
    }
    // Setting the same layer again is no edit, so caches built on the counters stay valid.
    if (layer != m_Layer) {
        NoteEdit();
        if (m_Transform) m_Transform->NoteMoved();
    }
    m_Layer = layer;
}

void SceneObject::SetActive(bool value) {
    if (!IsAlive()) return;
    if (m_ActiveSelf == value) return;
    m_ActiveSelf = value;
    // A template only stores its switch; the hierarchy flag stays off and no hook runs.
    if (m_IsTemplate) return;
    // An object without a parent counts as having an active one.
    RecomputeActive(m_Parent ? m_Parent->m_ActiveInHierarchy : true);
}

// Only sets flags and collects changes; no hook runs here. An object is on when it is alive, in a
// scene, not a template, switched on itself and under an active parent. A child whose own switch
// is off stays off when its parent turns on, so it lands in neither list.
void SceneObject::UpdateActiveFlags(bool parentActive, std::vector<Ref<SceneObject>>& turnedOn,
                                    std::vector<Ref<SceneObject>>& turnedOff) {
    bool should = !m_IsTemplate && m_Scene && IsAlive() && m_ActiveSelf && parentActive;
    if (should != m_ActiveInHierarchy) {
        m_ActiveInHierarchy = should;
        NoteTreeEdit();
        (should ? turnedOn : turnedOff).emplace_back(this);
    }
    for (auto& k : m_Children) k->UpdateActiveFlags(m_ActiveInHierarchy, turnedOn, turnedOff);
}

// Works on a snapshot, because a hook may add or remove components and disturb the live list. A
// component added by a hook gets its own hooks from AddComponent.
void SceneObject::RunEnableHooks() {
    std::vector<Ref<Component>> comps;
    comps.reserve(m_Components.size());
    for (auto& c : m_Components) comps.emplace_back(c.get());
    World& world = World::Get();
    for (auto& ref : comps) {
        if (!m_ActiveInHierarchy) return;  // a hook switched the object off again
        Component* c = ref.Get();
        if (!c) continue;
        if (!c->m_Awoken) {
            // Marked before the call, so a hook that turns the object off and on again does not
            // run Awake twice. Awake also runs on a disabled component; only OnEnable depends on
            // the switch.
            c->m_Awoken = true;
            CallHook("Awake", c, [&] { c->Awake(); });
            if (!ref || !m_ActiveInHierarchy) continue;
        }
        // Awake may itself have toggled the component through SetEnabled, in which case OnEnable
        // has already run.
        if (c->IsEnabledForHooks() && !c->m_EnabledCalled) {
            c->m_EnabledCalled = true;
            CallHook("OnEnable", c, [&] { c->OnEnable(); });
            if (ref)
                if (auto* b = dynamic_cast<Behaviour*>(c)) world.QueueStart(b);
        }
    }
}

void SceneObject::RunDisableHooks() {
    std::vector<Ref<Component>> comps;
    comps.reserve(m_Components.size());
    for (auto& c : m_Components) comps.emplace_back(c.get());
    World& world = World::Get();
    for (auto& ref : comps) {
        if (m_ActiveInHierarchy) return;
        Component* c = ref.Get();
        if (!c) continue;
        // Only a component whose OnEnable was called gets OnDisable.
        if (c->m_EnabledCalled) {
            c->m_EnabledCalled = false;
            CallHook("OnDisable", c, [&] { c->OnDisable(); });
        }
        if (auto* b = dynamic_cast<Behaviour*>(c)) world.Routines().StopAll(b);
    }
}

// The lists were made before any hook ran, so each object's flag is read again: an earlier hook
// may have switched it back or destroyed it.
void SceneObject::RunActivationHooks(const std::vector<Ref<SceneObject>>& turnedOn,
                                     const std::vector<Ref<SceneObject>>& turnedOff) {
    for (auto& r : turnedOff)
        if (SceneObject* o = r.Get())
            if (!o->m_ActiveInHierarchy) o->RunDisableHooks();
    // Every flag is set before the first hook runs, so a creation handler can find the
    // objects made alongside it.
    for (auto& r : turnedOn)
        if (SceneObject* o = r.Get())
            if (o->m_ActiveInHierarchy) o->RunEnableHooks();
}

void SceneObject::RecomputeActive(bool parentActive) {
    std::vector<Ref<SceneObject>> on, off;
    UpdateActiveFlags(parentActive, on, off);
    RunActivationHooks(on, off);
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component, const ComponentType* type) {
    if (!component) return nullptr;
    // The refused component is destroyed on return, as this function owns it.
    if (!IsAlive()) {
        Log::Warning("AddComponent on a destroyed object");
        return nullptr;
    }
    Component* c = component.get();
    c->m_Object = this;
    if (type) c->m_Type = type;
    // In the list before its hooks run, so Awake can already find the component on the object.
    m_Components.push_back(std::move(component));
    NoteEdit();
    // Templates and objects without a scene stop here: no registration and no hooks.
    if (m_IsTemplate || !m_Scene) return c;
    World::Get().RegisterComponent(c);
    if (m_ActiveInHierarchy) {
        // Awake may destroy the component; the Ref tells whether c can still be used.
        Ref<Component> ref(c);
        c->m_Awoken = true;
        CallHook("Awake", c, [&] { c->Awake(); });
        if (ref && m_ActiveInHierarchy && c->IsEnabledForHooks() && !c->m_EnabledCalled) {
            c->m_EnabledCalled = true;
            CallHook("OnEnable", c, [&] { c->OnEnable(); });
            if (ref)
                if (auto* b = dynamic_cast<Behaviour*>(c)) World::Get().QueueStart(b);
        }
    }
    return c;
}

Component* SceneObject::GetComponentByTypeName(std::string_view typeName) const {
    for (auto& c : m_Components)
        if (c->IsAlive() && c->Type() && c->Type()->name == typeName) return c.get();
    return nullptr;
}

// Takes one name per turn: "Wheels/Left" looks for "Wheels" below this object, then "Left" below
// that. Empty parts are skipped, so "Wheels//Left" finds the same object. The first live child of
// a name is taken, and a later sibling of the same name is not tried if the rest of the path
// fails.
SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* current = this;
    while (!path.empty() && current) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const SceneObject* next = nullptr;
        for (auto& child : current->m_Children)
            if (child->IsAlive() && child->m_Name == part) {
                next = child.get();
                break;
            }
        current = next;
    }
    // A path without any name never leaves this object and gives null.
    return const_cast<SceneObject*>(current == this ? nullptr : current);
}

std::string SceneObject::Path() const {
    std::string p = m_Name;
    for (const SceneObject* o = m_Parent; o; o = o->m_Parent) p = o->m_Name + "/" + p;
    return p;
}

SceneObject* SceneObject::Root() {
    SceneObject* o = this;
    while (o->m_Parent) o = o->m_Parent;
    return o;
}

namespace {
// Calls through a snapshot of Refs, as a called method may change the component list. Components
// without a registered type are passed over.
bool Dispatch(SceneObject* o, std::string_view method, const std::string& arg) {
    bool any = false;
    std::vector<Ref<Component>> comps;
    for (auto& c : o->components()) comps.emplace_back(c.get());
    for (auto& ref : comps) {
        Component* c = ref.Get();
        if (!c || !c->Type()) continue;
        if (const MethodInfo* m = c->Type()->FindMethod(std::string(method))) {
            any = true;
            CallHook("method", c, [&] { m->call(*c, arg); });
        }
    }
    return any;
}
}  // namespace

bool SceneObject::SendMessage(std::string_view method) { return Dispatch(this, method, {}); }
bool SceneObject::SendMessage(std::string_view method, const std::string& arg) { return Dispatch(this, method, arg); }
bool SceneObject::SendMessage(std::string_view method, int arg) { return Dispatch(this, method, std::to_string(arg)); }
// The number travels as text with six decimals: 0.5 arrives as "0.500000".
bool SceneObject::SendMessage(std::string_view method, float arg) {
    return Dispatch(this, method, std::to_string(arg));
}

// --- Component / Behaviour -----------------------------------------------------------

Component::~Component() = default;

Transform* Component::transform() const { return m_Object ? m_Object->transform() : nullptr; }

const std::string& Component::name() const {
    // A static string, because the function returns a reference and needs something that outlives
    // the call when there is no object.
    static const std::string empty;
    return m_Object ? m_Object->name() : empty;
}

const std::string& Component::tag() const {
    static const std::string empty;
    return m_Object ? m_Object->tag() : empty;
}

bool Component::CompareTag(std::string_view t) const { return m_Object && m_Object->CompareTag(t); }

Behaviour::~Behaviour() = default;

// The switch is stored even when the object is inactive or Awake has not run yet; no hook is
// called then. Turning a behaviour off does not itself stop its routines.
void Behaviour::SetEnabled(bool value) {
    if (m_Enabled == value) return;
    m_Enabled = value;
    SceneObject* o = gameObject();
    if (!o || !IsAlive() || !o->activeInHierarchy() || !m_Awoken) return;
    if (value && !m_EnabledCalled) {
        // Set before the hook, so a nested SetEnabled inside OnEnable sees the right state and
        // still pairs with OnDisable.
        m_EnabledCalled = true;
        Ref<Behaviour> self(this);
        CallHook("OnEnable", this, [&] { OnEnable(); });
        if (self) World::Get().QueueStart(this);
    } else if (!value && m_EnabledCalled) {
        m_EnabledCalled = false;
        CallHook("OnDisable", this, [&] { OnDisable(); });
    }
}

bool Behaviour::isActiveAndEnabled() const {
    return m_Enabled && gameObject() && gameObject()->activeInHierarchy() && IsAlive();
}

RoutineHandle Behaviour::StartRoutine(Routine routine) { return StartRoutine({}, std::move(routine)); }

RoutineHandle Behaviour::StartRoutine(std::string_view name, Routine routine) {
    // Only the object's active state counts, not the behaviour's own switch. A refused routine is
    // discarded without running any of its body.
    if (!IsAlive() || !gameObject() || !gameObject()->activeInHierarchy()) {
        Log::Warning("StartRoutine refused: \"" + (gameObject() ? gameObject()->Path() : std::string("?")) +
                     "\" is not active");
        return {};
    }
    return World::Get().Routines().Start(this, std::string(name), std::move(routine));
}

// The handle alone decides what stops, even a routine started on another behaviour. The name
// version stops every routine of that name on this one.
void Behaviour::StopRoutine(const RoutineHandle& handle) { World::Get().Routines().Stop(handle); }
void Behaviour::StopRoutine(std::string_view name) { World::Get().Routines().StopNamed(this, std::string(name)); }
void Behaviour::StopAllRoutines() { World::Get().Routines().StopAll(this); }

}  // namespace lh
