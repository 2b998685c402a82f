// Cost of the software mixer: 32 voices at once into 48 kHz float stereo, in the blocks
// of 512 frames the SDL device asks for. Printed as a share of one core (the time a
// block takes over the 10.7 ms of sound it makes); the goal is 3 % or less.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "audio/AudioClip.h"
#include "audio/AudioMixer.h"

namespace {

constexpr int kRate = 48000;
constexpr int kBlock = 512;
constexpr double kBlockSeconds = double(kBlock) / kRate;

// Two seconds of a chord, mono or stereo, at a clip rate that makes the mixer resample.
std::shared_ptr<lh::AudioClip> MakeClip(int channels, int rate, float freq) {
    const int frames = rate * 2;
    std::vector<float> s(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s[static_cast<size_t>(i) * channels + c] = 0.4f * std::sin(6.2831853f * freq * (c + 1) * i / rate) +
                0.2f * std::sin(6.2831853f * freq * 1.5f * i / rate);
    return lh::AudioClip::FromSamples(std::move(s), channels, rate, "bench");
}

// 32 voices as a busy level has them: engine loops, one-shots restarted as they end,
// several pitches, mono and stereo clips at 44.1 and 48 kHz, loud enough to limit.
struct Scene {
    lh::AudioMixer mixer{kRate};
    std::vector<std::shared_ptr<lh::AudioClip>> clips;
    std::vector<lh::AudioMixer::VoiceId> voices;
    std::vector<lh::VoiceParams> params;

    explicit Scene(int count) {
        clips = {MakeClip(1, 44100, 110), MakeClip(2, 48000, 220), MakeClip(1, 22050, 330), MakeClip(2, 44100, 440)};
        for (int i = 0; i < count; ++i) {
            lh::VoiceParams p;
            p.volume = 0.5f + 0.5f * (i % 3) / 2;
            p.pitch = 0.75f + 0.05f * (i % 11);
            p.loop = i % 4 != 0;
            params.push_back(p);
            voices.push_back(mixer.Start(clips[i % clips.size()], p, 0.01 * i));
        }
    }
    // What the main thread does each frame: restart one-shots that ended.
    void Refresh() {
        for (size_t i = 0; i < voices.size(); ++i)
            if (mixer.Status(voices[i]).ended) {
                mixer.Stop(voices[i]);
                voices[i] = mixer.Start(clips[i % clips.size()], params[i]);
            }
    }
};

void BM_Mix32Voices(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    std::vector<float> out(kBlock * 2);
    int blocks = 0;
    auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        scene.mixer.Render(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
        if (++blocks % 4 == 0) scene.Refresh();
    }
    double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    // Time spent over the sound made, in percent of one core.
    state.counters["core_percent"] = 100.0 * spent / (static_cast<double>(state.iterations()) * kBlockSeconds);
}
BENCHMARK(BM_Mix32Voices)->Arg(8)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);

// The figure the goal is stated in: ten seconds of sound from 32 voices, timed on the CPU
// clock of this thread.
void PrintSummary() {
    Scene scene(32);
    std::vector<float> out(kBlock * 2);
    const int blocks = static_cast<int>(10.0 / kBlockSeconds);
    timespec a{}, b{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
    for (int i = 0; i < blocks; ++i) {
        scene.mixer.Render(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
        if (i % 4 == 3) scene.Refresh();
    }
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
    double cpu = (b.tv_sec - a.tv_sec) + (b.tv_nsec - a.tv_nsec) * 1e-9;
    double percent = 100.0 * cpu / (blocks * kBlockSeconds);
    std::printf("mixer: 32 voices, 48 kHz stereo, %d-frame blocks: %.2f %% of one core (goal <= 3 %%)%s\n", kBlock,
                percent,
#ifdef NDEBUG
                ""
#else
                " [debug build: measure a release build for the real figure]"
#endif
    );
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintSummary();
    return 0;
}
