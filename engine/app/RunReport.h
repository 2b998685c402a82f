// The JSON run report of --report: scenes entered with their times, counts of the
// warnings and errors logged since the process started, the game's data at the end and
// frame-time statistics.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace lh {

class RunReport {
public:
    struct SceneEntry {
        std::string name;
        double time;      // game time (unscaled seconds since start) when it loaded
        long long frame;
    };

    void Begin();                        // subscribes to scene loads; the log counts are kept
    void End();                          // unsubscribes
    void AddFrameTime(double ms);        // wall-clock cost of one frame
    void AddEvent(const std::string& kind, const nlohmann::json& data);  // free-form entries
    const std::vector<SceneEntry>& scenes() const { return m_Scenes; }

    // Set by the game: what it wants in the report's "gameData".
    std::function<nlohmann::json()> gameData;

    nlohmann::json ToJson() const;
    // Writes atomically; false (logged) on failure.
    bool Write(const std::string& path) const;

private:
    std::vector<SceneEntry> m_Scenes;
    std::vector<double> m_FrameMs;
    nlohmann::json m_Events = nlohmann::json::array();
    int m_SceneLoadedId = 0;
};

}  // namespace lh
