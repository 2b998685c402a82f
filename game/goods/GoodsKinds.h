// The kind tables of the goods: a good is known by the tag of its object, and a bed slot
// shows it with the display object at the tag's index in its display array.
#pragma once

#include <string>
#include <vector>

namespace lh::game::goods {

// Index = display index. Rows named after things the game does not show are kept so the
// indices of the rows after them stay where the slots expect them.
const std::vector<std::string>& FoodTags();  // 23 rows
const std::vector<std::string>& FruitTags();  // 10 rows
const std::vector<std::string>& ToyTags();  // 22 rows

// The tags the dispensers offer and the driving levels show, in dispenser order.
const std::vector<std::string>& OfferedFoods();  // 11
const std::vector<std::string>& OfferedFruits();  // 6
const std::vector<std::string>& OfferedToys();  // 10

// The index of tag in table; a tag the table lacks selects 0.
int KindIndex(const std::vector<std::string>& table, const std::string& tag);

}  // namespace lh::game::goods
