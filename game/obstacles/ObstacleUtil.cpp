/*
 * Finds the truck, compares collider names and tags, and writes report events. No truck pointer is
 * kept here, so each Note searches by tag again.
 */
#include "game/obstacles/ObstacleUtil.h"

#include "app/Engine.h"
#include "core/SceneObject.h"
#include "core/Transform.h"
#include "core/World.h"
#include "game/driving/Truck.h"
#include "physics/Collider2D.h"

namespace lh::game::obstacles {

Truck* FindTruck() {
    SceneObject* t = World::Get().FindWithTag("Truck");
    return t ? t->GetComponent<Truck>() : nullptr;
}

bool IsNamed(const Collider2D* c, std::string_view name) {
    return c && c->gameObject() && c->gameObject()->name() == name;
}

bool HasTag(const Collider2D* c, std::string_view tag) {
    return c && c->gameObject() && c->gameObject()->CompareTag(tag);
}

// data arrives by value, so the added keys stay out of the caller's object. It must be a JSON
// object or null for string keys to work.
void Note(const std::string& kind, const Component* who, nlohmann::json data) {
    if (who && who->gameObject()) data["object"] = who->gameObject()->Path();
    if (Truck* truck = FindTruck())
        if (truck->_TruckBody) data["truckX"] = truck->_TruckBody->transform()->position().x;
    Engine::Get().report().AddEvent(kind, data);
}

}  // namespace lh::game::obstacles
