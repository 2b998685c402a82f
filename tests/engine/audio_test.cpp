// Audio: clip decoding, the software mixer (driven directly and as null output) and
// AudioSource playback in a headless world.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "audio/AudioClip.h"
#include "audio/AudioMixer.h"
#include "audio/AudioSource.h"
#include "audio/AudioSystem.h"
#include "core/Time.h"
#include "core/World.h"
#include "io/ResourceStore.h"
#include "scene/Template.h"
#include "support/Fixture.h"
#include "support/WavFile.h"

namespace lh::test {
namespace {

// --- fixtures ------------------------------------------------------------------------

// An Ogg Vorbis file encoded in memory.
std::string MakeOgg(int frames, int rate) {
    struct Mem {
        std::string bytes;
        sf_count_t pos = 0;
    } mem;
    SF_VIRTUAL_IO io{
        [](void* u) -> sf_count_t { return static_cast<Mem*>(u)->bytes.size(); },
        [](sf_count_t off, int whence, void* u) -> sf_count_t {
            auto* m = static_cast<Mem*>(u);
            m->pos = (whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->pos : sf_count_t(m->bytes.size())) + off;
            return m->pos;
        },
        [](void* dst, sf_count_t n, void* u) -> sf_count_t {
            auto* m = static_cast<Mem*>(u);
            n = std::max<sf_count_t>(0, std::min<sf_count_t>(n, m->bytes.size() - m->pos));
            std::memcpy(dst, m->bytes.data() + m->pos, n);
            m->pos += n;
            return n;
        },
        [](const void* src, sf_count_t n, void* u) -> sf_count_t {
            auto* m = static_cast<Mem*>(u);
            if (m->pos + n > sf_count_t(m->bytes.size())) m->bytes.resize(m->pos + n);
            std::memcpy(m->bytes.data() + m->pos, src, n);
            m->pos += n;
            return n;
        },
        [](void* u) -> sf_count_t { return static_cast<Mem*>(u)->pos; }};
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* f = sf_open_virtual(&io, SFM_WRITE, &info, &mem);
    EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
    std::vector<float> tone(frames);
    for (int i = 0; i < frames; ++i) tone[i] = 0.5f * std::sin(2 * kPi * 440.0f * i / rate);
    sf_writef_float(f, tone.data(), frames);
    sf_close(f);
    return mem.bytes;
}

// Mono clip whose sample i is i / frames: a ramp makes every playhead readable from the output.
std::shared_ptr<AudioClip> Ramp(int frames, int rate = 48000) {
    std::vector<float> s(frames);
    for (int i = 0; i < frames; ++i) s[i] = static_cast<float>(i) / frames;
    return AudioClip::FromSamples(std::move(s), 1, rate, "ramp");
}

std::shared_ptr<AudioClip> Constant(int frames, float value, int channels = 1, int rate = 48000) {
    return AudioClip::FromSamples(std::vector<float>(size_t(frames) * channels, value), channels, rate, "dc");
}

std::vector<float> Render(AudioMixer& m, int frames) {
    std::vector<float> out(size_t(frames) * 2, 123.0f);  // garbage: Render must overwrite
    m.Render(out.data(), frames);
    return out;
}

// --- AudioClip -----------------------------------------------------------------------

class AudioClipTest : public EngineFixture {};

TEST_F(AudioClipTest, DecodesAWavFromTheStoreAndPrefersOgg) {
    // Stereo, 8 kHz, 4 frames: left full scale up and down, right at half.
    WriteContent("Resources/Audios/beep.wav", MakeWav({32767, 16384, -32768, -16384, 0, 16384, 16384, 16384}, 2, 8000));
    auto clip = ResourceStore::Load<AudioClip>("Audios/beep");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "Audios/beep");
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->sampleRate(), 8000);
    EXPECT_EQ(clip->frames(), 4);
    EXPECT_DOUBLE_EQ(clip->length(), 4.0 / 8000);
    EXPECT_NEAR(clip->data()[0], 1.0f, 1e-4);
    EXPECT_NEAR(clip->data()[1], 0.5f, 1e-4);
    EXPECT_NEAR(clip->data()[2], -1.0f, 1e-4);
    EXPECT_NEAR(clip->data()[7], 0.5f, 1e-4);

    WriteContent("Resources/Audios/beep.ogg", MakeOgg(4800, 48000));
    auto ogg = ResourceStore::Load<AudioClip>("Audios/beep");
    ASSERT_TRUE(ogg);
    EXPECT_EQ(ogg->channels(), 1);
    EXPECT_NEAR(ogg->length(), 0.1, 1e-6);
}

TEST_F(AudioClipTest, CorruptOrTruncatedFilesFailWithOneLogLine) {
    std::string ogg = MakeOgg(48000, 48000);
    std::string wav = MakeWav(std::vector<int16_t>(800, 1000), 1, 8000);
    struct Case {
        const char* name;
        const char* file;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"garbage", "Resources/Audios/garbage.wav", std::string(300, '\x5A'), "not a readable sound file"},
        {"empty", "Resources/Audios/empty.wav", "", "empty file"},
        {"cut_wav", "Resources/Audios/cut_wav.wav", wav.substr(0, wav.size() / 2), "truncated"},
        {"long_claim", "Resources/Audios/long_claim.wav", MakeWav(std::vector<int16_t>(100, 0), 1, 8000, 1 << 30),
         "truncated"},
        {"cut_ogg", "Resources/Audios/cut_ogg.ogg", ogg.substr(0, ogg.size() * 2 / 3), "truncated"},
        {"no_channels", "Resources/Audios/no_channels.wav", MakeWav({}, 0, 8000), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteContent(c.file, c.bytes);
        int errorsBefore = CountLogged(LogKind::Error) + CountLogged(LogKind::Exception);
        EXPECT_FALSE(ResourceStore::Load<AudioClip>(std::string("Audios/") + c.name));
        auto errors = Logged(LogKind::Error);
        ASSERT_EQ(CountLogged(LogKind::Error) + CountLogged(LogKind::Exception), errorsBefore + 1);
        EXPECT_NE(errors.back().find(c.file), std::string::npos) << errors.back();
        EXPECT_NE(errors.back().find(c.reason), std::string::npos) << errors.back();
        // Remembered as a failure, not as a partial clip, and not logged again.
        EXPECT_FALSE(ResourceStore::Load<AudioClip>(std::string("Audios/") + c.name));
        EXPECT_EQ(CountLogged(LogKind::Error) + CountLogged(LogKind::Exception), errorsBefore + 1);
    }
    // The whole files decode.
    std::string error;
    EXPECT_TRUE(AudioClip::Decode(reinterpret_cast<const uint8_t*>(ogg.data()), ogg.size(), "ok", &error)) << error;
    EXPECT_TRUE(AudioClip::Decode(reinterpret_cast<const uint8_t*>(wav.data()), wav.size(), "ok", &error)) << error;
}

// --- AudioMixer, driven directly -------------------------------------------------------

TEST(AudioMixerTest, StartOffsetAndPitchMoveThePlayhead) {
    struct Case {
        const char* name;
        double start;
        float pitch;
        int clipRate;
    };
    // Output frame i must read the clip at start + i * pitch * clipRate / 48000.
    const Case cases[] = {
        {"plain", 0, 1, 48000},     {"offset", 0.01, 1, 48000},
        {"octave up", 0, 2, 48000}, {"half speed", 0.005, 0.5, 48000},
        {"slow clip", 0, 1, 24000}, {"odd pitch", 0.002, 1.37f, 44100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioMixer m(48000, 0);  // no edge fades: exact samples at the clip's ends
        const int frames = 4800;
        auto id = m.Start(Ramp(frames, c.clipRate), {.volume = 1, .pitch = c.pitch}, c.start);
        auto out = Render(m, 256);
        for (int i = 0; i < 256; i += 17) {
            double pos = c.start * c.clipRate + i * double(c.pitch) * c.clipRate / 48000;
            EXPECT_NEAR(out[2 * i], pos / frames, 1e-5) << "frame " << i;
            EXPECT_EQ(out[2 * i], out[2 * i + 1]) << "mono goes to both channels";
        }
        EXPECT_NEAR(m.Status(id).seconds, c.start + 256.0 * c.pitch / 48000, 1e-9);
    }
}

TEST(AudioMixerTest, OneShotEndsAndLoopWraps) {
    AudioMixer m(48000, 0);  // no edge fades: exact samples at the clip's ends
    auto clip = Ramp(100);
    // Quiet enough that the sum stays below the limiter's ceiling.
    auto once = m.Start(clip, {.volume = 0.5f, .loop = false});
    auto looped = m.Start(clip, {.volume = 0.4f, .loop = true});
    auto out = Render(m, 250);
    // Frame 150: the one-shot is silent, the loop reads clip frame 50.
    EXPECT_NEAR(out[2 * 150], 0.4f * 50 / 100, 1e-6);
    EXPECT_NEAR(out[2 * 30], 0.5f * 30 / 100 + 0.4f * 30 / 100, 1e-6);
    EXPECT_TRUE(m.Status(once).ended);
    EXPECT_DOUBLE_EQ(m.Status(once).seconds, 100.0 / 48000);
    EXPECT_FALSE(m.Status(looped).ended);
    EXPECT_NEAR(m.Status(looped).seconds, 50.0 / 48000, 1e-12);
    EXPECT_EQ(m.VoiceCount(), 2) << "an ended voice stays until it is stopped";
    m.Stop(once);
    EXPECT_FALSE(m.Status(once).exists);

    // A one-shot started past its end has ended at once; seeking back replays it.
    auto late = m.Start(clip, {}, 1.0);
    EXPECT_TRUE(m.Status(late).ended);
    m.Seek(late, 0);
    EXPECT_FALSE(m.Status(late).ended);
}

TEST(AudioMixerTest, VolumeIsClampedAndBadPitchIsIgnored) {
    struct Case {
        const char* name;
        VoiceParams params;
        float expected;
    };
    const Case cases[] = {
        {"too loud", {.volume = 5}, 0.5f},
        {"negative", {.volume = -1}, 0.0f},
        {"nan volume", {.volume = NAN}, 0.0f},
        {"zero pitch", {.volume = 1, .pitch = 0}, 0.5f},
        {"negative pitch", {.volume = 1, .pitch = -2}, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioMixer m(48000, 0);  // no edge fades: exact samples at the clip's ends
        auto id = m.Start(Constant(4800, 0.5f), c.params);
        auto out = Render(m, 64);
        EXPECT_FLOAT_EQ(out[2 * 63], c.expected);
        EXPECT_NEAR(m.Status(id).seconds, 64.0 / 48000, 1e-12) << "a bad pitch plays at 1";
    }
}

TEST(AudioMixerTest, ManyLoudVoicesNeverClip) {
    AudioMixer m(48000);
    // 32 full-scale stereo square waves in phase: a plain sum would reach 32.
    std::vector<float> square(2 * 480);
    for (int i = 0; i < 480; ++i) square[2 * i] = square[2 * i + 1] = (i / 24) % 2 ? 1.0f : -1.0f;
    auto clip = AudioClip::FromSamples(square, 2, 48000, "square");
    std::vector<AudioMixer::VoiceId> loud;
    for (int i = 0; i < 32; ++i) loud.push_back(m.Start(clip, {.volume = 1, .loop = true}));
    float peak = 0;
    for (int block = 0; block < 20; ++block) {
        auto out = Render(m, 512);
        for (float s : out) {
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::fabs(s));
        }
    }
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.9f) << "limited to the ceiling, not muted";
    EXPECT_NEAR(m.LimiterGain(), 1.0f / 32, 1e-3);

    // Once the loud voices stop, the gain recovers and a quiet voice passes unchanged.
    for (auto id : loud) m.Stop(id);
    m.Start(Constant(4800, 0.25f), {.loop = true});
    std::vector<float> out;
    for (int block = 0; block < 200; ++block) out = Render(m, 512);
    EXPECT_NEAR(out.back(), 0.25f, 1e-3);
}

TEST(AudioMixerTest, NullOutputAdvancesWithTime) {
    AudioMixer m(48000);
    auto clip = Constant(48000, 0.1f);  // 1 s
    auto fast = m.Start(clip, {.pitch = 2});
    auto paused = m.Start(clip, {.paused = true}, 0.25);
    auto looped = m.Start(clip, {.loop = true}, 0.5);
    m.Advance(0.3);
    EXPECT_NEAR(m.Status(fast).seconds, 0.6, 1e-9);
    EXPECT_NEAR(m.Status(paused).seconds, 0.25, 1e-9);
    EXPECT_NEAR(m.Status(looped).seconds, 0.8, 1e-9);
    m.Advance(0.3);
    EXPECT_TRUE(m.Status(fast).ended);
    EXPECT_NEAR(m.Status(looped).seconds, 0.1, 1e-9);
    EXPECT_FALSE(m.Status(looped).ended);
}

// Largest difference between neighbouring output frames (left channel), from frame `from`.
float LargestStep(const std::vector<float>& out, size_t from = 1) {
    float step = 0;
    for (size_t i = std::max<size_t>(from, 1); i < out.size() / 2; ++i)
        step = std::max(step, std::fabs(out[2 * i] - out[2 * i - 2]));
    return step;
}

// A seamless loop of a slow cosine on an offset: it starts and ends far from zero, so any cut
// or restart without a fade leaves a step far larger than the wave's own.
std::shared_ptr<AudioClip> OffsetWave(int frames, int rate = 48000) {
    std::vector<float> s(frames);
    for (int i = 0; i < frames; ++i) s[i] = 0.3f + 0.2f * std::cos(2 * kPi * 5.0f * i / frames);
    return AudioClip::FromSamples(std::move(s), 1, rate, "wave");
}

float ClipLargestStep(const AudioClip& c) {
    float step = std::fabs(c.data()[0] - c.data()[c.frames() - 1]);  // the wrap, as a loop plays it
    for (int64_t i = 1; i < c.frames(); ++i) step = std::max(step, std::fabs(c.data()[i] - c.data()[i - 1]));
    return step;
}

TEST(AudioMixerTest, LoopWrapsWithoutAStep) {
    struct Case {
        const char* name;
        int clipRate;
        float pitch;
    };
    const Case cases[] = {{"same rate", 48000, 1}, {"resampled", 44100, 1}, {"pitched", 48000, 1.37f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioMixer m(48000);
        auto clip = OffsetWave(3000, c.clipRate);
        m.Start(clip, {.volume = 1, .pitch = c.pitch, .loop = true});
        std::vector<float> out;
        for (int block = 0; block < 12; ++block) {  // several wraps, across block edges
            auto b = Render(m, 1000);
            out.insert(out.end(), b.begin(), b.end());
        }
        const float speed = std::max(1.0f, c.pitch * c.clipRate / 48000.0f);
        EXPECT_LE(LargestStep(out, 400), ClipLargestStep(*clip) * speed * 1.01f) << "after the fade-in";
    }
}

TEST(AudioMixerTest, StartsStopsAndEndsAreFaded) {
    // A loud one-shot that is started, stopped mid-wave, restarted (what a source's Play does
    // when it sounds again) and finally plays to its end must never step further than the
    // wave itself: a bare cut is a click.
    AudioMixer m(48000);
    auto clip = OffsetWave(4800);
    std::vector<float> out;
    auto render = [&](int frames) {
        auto b = Render(m, frames);
        out.insert(out.end(), b.begin(), b.end());
    };
    auto first = m.Start(clip, {.volume = 1});
    render(700);
    m.Stop(first);
    EXPECT_EQ(m.VoiceCount(), 0) << "a stopped voice is gone for its owner at once";
    EXPECT_FALSE(m.Status(first).exists);
    auto second = m.Start(clip, {.volume = 1});  // restart on top of the fading tail
    render(6000);  // to the end of the one-shot and past it
    EXPECT_TRUE(m.Status(second).ended);
    // The fades (4 ms = 192 frames from 0.5) step about 0.0026 a frame; the wave's own steps are
    // smaller still, so the bound is the fade's, far below the 0.5 of a bare cut.
    const float fadeStep = 0.5f / (AudioMixer::kDeclickSeconds * 48000);
    EXPECT_LE(LargestStep(out), std::max(ClipLargestStep(*clip), fadeStep) * 1.05f);
    EXPECT_NEAR(out[0], 0.0f, 0.01f) << "fades in from silence";
    EXPECT_GT(out[2 * 699], 0.09f) << "the first voice sounded until its stop (the wave never goes below 0.1)";
    EXPECT_EQ(out[2 * 6699], 0.0f) << "silence after the one-shot's end";

    // The tail is dropped once faded; with fades off, Stop cuts at once (the old behaviour).
    render(10);
    AudioMixer hard(48000, 0);
    auto h = hard.Start(clip, {.volume = 1});
    Render(hard, 100);
    hard.Stop(h);
    EXPECT_EQ(Render(hard, 1)[0], 0.0f);
}

// --- AudioSource in a headless world -----------------------------------------------------

class AudioSourceTest : public EngineFixture {
protected:
    AudioSource* MakeSource(double seconds, bool loop = false) {
        auto* obj = world().CreateObject("Audio:test");
        auto* s = obj->AddComponent<AudioSource>();
        s->SetPlayOnAwake(false);
        s->SetClip(Constant(int(seconds * 48000), 0.2f));
        s->SetLoop(loop);
        return s;
    }
    AudioMixer& mixer() { return AudioSystem::Get()->mixer(); }
};

TEST_F(AudioSourceTest, OneShotEndsAfterItsLengthAlsoAtTimeScaleZero) {
    Time::SetTimeScale(0);
    AudioSource* s = MakeSource(0.5);
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    RunSeconds(0.25);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.25, 1e-4);
    RunSeconds(0.25);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
    RunFrames(1);
    EXPECT_EQ(mixer().VoiceCount(), 0) << "the ended voice is released";
}

TEST_F(AudioSourceTest, PlaybackCanStartAtAClipTime) {
    AudioSource* s = MakeSource(1.0);
    s->SetTime(0.75f);
    EXPECT_FLOAT_EQ(s->time(), 0.75f);
    s->Play();
    RunSeconds(0.2);
    EXPECT_NEAR(s->time(), 0.95, 1e-4);
    RunSeconds(0.1);
    EXPECT_FALSE(s->isPlaying());
    // The start time is used once: the next Play starts from the beginning.
    s->Play();
    EXPECT_NEAR(s->time(), 0.0, 1e-6);
    s->SetTime(0.5f);  // a seek while playing
    RunSeconds(0.1);
    EXPECT_NEAR(s->time(), 0.6, 1e-4);
}

TEST_F(AudioSourceTest, PauseStopAndLoop) {
    AudioSource* s = MakeSource(0.5, true);
    s->Play();
    RunSeconds(0.2);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    RunSeconds(1.0);
    EXPECT_NEAR(s->time(), 0.2, 1e-4);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    RunSeconds(1.0);  // two more passes of the loop
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.2, 1e-4);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
    EXPECT_EQ(mixer().VoiceCount(), 0);
}

TEST_F(AudioSourceTest, SettersHoldTheirRules) {
    AudioSource* s = MakeSource(1.0);
    s->SetVolume(3);
    EXPECT_EQ(s->volume(), 1.0f);
    s->SetVolume(-0.5f);
    EXPECT_EQ(s->volume(), 0.0f);
    s->SetPitch(1.5f);
    s->SetPitch(0);
    s->SetPitch(-1);
    s->SetPitch(NAN);
    EXPECT_EQ(s->pitch(), 1.5f);
    EXPECT_EQ(CountLogged(LogKind::Warning), 3);

    // The pitch reaches the voice: 1.5 s of clip in 1 s.
    s->Play();
    RunSeconds(0.5);
    EXPECT_NEAR(s->time(), 0.75, 1e-4);
    RunSeconds(0.2);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, SwitchingOffOrDestroyingStopsTheVoice) {
    AudioSource* s = MakeSource(1.0);
    s->Play();
    s->SetEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(mixer().VoiceCount(), 0);
    s->Play();
    EXPECT_FALSE(s->isPlaying()) << "a disabled source refuses to play";
    EXPECT_TRUE(LoggedContaining("disabled audio source"));

    s->SetEnabled(true);
    s->Play();
    s->gameObject()->SetActive(false);
    EXPECT_EQ(mixer().VoiceCount(), 0);
    s->gameObject()->SetActive(true);
    s->Play();
    EXPECT_EQ(mixer().VoiceCount(), 1);
    DestroyImmediate(s->gameObject());
    EXPECT_EQ(mixer().VoiceCount(), 0);
}

TEST_F(AudioSourceTest, ContentSourceWithPlayOnAwakePlaysWhenCreated) {
    WriteContent("Resources/Audios/hum.wav", MakeWav(std::vector<int16_t>(8000, 1000), 1, 8000));
    auto t = Templates::FromText("Hum", R"({"name": "Hum", "components": [
        {"type": "AudioSource", "clip": "Audios/hum", "loop": false, "volume": 4, "pitch": -1}]})");
    ASSERT_TRUE(t);
    auto* s = Instantiate(t.Root())->GetComponent<AudioSource>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->volume(), 1.0f);
    EXPECT_EQ(s->pitch(), 1.0f);
    EXPECT_TRUE(LoggedContaining("pitch"));
    RunSeconds(1.05);
    EXPECT_FALSE(s->isPlaying());
}

// The SDL device path: SDL's dummy driver runs a real callback thread; a driver that does
// not exist makes the system fall back to null output with one log line.
TEST_F(AudioSourceTest, DeviceOutputAndItsSilentFallback) {
    AudioSystem* system = AudioSystem::Get();
    // Override: an SDL_AUDIODRIVER in the environment outranks a plain hint.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    ASSERT_TRUE(system->OpenDevice());
    EXPECT_TRUE(system->hasDevice());
    AudioSource* s = MakeSource(10.0, true);
    s->Play();
    // The callback thread, not the frame, moves the playhead now.
    for (int i = 0; i < 400 && s->time() == 0.0f; ++i) SDL_Delay(5);
    EXPECT_GT(s->time(), 0.0f);
    for (int i = 0; i < 20; ++i) s->SetVolume(i / 20.0f);  // commands from this thread meanwhile
    system->CloseDevice();
    EXPECT_FALSE(system->hasDevice());

    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
    int warnings = CountLogged(LogKind::Warning);
    EXPECT_FALSE(system->OpenDevice());
    EXPECT_EQ(CountLogged(LogKind::Warning), warnings + 1);
    EXPECT_TRUE(LoggedContaining("plays silently"));
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    float before = s->time();
    RunSeconds(0.5);
    EXPECT_NEAR(s->time(), before + 0.5f, 1e-3) << "null output moves it with the frames";
}

}  // namespace
}  // namespace lh::test
