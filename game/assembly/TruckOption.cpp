/*
 * Splits the truck option at its commas into the four saved part names.
 */
#include "game/assembly/TruckOption.h"

#include <vector>

namespace lh::game {

bool ParseTruckOption(const std::string& text, TrackSaveInfo& out, std::string& error) {
    // One field exists from the start, so "a,,," gives four fields and an empty text gives one.
    std::vector<std::string> fields(1);
    for (char c : text) {
        if (c == ',') fields.emplace_back();
        else fields.back() += c;
    }
    if (fields.size() != 4) {
        error = "expected BODY,WHEEL,LIGHT,EXHAUST (four names separated by commas), got " +
            std::to_string(fields.size()) + " field(s)";
        return false;
    }
    out = {fields[0], fields[1], fields[2], fields[3]};
    return true;
}

}  // namespace lh::game
