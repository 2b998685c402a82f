// The host seam: the desktop host's places, and every caller of platform places going
// through Host::Current() (a stand-in host shows it), so an Android build differs only in
// the host it is configured with.
#include "io/BundleCache.h"
#include "io/Device.h"
#include "io/Host.h"
#include "io/Prefs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace lh {
namespace {

namespace fs = std::filesystem;

class StandInHost final : public Host {
public:
    std::string Name() const override { return "stand-in"; }
    std::vector<std::string> ContentCandidates() override { return {"/pkg/data.pak"}; }
    std::string BundleFolder(const std::string& dataPath) const override { return "bundles"; }
    bool BundlesPackaged() const override { return true; }
    std::string UserFolder() override { return "/internal/files/"; }
    bool CallMethod(const std::string& method) override {
        called.push_back(method);
        return true;
    }
    std::vector<std::string> called;
};

// Restores the build's own host, and the environment variable it changed.
class HostTest : public ::testing::Test {
protected:
    void TearDown() override {
        Host::Use(nullptr);
        Prefs::SetFolderOverride("");
        BundleCache::SetFolderOverride("");
        if (m_SavedXdg) setenv("XDG_DATA_HOME", m_SavedXdg->c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
        std::error_code ec;
        if (!m_Temp.empty()) fs::remove_all(m_Temp, ec);
    }
    void SaveXdg() {
        if (const char* v = std::getenv("XDG_DATA_HOME")) m_SavedXdg = v;
    }
    fs::path Temp() {
        if (m_Temp.empty()) {
            m_Temp = fs::temp_directory_path() / ("lh-host-" + std::to_string(::getpid()));
            fs::create_directories(m_Temp);
        }
        return m_Temp;
    }
    std::optional<std::string> m_SavedXdg;
    fs::path m_Temp;
};

TEST_F(HostTest, CallersAskTheHostInUse) {
    StandInHost host;
    Host::Use(&host);
    EXPECT_EQ(&Host::Current(), &host);
    EXPECT_TRUE(Device::CallHostMethod("HWCheckUpdate"));
    EXPECT_EQ(host.called, std::vector<std::string>{"HWCheckUpdate"});
    EXPECT_EQ(Prefs::DefaultFolder(), "/internal/files/");
    EXPECT_EQ(fs::path(BundleCache::Folder()), fs::path("/internal/files/") / "BundleCache");
    // An override still wins over the host (runs and tests keep out of the user's folder).
    Prefs::SetFolderOverride("/elsewhere");
    EXPECT_EQ(Prefs::DefaultFolder(), "/elsewhere");

    Host::Use(nullptr);
    EXPECT_NE(&Host::Current(), &host);
    EXPECT_EQ(Host::Current().Name(), "desktop") << "this build is a desktop build";
}

TEST_F(HostTest, DesktopBundlesSitBesideTheContent) {
    auto desktop = MakeDesktopHost();
    fs::path folder = Temp() / "data";
    fs::create_directories(folder);
    fs::path pak = Temp() / "data.pak";
    std::ofstream(pak) << "zip";
    struct Case {
        std::string data;
        fs::path bundles;
    };
    const Case cases[] = {
        {folder.string(), folder / "bundles"},  // the development data folder
        {pak.string(), Temp() / "bundles"},  // a release's data.pak
        {"", "bundles"},  // no content mounted yet
    };
    for (const Case& c : cases) EXPECT_EQ(fs::path(desktop->BundleFolder(c.data)), c.bundles) << c.data;
    EXPECT_FALSE(desktop->BundlesPackaged());
    EXPECT_FALSE(desktop->CallMethod("HWCheckUpdate")) << "no host activity to call";

    std::vector<std::string> content = desktop->ContentCandidates();
    ASSERT_EQ(content.size(), 2u);
    EXPECT_EQ(fs::path(content[0]).filename(), "data");
    EXPECT_EQ(fs::path(content[1]).filename(), "data.pak");
    EXPECT_EQ(fs::path(content[0]).parent_path(), fs::path(content[1]).parent_path());
}

TEST_F(HostTest, DesktopUserFolderFollowsTheDataHomeAndNeverTheRoot) {
    SaveXdg();
    auto desktop = MakeDesktopHost();
    setenv("XDG_DATA_HOME", Temp().c_str(), 1);
    std::string folder = desktop->UserFolder();
    EXPECT_EQ(folder.rfind(Temp().string(), 0), 0u) << folder;
    EXPECT_TRUE(fs::is_directory(folder));

    // An empty XDG_DATA_HOME is unset, not the root of the file system.
    setenv("XDG_DATA_HOME", "", 1);
    folder = desktop->UserFolder();
    EXPECT_NE(folder.rfind("/LittleHauler", 0), 0u) << folder;
}

}  // namespace
}  // namespace lh
