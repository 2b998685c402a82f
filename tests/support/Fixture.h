// The headless test fixture: a fresh world on a fixed clock, null backends, a temporary
// content folder mounted as the resource store and a temporary preference folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/World.h"

namespace lh::test {

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs frames of the fixed frame time (1/60 s unless changed).
    void RunFrames(int n = 1);
    // Runs whole frames until at least `seconds` of unscaled time have passed.
    void RunSeconds(double seconds);

    // Writes a file into the mounted content folder (paths as the store sees them).
    void WriteContent(const std::string& path, const std::string& text);
    const std::filesystem::path& contentDir() const { return m_Content; }
    const std::filesystem::path& prefsDir() const { return m_Prefs; }

    // Log lines of the given kinds seen since SetUp.
    std::vector<std::string> Logged(LogKind kind) const;
    int CountLogged(LogKind kind) const { return static_cast<int>(Logged(kind).size()); }
    bool LoggedContaining(const std::string& text) const;

    float frameTime = 1.0f / 60.0f;
    World& world() { return World::Get(); }

private:
    std::filesystem::path m_Root, m_Content, m_Prefs;
    struct Entry {
        LogKind kind;
        std::string text;
    };
    std::vector<Entry> m_Log;
    int m_ListenerId = 0;
};

}  // namespace lh::test
