// The game's own clips through the audio module, headless: nothing is decoded that is not
// heard, and every shipped clip's header gives its decoded length.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "audio/AudioClip.h"
#include "game/frame/App.h"
#include "game/frame/MgrAudio.h"
#include "io/ResourceStore.h"
#include "scene/SceneManager.h"
#include "support/GameFixture.h"

namespace lh::test {
namespace {

namespace fs = std::filesystem;

class GameAudioTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        if (!fs::exists(fs::path(LH_DATA_DIR) / "scenes" / "title.scene.json"))
            GTEST_SKIP() << "no built content in " << LH_DATA_DIR;
    }
};

TEST_F(GameAudioTest, EveryShippedClipsHeaderGivesItsDecodedLength) {
    int clips = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(LH_DATA_DIR) / "Resources" / "Audios")) {
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        auto bytes = std::make_shared<const std::vector<uint8_t>>(std::istreambuf_iterator<char>(in),
                                                                  std::istreambuf_iterator<char>());
        std::string error;
        auto clip = AudioClip::Open(bytes, "clip", &error);
        auto whole = AudioClip::Decode(bytes->data(), bytes->size(), "whole", &error);
        ASSERT_TRUE(clip && whole) << error;
        EXPECT_EQ(clip->frames(), whole->frames());
        ++clips;
    }
    EXPECT_GT(clips, 40);
}

// The title, headless, with its music playing: no clip is decoded at all, since nothing
// is heard.
TEST_F(GameAudioTest, HeadlessTitleDecodesNoClip) {
    ASSERT_TRUE(ResourceStore::Mount(LH_DATA_DIR, "", false));
    const uint64_t decodes = AudioClip::DecodeCount();
    ASSERT_TRUE(SceneManager::LoadSceneNow("title"));
    RunSeconds(6);
    ASSERT_TRUE(game::App::MgrAudio());
    EXPECT_TRUE(game::App::MgrAudio()->IsPlaying("index_guilty_pleasure_loop"));
    EXPECT_EQ(AudioClip::DecodeCount(), decodes);
    EXPECT_EQ(AudioClip::DecodesPending(), 0);
}

}  // namespace
}  // namespace lh::test
