// The assembled truck: the names of the four part objects chosen in the workshop.
#pragma once

#include <string>

namespace lh::game {

struct TrackSaveInfo {
    std::string Track_Body;
    std::string Track_Wheel;
    std::string Track_Light;
    std::string Track_Exhaust;
};

}  // namespace lh::game
