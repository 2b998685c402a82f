// Measuring and matching loudness, and the whole recipe-to-file pipeline.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "Dsp.h"
#include "Synth.h"
#include "io/FileSync.h"

namespace lh::sfx {
namespace {

constexpr double kFloorDb = -200.0;

// Amplitude takes 20 log10 and power 10 log10, so both agree: amplitude 0.5 and its power 0.25 are
// each about -6 dB. Zero maps to the floor instead of minus infinity.
double ToDb(double amplitude) { return amplitude > 0.0 ? 20.0 * std::log10(amplitude) : kFloorDb; }
double PowerToDb(double power) { return power > 0.0 ? 10.0 * std::log10(power) : kFloorDb; }

// Gated RMS: the mean power of the 100 ms blocks that are within 20 dB of the loudest block, so a
// sound's silent or fading tail does not make it look quieter than it sounds.
double GatedLoudnessDb(const std::vector<float>& s, int sampleRate) {
    const std::size_t block = static_cast<std::size_t>(sampleRate / 10);
    struct Block {
        double energy;
        std::size_t count;
    };
    std::vector<Block> blocks;
    for (std::size_t start = 0; start < s.size(); start += block) {
        const std::size_t end = std::min(s.size(), start + block);
        double e = 0.0;
        for (std::size_t i = start; i < end; ++i) e += static_cast<double>(s[i]) * s[i];
        blocks.push_back({e, end - start});
    }
    double loudest = 0.0;
    for (const Block& b : blocks) loudest = std::max(loudest, b.energy / b.count);
    if (loudest <= 0.0) return kFloorDb;
    double energy = 0.0;
    std::size_t count = 0;
    for (const Block& b : blocks) {
        // A hundredth of the power is 20 dB down. If the loudest block has mean power 0.1, one at
        // 0.002 counts and one at 0.0005 is left out. The loudest block passes its own test, so
        // count is above zero below.
        if (b.energy / b.count >= loudest * 0.01) {
            energy += b.energy;
            count += b.count;
        }
    }
    return PowerToDb(energy / count);
}

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (lh::FileWriteResult result = lh::WriteFileDurably(path, content, ".part"); !result)
        throw std::runtime_error(path + ": cannot write the file: " + result.error);
}

}  // namespace

double TargetLoudnessDb(const Recipe& recipe) {
    return (recipe.clipClass == ClipClass::Loop ? kLoopTargetDb : kOneShotTargetDb) + recipe.levelDb;
}

Levels Measure(const std::vector<float>& s, int sampleRate) {
    Levels l;
    l.seconds = static_cast<double>(s.size()) / sampleRate;
    if (s.empty()) return l;
    double peak = 0.0, energy = 0.0, high = 0.0;
    dsp::VarFilter h1(dsp::FilterKind::HighPass, 2, 0.7071), h2(dsp::FilterKind::HighPass, 2, 0.7071);
    h1.SetCutoff(5000.0, sampleRate);
    h2.SetCutoff(5000.0, sampleRate);
    for (float x : s) {
        peak = std::max(peak, static_cast<double>(std::fabs(x)));
        energy += static_cast<double>(x) * x;
        const double y = h2.Process(h1.Process(x));
        high += y * y;
    }
    l.peakDb = ToDb(peak);
    l.rmsDb = PowerToDb(energy / s.size());
    l.loudnessDb = GatedLoudnessDb(s, sampleRate);
    // Relative to the clip's whole energy, not to full scale, so a change of gain does not alter
    // it: -10 means that a tenth of the energy gets through the two filters.
    l.highDb = energy > 0.0 ? PowerToDb(high / energy) : kFloorDb;
    return l;
}

// Gives the jump from the last sample back to the first next to the steps inside the clip, so a
// caller can tell a click from normal motion. Fewer than two samples have no steps and return the
// default Seam.
Seam MeasureSeam(const std::vector<float>& s) {
    Seam seam;
    if (s.size() < 2) return seam;
    std::vector<double> steps(s.size() - 1);
    for (std::size_t i = 0; i + 1 < s.size(); ++i) steps[i] = std::fabs(static_cast<double>(s[i + 1]) - s[i]);
    seam.wrapStep = std::fabs(static_cast<double>(s.front()) - s.back());
    seam.maxStep = *std::max_element(steps.begin(), steps.end());
    // The 99th percentile, so a few sharp transients do not set it: 200 samples have 199 steps,
    // and k is 197.
    const std::size_t k = steps.size() * 99 / 100;
    std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(k), steps.end());
    seam.typicalStep = steps[k];
    return seam;
}

void Normalise(std::vector<float>& s, double targetDb, double ceilingDb) {
    const Levels l = Measure(s);
    if (l.peakDb <= kFloorDb) return;
    // The smaller gain wins, so the peak limit overrides the target. With loudness -26 and target
    // -20 the clip wants 6 dB, but a peak of -4 under a ceiling of -1 allows 3.
    const double gainDb = std::min(targetDb - l.loudnessDb, ceilingDb - l.peakDb);
    const auto gain = static_cast<float>(std::pow(10.0, gainDb / 20.0));
    for (float& x : s) x *= gain;
}

std::vector<unsigned char> BuildOgg(const Recipe& recipe) {
    std::vector<float> samples = Render(recipe);
    if (Measure(samples).peakDb <= -120.0) throw RecipeError(recipe.file + ": the recipe renders silence");
    // Lossy coding moves peaks a little, so aim below the ceiling and check the decoded result.
    double ceiling = kPeakCeilingDb - 0.5;
    Normalise(samples, TargetLoudnessDb(recipe), ceiling);
    // A wide clip keeps the mono mix's loudness (its channels average back to it); each
    // channel's peak is held under the ceiling.
    const int channels = recipe.width > 0.0 ? 2 : 1;
    if (channels == 2) {
        samples = Widen(samples, recipe.width, recipe.clipClass == ClipClass::Loop);
        float peak = 0.0f;
        for (float x : samples) peak = std::max(peak, std::fabs(x));
        const auto limit = static_cast<float>(std::pow(10.0, ceiling / 20.0));
        // Both channels get the same factor, which keeps the balance between them.
        if (peak > limit)
            for (float& x : samples) x *= limit / peak;
    }
    for (int attempt = 0; attempt < 6; ++attempt) {
        std::vector<unsigned char> bytes = EncodeOgg(samples, kSampleRate, channels);
        const double over = EncodedPeakDb(bytes) - (kPeakCeilingDb - 0.05);
        if (over <= 0.0) return bytes;
        // Lowers by the excess plus 0.1 dB: 0.4 dB over means a cut of 0.5 dB, a factor of about
        // 0.944. The gain applies to the unencoded samples, so coding losses do not pile up over
        // the attempts.
        const auto gain = static_cast<float>(std::pow(10.0, -(over + 0.1) / 20.0));
        for (float& x : samples) x *= gain;
    }
    throw RecipeError(recipe.file + ": cannot bring the encoded peak under the ceiling");
}

void BuildFile(const std::string& recipePath, const std::string& outPath) {
    const Recipe recipe = LoadRecipe(recipePath);
    std::vector<unsigned char> bytes;
    // A RecipeError passes through unchanged; other standard exceptions are turned into one with
    // the recipe's path in front.
    try {
        bytes = BuildOgg(recipe);
    } catch (const RecipeError&) { throw; } catch (const std::exception& e) {
        throw RecipeError(recipePath + ": " + e.what());
    }
    WriteBytes(outPath, bytes);
}

}  // namespace lh::sfx
