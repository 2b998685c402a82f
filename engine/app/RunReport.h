// The JSON run report of --report: scenes entered with their times, counts of the
// warnings and errors logged since the process started, the game's data at the end and
// frame-time statistics.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace lh {

class RunReport {
public:
    struct SceneEntry {
        std::string name;
        double time;  // game time (unscaled seconds since start) when it loaded
        long long frame;
    };

    void Begin();  // subscribes to scene loads; the log counts are kept
    void End();  // unsubscribes
    void AddFrameTime(double ms);  // wall-clock cost of one frame
    void AddEvent(const std::string& kind, const nlohmann::json& data);  // free-form entries
    const std::vector<SceneEntry>& scenes() const { return m_Scenes; }
    // The free-form entries so far, oldest first: objects with "kind", "time", "frame", "data".
    const nlohmann::json& events() const { return m_Events; }

    // Set by the game: what it wants in the report's "gameData".
    std::function<nlohmann::json()> gameData;

    nlohmann::json ToJson() const;
    // Writes atomically; false (logged) on failure.
    bool Write(const std::string& path) const;

private:
    std::vector<SceneEntry> m_Scenes;
    // Frame times as a histogram, so a run of hours keeps the same few kilobytes: the
    // percentiles are exact to one bin (0.01 ms), the mean and the longest frame exactly.
    static constexpr size_t kFrameBins = 10000;
    static constexpr double kFrameBinMs = 0.01;
    std::vector<uint32_t> m_FrameBins;
    uint64_t m_FrameCount = 0;
    double m_FrameSumMs = 0, m_FrameMaxMs = 0;
    nlohmann::json m_Events = nlohmann::json::array();
    int m_SceneLoadedId = 0;
};

}  // namespace lh
