// SceneObject: a node of the scene graph with a name, a tag, a layer, an active switch,
// one Transform and an ordered list of components.
//
// Objects are made by the world (CreateObject, Instantiate, scene loads) and owned by
// their parent, their scene or a template; game code holds Ref<SceneObject>.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/Object.h"

namespace lh {

class Component;
class Transform;
class Scene;
class World;
struct ComponentType;

class SceneObject final : public Object {
public:
    ~SceneObject() override;

    const std::string& name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    const std::string& tag() const { return m_Tag; }
    void SetTag(std::string tag) { m_Tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_Tag == tag; }
    int layer() const { return m_Layer; }
    void SetLayer(int layer);  // 0..31; other values are refused with a warning
    // Increments whenever any object gains or loses a component or changes layer: lets a
    // system cache per-object facts and check them only after a change.
    static uint64_t EditCount();
    // This object's part of EditCount: the count just after its own last gain or loss of a
    // component or change of layer (0 before any), so a cache of facts about a few objects
    // can check just those and outlive edits elsewhere.
    uint64_t EditStamp() const { return m_EditStamp; }
    // Increments whenever an object joins a tree, leaves it (destroyed), moves to another
    // parent, or becomes active or inactive in the hierarchy: with EditCount, lets a
    // system keep what a search of a subtree found until the subtree may have changed.
    static uint64_t TreeCount();

    bool activeSelf() const { return m_ActiveSelf; }
    bool activeInHierarchy() const { return m_ActiveInHierarchy; }
    // Runs the creation handlers (first time), OnEnable or OnDisable of the affected
    // subtree at once; deactivating stops the routines of its behaviours.
    void SetActive(bool value);

    Transform* transform() const { return m_Transform; }
    SceneObject* parent() const { return m_Parent; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return m_Children; }
    size_t childCount() const { return m_Children.size(); }
    SceneObject* GetChild(size_t index) const { return index < m_Children.size() ? m_Children[index].get() : nullptr; }
    // Direct child by name, or a '/'-separated path below this object ("Wheels/轮胎_R").
    SceneObject* Find(std::string_view path) const;
    // Path from the root of its tree, '/'-separated; used in log lines.
    std::string Path() const;
    SceneObject* Root();

    // The scene this object belongs to; null for template objects. Persistent objects
    // belong to the world's persistent scene.
    Scene* scene() const { return m_Scene; }
    // True for objects held by a template: they never get hooks and never count as live
    // scene content.
    bool IsTemplate() const { return m_IsTemplate; }

    // Adds a component; its Awake and OnEnable run before this returns when the object is
    // active. The returned pointer stays valid until the component is destroyed.
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    // Adds a component made by its registered type (used by loaders).
    Component* AddComponent(std::unique_ptr<Component> component, const ComponentType* type);

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return m_Components; }
    Component* GetComponentByTypeName(std::string_view typeName) const;

    // Dispatches a call of a registered method by name to every component that has it
    // (animation events, buttons). Returns false when no component had the method.
    bool SendMessage(std::string_view method);
    bool SendMessage(std::string_view method, const std::string& arg);
    bool SendMessage(std::string_view method, int arg);
    bool SendMessage(std::string_view method, float arg);

private:
    friend class World;
    friend class Transform;
    friend class Component;
    SceneObject();
    template <class T>
    static void CollectInChildren(const SceneObject* o, bool includeInactive, std::vector<T*>& out);
    void RecomputeActive(bool parentActive);  // updates flags and runs hooks for changes
    void UpdateActiveFlags(bool parentActive, std::vector<Ref<SceneObject>>& turnedOn,
                           std::vector<Ref<SceneObject>>& turnedOff);
    static void RunActivationHooks(const std::vector<Ref<SceneObject>>& turnedOn,
                                   const std::vector<Ref<SceneObject>>& turnedOff);
    void RunEnableHooks();
    void RunDisableHooks();
    void DestroyComponent(Component* c);  // immediate removal of one component
    void NoteEdit();  // see EditCount and EditStamp
    static void NoteTreeEdit();  // see TreeCount

    std::string m_Name;
    std::string m_Tag = "Untagged";
    int m_Layer = 0;
    bool m_ActiveSelf = true;
    bool m_ActiveInHierarchy = false;
    bool m_IsTemplate = false;
    bool m_DestroyQueued = false;
    uint64_t m_EditStamp = 0;
    Transform* m_Transform = nullptr;
    Scene* m_Scene = nullptr;
    std::vector<std::unique_ptr<Component>> m_Components;
    // Side by side, as a transform's change reads both (see Transform::MarkDirty). The
    // children stay last: they go first when the object is destroyed.
    SceneObject* m_Parent = nullptr;
    std::vector<std::unique_ptr<SceneObject>> m_Children;
};

}  // namespace lh

#include "core/Component.h"
#include "core/ComponentType.h"

namespace lh {

template <class T, class... Args>
T* SceneObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    if constexpr (!std::is_default_constructible_v<T> && (std::is_copy_constructible_v<std::decay_t<Args>> && ...)) {
        // A type made only with arguments gets its dead-Ref stand-in from the first ones seen.
        static const bool standIn =
            (detail::AddStandInMaker([... copies = std::decay_t<Args>(args)]() -> Object* {
                 return detail::MakeComponentStandIn(ComponentTypeOf<T>(), std::make_unique<T>(copies...));
             }),
             true);
        (void)standIn;
    }
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    AddComponent(std::move(owned), &ComponentTypeOf<T>());
    return raw;
}

template <class T>
T* SceneObject::GetComponent() const {
    for (auto& c : m_Components)
        if (c->IsAlive())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : m_Components)
        if (c->IsAlive())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
void SceneObject::CollectInChildren(const SceneObject* o, bool includeInactive, std::vector<T*>& out) {
    if (!o->IsAlive()) return;
    // Template objects never become active in a hierarchy; their own switch decides.
    if (!includeInactive && !(o->m_IsTemplate ? o->m_ActiveSelf : o->m_ActiveInHierarchy)) return;
    for (auto& c : o->m_Components)
        if (c->IsAlive())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& child : o->m_Children) CollectInChildren(child.get(), includeInactive, out);
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(this, includeInactive, out);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(this, includeInactive, out);
    return out;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->m_Parent)
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
}

}  // namespace lh
