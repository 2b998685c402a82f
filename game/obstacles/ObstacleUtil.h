// Small helpers the obstacle and prop behaviours share: finding the truck, telling the
// truck's colliders apart and noting what happened in the run report.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/Component.h"

namespace lh::game {

class Truck;

namespace obstacles {

// The Truck of the object tagged "Truck", or null when the scene has none.
Truck* FindTruck();
// True when the collider's own object has the given name (the wheels are told by name).
bool IsNamed(const Collider2D* c, std::string_view name);
// True when the collider's own object carries the tag ("Track_Body", "Trailer").
bool HasTag(const Collider2D* c, std::string_view tag);
// Adds an entry to the run report, with the reporting object's path.
void Note(const std::string& kind, const Component* who, nlohmann::json data = nlohmann::json::object());

}  // namespace obstacles
}  // namespace lh::game
