// Object identity and weak handles.
//
// Every scene object and component is an Object. Game code never owns one: it keeps
// a Ref<T>, a weak handle that tests false as soon as its target is destroyed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>

namespace lh {

// Shared between an object and every Ref to it; outlives the object.
struct LifeToken {
    bool alive = true;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique for the whole run, never reused.
    uint64_t GetInstanceId() const { return m_InstanceId; }

    // False once the object has been destroyed (at once for DestroyImmediate, at the end
    // of the frame for Destroy).
    bool IsAlive() const { return m_Life->alive; }

    const std::shared_ptr<LifeToken>& Life() const { return m_Life; }

    // For the owner (the world) only: the object is dead from now on and every Ref to it
    // tests false, though its memory lives until the end of the frame.
    void MarkDead() { m_Life->alive = false; }

private:
    uint64_t m_InstanceId;
    std::shared_ptr<LifeToken> m_Life;
};

namespace detail {
// Reports a use of a dead or empty Ref: asserts in debug builds, logs in release.
void ReportDeadRef(const char* typeName);

// Stand-ins: what a dead Ref's -> returns in release builds, so the call is a logged no-op
// on a detached object instead of undefined behaviour. A stand-in is made on first use and
// kept for the run; its state is never read by the engine. Every component type the engine
// has made a ComponentType for adds a maker (each stand-in component sits on a detached
// object of its own), and so does SceneObject; an abstract T takes the first stand-in that
// is a T.
using StandInMaker = std::function<Object*()>;
void AddStandInMaker(StandInMaker make);
// The first stand-in for which fits is true, made on demand; null when no maker fits.
Object* FindStandIn(bool (*fits)(const Object*));
// Ends the program with a clear message: a dead Ref of a type no stand-in can be made for.
[[noreturn]] void NoStandIn(const char* typeName);

template <class T>
struct StandIn {
    static T* Get() {
        static T* standIn = nullptr;
        if (!standIn) {
            Object* found = FindStandIn([](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; });
            standIn = dynamic_cast<T*>(found);
        }
        return standIn;
    }
};

template <class T>
T* DeadStandIn() {
    return StandIn<T>::Get();
}
}  // namespace detail

// Weak handle to an Object (or a subclass). Cheap to copy. Comparing two Refs compares
// their live targets, so a dead Ref equals null.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : m_Ptr(target), m_Life(target ? target->Life() : nullptr) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : m_Ptr(other.Get()), m_Life(m_Ptr ? other.LifeHandle() : nullptr) {}

    // The target, or null when it is dead or was never set.
    T* Get() const { return (m_Life && m_Life->alive) ? m_Ptr : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsAlive() const { return Get() != nullptr; }

    // Dereferencing a dead Ref is a bug: it asserts in debug builds; in release it logs and
    // acts on a detached stand-in.
    T* operator->() const {
        if (T* p = Get()) return p;
        detail::ReportDeadRef(typeid(T).name());
        if (T* standIn = detail::DeadStandIn<T>()) return standIn;
        detail::NoStandIn(typeid(T).name());
    }
    T& operator*() const { return *operator->(); }

    void Reset() {
        m_Ptr = nullptr;
        m_Life.reset();
    }
    const std::shared_ptr<LifeToken>& LifeHandle() const { return m_Life; }

    template <class U>
    bool operator==(const Ref<U>& o) const {
        return Get() == o.Get();
    }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    T* m_Ptr = nullptr;
    std::shared_ptr<LifeToken> m_Life;
};

// Alive check that accepts raw pointers and Refs alike.
template <class T>
bool IsAlive(const Ref<T>& r) {
    return r.IsAlive();
}
inline bool IsAlive(const Object* o) { return o && o->IsAlive(); }

}  // namespace lh
