// The runner's --truck BODY,WHEEL,LIGHT,EXHAUST option: a development run that starts a
// level directly gets the truck it names, as if the child had built it in the workshop.
// Example: --truck 车身3,轮胎2,灯4,排气管5. A field may be left empty ("车身2,,,"): the
// level then treats that part as never fitted.
#pragma once

#include <string>

#include "game/frame/TrackSaveInfo.h"

namespace lh::game {

inline constexpr const char* kTruckOption = "truck";

// Reads the option's value into out. False, with a one-line reason, unless it holds
// exactly four comma-separated fields; the names themselves are taken as written.
bool ParseTruckOption(const std::string& text, TrackSaveInfo& out, std::string& error);

}  // namespace lh::game
