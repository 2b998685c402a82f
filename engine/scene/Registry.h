// The Registry: every component type the content can name, with its fields and the
// methods callable by name (animation events, buttons).
//
//   Registry::Register<Star>("StarEvent")
//       .Base<Behaviour>()
//       .Field("_Speed", &Star::_Speed)
//       .Enum("_Type", &Star::_Type, {{"Small", 0}, {"Big", 1}})
//       .Method("DestroyStar", &Star::DestroyStar);
//
// A field's C++ type decides how its JSON value is read (see FieldCodec below). Types
// are registered once at start-up, before any content loads; registering a name twice
// replaces the earlier entry with a warning.
//
// Contracts:
// - Main thread only. Register while no content loads (the engine's types register in
//   RegisterEngineTypes, the game's in its own Register<Folder>Types, both before the first
//   scene); Find and Names are safe at any time, from hooks and physics callbacks too.
// - Ownership: each C++ type has one ComponentType record for the whole process
//   (ComponentTypeOf<T>); the registry only maps names onto these records, so the pointer
//   Find returns stays valid until the process ends, also when the name is registered again.
// - A FieldCodec::Read runs during a load, never in a frame's hooks: it may call
//   ResourceStore::Load and Templates::Get, and defers object references to the
//   LoadContext, which resolves them once the whole file is built. It reports a problem in
//   `error` and returns false; the loader logs it with the file, object path and field.
// - Methods called by name (animation events, buttons) run through CallHook, with at most
//   one argument read from text: a string, an int or a float.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/Log.h"
#include "core/Math.h"
#include "core/Object.h"
#include "core/SceneObject.h"
#include "core/Transform.h"
#include "io/ResourceStore.h"
#include "scene/AssetRef.h"
#include "scene/LoadContext.h"
#include "scene/Template.h"

namespace lh {

template <class T>
struct IsAssetRef : std::false_type {};
template <class T>
struct IsAssetRef<AssetRef<T>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

namespace codec {
bool ReadVec2(const nlohmann::json& j, Vec2& out);
bool ReadVec3(const nlohmann::json& j, Vec3& out);
bool ReadColor(const nlohmann::json& j, Color& out);
std::string JsonTypeName(const nlohmann::json& j);
}  // namespace codec

// Reads one value of type V. Object references are deferred to the context, which
// resolves them once the whole file is built.
template <class V>
struct FieldCodec {
    static constexpr FieldKind kind = FieldKind::Int;
    static std::string TypeName() { return "unsupported"; }
    static bool Read(V&, const nlohmann::json&, LoadContext&, std::string& error) {
        error = "field type cannot be read from content";
        return false;
    }
};

template <>
struct FieldCodec<bool> {
    static constexpr FieldKind kind = FieldKind::Bool;
    static std::string TypeName() { return "bool"; }
    static bool Read(bool& v, const nlohmann::json& j, LoadContext&, std::string& e) {
        if (j.is_boolean()) {
            v = j.get<bool>();
            return true;
        }
        if (j.is_number_integer() && (j.get<int64_t>() == 0 || j.get<int64_t>() == 1)) {
            v = j.get<int64_t>() == 1;
            return true;
        }
        e = "expected a bool, got " + codec::JsonTypeName(j);
        return false;
    }
};

template <>
struct FieldCodec<int> {
    static constexpr FieldKind kind = FieldKind::Int;
    static std::string TypeName() { return "int"; }
    static bool Read(int& v, const nlohmann::json& j, LoadContext&, std::string& e) {
        if (j.is_number_integer()) {
            int64_t x = j.get<int64_t>();
            if (x < INT32_MIN || x > INT32_MAX) {
                e = "integer out of range";
                return false;
            }
            v = static_cast<int>(x);
            return true;
        }
        if (j.is_number_float()) {
            double d = j.get<double>();
            if (d == static_cast<double>(static_cast<int64_t>(d)) && d >= INT32_MIN && d <= INT32_MAX) {
                v = static_cast<int>(d);
                return true;
            }
        }
        e = "expected an int, got " + codec::JsonTypeName(j);
        return false;
    }
};

template <>
struct FieldCodec<float> {
    static constexpr FieldKind kind = FieldKind::Float;
    static std::string TypeName() { return "float"; }
    static bool Read(float& v, const nlohmann::json& j, LoadContext&, std::string& e) {
        if (j.is_number()) {
            double d = j.get<double>();
            if (!std::isfinite(d)) {
                e = "not a finite number";
                return false;
            }
            v = static_cast<float>(d);
            return true;
        }
        e = "expected a number, got " + codec::JsonTypeName(j);
        return false;
    }
};

template <>
struct FieldCodec<std::string> {
    static constexpr FieldKind kind = FieldKind::String;
    static std::string TypeName() { return "string"; }
    static bool Read(std::string& v, const nlohmann::json& j, LoadContext&, std::string& e) {
        if (j.is_string()) {
            v = j.get<std::string>();
            return true;
        }
        e = "expected a string, got " + codec::JsonTypeName(j);
        return false;
    }
};

template <>
struct FieldCodec<Vec2> {
    static constexpr FieldKind kind = FieldKind::Vec2;
    static std::string TypeName() { return "Vec2"; }
    static bool Read(Vec2& v, const nlohmann::json& j, LoadContext&, std::string& e) {
        if (codec::ReadVec2(j, v)) return true;
        e = "expected [x, y]";
        return false;
    }
};

template <>
struct FieldCodec<Vec3> {
    static constexpr FieldKind kind = FieldKind::Vec3;
    static std::string TypeName() { return "Vec3"; }
    static bool Read(Vec3& v, const nlohmann::json& j, LoadContext&, std::string& e) {
        if (codec::ReadVec3(j, v)) return true;
        e = "expected [x, y] or [x, y, z]";
        return false;
    }
};

template <>
struct FieldCodec<Color> {
    static constexpr FieldKind kind = FieldKind::Color;
    static std::string TypeName() { return "Color"; }
    static bool Read(Color& v, const nlohmann::json& j, LoadContext&, std::string& e) {
        if (codec::ReadColor(j, v)) return true;
        e = "expected \"#RRGGBB[AA]\" or [r, g, b(, a)] in 0..1";
        return false;
    }
};

template <>
struct FieldCodec<TemplateRef> {
    static constexpr FieldKind kind = FieldKind::TemplateRef;
    static std::string TypeName() { return "template"; }
    static bool Read(TemplateRef& v, const nlohmann::json& j, LoadContext& ctx, std::string& e) {
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
            v = {};
            return true;
        }
        if (!j.is_string()) {
            e = "expected a template path, got " + codec::JsonTypeName(j);
            return false;
        }
        v = Templates::Get(j.get<std::string>());
        if (!v) {
            e = "template \"" + j.get<std::string>() + "\" not found";
            v.path = j.get<std::string>();
            return false;
        }
        return true;
    }
};

template <class A>
struct FieldCodec<AssetRef<A>> {
    static constexpr FieldKind kind = FieldKind::Asset;
    static std::string TypeName() { return std::string("asset"); }
    static bool Read(AssetRef<A>& v, const nlohmann::json& j, LoadContext&, std::string& e) {
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
            v = {};
            return true;
        }
        if (!j.is_string()) {
            e = "expected an asset name, got " + codec::JsonTypeName(j);
            return false;
        }
        v.name = j.get<std::string>();
        v.asset = ResourceStore::Load<A>(v.name);
        if (!v.asset) {
            e = "asset \"" + v.name + "\" not found";
            return false;
        }
        return true;
    }
};

// Ref<SceneObject>: a path in the same file, or {"template": "Prefabs/Star"} for a
// template's root (which can be copied with Instantiate but is never live).
// Ref<Component type>: a path in the same file; the component is taken from that object.
template <class T>
struct FieldCodec<Ref<T>> {
    static constexpr FieldKind kind = std::is_same_v<T, SceneObject> ? FieldKind::ObjectRef : FieldKind::ComponentRef;
    static std::string TypeName() { return "reference"; }
    static bool Read(Ref<T>& v, const nlohmann::json& j, LoadContext& ctx, std::string& e) {
        v = nullptr;
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return true;
        if (j.is_object() && j.contains("template") && j["template"].is_string()) {
            std::string path = j["template"].get<std::string>();
            TemplateRef t = Templates::Get(path);
            if (!t) {
                e = "template \"" + path + "\" not found";
                return false;
            }
            Templates::Pin(t);  // the field's Ref alone would not keep the root alive
            if constexpr (std::is_same_v<T, SceneObject>) v = t.Root();
            else if constexpr (std::is_base_of_v<Component, T>) {
                T* c = t.Root()->template GetComponent<T>();
                if (!c) {
                    e = "template \"" + path + "\" has no component of the field's type";
                    return false;
                }
                v = c;
            }
            return true;
        }
        if (!j.is_string()) {
            e = "expected an object path, got " + codec::JsonTypeName(j);
            return false;
        }
        Ref<T>* slot = &v;
        ctx.DeferReference(j.get<std::string>(), [slot](SceneObject* target, std::string& err) {
            if constexpr (std::is_same_v<T, SceneObject>) {
                *slot = target;
                return true;
            } else {
                T* c = target->template GetComponent<T>();
                if (!c) {
                    err = "\"" + target->Path() + "\" has no component of the field's type";
                    return false;
                }
                *slot = c;
                return true;
            }
        });
        return true;
    }
};

template <class E>
requires std::is_enum_v<E>
struct FieldCodec<E> {
    static constexpr FieldKind kind = FieldKind::Enum;
    static std::string TypeName() { return "enum"; }
    // Enumerations need their names: register them with TypeBuilder::Enum.
};

template <class V>
struct FieldCodec<std::vector<V>> {
    static constexpr FieldKind kind = FieldKind::Array;
    static std::string TypeName() { return FieldCodec<V>::TypeName() + "[]"; }
    static bool Read(std::vector<V>& v, const nlohmann::json& j, LoadContext& ctx, std::string& e) {
        if (!j.is_array()) {
            e = "expected an array, got " + codec::JsonTypeName(j);
            return false;
        }
        v.clear();
        v.resize(j.size());  // sized first: deferred references keep pointers into it
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i) {
            std::string err;
            if (!FieldCodec<V>::Read(v[i], j[i], ctx, err)) {
                if (ok) e = "element " + std::to_string(i) + ": " + err;
                ok = false;
            }
        }
        return ok;
    }
};

namespace detail {
template <class V>
void RemapValue(V& v, const ObjectRemap& remap) {
    if constexpr (IsRef<V>::value) {
        if (auto* p = v.Get()) {
            auto it = remap.find(p);
            if (it != remap.end()) v = static_cast<typename std::remove_pointer_t<decltype(v.Get())>*>(it->second);
        }
    } else if constexpr (IsVector<V>::value) {
        for (auto& x : v) RemapValue(x, remap);
    }
}
template <class V>
constexpr bool NeedsRemap() {
    if constexpr (IsRef<V>::value) return true;
    else if constexpr (IsVector<V>::value) return NeedsRemap<typename V::value_type>();
    else return false;
}
}  // namespace detail

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& type) : m_Type(type) {}

    // Adds the fields and methods of an already registered base class.
    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        const ComponentType& base = ComponentTypeOf<B>();
        for (auto& f : base.fields) AddOrReplace(m_Type.fields, f);
        for (auto& m : base.methods) AddOrReplace(m_Type.methods, m);
        return *this;
    }

    template <class V, class C>
    TypeBuilder& Field(const std::string& name, V C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the member must belong to the type or a base");
        FieldInfo f;
        f.name = name;
        f.kind = FieldCodec<V>::kind;
        f.typeName = FieldCodec<V>::TypeName();
        f.copy = [member](Component& dst, const Component& src) {
            static_cast<T&>(dst).*member = static_cast<const T&>(src).*member;
        };
        if constexpr (detail::NeedsRemap<V>())
            f.remap = [member](Component& c, const ObjectRemap& remap) {
                detail::RemapValue(static_cast<T&>(c).*member, remap);
            };
        f.read = [member](Component& c, const nlohmann::json& j, LoadContext& ctx, std::string& e) {
            return FieldCodec<V>::Read(static_cast<T&>(c).*member, j, ctx, e);
        };
        AddOrReplace(m_Type.fields, std::move(f));
        return *this;
    }

    // An enumeration (or int) field read from a name of the table or a number.
    template <class E, class C>
    TypeBuilder& Enum(const std::string& name, E C::*member, std::vector<std::pair<std::string, int>> values) {
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo f;
        f.name = name;
        f.kind = FieldKind::Enum;
        f.typeName = "enum";
        f.copy = [member](Component& dst, const Component& src) {
            static_cast<T&>(dst).*member = static_cast<const T&>(src).*member;
        };
        f.read = [member, values](Component& c, const nlohmann::json& j, LoadContext&, std::string& e) {
            int v = 0;
            if (j.is_string()) {
                bool found = false;
                for (auto& [n, x] : values)
                    if (n == j.get<std::string>()) {
                        v = x;
                        found = true;
                    }
                if (!found) {
                    e = "unknown value \"" + j.get<std::string>() + "\"";
                    return false;
                }
            } else if (j.is_number_integer()) {
                v = static_cast<int>(j.get<int64_t>());
                bool found = values.empty();
                for (auto& [n, x] : values)
                    if (x == v) found = true;
                if (!found) {
                    e = "unknown value " + std::to_string(v);
                    return false;
                }
            } else {
                e = "expected an enumeration name or number, got " + codec::JsonTypeName(j);
                return false;
            }
            static_cast<T&>(c).*member = static_cast<E>(v);
            return true;
        };
        AddOrReplace(m_Type.fields, std::move(f));
        return *this;
    }

    template <class C, class R>
    TypeBuilder& Method(const std::string& name, R (C::*method)()) {
        static_assert(std::is_base_of_v<C, T>);
        MethodInfo m;
        m.name = name;
        m.arg = MethodArg::None;
        m.call = [method](Component& c, const std::string&) {
            if constexpr (std::is_same_v<R, Routine>) {
                auto& self = static_cast<T&>(c);
                self.StartRoutine((self.*method)());
            } else {
                (static_cast<T&>(c).*method)();
            }
        };
        AddOrReplace(m_Type.methods, std::move(m));
        return *this;
    }
    template <class C, class A>
    TypeBuilder& Method(const std::string& name, void (C::*method)(A)) {
        static_assert(std::is_base_of_v<C, T>);
        using Arg = std::remove_cvref_t<A>;
        MethodInfo m;
        m.name = name;
        if constexpr (std::is_same_v<Arg, std::string>) m.arg = MethodArg::String;
        else if constexpr (std::is_same_v<Arg, int>) m.arg = MethodArg::Int;
        else if constexpr (std::is_same_v<Arg, float>) m.arg = MethodArg::Float;
        else static_assert(std::is_same_v<Arg, std::string>, "methods take no argument or one string, int or float");
        m.call = [method](Component& c, const std::string& text) {
            if constexpr (std::is_same_v<Arg, std::string>) (static_cast<T&>(c).*method)(text);
            else if constexpr (std::is_same_v<Arg, int>)
                (static_cast<T&>(c).*method)(static_cast<int>(std::strtol(text.c_str(), nullptr, 10)));
            else (static_cast<T&>(c).*method)(std::strtof(text.c_str(), nullptr));
        };
        AddOrReplace(m_Type.methods, std::move(m));
        return *this;
    }

private:
    template <class X>
    static void AddOrReplace(std::vector<X>& list, X item) {
        for (auto& x : list)
            if (x.name == item.name) {
                x = std::move(item);
                return;
            }
        list.push_back(std::move(item));
    }
    ComponentType& m_Type;
};

class Registry {
public:
    template <class T>
    static TypeBuilder<T> Register(const std::string& name) {
        ComponentType& t = ComponentTypeOf<T>();
        if (!t.name.empty() && t.name != name) Log::Warning("Registry: " + t.name + " registered again as " + name);
        auto& map = Types();
        auto it = map.find(name);
        if (it != map.end() && it->second != &t) Log::Warning("Registry: the name " + name + " is taken; replacing it");
        t.name = name;
        map[name] = &t;
        return TypeBuilder<T>(t);
    }
    // The registered type of that name, or null.
    static const ComponentType* Find(const std::string& name);
    static std::vector<std::string> Names();

private:
    static std::unordered_map<std::string, ComponentType*>& Types();
};

}  // namespace lh
