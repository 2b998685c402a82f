/*
 * Converts JSON values to vectors and colours for the field codecs, and keeps the map from names
 * to component types. The readers only report success or failure; the codec that calls them words
 * the error. Register fills the map that Find and Names read.
 */
#include "scene/Registry.h"

#include <algorithm>

namespace lh {

namespace codec {

// The article is part of the result because callers append it to "expected ..., got ".
std::string JsonTypeName(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return "a bool";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned: return "an int";
        case nlohmann::json::value_t::number_float: return "a number";
        case nlohmann::json::value_t::string: return "a string";
        case nlohmann::json::value_t::array: return "an array";
        case nlohmann::json::value_t::object: return "an object";
        default: return "an unknown value";
    }
}

namespace {
bool Num(const nlohmann::json& j, float& out) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    if (!std::isfinite(d)) return false;
    out = static_cast<float>(d);
    return true;
}
}  // namespace

// Components go into a local first, so a bad second one, as in [1, "a"], does not leave the output
// half changed.
bool ReadVec2(const nlohmann::json& j, Vec2& out) {
    Vec2 v;
    if (j.is_array() && j.size() == 2 && Num(j[0], v.x) && Num(j[1], v.y)) {
        out = v;
        return true;
    }
    if (j.is_object() && j.contains("x") && j.contains("y") && Num(j["x"], v.x) && Num(j["y"], v.y)) {
        out = v;
        return true;
    }
    return false;
}

// z may be left out in both forms; it then has the initial value of a new Vec3, not what the
// output held before.
bool ReadVec3(const nlohmann::json& j, Vec3& out) {
    Vec3 v;
    if (j.is_array() && (j.size() == 2 || j.size() == 3) && Num(j[0], v.x) && Num(j[1], v.y) &&
        (j.size() == 2 || Num(j[2], v.z))) {
        out = v;
        return true;
    }
    if (j.is_object() && j.contains("x") && j.contains("y") && Num(j["x"], v.x) && Num(j["y"], v.y)) {
        // A z that is present but not a finite number fails the whole value instead of counting as
        // left out.
        if (j.contains("z") && !Num(j["z"], v.z)) return false;
        out = v;
        return true;
    }
    return false;
}

bool ReadColor(const nlohmann::json& j, Color& out) {
    if (j.is_string()) return out.FromHex(j.get<std::string>().c_str());
    Color c;
    if (j.is_array() && (j.size() == 3 || j.size() == 4) && Num(j[0], c.r) && Num(j[1], c.g) && Num(j[2], c.b) &&
        (j.size() == 3 || Num(j[3], c.a))) {
        out = c;
        return true;
    }
    return false;
}

}  // namespace codec

std::unordered_map<std::string, ComponentType*>& Registry::Types() {
    // Created on first use, so a registration cannot run before the map exists.
    static std::unordered_map<std::string, ComponentType*> types;
    return types;
}

const ComponentType* Registry::Find(const std::string& name) {
    auto& t = Types();
    auto it = t.find(name);
    return it == t.end() ? nullptr : it->second;
}

std::vector<std::string> Registry::Names() {
    std::vector<std::string> out;
    for (auto& [n, t] : Types()) out.push_back(n);
    // The map has no defined order; sorting makes the list stable.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace lh
