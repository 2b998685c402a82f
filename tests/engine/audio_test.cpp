// Audio: clip decoding, the software mixer (driven directly and as null output) and
// AudioSource playback in a headless world.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioClip.h"
#include "audio/AudioDevice.h"
#include "audio/AudioMixer.h"
#include "audio/AudioSource.h"
#include "audio/AudioSystem.h"
#include "core/Time.h"
#include "core/World.h"
#include "io/ResourceStore.h"
#include "scene/SceneManager.h"
#include "scene/Template.h"
#include "support/Fixture.h"
#include "support/WavFile.h"

namespace lh::test {
namespace {

// --- fixtures ------------------------------------------------------------------------

// A sound file encoded in memory by libsndfile (Ogg Vorbis unless format says otherwise):
// a 440 Hz tone, the second channel a fifth above.
std::string MakeSound(int frames, int rate, int channels = 1, int format = SF_FORMAT_OGG | SF_FORMAT_VORBIS) {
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
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open_virtual(&io, SFM_WRITE, &info, &mem);
    EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
    std::vector<float> tone(size_t(frames) * channels);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            tone[size_t(i) * channels + c] = 0.5f * std::sin(2 * kPi * 440.0f * (1 + 0.5f * c) * i / rate);
    sf_writef_float(f, tone.data(), frames);
    sf_close(f);
    return mem.bytes;
}

std::string MakeOgg(int frames, int rate) { return MakeSound(frames, rate); }

// The same Ogg file with every audio page's granule position moved on by `shift`, as a
// stream cut out of a longer one has them; the page checksums are made again.
std::string ShiftGranules(std::string ogg, int64_t shift) {
    auto crc = [](const uint8_t* data, size_t n) {
        uint32_t c = 0;
        for (size_t i = 0; i < n; ++i) {
            c ^= static_cast<uint32_t>(data[i]) << 24;
            for (int k = 0; k < 8; ++k) c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
        }
        return c;
    };
    auto* b = reinterpret_cast<uint8_t*>(ogg.data());
    for (size_t p = 0; p + 27 <= ogg.size();) {
        uint8_t* h = b + p;
        size_t size = 27 + h[26];
        for (size_t i = 0; i < h[26]; ++i) size += h[27 + i];
        int64_t granule = 0;
        for (int i = 7; i >= 0; --i) granule = (granule << 8) | h[6 + i];
        if (granule > 0) {
            granule += shift;
            for (int i = 0; i < 8; ++i) h[6 + i] = static_cast<uint8_t>(granule >> (8 * i));
        }
        std::memset(h + 22, 0, 4);
        uint32_t sum = crc(h, size);
        for (int i = 0; i < 4; ++i) h[22 + i] = static_cast<uint8_t>(sum >> (8 * i));
        p += size;
    }
    return ogg;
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
    // Loading reads the header only; the samples come with the decode.
    EXPECT_FALSE(clip->decoded());
    EXPECT_EQ(clip->data(), nullptr);
    ASSERT_TRUE(clip->DecodeNow());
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

// A driver that starts but has no device to give (SDL's file writer aimed at a folder that
// does not exist): the opening thread quits the audio subsystem it started, so dropping
// the failed device in a frame leaves nothing to wait for.
TEST(AudioDeviceTest, AFailedOpenQuitsTheSubsystemOnTheOpeningThread) {
    ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "each test runs in a process of its own";
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "disk", SDL_HINT_OVERRIDE);
    setenv("SDL_DISKAUDIOFILE", "/no-such-folder-for-little-hauler/out.raw", 1);
    AudioMixer mixer;
    std::unique_ptr<AudioDevice> device = AudioDevice::OpenAsync(mixer);
    EXPECT_EQ(device->Wait(), AudioDevice::State::Failed);
    EXPECT_FALSE(device->error().empty());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "quit by the opener, not left for the destructor";
    device.reset();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);

    // The same driver with somewhere to write opens, and the subsystem stays up until the
    // device goes.
    const std::string out = (std::filesystem::temp_directory_path() / "lh-disk-audio.raw").string();
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    device = AudioDevice::OpenAsync(mixer);
    EXPECT_EQ(device->Wait(), AudioDevice::State::Open);
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    device.reset();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    std::filesystem::remove(out);
    unsetenv("SDL_DISKAUDIOFILE");
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
}

}  // namespace
}  // namespace lh::test

namespace lh::test {
namespace {

// --- Clips off the main thread -----------------------------------------------------------

std::shared_ptr<const std::vector<uint8_t>> Bytes(const std::string& s) {
    return std::make_shared<const std::vector<uint8_t>>(s.begin(), s.end());
}

// Waits (up to 4 s) until the voice has at least `seconds` ready to play: the audio
// worker decodes on its own time.
void WaitReady(const AudioMixer& m, AudioMixer::VoiceId id, double seconds) {
    for (int i = 0; i < 4000 && m.ReadySeconds(id) < seconds; ++i) SDL_Delay(1);
}

// How many samples of the two blocks differ, and the first that does.
std::string Mismatch(const std::vector<float>& a, const std::vector<float>& b, int block) {
    int differ = 0;
    size_t first = 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && differ++ == 0) first = i;
    if (!differ) return "";
    return "block " + std::to_string(block) + ": " + std::to_string(differ) + " samples differ, first at " +
        std::to_string(first) + " (" + std::to_string(a[first]) + " vs " + std::to_string(b[first]) + ")";
}

TEST(AudioClipHeaderTest, LengthFromTheHeaderIsTheDecodedLength) {
    struct Case {
        const char* name;
        int format, channels, rate, frames;
        int64_t shift = 0;  // granule positions moved on (Ogg only)
    };
    const Case cases[] = {
        {"ogg mono", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 48000, 12345},
        {"ogg stereo, long", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100, 44100 * 6 + 77},
        {"ogg cut from a longer stream", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 44100, 20000, 1000000},
        {"wav stereo", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 22050, 9999},
        {"flac mono", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 44100, 30001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = MakeSound(c.frames, c.rate, c.channels, c.format);
        if (c.shift) file = ShiftGranules(std::move(file), c.shift);
        const uint64_t decodes = AudioClip::DecodeCount();
        std::string error;
        auto clip = AudioClip::Open(Bytes(file), c.name, &error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(AudioClip::DecodeCount(), decodes) << "opening decodes nothing";
        EXPECT_FALSE(clip->decoded());
        auto whole = AudioClip::Decode(reinterpret_cast<const uint8_t*>(file.data()), file.size(), c.name, &error);
        ASSERT_TRUE(whole) << error;
        EXPECT_EQ(clip->frames(), whole->frames());
        if (!c.shift) EXPECT_EQ(clip->frames(), c.frames);  // a cut stream decodes a little more
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->sampleRate(), c.rate);
        EXPECT_EQ(clip->streamed(), clip->length() >= AudioClip::kStreamSeconds);
    }
}

// A long clip read through its stream sounds sample for sample like the same clip decoded
// whole: from the start, on across its end as a loop, after a seek back to the start,
// through a stop's fade and when played again.
TEST(AudioStreamTest, StreamedClipSoundsExactlyLikeTheDecodedOne) {
    struct Case {
        const char* name;
        int format, channels, rate;
        float pitch;
    };
    const Case cases[] = {
        {"ogg stereo", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 48000, 1.0f},
        {"wav mono at 44.1 kHz, pitched", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 1.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = MakeSound(c.rate * 11 / 2, c.rate, c.channels, c.format);  // 5.5 s
        auto whole = AudioClip::Decode(reinterpret_cast<const uint8_t*>(file.data()), file.size(), "whole");
        auto streamed = AudioClip::Open(Bytes(file), "streamed");
        ASSERT_TRUE(whole && streamed);
        ASSERT_TRUE(streamed->streamed());
        AudioMixer a, b;
        b.SetLive(true);
        VoiceParams p;
        p.volume = 0.8f;
        p.pitch = c.pitch;
        p.loop = true;
        AudioMixer::VoiceId va = a.Start(whole, p), vb = b.Start(streamed, p);
        const int block = 512, blocks = int(13.0 * 48000 / block);  // two wraps at pitch 1
        std::string failure;
        for (int i = 0; i < blocks && failure.empty(); ++i) {
            if (i == blocks / 2) {
                a.Seek(va, 0);
                b.Seek(vb, 0);
            }
            if (i == blocks - 40) {
                a.Stop(va);
                b.Stop(vb);
            }
            if (i == blocks - 30) {
                p.loop = false;
                va = a.Start(whole, p, 1.0);
                vb = b.Start(streamed, p, 1.0);
            }
            if (b.Status(vb).exists) WaitReady(b, vb, 0.05);
            failure = Mismatch(Render(a, block), Render(b, block), i);
        }
        EXPECT_EQ(failure, "");
        EXPECT_NEAR(a.Status(va).seconds, b.Status(vb).seconds, 1e-9);
    }
}

// A short clip decodes on the worker, not on the thread that plays it, into the same
// samples as the whole decode; a live voice waits for it and then sounds as before. Null
// output decodes nothing.
TEST(AudioStreamTest, ShortClipDecodesOnTheWorkerIntoTheSameSamples) {
    std::string file = MakeSound(24000, 48000, 2);
    auto whole = AudioClip::Decode(reinterpret_cast<const uint8_t*>(file.data()), file.size(), "whole");
    auto idle = AudioClip::Open(Bytes(file), "idle");
    auto clip = AudioClip::Open(Bytes(file), "clip");
    ASSERT_TRUE(whole && idle && clip);
    ASSERT_FALSE(clip->streamed());

    AudioMixer silent;
    silent.Start(idle, {});
    silent.Advance(1.0);
    EXPECT_FALSE(idle->decoded()) << "null output decodes nothing";
    EXPECT_EQ(silent.Status(1).ended, true);

    const uint64_t decodes = AudioClip::DecodeCount();
    AudioMixer a, b;
    b.SetLive(true);
    AudioMixer::VoiceId va = a.Start(whole, {}), vb = b.Start(clip, {});
    WaitReady(b, vb, 0.4);
    ASSERT_TRUE(clip->decoded());
    EXPECT_EQ(AudioClip::DecodeCount(), decodes + 1);
    EXPECT_EQ(AudioClip::DecodesPending(), 0);
    ASSERT_EQ(std::memcmp(clip->data(), whole->data(), sizeof(float) * 2 * 24000), 0);
    std::string failure;
    for (int i = 0; i < 60 && failure.empty(); ++i) failure = Mismatch(Render(a, 512), Render(b, 512), i);
    EXPECT_EQ(failure, "");
    EXPECT_TRUE(a.Status(va).ended && b.Status(vb).ended);
}

// Voices and clips dropped while the worker fills their streams and decodes their clips:
// nothing outlives its owner (the sanitizers watch this one).
TEST(AudioStreamTest, DroppingClipsAndVoicesMidDecodeIsSafe) {
    std::string longFile = MakeSound(48000 * 6, 48000, 2);
    std::string shortFile = MakeSound(48000, 48000, 1);
    for (int round = 0; round < 20; ++round) {
        auto mixer = std::make_unique<AudioMixer>();
        mixer->SetLive(true);
        VoiceParams p;
        p.loop = true;
        std::vector<AudioMixer::VoiceId> ids;
        for (int i = 0; i < 3; ++i) ids.push_back(mixer->Start(AudioClip::Open(Bytes(longFile), "long"), p, i));
        ids.push_back(mixer->Start(AudioClip::Open(Bytes(shortFile), "short"), p));
        std::vector<float> out(1024);
        mixer->Render(out.data(), 512);
        mixer->Seek(ids[0], 3.0);
        if (round % 2) mixer->Stop(ids[1]);
        mixer->Render(out.data(), 512);
        mixer.reset();  // every clip and stream goes with it, the worker perhaps mid-chunk
    }
    for (int i = 0; i < 2000 && AudioClip::DecodesPending() > 0; ++i) SDL_Delay(1);
    EXPECT_EQ(AudioClip::DecodesPending(), 0);
}

class AudioOutputTest : public EngineFixture {
protected:
    void TearDown() override {
        AudioSystem::SetDeviceWanted(false);
        EngineFixture::TearDown();
    }
};

// A windowed run: the device opens on its own thread while frames go on, a sound asked
// for meanwhile is heard from its playhead once it is open, and clips loaded from then on
// decode ahead of their first play (a loader waits on DecodesPending).
TEST_F(AudioOutputTest, DeviceOpensOffTheFrameAndClipsDecodeAhead) {
    WriteContent("Resources/Audios/early.wav", MakeSound(4800, 48000, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    auto early = ResourceStore::Load<AudioClip>("Audios/early");
    ASSERT_TRUE(early);
    EXPECT_FALSE(early->decoded()) << "no output wanted yet: nothing decodes ahead";
    EXPECT_EQ(AudioSystem::DecodesPending(), 0);

    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    AudioSystem* system = AudioSystem::Get();
    AudioSystem::SetDeviceWanted(true);
    EXPECT_TRUE(system->deviceOpening() || system->hasDevice());
    auto* obj = world().CreateObject("Audio:music");
    auto* music = obj->AddComponent<AudioSource>();
    music->SetPlayOnAwake(false);
    music->SetClip(Constant(48000 * 10, 0.2f));
    music->Play();

    WriteContent("Resources/Audios/ahead.wav", MakeSound(4800, 48000, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    auto ahead = ResourceStore::Load<AudioClip>("Audios/ahead");
    ASSERT_TRUE(ahead);
    for (int i = 0; i < 2000 && AudioSystem::DecodesPending() > 0; ++i) SDL_Delay(1);
    EXPECT_TRUE(ahead->decoded());
    EXPECT_FALSE(early->decoded()) << "only clips loaded while output is wanted decode ahead";

    for (int i = 0; i < 400 && !system->hasDevice(); ++i) {
        RunFrames(1);
        SDL_Delay(5);
    }
    ASSERT_TRUE(system->hasDevice());
    EXPECT_TRUE(music->isPlaying());
    float opened = music->time();
    for (int i = 0; i < 400 && music->time() == opened; ++i) SDL_Delay(5);
    EXPECT_GT(music->time(), opened) << "the callback moves it on from where it was";

    // A world made while the device is wanted (shutting down makes one in passing) opens
    // it only on its first frame.
    World::Reset();
    EXPECT_FALSE(AudioSystem::Get()->deviceOpening() || AudioSystem::Get()->hasDevice());
    RunFrames(1);
    EXPECT_TRUE(AudioSystem::Get()->deviceOpening() || AudioSystem::Get()->hasDevice());
    AudioSystem::Get()->CloseDevice();
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
}

// An asynchronous scene load holds at 0.9 until the clips it references are decoded, so
// the scene's first frame never waits for a decode.
TEST_F(AudioOutputTest, AsynchronousLoadWaitsForTheClipsItReferences) {
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    AudioSystem::SetDeviceWanted(true);
    // Four seconds of stereo: decoded whole (not streamed), and long enough to decode
    // that an unheld load would be done first.
    WriteContent("Resources/Audios/chorus.ogg", MakeSound(48000 * 4, 48000, 2));
    WriteContent("scenes/start.scene.json", R"({"objects": [{"name": "Start"}]})");
    WriteContent("scenes/song.scene.json", R"({"objects": [{"name": "Singer", "components": [
        {"type": "AudioSource", "clip": "Audios/chorus", "playOnAwake": false}]}]})");
    ASSERT_TRUE(SceneManager::LoadSceneNow("start"));
    auto op = SceneManager::LoadSceneAsync("song");
    ASSERT_NE(op, nullptr);
    bool held = false;
    for (int i = 0; i < 5000 && !op->IsDone(); ++i) {
        RunFrames(1);
        if (!op->IsDone() && op->Progress() == 0.9f) held = true;
        SDL_Delay(1);
    }
    ASSERT_TRUE(op->IsDone());
    auto clip = ResourceStore::Load<AudioClip>("Audios/chorus");
    ASSERT_TRUE(clip);
    EXPECT_TRUE(clip->decoded()) << "the scene started before its clip was decoded";
    EXPECT_TRUE(held);
    AudioSystem::Get()->CloseDevice();
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
}

}  // namespace
}  // namespace lh::test
