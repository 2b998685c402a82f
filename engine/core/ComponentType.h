// Run-time type information of a component type: how to make one, which hooks it
// overrides (so the world dispatches only to those), and the fields and methods the
// content can name. The scene module's Registry fills in names, fields and methods.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/Object.h"

namespace lh {

class Component;
class Behaviour;
class Object;
class LoadContext;

// Maps objects of a copied subtree to their copies, so references inside it follow.
using ObjectRemap = std::unordered_map<const Object*, Object*>;

enum class FieldKind {
    Bool,
    Int,
    Float,
    String,
    Enum,
    Vec2,
    Vec3,
    Color,
    ObjectRef,
    ComponentRef,
    TemplateRef,
    Asset,
    Array
};

struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::Int;
    std::string typeName;  // for messages: "float", "Ref<Rigidbody2D>", "Sprite[]"
    // Copies the field's value from src to dst (same type).
    std::function<void(Component& dst, const Component& src)> copy;
    // Points references that target the copied subtree at the copies; empty for values.
    std::function<void(Component& c, const ObjectRemap& remap)> remap;
    // Reads a JSON value; false with a reason on a wrong type or unknown value.
    std::function<bool(Component& c, const nlohmann::json& value, LoadContext& ctx, std::string& error)> read;
};

enum class MethodArg { None, String, Int, Float };

struct MethodInfo {
    std::string name;
    MethodArg arg = MethodArg::None;
    // Calls the method; the argument is converted from text for typed methods.
    std::function<void(Component& c, const std::string& text)> call;
};

// Bits of ComponentType::contactHooks.
enum ContactHook : uint8_t {
    kCollisionEnterHook = 1 << 0,
    kCollisionStayHook = 1 << 1,
    kCollisionExitHook = 1 << 2,
    kTriggerEnterHook = 1 << 3,
    kTriggerStayHook = 1 << 4,
    kTriggerExitHook = 1 << 5,
    kAllContactHooks = (1 << 6) - 1,
};

struct ComponentType {
    std::string name;  // registered name; empty for types only added from code
    std::function<std::unique_ptr<Component>()> create;
    bool isBehaviour = false;
    bool hasUpdate = false, hasFixedUpdate = false, hasLateUpdate = false, hasOnGUI = false;
    // Which of the six contact and trigger hooks it overrides (ContactHook bits): the
    // physics module calls a type's behaviours only about what they hear (renderers,
    // animators and the like hear nothing).
    uint8_t contactHooks = 0;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    const FieldInfo* FindField(const std::string& n) const {
        for (auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
    const MethodInfo* FindMethod(const std::string& n) const {
        for (auto& m : methods)
            if (m.name == n) return &m;
        return nullptr;
    }
};

namespace detail {
template <class T>
void FillHookFlags(ComponentType& t);
// A stand-in of the type on a detached object of its own (see Ref in Object.h); `made`
// is the component when the type cannot make one itself.
Object* MakeComponentStandIn(const ComponentType& type, std::unique_ptr<Component> made = nullptr);
}  // namespace detail

// The one ComponentType of T, made on first use.
template <class T>
ComponentType& ComponentTypeOf() {
    static ComponentType type = [] {
        ComponentType t;
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            t.create = [] { return std::unique_ptr<Component>(new T()); };
            detail::AddStandInMaker([]() -> Object* { return detail::MakeComponentStandIn(ComponentTypeOf<T>()); });
        }
        detail::FillHookFlags<T>(t);
        return t;
    }();
    return type;
}

}  // namespace lh

#include "core/Component.h"

namespace lh::detail {
// A hook counts as overridden when T (or a base between T and Behaviour) declares it,
// which shows in the class of the member pointer.
template <class T>
void FillHookFlags(ComponentType& t) {
    if constexpr (std::is_base_of_v<Behaviour, T>) {
        t.isBehaviour = true;
        t.hasUpdate = !std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>;
        t.hasFixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>;
        t.hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>;
        t.hasOnGUI = !std::is_same_v<decltype(&T::OnGUI), void (Behaviour::*)()>;
        using CollisionHook = void (Behaviour::*)(Collision2D&);
        using TriggerHook = void (Behaviour::*)(Collider2D*);
        auto bit = [](bool overridden, ContactHook hook) { return overridden ? uint8_t{hook} : uint8_t{0}; };
        t.contactHooks = bit(!std::is_same_v<decltype(&T::OnCollisionEnter2D), CollisionHook>, kCollisionEnterHook) |
            bit(!std::is_same_v<decltype(&T::OnCollisionStay2D), CollisionHook>, kCollisionStayHook) |
            bit(!std::is_same_v<decltype(&T::OnCollisionExit2D), CollisionHook>, kCollisionExitHook) |
            bit(!std::is_same_v<decltype(&T::OnTriggerEnter2D), TriggerHook>, kTriggerEnterHook) |
            bit(!std::is_same_v<decltype(&T::OnTriggerStay2D), TriggerHook>, kTriggerStayHook) |
            bit(!std::is_same_v<decltype(&T::OnTriggerExit2D), TriggerHook>, kTriggerExitHook);
    }
}
}  // namespace lh::detail
