// Components and behaviours: everything attached to a SceneObject.
//
// The engine calls the hooks below; each has an empty default. A Component is owned by
// its object and dies with it. A Behaviour adds the enabled switch: only enabled
// behaviours on active objects get Start, Update, FixedUpdate, LateUpdate and OnGUI.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Math.h"
#include "core/Object.h"
#include "core/Routine.h"

namespace lh {

class SceneObject;
class Transform;
class Collider2D;
class Collision2D;
struct ComponentType;

// A finger event from the gesture library: finger id and screen position in pixels,
// origin at the bottom left.
struct FingerEvent {
    int fingerId = 0;
    Vec2 position;
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    SceneObject* gameObject() const { return m_Object; }
    Transform* transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    // The registered type of this component, or null for unregistered types (which can
    // be added from code but not named in content nor copied field by field).
    const ComponentType* Type() const { return m_Type; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Creation handler: runs once, when the object is first active in the hierarchy,
    // inside AddComponent, Instantiate or the scene load that made it.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Whether the lifecycle hooks treat this component as switched on.
    virtual bool IsEnabledForHooks() const { return true; }

private:
    friend class SceneObject;
    friend class World;
    friend class Behaviour;
    SceneObject* m_Object = nullptr;
    const ComponentType* m_Type = nullptr;
    bool m_Awoken = false;
    bool m_EnabledCalled = false;  // OnEnable ran and OnDisable has not yet
};

class Behaviour : public Component {
public:
    Behaviour() = default;
    ~Behaviour() override;

    bool enabled() const { return m_Enabled; }
    // Runs OnEnable/OnDisable at once when the object is active in the hierarchy.
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;
    bool IsEnabledForHooks() const override { return m_Enabled; }

    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}

    // Physics callbacks reach disabled behaviours too. The Collision2D and Collider2D are
    // valid only during the call.
    virtual void OnCollisionEnter2D(Collision2D& collision) {}
    virtual void OnCollisionStay2D(Collision2D& collision) {}
    virtual void OnCollisionExit2D(Collision2D& collision) {}
    virtual void OnTriggerEnter2D(Collider2D* other) {}
    virtual void OnTriggerStay2D(Collider2D* other) {}
    virtual void OnTriggerExit2D(Collider2D* other) {}

    // Sent by the drawing pass when one of this object's renderers changes visibility.
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}

    // GUI toolkit events for the object hit by a touch.
    virtual void OnPress(bool isDown) {}
    virtual void OnClick() {}
    virtual void OnDrag(Vec2 delta) {}

    // Gesture library events, sent to every enabled behaviour while gestures are on.
    virtual void OnFingerDown(const FingerEvent& e) {}
    virtual void OnFingerUp(const FingerEvent& e) {}

    // Starts a routine on this behaviour: its body runs at once up to the first wait.
    // It stops when this object is destroyed or deactivated (not when the behaviour is
    // merely disabled). Refused with a warning while the object is inactive.
    RoutineHandle StartRoutine(Routine routine);
    // Named form: StopRoutine(name) stops every running routine started under that name.
    RoutineHandle StartRoutine(std::string_view name, Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopRoutine(std::string_view name);
    void StopAllRoutines();

private:
    friend class World;
    bool m_Enabled = true;
    bool m_Started = false;
    bool m_StartQueued = false;
    // Slots in the world's dispatch lists; -1 when absent.
    int m_UpdateSlot = -1, m_FixedSlot = -1, m_LateSlot = -1, m_GuiSlot = -1, m_StartSlot = -1;
};

}  // namespace lh

#include "core/SceneObject.h"

namespace lh {
template <class T>
T* Component::GetComponent() const {
    return m_Object ? m_Object->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return m_Object ? m_Object->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent() const {
    return m_Object ? m_Object->GetComponentInParent<T>() : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return m_Object ? m_Object->GetComponentsInChildren<T>(includeInactive) : std::vector<T*>{};
}
}  // namespace lh
