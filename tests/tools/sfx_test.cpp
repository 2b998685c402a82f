// Tests of the sound synthesiser (tools/sfx) and of every recipe in content/sounds.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numbers>
#include <string>
#include <vector>

#include "Synth.h"
#include "support/FileSyncRecorder.h"

namespace fs = std::filesystem;
using namespace lh::sfx;

namespace {

// A double, so that dividing a sample count by it gives fractional seconds.
constexpr double kSr = kSampleRate;

Recipe Parse(const std::string& text) { return ParseRecipeText(text, "inline.json"); }

// Encodes and decodes again, so checks on the result include what the lossy codec does to the
// sound. Render gives the samples before that.
std::vector<float> Built(const Recipe& r) { return DecodeAudio(BuildOgg(r)); }

// Takes ten times the logarithm of the mean square, which equals the RMS in decibels. The end is
// clamped to the clip, so a window hanging over it averages only the samples that exist. An empty
// or wholly silent window gives -200 instead of the logarithm of zero, and so passes any "is
// silent" check.
double WindowRmsDb(const std::vector<float>& s, double from, double to) {
    const auto a = static_cast<std::size_t>(from * kSr);
    const auto b = std::min(s.size(), static_cast<std::size_t>(to * kSr));
    double e = 0.0;
    for (std::size_t i = a; i < b; ++i) e += static_cast<double>(s[i]) * s[i];
    return b > a && e > 0.0 ? 10.0 * std::log10(e / static_cast<double>(b - a)) : -200.0;
}

// Upward zero crossings per second within [from, to).
double CrossingRate(const std::vector<float>& s, double from, double to) {
    // A plain tone crosses upward once per cycle, so the result is its frequency in hertz. The
    // loop starts one sample late because it looks back at s[i - 1]. The end is not clamped, so
    // the window must lie inside the clip.
    int crossings = 0;
    for (auto i = static_cast<std::size_t>(from * kSr) + 1; i < static_cast<std::size_t>(to * kSr); ++i)
        if (s[i - 1] < 0.0f && s[i] >= 0.0f) ++crossings;
    return crossings / (to - from);
}

// Loops are bounded on both sides, while a one-shot only has to be non-empty and no longer than
// its maximum.
void ExpectClassLength(const Recipe& r, const std::vector<float>& s) {
    const double seconds = s.size() / kSr;
    if (r.clipClass == ClipClass::Loop) {
        EXPECT_GE(seconds, kLoopMinSeconds);
        EXPECT_LE(seconds, kLoopMaxSeconds);
    } else {
        EXPECT_GT(seconds, 0.0);
        EXPECT_LE(seconds, kOneShotMaxSeconds);
    }
}

// Mixes noise, random jitter, speech and a sequence in one clip, so a random draw or leftover
// state in one of these that the seed does not fix shows up as a difference between two renders.
const char* kBusyRecipe = R"({
  "description": "noise, oscillators, speech and a sequence together", "class": "oneshot", "seed": 5,
  "voices": [
    {"source": "pink", "length": 0.4, "filters": [{"type": "bandpass", "cutoff": {"from": 300, "to": 3000}, "q": 2}]},
    {"source": "saw", "pitch": "C3", "length": 0.5, "vibrato": {"rate": 5, "depth": 0.5},
     "repeat": {"count": 3, "every": 0.2, "jitter": 0.05, "pitch_jitter": 1}},
    {"source": "speech", "start": 0.3, "speech": {"text": "aha", "voice": "en+f3", "pitch": 70, "rate": 1.3}}
  ],
  "sequence": {"tempo": 120, "tracks": [{"instrument": {"source": "brown", "envelope": {"release": 0.1}},
                                        "steps": ["C4", "~", null, 60]}]}
})";

}  // namespace

// --- Determinism -------------------------------------------------------------------------------

TEST(SfxDeterminism, SameRecipeGivesIdenticalSamplesAndBytes) {
    // Parsed twice on purpose: equal output must follow from the text and not from sharing one
    // Recipe object.
    const Recipe a = Parse(kBusyRecipe);
    const Recipe b = Parse(kBusyRecipe);
    const std::vector<float> samples = Render(a);
    EXPECT_EQ(samples, Render(b));
    // Two silent clips would also be equal, so the render must contain something audible.
    EXPECT_GT(Measure(samples).peakDb, -60.0);
    // The encoded bytes must match too, which rules out anything in the container that changes
    // from run to run, such as a random Ogg stream serial number.
    const std::vector<unsigned char> bytes = BuildOgg(a);
    EXPECT_EQ(bytes, BuildOgg(b));
}

// Comparing seed 5 with itself first shows that the difference between 5 and 6 comes from the seed
// and not from noise that varies on every call.
TEST(SfxDeterminism, SeedChangesTheNoise) {
    auto noise = [](int seed) {
        return Render(Parse(R"({"description": "d", "class": "oneshot", "seed": )" + std::to_string(seed) +
                            R"(, "voices": [{"source": "white", "length": 0.2}]})"));
    };
    EXPECT_EQ(noise(5), noise(5));
    EXPECT_NE(noise(5), noise(6));
}

// --- Loudness and length classes ---------------------------------------------------------------

struct LevelCase {
    // Also becomes the end of the test's name, so it must be unique in the list and hold only
    // letters, digits and underscores.
    const char* name;
    const char* json;
    // The loudness the recipe should aim for, with its own level_db already added.
    double targetDb;
};

// googletest finds this by argument type and prints the case's name where it would otherwise dump
// the bytes of the struct.
void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

// Its tests are instantiated under the suite name Cases/SfxLevels, so they stay apart from the
// plain tests that use SfxLevels directly.
class SfxLevels : public ::testing::TestWithParam<LevelCase> {};

TEST_P(SfxLevels, PeakUnderCeilingAndLoudnessOnTarget) {
    const Recipe r = Parse(GetParam().json);
    // Checks the target by itself first, so a wrong target is told apart from a clip that misses
    // the right one.
    EXPECT_DOUBLE_EQ(TargetLoudnessDb(r), GetParam().targetDb);
    // Measured after decoding, because lossy coding can move peaks: the ceiling has to hold for
    // what is played, not just for what went into the encoder.
    const std::vector<float> s = Built(r);
    const Levels l = Measure(s);
    EXPECT_LE(l.peakDb, kPeakCeilingDb);
    EXPECT_NEAR(l.loudnessDb, GetParam().targetDb, 1.0);
    ExpectClassLength(r, s);
}

// The voice volumes of 3 and 0.05 show that normalising, not the recipe's volume, sets the final
// level; only level_db moves the target, here by -6 dB. The music loop gives no length in seconds:
// 32 steps of 60 / 96 / 4 = 0.15625 s make 5 s, which lies within the loop limits.
INSTANTIATE_TEST_SUITE_P(Cases, SfxLevels,
                         ::testing::Values(LevelCase{"tone", R"({"description": "d", "class": "oneshot",
            "voices": [{"source": "sine", "pitch": "A4", "length": 0.8}]})",
                                                     kOneShotTargetDb},
                                           LevelCase{"noise_burst", R"({"description": "d", "class": "oneshot",
            "voices": [{"source": "pink", "length": 1.2, "volume": 3,
                        "filters": [{"type": "lowpass", "cutoff": 2000}]}]})",
                                                     kOneShotTargetDb},
                                           LevelCase{"softer_by_level",
                                                     R"({"description": "d", "class": "oneshot", "level_db": -6,
            "voices": [{"source": "triangle", "pitch": 300, "length": 0.6, "volume": 0.05}]})",
                                                     kOneShotTargetDb - 6},
                                           LevelCase{"drone_loop", R"({"description": "d", "class": "loop", "length": 5,
            "voices": [{"source": "saw", "pitch": 110, "continuous": true,
                        "filters": [{"type": "lowpass", "cutoff": 800}]}]})",
                                                     kLoopTargetDb},
                                           LevelCase{"music_loop", R"({"description": "d", "class": "loop",
            "sequence": {"tempo": 96, "tracks": [
              {"instrument": {"source": "triangle", "envelope": {"decay": 0.3, "sustain": 0.2}},
               "steps": ["C4", ".", "E4", ".", "G4", ".", "E4", ".", "A3", "~", "~", "~", "F3", ".", ["F3", "A3"], "."]},
              {"instrument": {"source": "sine", "transpose": -12}, "steps": ["C3", "~", "~", "~"], "volume": 0.5}],
             "length": 32}})",
                                                     kLoopTargetDb}),
                         [](const auto& info) { return std::string(info.param.name); });

// At 44100 samples a second a 441 Hz cycle is exactly 100 samples, so the crest falls on a sample
// and the measured peak equals the amplitude. The samples after the tone keep the vector's initial
// zeros.
std::vector<float> Sine(double amplitude, double seconds, double silenceAfter) {
    std::vector<float> s(static_cast<std::size_t>((seconds + silenceAfter) * kSr));
    for (std::size_t i = 0; i < static_cast<std::size_t>(seconds * kSr); ++i)
        s[i] = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * 441.0 * i / kSr));
    return s;
}

TEST(SfxLevels, MeasureAndNormaliseKnownSignals) {
    // About -6.02 dB. A sine's RMS lies 3.01 dB under its peak, so the tone should measure about
    // -9.03 dB.
    const double half = 20.0 * std::log10(0.5);
    Levels l = Measure(Sine(0.5, 0.5, 0.0));
    EXPECT_NEAR(l.peakDb, half, 0.01);
    EXPECT_NEAR(l.rmsDb, half - 3.01, 0.01);
    EXPECT_NEAR(l.loudnessDb, half - 3.01, 0.01);
    // Silence after the sound lowers the plain RMS but not the gated loudness.
    l = Measure(Sine(0.5, 0.5, 1.5));
    // The tone now fills 0.5 s of 2 s, a quarter of the clip, and a quarter of the mean energy is
    // 6.02 dB less.
    EXPECT_NEAR(l.rmsDb, half - 3.01 - 6.02, 0.01);
    EXPECT_NEAR(l.loudnessDb, half - 3.01, 0.01);

    // Peak -40 dB and RMS about -43 dB: reaching -20 dB takes 23 dB of gain, which leaves the peak
    // near -17 dB. The -1 dB limit is not touched, so loudness decides the gain.
    std::vector<float> tone = Sine(0.01, 0.5, 1.0);
    Normalise(tone, -20.0, -1.0);
    EXPECT_NEAR(Measure(tone).loudnessDb, -20.0, 0.01);
    // One non-zero sample among 4410 has an RMS about 36 dB under its peak. Raising it to -20 dB
    // would push the peak far over -1 dB, so here the peak limit decides the gain.
    std::vector<float> click(4410);
    click[100] = 0.01f;
    Normalise(click, -20.0, -1.0);
    EXPECT_NEAR(Measure(click).peakDb, -1.0, 0.01);
}

// The same rule through the whole build: a voice of about a millisecond in a clip of one second.
// The peak has to end within 1 dB below the ceiling, which shows that the gain went as far as it
// could, while the loudness stays more than 2 dB short of its target.
TEST(SfxLevels, PeakWinsOverLoudnessForAClick) {
    const Recipe r = Parse(R"({"description": "d", "class": "oneshot", "length": 1.0,
        "voices": [{"source": "square", "pitch": 800, "length": 0.001, "envelope": {"attack": 0, "release": 0.001}}]})");
    const Levels l = Measure(Built(r));
    EXPECT_LE(l.peakDb, kPeakCeilingDb);
    EXPECT_GT(l.peakDb, kPeakCeilingDb - 1.0);
    EXPECT_LT(l.loudnessDb, kOneShotTargetDb - 2.0);
}

TEST(SfxLengths, ExplicitAutomaticAndSequencedLengths) {
    // An explicit one-shot length cuts a longer voice; without one the clip ends after the release.
    EXPECT_EQ(Built(Parse(R"({"description": "d", "class": "oneshot", "length": 0.25,
        "voices": [{"source": "sine", "pitch": 300, "length": 2}]})"))
                  .size(),
              std::llround(0.25 * kSr));
    // The voice starts at 0.1 s, lasts 0.4 s and releases for 0.2 s, so the sound ends at 0.7 s;
    // the check leaves less than 0.1 s for anything added after it.
    const double natural = Built(Parse(R"({"description": "d", "class": "oneshot",
        "voices": [{"source": "sine", "pitch": 300, "start": 0.1, "length": 0.4, "envelope": {"release": 0.2}}]})"))
                               .size() /
        kSr;
    EXPECT_GE(natural, 0.7);
    EXPECT_LT(natural, 0.8);
    // Loops are an exact number of samples, given or from the sequence (32 sixteenths at 120 bpm).
    EXPECT_EQ(Built(Parse(R"({"description": "d", "class": "loop", "length": 4.5,
        "voices": [{"source": "sine", "pitch": 300, "continuous": true}]})"))
                  .size(),
              198450u);
    // A sixteenth at 120 bpm is 0.125 s, so 32 of them last 4 s, or 176400 samples at 44100 a
    // second. The count must be exact even after decoding, as padding left by the codec would open
    // a gap on every repeat.
    EXPECT_EQ(Built(Parse(R"({"description": "d", "class": "loop",
        "sequence": {"tempo": 120, "length": 32, "tracks": [{"instrument": {"source": "sine"}, "steps": ["C4"]}]}})"))
                  .size(),
              176400u);
}

// --- Seamless loops ----------------------------------------------------------------------------

TEST(SfxLoops, WrapAroundIsNoLargerThanOrdinarySteps) {
    // Pitches and rates that do not fit the loop a whole number of times, noise through a moving
    // filter, and a note that rings on past the end.
    const Recipe r = Parse(R"({"description": "d", "class": "loop", "length": 4.05,
        "voices": [
          {"source": "saw", "pitch": 97.3, "continuous": true, "vibrato": {"rate": 4.7, "depth": 0.3},
           "tremolo": {"rate": 3.3, "depth": 0.5}, "filters": [{"type": "lowpass", "cutoff": 900}]},
          {"source": "brown", "continuous": true,
           "filters": [{"type": "bandpass", "cutoff": 500, "wobble": {"rate": 0.37, "depth": 1}}]},
          {"source": "triangle", "pitch": "E5", "start": 3.95, "length": 0.2, "envelope": {"release": 0.6}}]})");
    // The seam is checked before and after encoding, since the codec could spoil a join that was
    // smooth in the render.
    for (const std::vector<float>& s : {Render(r), Built(r)}) {
        const Seam seam = MeasureSeam(s);
        // In a silent clip both steps would be zero and the next check would pass without proving
        // anything.
        EXPECT_GT(seam.typicalStep, 0.0);
        EXPECT_LE(seam.wrapStep, seam.typicalStep);
    }
}

// The note is held from 3.9 s to 4.2 s and released until 4.5 s, so its last half second belongs
// at the start of the loop. The first 0.2 s hold the rest of the sustained part and must be about
// as loud as the part before the end, with 12 dB of slack. The middle must stay empty, which shows
// that the tail was moved and not smeared over the clip.
TEST(SfxLoops, TailsPastTheEndWrapToTheStart) {
    const Recipe r = Parse(R"({"description": "d", "class": "loop", "length": 4,
        "voices": [{"source": "sine", "pitch": 440, "start": 3.9, "length": 0.3, "envelope": {"release": 0.3}}]})");
    const std::vector<float> s = Render(r);
    EXPECT_GT(WindowRmsDb(s, 0.0, 0.2), WindowRmsDb(s, 3.9, 4.0) - 12.0);
    EXPECT_LT(WindowRmsDb(s, 1.0, 3.8), -100.0);
}

TEST(SfxStereo, WidthWritesACentredStereoClipThatStaysSeamless) {
    // Pink noise through a band: with width 0.4 the channels differ, still average back to the
    // mono mix at the mono loudness, each stays under the ceiling, and each wraps seamlessly.
    const std::string body = R"("class": "loop", "length": 4,
        "voices": [{"source": "pink", "continuous": true, "filters": [{"type": "bandpass", "cutoff": 1500}]}]})";
    // Both recipes share the same body, so the width is the only thing that can make them differ.
    const Recipe mono = Parse(R"({"description": "d", )" + body);
    const Recipe wide = Parse(R"({"description": "d", "width": 0.4, )" + body);
    const std::vector<unsigned char> bytes = BuildOgg(wide);
    EXPECT_LE(EncodedPeakDb(bytes), kPeakCeilingDb);
    // The stereo frames straight from the encoder's input, to look at each channel.
    std::vector<float> m = Render(wide);
    // Left and right samples alternate, which is why the result has twice as many samples as the
    // mono mix.
    const std::vector<float> lr = Widen(m, 0.4, true);
    ASSERT_EQ(lr.size(), 2 * m.size());
    std::vector<float> left(m.size()), right(m.size());
    double diff = 0.0, energy = 0.0;
    for (std::size_t i = 0; i < m.size(); ++i) {
        left[i] = lr[2 * i];
        right[i] = lr[2 * i + 1];
        // The average of the two channels must give back the mono sample, so that playing the clip
        // on one speaker neither cancels nor colours the sound.
        EXPECT_NEAR((left[i] + right[i]) / 2, m[i], 1e-6);
        diff += std::pow(left[i] - right[i], 2);
        energy += std::pow(m[i], 2);
    }
    // Compares the energy of the left-right difference with that of the mono mix: identical
    // channels would give 0, and more than a tenth is required.
    EXPECT_GT(diff / energy, 0.1) << "the channels differ: the clip is wide, not dead mono";
    for (const auto& channel : {left, right})
        EXPECT_LE(MeasureSeam(channel).wrapStep, MeasureSeam(channel).typicalStep);
    // The decoded mix has the loudness of the mono clip.
    EXPECT_NEAR(Measure(DecodeAudio(bytes)).loudnessDb, Measure(Built(mono)).loudnessDb, 0.5);
    // A width of 1.5 is out of range and must be refused at parsing.
    EXPECT_THROW(Parse(R"({"description": "d", "width": 1.5, )" + body), RecipeError);
}

// --- Synthesis behaviour -----------------------------------------------------------------------

TEST(SfxSynth, PitchNotesAndSweeps) {
    const std::vector<float> a4 = Render(Parse(
        R"({"description": "d", "class": "oneshot", "voices": [{"source": "sine", "pitch": "A4", "length": 1}]})"));
    // Leaves out the first and last 0.1 s, where the note fades in and out. Over 0.8 s a single
    // crossing counts for 1.25 Hz, so the tolerance allows a miscount of two.
    EXPECT_NEAR(CrossingRate(a4, 0.1, 0.9), 440.0, 3.0);
    const std::vector<float> sweep = Render(Parse(R"({"description": "d", "class": "oneshot",
        "voices": [{"source": "triangle", "pitch": {"from": 200, "to": 800}, "length": 1, "bend": 12}]})"));
    // The sweep is exponential, 200 * 4^t, and a bend of 12 semitones doubles it. At the window's
    // middle, t = 0.025, that makes about 414 Hz. One crossing in 0.05 s already counts for 20 Hz,
    // hence the wide tolerance.
    EXPECT_NEAR(CrossingRate(sweep, 0.0, 0.05), 2 * 200.0 * std::pow(4.0, 0.025), 25.0);
    // Here t = 0.925, which gives about 1442 Hz. The pitch also moves more hertz within the window
    // than at the start, so the tolerance is wider still.
    EXPECT_NEAR(CrossingRate(sweep, 0.9, 0.95), 2 * 200.0 * std::pow(4.0, 0.925), 40.0);
}

TEST(SfxSynth, FiltersShapeTheSpectrum) {
    // Renders white noise through the given filter and returns the share of its energy above 5 kHz
    // in decibels, where 0 would mean all of it. An empty string leaves the filter list empty.
    auto highShare = [](const char* filter) {
        const std::string json = std::string(R"({"description": "d", "class": "oneshot",
            "voices": [{"source": "white", "length": 1, "filters": [)") +
            filter + "]}]}";
        return Measure(Render(Parse(json))).highDb;
    };
    const double none = highShare("");
    // White noise spreads evenly up to 22050 Hz, so about 77 % of it, or -1.1 dB, lies above 5
    // kHz.
    EXPECT_GT(none, -2.0);  // white noise: most energy lies above 5 kHz
    EXPECT_LT(highShare(R"({"type": "lowpass", "cutoff": 800})"), -25.0);
    // A single pole falls off more gently, so it is only compared with the unfiltered noise and
    // not held to the -25 dB of the default filter.
    EXPECT_LT(highShare(R"({"type": "lowpass", "cutoff": 800, "poles": 1})"), none - 6.0);
    EXPECT_LT(highShare(R"({"type": "bandpass", "cutoff": 600, "q": 3})"), -12.0);
    EXPECT_GT(highShare(R"({"type": "highpass", "cutoff": 6000})"), -0.5);
}

// A schedule is checked from both sides: sound where notes should be, and silence between them, so
// a note that starts right but rings too long fails as well.
struct OnsetCase {
    const char* name;
    const char* json;
    std::vector<double> sounding;  // windows [t, t + 0.05) that must sound
    std::vector<double> silent;
};

void PrintTo(const OnsetCase& c, std::ostream* os) { *os << c.name; }

class SfxOnsets : public ::testing::TestWithParam<OnsetCase> {};

TEST_P(SfxOnsets, NotesSoundWhereTheyAreScheduled) {
    // Uses the render and not the decoded clip, since coding noise could lift a gap above the -80
    // dB limit.
    const std::vector<float> s = Render(Parse(GetParam().json));
    for (double t : GetParam().sounding) EXPECT_GT(WindowRmsDb(s, t, t + 0.05), -30.0) << "at " << t;
    for (double t : GetParam().silent) EXPECT_LT(WindowRmsDb(s, t, t + 0.05), -80.0) << "at " << t;
}

// In the sequence the second note starts at step 4, 0.5 s. Two holds make it 3 steps, or 0.375 s,
// of which 0.8 is 0.3 s, so it ends at 0.8 s and the window there hears just the 0.02 s release.
// The last note is step 9, 1.125 s; its hold of 2 ends it at 1.325 s and the release at 1.345 s,
// just before the silent window at 1.35. The repeated voice ends at 0.11, 0.51 and 0.91 s.
INSTANTIATE_TEST_SUITE_P(Cases, SfxOnsets,
                         ::testing::Values(
                             // 120 bpm, 4 steps a beat: 0.125 s steps; the gate is 0.8 of the held steps, release 0.02.
                             OnsetCase{"sequence_steps_and_holds",
                                       R"({"description": "d", "class": "oneshot",
            "sequence": {"tempo": 120, "tracks": [{"instrument": {"source": "sine", "envelope": {"release": 0.02}},
              "steps": ["A4", null, null, null, "A4", "~", "~", null, ".", {"note": 69, "hold": 2, "vel": 0.5}]}]}})",
                                       {0.0, 0.5, 0.8, 1.1},
                                       {0.2, 0.9, 1.35}},
                             OnsetCase{"repeat",
                                       R"({"description": "d", "class": "oneshot",
            "voices": [{"source": "sine", "pitch": 500, "length": 0.1, "envelope": {"release": 0.01},
                        "repeat": {"count": 3, "every": 0.4, "gain": 0.5}}]})",
                                       {0.0, 0.4, 0.8},
                                       {0.2, 0.6, 0.95}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SfxSynth, SpeechRateShortensAndPitchesUp) {
    auto render = [](double rate) {
        return Render(Parse(R"({"description": "d", "class": "oneshot", "voices": [{"source": "speech",
            "speech": {"text": "hello there", "voice": "en", "rate": )" +
                            std::to_string(rate) + "}}]}"));
    };
    // The speech is compared with its own length at normal rate, so the test does not depend on
    // how long the speech engine takes over the words.
    const double normal = static_cast<double>(render(1.0).size());
    EXPECT_NEAR(render(2.0).size() / normal, 0.5, 0.05);
}

// The number is 12 * (octave + 1) plus the semitones above C: F#3 gives 48 + 6 = 54 and Bb2 gives
// 36 + 10 = 46. Letters may be lower case, but the octave is required. G#9 would be 128 and C10
// 132, past the top of the 0 to 127 range, so both give no number.
TEST(SfxRecipe, NoteNames) {
    EXPECT_EQ(NoteNumber("C4"), 60);
    EXPECT_EQ(NoteNumber("A4"), 69);
    EXPECT_EQ(NoteNumber("F#3"), 54);
    EXPECT_EQ(NoteNumber("Bb2"), 46);
    EXPECT_EQ(NoteNumber("c-1"), 0);
    EXPECT_EQ(NoteNumber("G9"), 127);
    for (const char* bad : {"H4", "C", "C#", "Cb", "C10", "G#9", "4C", ""})
        EXPECT_EQ(NoteNumber(bad), std::nullopt) << bad;
}

// --- Malformed recipes -------------------------------------------------------------------------

struct BadCase {
    const char* name;
    const char* json;
    // Just a part of the expected message, enough to show that the right check refused the recipe.
    const char* reason;
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class SfxMalformed : public ::testing::TestWithParam<BadCase> {};

TEST_P(SfxMalformed, RejectedWithFileAndReason) {
    try {
        // Runs the whole build and not just the parser, so faults that show only while rendering
        // count as rejections too. An exception of another type is not caught here and fails the
        // test.
        BuildOgg(ParseRecipeText(GetParam().json, "sounds/broken.json"));
        FAIL() << "accepted";
    } catch (const RecipeError& e) {
        const std::string message = e.what();
        // Searching backwards from position 0 can match only at the start, so this requires the
        // message to open with the file's name.
        EXPECT_EQ(message.rfind("sounds/broken.json: ", 0), 0u) << message;
        EXPECT_NE(message.find(GetParam().reason), std::string::npos) << message;
    }
}

// The pieces are joined as adjacent string literals, so v must itself be a literal and not a
// variable. Commas inside a raw string do not split the macro's argument.
#define ONE_VOICE(v) R"({"description": "d", "class": "oneshot", "voices": [)" v "]}"

// Each case should break one rule. Where limits are involved: 20 steps at 60 bpm are 20 * 0.25 = 5
// s, too long for the 4 s loop, and a 2.9 s voice with 0.5 s of release makes 3.4 s against a
// maximum of 3. The cases for the missing description and the unknown class have empty voices as
// well, so those two checks must report before the one for having nothing to play.
INSTANTIATE_TEST_SUITE_P(
    Cases, SfxMalformed,
    ::testing::Values(
        BadCase{"bad_json", R"({"description": "d", "class": )", "invalid JSON"},
        BadCase{"not_an_object", "[1, 2]", "expected an object"},
        BadCase{"missing_description", R"({"class": "oneshot", "voices": []})", "missing field \"description\""},
        BadCase{"unknown_class", R"({"description": "d", "class": "music", "voices": []})", "unknown class \"music\""},
        BadCase{"nothing_to_play", R"({"description": "d", "class": "oneshot"})", "nothing to play"},
        BadCase{"unknown_oscillator", ONE_VOICE(R"({"source": "sqare", "length": 1})"),
                "voices[0].source: unknown oscillator \"sqare\""},
        BadCase{"missing_source", ONE_VOICE(R"({"length": 1})"), "voices[0]: missing field \"source\""},
        BadCase{"missing_length", ONE_VOICE(R"({"source": "sine"})"), "voices[0]: missing field \"length\""},
        BadCase{"negative_voice_length", ONE_VOICE(R"({"source": "sine", "length": -1})"),
                "voices[0].length: must be positive"},
        BadCase{"negative_clip_length", R"({"description": "d", "class": "oneshot", "length": -2,
            "voices": [{"source": "sine", "length": 1}]})",
                "length: must be positive"},
        BadCase{"loop_too_short", R"({"description": "d", "class": "loop", "length": 2,
            "voices": [{"source": "sine", "continuous": true}]})",
                "length: must be between 4 and 30"},
        BadCase{"wrong_type", ONE_VOICE(R"({"source": "sine", "length": "long"})"), "expected a number"},
        BadCase{"misspelt_field", ONE_VOICE(R"({"source": "sine", "length": 1, "volum": 1})"),
                "voices[0].volum: unknown field"},
        BadCase{"bad_note", ONE_VOICE(R"({"source": "sine", "length": 1, "pitch": "H4"})"), "not a note name"},
        BadCase{"zero_in_exponential_sweep", ONE_VOICE(R"({"source": "sine", "length": 1,
            "volume": {"from": 1, "to": 0, "curve": "exp"}})"),
                "exponential sweep needs values above zero"},
        BadCase{"bad_filter",
                ONE_VOICE(R"({"source": "sine", "length": 1, "filters": [{"type": "notch", "cutoff": 100}]})"),
                "unknown filter type \"notch\""},
        BadCase{"continuous_in_oneshot", ONE_VOICE(R"({"source": "sine", "continuous": true})"),
                "only a loop has continuous voices"},
        BadCase{"hold_without_note", R"({"description": "d", "class": "oneshot",
            "sequence": {"tempo": 100, "tracks": [{"instrument": {"source": "sine"}, "steps": ["~", "C4"]}]}})",
                "no note comes before it"},
        BadCase{"pitch_in_instrument", R"({"description": "d", "class": "oneshot",
            "sequence": {"tempo": 100, "tracks": [{"instrument": {"source": "sine", "pitch": 300}, "steps": ["C4"]}]}})",
                "instrument (the note sets it)"},
        BadCase{"sequence_longer_than_loop", R"({"description": "d", "class": "loop", "length": 4,
            "sequence": {"tempo": 60, "length": 20, "tracks": [{"instrument": {"source": "sine"}, "steps": ["C4"]}]}})",
                "longer than the 4 s loop"},
        BadCase{"oneshot_too_long", ONE_VOICE(R"({"source": "sine", "length": 2.9, "envelope": {"release": 0.5}})"),
                "at most 3 s"},
        BadCase{"silent", ONE_VOICE(R"({"source": "sine", "length": 1, "volume": 0})"), "renders silence"},
        BadCase{"unknown_speech_voice",
                ONE_VOICE(R"({"source": "speech", "speech": {"text": "hi", "voice": "nosuchvoice"}})"),
                "espeak-ng failed"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The command-line tool ---------------------------------------------------------------------

struct ToolRun {
    // The tool's exit code, or -1 if it could not be started or was ended by a signal.
    int status;
    std::string output;
};

ToolRun RunTool(const std::string& args) {
    // A cross-built tool runs under the emulator named by LH_EMULATOR.
    const char* emulator = std::getenv("LH_EMULATOR");
    // An empty variable counts as unset, so the tool then runs directly.
    std::string command = emulator && *emulator ? std::string(emulator) + " " : std::string();
    // Error output is merged into standard output, because the pipe carries only the latter and
    // the tests look for error messages. The shell splits args, so a path containing a space would
    // have to arrive quoted.
    command += std::string("\"") + LH_SFX_EXE + "\" " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buf[512];
    while (pipe && fgets(buf, sizeof buf, pipe)) out += buf;
    // Waits for the tool to end, so it comes after the output has been read to its end. The -1 of
    // a pipe that never opened does not count as a normal exit and is returned as -1.
    const int status = pipe ? pclose(pipe) : -1;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(SfxTool, BuildsReportsAndFailsCleanly) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("sfx_tool_test_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path good = dir / "good.json", bad = dir / "bad.json", out = dir / "out.ogg";
    std::ofstream(good) << R"({"description": "d", "class": "oneshot", "voices": [{"source": "sine", "length": 0.5}]})";
    std::ofstream(bad) << R"({"description": "d", "class": "oneshot", "voices": [{"source": "bell", "length": 0.5}]})";

    ToolRun run = RunTool(good.string() + " " + out.string());
    EXPECT_EQ(run.status, 0) << run.output;
    run = RunTool("--info " + out.string());
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("0.5"), std::string::npos) << run.output;

    // Removes the good clip first, so that finding no file after the failed run proves that
    // nothing was written.
    fs::remove(out);
    run = RunTool(bad.string() + " " + out.string());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find(bad.string() + ": voices[0].source: unknown oscillator \"bell\""), std::string::npos)
        << run.output;
    EXPECT_FALSE(fs::exists(out));

    run = RunTool((dir / "missing.json").string() + " " + out.string());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("missing.json: cannot open"), std::string::npos) << run.output;
    // Wrong usage exits with 2, which sets it apart from the 1 of a recipe that cannot be built.
    EXPECT_EQ(RunTool("").status, 2);
    fs::remove_all(dir);
}

// The sound goes to disk before its name does: the temporary is synced, then renamed.
TEST(SfxTool, OutputIsSyncedBeforeTheRename) {
    const fs::path dir = fs::temp_directory_path() / ("sfx_sync_test_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path recipe = dir / "beep.json", out = dir / "beep.ogg";
    std::ofstream(recipe)
        << R"({"description": "d", "class": "oneshot", "voices": [{"source": "sine", "length": 0.2}]})";
    {
        // The inner block limits the recorder's life to the build, so the file checks and the
        // clean-up run after it is gone.
        lh::test::FileSyncRecorder recorder;
        BuildFile(recipe.string(), out.string());
        // Compares the whole list of steps, so an additional, missing or reordered step fails too.
        EXPECT_EQ(recorder.steps, lh::test::FileSyncRecorder::DurableWriteOf(out, ".part"));
    }
    EXPECT_GT(fs::file_size(out), 0u);
    EXPECT_FALSE(fs::exists(dir / "beep.ogg.part"));
    fs::remove_all(dir);
}

// --- Every recipe in content/sounds ------------------------------------------------------------

namespace {

// A directory is listed in no fixed order, so sorting keeps the order of the tests stable. Without
// the folder the list is empty and no test is made.
std::vector<std::string> RecipeFiles() {
    std::vector<std::string> files;
    if (fs::is_directory(LH_SOUNDS_DIR))
        for (const auto& entry : fs::directory_iterator(LH_SOUNDS_DIR))
            if (entry.path().extension() == ".json") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// googletest accepts only letters, digits and underscores here, so "door-open.json" becomes
// door_open. Two recipes whose names differ only in other characters would end up with the same
// test name, which it refuses.
std::string TestName(const std::string& path) {
    std::string name = fs::path(path).stem().string();
    // The cast matters for bytes above 127: isalnum is undefined for the negative values they can
    // have as char.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

}  // namespace

class ContentSound : public ::testing::TestWithParam<std::string> {};
// Lets the suite run with no recipes at all, which googletest would otherwise report as a failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ContentSound);

TEST_P(ContentSound, BuildsWithinItsClass) {
    std::ifstream in(GetParam());
    // The ordered variant keeps the keys as they stand in the file; the plain json type sorts
    // them, and the check for the first key would mean nothing. The last two arguments make errors
    // throw and allow comments in the recipe.
    const auto doc = nlohmann::ordered_json::parse(in, nullptr, true, true);
    // These two stop the test early, since reading the key of the first entry needs an object with
    // at least one.
    ASSERT_TRUE(doc.is_object());
    ASSERT_FALSE(doc.empty());
    EXPECT_EQ(doc.begin().key(), "description") << "a recipe says what the sound is first";

    const Recipe r = LoadRecipe(GetParam());
    const std::vector<float> s = Built(r);
    ExpectClassLength(r, s);
    const Levels l = Measure(s);
    EXPECT_LE(l.peakDb, kPeakCeilingDb);
    EXPECT_LE(l.loudnessDb, TargetLoudnessDb(r) + 1.0);
    // The lower bound is loose because a sound with sharp peaks reaches the ceiling before its
    // target loudness, as the click above does.
    EXPECT_GE(l.loudnessDb, TargetLoudnessDb(r) - 10.0) << "far quieter than its class";
    EXPECT_LT(l.highDb, -15.0) << "harsh: too much energy above 5 kHz";
    if (r.clipClass == ClipClass::Loop) {
        const Seam seam = MeasureSeam(s);
        EXPECT_LE(seam.wrapStep, seam.typicalStep);
    }
}

// The files are listed once, before any test runs, and each becomes a test of its own, so a
// failure names the recipe.
INSTANTIATE_TEST_SUITE_P(Recipes, ContentSound, ::testing::ValuesIn(RecipeFiles()),
                         [](const auto& info) { return TestName(info.param); });
