#include "app/RunReport.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <numeric>

#include "core/Log.h"
#include "io/FileSync.h"
#include "core/Time.h"
#include "scene/SceneManager.h"

namespace lh {

void RunReport::Begin() {
    m_Scenes.clear();
    m_FrameMs.clear();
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

void RunReport::AddFrameTime(double ms) { m_FrameMs.push_back(ms); }

void RunReport::AddEvent(const std::string& kind, const nlohmann::json& data) {
    m_Events.push_back({{"kind", kind}, {"time", Time::Current().realtime}, {"frame", Time::frameCount()}, {"data", data}});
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
    if (!m_FrameMs.empty()) {
        std::vector<double> sorted = m_FrameMs;
        std::sort(sorted.begin(), sorted.end());
        auto pct = [&](double p) { return sorted[std::min(sorted.size() - 1, static_cast<size_t>(p * (sorted.size() - 1) + 0.5))]; };
        ft["count"] = sorted.size();
        ft["meanMs"] = std::accumulate(sorted.begin(), sorted.end(), 0.0) / sorted.size();
        ft["p50Ms"] = pct(0.5);
        ft["p95Ms"] = pct(0.95);
        ft["maxMs"] = sorted.back();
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
