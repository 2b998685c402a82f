// AnalyticEvent: the game's one way to report an event to the analytics client. The client
// is started on first use, with its local file in the player's data folder and the upload
// endpoint of the App's settings (none by default). A failing client only leaves a line
// in the debug log; the game goes on.
#pragma once

#include <string>

namespace lh::game {

class AnalyticEvent {
public:
    static void LogEvent(const std::string& name);
};

}  // namespace lh::game
