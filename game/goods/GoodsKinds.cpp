/*
 * Holds the tag names of foods, fruits and toys, a full table and a shorter offered one for each,
 * and turns a tag into its position in whichever table the caller passes. The tables are static
 * locals, built on the first call, and the returned references stay valid until the program ends.
 */
#include "game/goods/GoodsKinds.h"

namespace lh::game::goods {

// The order is not that of FoodEvent::FoodType: "Cookies" is 2 here but 1 in the enum, so an index
// must not be cast to the type.
const std::vector<std::string>& FoodTags() {
    static const std::vector<std::string> t{"Cake",      "Chocolate", "Cookies", "Donuts",    "Lollipop",  "Pudding",
                                            "Violin",    "StopSgin",  "Rockets", "SpiderMan", "Q1",        "Q2",
                                            "Q3",        "Q4",        "Q5",      "Q6",        "Q7",        "Q8",
                                            "FruitCake", "Hamburg",   "Cheese",  "HotDog",    "WheatBread"};
    return t;
}

// Ordered differently from FruitEvent::FruitType as well: "Apple" is 0 here and 3 there.
const std::vector<std::string>& FruitTags() {
    static const std::vector<std::string> t{"Apple",  "Banana", "Carrots", "Grapes", "Oranges",
                                            "Tomato", "Phone",  "Octopus", "Puppet", "Stop_Sgin"};
    return t;
}

const std::vector<std::string>& ToyTags() {
    static const std::vector<std::string> t{"Helmet",
                                            "RollerSkates",
                                            "SkateBoard",
                                            "TrainToy",
                                            "ControlPlane",
                                            "Bicycle",
                                            "Target",
                                            "FaceBook",
                                            "Microscope",
                                            "StarWars",
                                            "Q11",
                                            "Q22",
                                            "Q33",
                                            "Q44",
                                            "Q55",
                                            "Q66",
                                            "Q77",
                                            "Q88",
                                            "PinkRollerSkates",
                                            "Telescope",
                                            "PinkHelmet",
                                            "Football"};
    return t;
}

// A subset with its own positions: "FruitCake" is 6 here but 18 in FoodTags, so an index belongs
// to the table it was looked up in.
const std::vector<std::string>& OfferedFoods() {
    static const std::vector<std::string> t{"Cake",      "Chocolate", "Cookies", "Donuts", "Lollipop",  "Pudding",
                                            "FruitCake", "Hamburg",   "Cheese",  "HotDog", "WheatBread"};
    return t;
}

// These are the first six entries of FruitTags in the same order, so here the indices agree.
const std::vector<std::string>& OfferedFruits() {
    static const std::vector<std::string> t{"Apple", "Banana", "Carrots", "Grapes", "Oranges", "Tomato"};
    return t;
}

// Indices match ToyTags up to "Bicycle" at 5; then "PinkRollerSkates" is 6 here and 18 there.
const std::vector<std::string>& OfferedToys() {
    static const std::vector<std::string> t{"Helmet",  "RollerSkates",     "SkateBoard", "TrainToy",   "ControlPlane",
                                            "Bicycle", "PinkRollerSkates", "Telescope",  "PinkHelmet", "Football"};
    return t;
}

// Compares exactly, case included, and returns the first match. An unknown tag gives 0, the same
// as the first entry, so callers cannot tell the two apart; an empty table also gives 0, which is
// no valid index into it.
int KindIndex(const std::vector<std::string>& table, const std::string& tag) {
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i] == tag) return static_cast<int>(i);
    return 0;
}

}  // namespace lh::game::goods
