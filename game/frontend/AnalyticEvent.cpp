/*
 * Passes a named event on to the analytics client, first starting that client if it is not yet
 * running.
 */
#include "game/frontend/AnalyticEvent.h"

#include <exception>

#include "core/Log.h"
#include "game/frame/App.h"
#include "io/Analytics.h"
#include "io/Prefs.h"

namespace lh::game {

void AnalyticEvent::LogEvent(const std::string& name) {
    try {
        if (!Analytics::Started()) {
            AnalyticsConfig config;
            // This branch is skipped once the client has started, so prefs opened later do not
            // move its folder.
            config.folder = Prefs::Current().IsOpen() ? Prefs::Current().Folder() : Prefs::DefaultFolder();
            if (App* app = App::MgrConfig()) config.uploadUrl = app->_AnalyticsUrl;
            Analytics::Start(config);
        }
        Analytics::LogEvent(name);
    } catch (const std::exception& e) {
        Log::Info(std::string("AnalyticEvent: \"") + name + "\" not sent: " + e.what());
    }
}

}  // namespace lh::game
