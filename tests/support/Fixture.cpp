/*
 * Gives each test a fresh world over its own temporary content and prefs folders. SetUp mounts the
 * content and resets the process-wide stores, and TearDown closes them and deletes the folders.
 * Time moves only when a test runs frames, each with the same step. Log messages are collected
 * from SetUp on, for the queries at the end to search.
 */
#include "support/Fixture.h"

#include <fstream>
#include <random>

#include "app/EngineTypes.h"
#include "core/Random.h"
#include "core/Time.h"
#include "io/Prefs.h"
#include "io/ResourceStore.h"
#include "scene/ProjectSettings.h"
#include "scene/SceneManager.h"
#include "scene/Template.h"

namespace lh::test {

namespace fs = std::filesystem;

void EngineFixture::SetUp() {
    Log::SetQuiet(true);
    m_ListenerId = Log::AddListener([this](const std::string& text, const std::string&, LogKind kind) {
        m_Log.push_back({kind, text});
    });
    std::random_device rd;
    m_Root = fs::temp_directory_path() / ("lh-test-" + std::to_string(rd()) + std::to_string(rd()));
    m_Content = m_Root / "content";
    m_Prefs = m_Root / "prefs";
    fs::create_directories(m_Content);
    fs::create_directories(m_Prefs);
    // Initialised once per process; later tests only swap what is mounted.
    if (!ResourceStore::IsInitialized()) ResourceStore::Init(nullptr);
    ResourceStore::UnmountAll();
    ResourceStore::ClearCache();
    ResourceStore::Mount(m_Content.string());
    Templates::Clear();
    SceneManager::ResetSceneSource();
    ProjectSettings::Current() = ProjectSettings::Parse("{}", "defaults");
    Prefs::Open(m_Prefs.string());
    RegisterEngineTypes();
    World::Reset();
    Random::Seed(1234);
}

void EngineFixture::TearDown() {
    // The world goes first, while the resources, prefs and log listener are still there for its
    // objects' teardown.
    World::Reset();
    Templates::Clear();
    ResourceStore::ClearCache();
    ResourceStore::UnmountAll();
    Prefs::Close();
    Log::RemoveListener(m_ListenerId);
    // With an error code remove_all reports failure instead of throwing, so a folder that cannot
    // be deleted does not fail the test.
    std::error_code ec;
    fs::remove_all(m_Root, ec);
}

void EngineFixture::RunFrames(int n) {
    for (int i = 0; i < n; ++i) World::Get().RunFrame(frameTime);
}

void EngineFixture::RunSeconds(double seconds) {
    // The small slack absorbs rounding: ten steps of 0.1 add up to 0.9999999999999999, which would
    // otherwise cost a one-second run an eleventh frame.
    double end = Time::Current().realtime + seconds - 1e-9;
    while (Time::Current().realtime < end) World::Get().RunFrame(frameTime);
}

void EngineFixture::WriteContent(const std::string& path, const std::string& text) {
    fs::path p = m_Content / path;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    // Drops cached copies, so a file rewritten during a test is read anew.
    ResourceStore::ClearCache();
}

std::vector<std::string> EngineFixture::Logged(LogKind kind) const {
    std::vector<std::string> out;
    for (auto& e : m_Log)
        if (e.kind == kind) out.push_back(e.text);
    return out;
}

bool EngineFixture::LoggedContaining(const std::string& text) const {
    for (auto& e : m_Log)
        if (e.text.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace lh::test
