// Fixture and helpers for the download, bundle and bundle-cache tests: a cache folder of
// the test's own, bundles unloaded after each case, zip archives made in memory with the
// build step's own writer, and frames run against the wall clock while a loopback
// server answers.
#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../../tools/bundle/ZipWriter.h"
#include "WavFile.h"
#include "io/BundleCache.h"
#include "io/Bundles.h"
#include "io/Web.h"
#include "scene/SceneManager.h"
#include "support/Fixture.h"

namespace lh::test {

class IoFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        m_Cache = prefsDir() / "bundle-cache";
        BundleCache::SetFolderOverride(m_Cache.string());
        Web::SetMaxConcurrent(4);
    }
    void TearDown() override {
        Bundles::UnloadAll(true);
        SceneManager::ResetSceneSource();
        BundleCache::SetFolderOverride("");
        Web::SetMaxConcurrent(4);
        EngineFixture::TearDown();
    }

    // Runs frames (with a short sleep, so the server thread gets the processor) until
    // done() holds or wallSeconds of real time have passed. Returns done().
    bool RunUntil(const std::function<bool()>& done, double wallSeconds = 10) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        while (!done() && std::chrono::steady_clock::now() < end) {
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    // Every regular file under the cache folder, relative to it, sorted.
    std::vector<std::string> CacheFiles() const {
        std::vector<std::string> files;
        std::error_code ec;
        if (!std::filesystem::exists(m_Cache, ec)) return files;
        for (auto& e : std::filesystem::recursive_directory_iterator(m_Cache, ec))
            if (e.is_regular_file()) files.push_back(std::filesystem::relative(e.path(), m_Cache).generic_string());
        std::sort(files.begin(), files.end());
        return files;
    }

    std::filesystem::path m_Cache;
};

// A zip archive of (entry name, content) pairs, entries stored in the given order.
inline std::vector<uint8_t> MakeZip(const std::vector<std::pair<std::string, std::string>>& entries) {
    bundle::ZipWriter zip;
    for (auto& [name, content] : entries) zip.Add(name, content);
    return zip.Finish();
}

// A 3 x 2 RGBA PNG picture.
inline const std::vector<uint8_t> kTinyPng = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x9d, 0x74, 0x66, 0x1a, 0x00, 0x00, 0x00, 0x11, 0x49,
    0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x86, 0x19, 0x90, 0x39, 0x00, 0x9b, 0x7e, 0x0b,
    0xf5, 0x72, 0xb0, 0xb9, 0x3c, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

}  // namespace lh::test
