#include "app/RunReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "core/Log.h"
#include "core/Time.h"
#include "io/FileSync.h"
#include "scene/SceneManager.h"

namespace lh {

void RunReport::Begin() {
    m_Scenes.clear();
    m_FrameBins.assign(kFrameBins, 0);
    m_FrameCount = 0;
    m_FrameSumMs = 0;
    m_FrameMaxMs = 0;
    m_Events = nlohmann::json::array();
    // The counts are not reset: what went wrong before the run loop started (a corrupt
    // preference file, bad settings) belongs in the report too.
    m_SceneLoadedId = SceneManager::sceneLoaded().Add([this](Scene* s) {
        m_Scenes.push_back({s->name(), Time::Current().realtime, static_cast<long long>(Time::frameCount())});
    });
}

void RunReport::End() {
    if (m_SceneLoadedId) SceneManager::sceneLoaded().Remove(m_SceneLoadedId);
    m_SceneLoadedId = 0;
}

void RunReport::AddFrameTime(double ms) {
    if (!std::isfinite(ms) || ms < 0) ms = 0;
    if (m_FrameBins.empty()) m_FrameBins.assign(kFrameBins, 0);
    // Bins of kFrameBinMs; the last one holds everything longer.
    size_t bin = std::min(kFrameBins - 1, static_cast<size_t>(ms / kFrameBinMs));
    ++m_FrameBins[bin];
    ++m_FrameCount;
    m_FrameSumMs += ms;
    m_FrameMaxMs = std::max(m_FrameMaxMs, ms);
}

void RunReport::AddEvent(const std::string& kind, const nlohmann::json& data) {
    m_Events.push_back(
        {{"kind", kind}, {"time", Time::Current().realtime}, {"frame", Time::frameCount()}, {"data", data}});
}

nlohmann::json RunReport::ToJson() const {
    nlohmann::json j;
    j["scenes"] = nlohmann::json::array();
    for (auto& s : m_Scenes) j["scenes"].push_back({{"name", s.name}, {"time", s.time}, {"frame", s.frame}});
    j["warnings"] = Log::WarningCount();
    j["errors"] = Log::ErrorCount();
    j["frames"] = Time::frameCount();
    j["gameTime"] = Time::Current().realtime;
    nlohmann::json ft;
    if (m_FrameCount > 0) {
        // The upper edge of the bin that holds the p-th share of the frames, never above
        // the longest frame.
        auto pct = [&](double p) {
            const uint64_t rank = static_cast<uint64_t>(p * static_cast<double>(m_FrameCount - 1) + 0.5) + 1;
            uint64_t seen = 0;
            for (size_t i = 0; i < m_FrameBins.size(); ++i) {
                seen += m_FrameBins[i];
                if (seen >= rank && i + 1 == m_FrameBins.size()) return m_FrameMaxMs;  // the open-ended bin
                if (seen >= rank) return std::min(m_FrameMaxMs, (static_cast<double>(i) + 1) * kFrameBinMs);
            }
            return m_FrameMaxMs;
        };
        ft["count"] = m_FrameCount;
        ft["meanMs"] = m_FrameSumMs / static_cast<double>(m_FrameCount);
        ft["p50Ms"] = pct(0.5);
        ft["p95Ms"] = pct(0.95);
        ft["maxMs"] = m_FrameMaxMs;
    } else {
        ft["count"] = 0;
    }
    j["frameTime"] = ft;
    j["events"] = m_Events;
    if (gameData) {
        try {
            j["gameData"] = gameData();
        } catch (const std::exception& e) {
            j["gameData"] = nullptr;
            Log::Error(std::string("run report: game data failed: ") + e.what());
        } catch (...) {
            // Whatever the game throws, the report of the run is still written.
            j["gameData"] = nullptr;
            Log::Error("run report: game data failed with an exception that is not a std::exception");
        }
    }
    return j;
}

bool RunReport::Write(const std::string& path) const {
    if (FileWriteResult result = WriteFileDurably(path, ToJson().dump(2) + "\n"); !result) {
        Log::Error("run report: cannot write " + path + ": " + result.error);
        return false;
    }
    return true;
}

}  // namespace lh
