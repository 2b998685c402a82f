// MgrAudio's tables, clean-ups and the animation-event player.
#include <gtest/gtest.h>

#include "audio/AudioSource.h"
#include "core/World.h"
#include "game/frame/AE_Audio.h"
#include "game/frame/App.h"
#include "game/frame/MgrAudio.h"
#include "scene/SceneManager.h"
#include "support/GameFixture.h"

namespace lh::test {
namespace {

using namespace lh::game;

// Plays clips through MgrAudio by name and on given objects, then checks which sources it shares,
// which it makes anew and which it removes once the clip is over. Tests run the clock short of or
// past the clip's length and then look at the manager's tables and at the world. Objects named
// "Audio:" plus the clip are counted to tell a shared source from a doubled or removed one.
class MgrAudioTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        WriteClip("loop_a", 1.0);
        WriteClip("shot", 0.5);
    }
    int AudioObjects(const std::string& clip) {
        int n = 0;
        // The match is on the exact name, so a source put on an object such as "Horn" is not
        // counted.
        world().ForEachObject([&](SceneObject* o) {
            if (o->name() == "Audio:" + clip) ++n;
        });
        return n;
    }
};

TEST_F(MgrAudioTest, LoopingPlayGivesOneSourceThatStopAndPlayReuse) {
    MgrAudio* audio = App::MgrAudio();
    AudioSource* a = audio->Play("loop_a", true);
    AudioSource* b = audio->Play("loop_a", true);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(AudioObjects("loop_a"), 1);
    EXPECT_TRUE(audio->IsPlaying("loop_a"));
    audio->Stop("loop_a");
    EXPECT_FALSE(audio->IsPlaying("loop_a"));
    EXPECT_EQ(audio->Play("loop_a", true), a) << "Stop keeps the entry; Play restarts the same source";
    EXPECT_TRUE(a->isPlaying());
    ASSERT_NE(world().Find("Audio Root"), nullptr);
    EXPECT_EQ(a->gameObject()->parent(), world().Find("Audio Root"));
}

TEST_F(MgrAudioTest, RememberedOneShotIsNotRestartedAndIsCleanedUpAfterItsLength) {
    MgrAudio* audio = App::MgrAudio();
    AudioSource* first = audio->Play("shot", false, 1);
    RunSeconds(0.1);
    // The volume of 0.5 asked for here has no effect, since the entry from the first call is still
    // remembered.
    AudioSource* again = audio->Play("shot", false, 0.5f);
    EXPECT_EQ(first, again);
    EXPECT_FLOAT_EQ(first->volume(), 1.0f) << "a remembered source keeps its settings";
    // This is 0.7 s after the first play and 0.6 s after the second request, so the 0.5 s clip is
    // over by either count.
    RunSeconds(0.6);
    EXPECT_EQ(AudioObjects("shot"), 0);
    // count leaves the table as it is, while operator[] would add the very entry that must be
    // gone.
    EXPECT_EQ(audio->m_Audios.count("shot"), 0u);
}

TEST_F(MgrAudioTest, MultPlayOverlapsAndCleansUp) {
    MgrAudio* audio = App::MgrAudio();
    AudioSource* a = audio->MultPlay("shot");
    AudioSource* b = audio->MultPlay("shot");
    EXPECT_NE(a, b);
    EXPECT_EQ(AudioObjects("shot"), 2);
    // Overlapping plays stay out of m_Audios, which holds one source per name, yet each must still
    // be cleaned up.
    EXPECT_TRUE(audio->m_Audios.empty());
    RunSeconds(0.7);
    EXPECT_EQ(AudioObjects("shot"), 0);
}

TEST_F(MgrAudioTest, PlayOnAnObjectRemovesOnlyItsSource) {
    MgrAudio* audio = App::MgrAudio();
    SceneObject* horn = world().CreateObject("Horn");
    ASSERT_NE(audio->Play(horn, "shot"), nullptr);
    EXPECT_NE(horn->GetComponent<AudioSource>(), nullptr);
    RunSeconds(0.7);
    EXPECT_TRUE(Ref<SceneObject>(horn));
    EXPECT_EQ(horn->GetComponent<AudioSource>(), nullptr);
}

TEST_F(MgrAudioTest, FirstRegistrationWinsAndItsObjectIsTheOneCleanedUp) {
    MgrAudio* audio = App::MgrAudio();
    AudioSource* plain = audio->Play("shot");
    SceneObject* go = world().CreateObject("Go");
    audio->Play(go, "shot");
    // The play on "Go" comes second and does not replace the entry, so the name still leads to the
    // source made first.
    EXPECT_EQ(audio->m_Audios["shot"].Get(), plain);
    RunSeconds(0.7);
    EXPECT_EQ(AudioObjects("shot"), 0);
    EXPECT_TRUE(Ref<SceneObject>(go));
}

TEST_F(MgrAudioTest, MissingClipWarnsAndReturnsNull) {
    EXPECT_EQ(App::MgrAudio()->Play("nope"), nullptr);
    EXPECT_TRUE(LoggedContaining("There is no this audio clip : nope"));
    EXPECT_EQ(App::MgrAudio()->RandomPlay({}), nullptr);
}

TEST_F(MgrAudioTest, PersistentOneShotSurvivesASceneLoadAndIsStillCleanedUp) {
    MgrAudio* audio = App::MgrAudio();
    AudioSource* s = audio->DontDestroyPlay("shot", false);
    ASSERT_NE(s, nullptr);
    // A Ref turns false when its source is destroyed, whereas the raw pointer would be left
    // dangling for the later checks.
    Ref<AudioSource> ref(s);
    WriteScene("next");
    App::MgrLevel();
    SceneManager::LoadScene("next");
    // Two frames are far shorter than the 0.5 s clip, so only the scene change could have removed
    // the source by now.
    RunFrames(2);
    EXPECT_TRUE(ref) << "survives the scene change";
    RunSeconds(0.6);
    EXPECT_FALSE(ref) << "and goes once its clip has played";
    EXPECT_EQ(audio->m_DontDestroyAudios.count("shot"), 0u);
}

TEST_F(MgrAudioTest, LoopFromAnEarlierSceneStartsFreshAfterALoad) {
    MgrAudio* audio = App::MgrAudio();
    AudioSource* before = audio->Play("loop_a", true);
    Ref<AudioSource> ref(before);
    WriteScene("next");
    SceneManager::LoadScene("next");
    RunFrames(1);
    EXPECT_FALSE(ref);
    // The entry from the earlier scene refers to a source that is gone, so Play must make a new
    // one and not hand back the old.
    AudioSource* after = audio->Play("loop_a", true);
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(after->isPlaying());
    EXPECT_NE(world().Find("Audio Root"), nullptr);
}

TEST_F(MgrAudioTest, RandomAnimationSoundNeedsAVisibleSprite) {
    WriteClip("c1", 0.2);
    SceneObject* o = world().CreateObject("Bird");
    auto* ae = o->AddComponent<AE_Audio>();
    RunFrames(1);
    // The names are split by spaces and all the same, so whichever one is picked, counting "c1" is
    // enough.
    ae->AE_PlayRandomAudio("c1 c1 c1");
    EXPECT_EQ(AudioObjects("c1"), 0) << "no sprite renderer: nothing plays";
}

}  // namespace
}  // namespace lh::test
