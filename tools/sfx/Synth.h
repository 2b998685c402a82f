// lh_sfx: the build-time sound synthesiser. A recipe (Recipe.h) becomes a mono clip at
// kSampleRate, loudness-matched to its class and written as Ogg Vorbis.
//
// Everything is deterministic: the same recipe gives the same samples and the same file bytes.
// Every failure throws RecipeError whose message names the recipe file and the reason.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Recipe.h"

namespace lh::sfx {

// Loudness targets (gated RMS, see Measure) and the peak ceiling, in dBFS.
constexpr double kOneShotTargetDb = -18.0;
constexpr double kLoopTargetDb = -24.0;
constexpr double kPeakCeilingDb = -1.0;

// The target of a recipe: its class's target plus its level_db.
double TargetLoudnessDb(const Recipe& recipe);

// Renders the recipe, before normalisation. A loop's sample count is its exact length and its end
// flows into its start (tails wrap around); a one-shot ends at its given length or its last tail.
std::vector<float> Render(const Recipe& recipe);

struct Levels {
    double seconds = 0.0;
    double peakDb = -200.0;  // sample peak
    double rmsDb = -200.0;  // plain RMS over the whole clip
    double loudnessDb = -200.0;  // gated RMS: 100 ms blocks within 20 dB of the loudest block
    double highDb = -200.0;  // energy above 5 kHz relative to the whole, a harshness hint
};

// Measures a clip. An empty or silent clip reports the -200 floor.
Levels Measure(const std::vector<float>& samples, int sampleRate = kSampleRate);

// Wrap-around step of a loop against its ordinary neighbouring steps.
struct Seam {
    double wrapStep = 0.0;  // |first - last|
    double typicalStep = 0.0;  // 99th percentile of |x[i+1] - x[i]|
    double maxStep = 0.0;
};
Seam MeasureSeam(const std::vector<float>& samples);

// Scales to `targetDb` loudness, or less if the peak would pass `ceilingDb` (the peak wins).
void Normalise(std::vector<float>& samples, double targetDb, double ceilingDb);

// Render + normalise + encode. The decoded file's peak is at most kPeakCeilingDb.
std::vector<unsigned char> BuildOgg(const Recipe& recipe);

// Loads `recipePath` and writes the clip to `outPath` (replacing it only once complete).
void BuildFile(const std::string& recipePath, const std::string& outPath);

// Ogg Vorbis at `sampleRate`, mono or (channels 2) interleaved stereo. The Ogg stream serial
// number is fixed so that the bytes are reproducible. Throws std::runtime_error on encoder failure.
std::vector<unsigned char> EncodeOgg(const std::vector<float>& samples, int sampleRate = kSampleRate, int channels = 1);

// A centred stereo image from a mono clip: left = m + width * s, right = m - width * s, where s is
// m delayed by a few milliseconds (round the loop for a loop, so the seam stays seamless). The
// two channels average back to m. Returns interleaved frames.
std::vector<float> Widen(const std::vector<float>& mono, double width, bool loop);

// The largest absolute sample of any channel of encoded audio, in dBFS.
double EncodedPeakDb(const std::vector<unsigned char>& bytes);

// Decodes any format libsndfile reads (channels are averaged). Throws std::runtime_error.
std::vector<float> DecodeAudio(const std::vector<unsigned char>& bytes, int* sampleRate = nullptr);
std::vector<float> ReadAudioFile(const std::string& path, int* sampleRate = nullptr);

// Renders speech with espeak-ng at its own sample rate. Throws RecipeError naming `file`.
std::vector<float> Speak(const Speech& speech, const std::string& file, int* sampleRate);

}  // namespace lh::sfx
