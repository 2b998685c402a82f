// Rendering: recipes to samples. Voices and sequenced notes become "notes" (one gated sound each,
// rendered into its own buffer and mixed in); a loop's continuous voices are rendered as exactly
// periodic signals instead.
#include <cmath>
#include <map>
#include <optional>
#include <sstream>
#include <tuple>

#include "Dsp.h"
#include "Synth.h"

namespace lh::sfx {
namespace {

// Turns a recipe into one channel of float samples. Render has CollectNotes flatten the gated
// voices and the sequence's steps into Note entries, and RenderNote gives each a buffer that is
// added into the clip. A loop also mixes in RenderContinuous and wraps note positions round its
// period, while a one-shot drops what runs past its end and fades out. ApplyMaster filters the
// finished mix in both cases. Notes point into the recipe, and one SpeechCache serves both
// collecting and rendering, so speech measured for its length is not spoken again.
constexpr double kSr = kSampleRate;
constexpr double kRingSeconds = 0.03;  // filters ring on after a note's release ends
constexpr int kCutoffUpdate = 16;  // samples between filter coefficient updates

// Borrows its voice from the recipe, which must outlive it. For sequenced notes `hz` replaces the
// voice's pitch sweep, but bend, vibrato and `semitones` still apply on top.
struct Note {
    const Voice* voice = nullptr;
    double start = 0.0;  // seconds into the clip
    double gate = 0.0;  // seconds
    std::optional<double> hz;  // a sequenced note's pitch, in place of the voice's
    double semitones = 0.0;
    double gain = 1.0;
    std::uint32_t seed = 0;

    // With the default release, a note starting at 0 with a gate of 1 s ends at 1 + 0.05 + 0.03 =
    // 1.08 s.
    double End() const { return start + gate + voice->envelope.release + kRingSeconds; }
};

struct SpeechClip {
    std::vector<float> samples;
    int rate = 22050;

    // Playing faster shortens the clip: 22050 samples at 22050 Hz last 1 s at rate 1 and 0.5 s at
    // rate 2.
    double Seconds(double playbackRate) const { return samples.size() / static_cast<double>(rate) / playbackRate; }
};

// espeak-ng is slow to start, and repeats and layers often say the same thing.
class SpeechCache {
public:
    explicit SpeechCache(const std::string& file) : m_file(file) {}

    // The key omits the playback rate, because that only changes how the samples are read back;
    // voices differing in rate alone share a clip. std::map keeps its elements in place, so a
    // returned reference survives later insertions.
    const SpeechClip& Get(const Speech& s) {
        auto key = std::make_tuple(s.text, s.voice, s.pitch, s.speed, s.amplitude);
        auto it = m_clips.find(key);
        if (it == m_clips.end()) {
            SpeechClip clip;
            clip.samples = Speak(s, m_file, &clip.rate);
            it = m_clips.emplace(key, std::move(clip)).first;
        }
        return it->second;
    }

private:
    std::string m_file;
    std::map<std::tuple<std::string, std::string, int, int, int>, SpeechClip> m_clips;
};

// Noise and speech fall through to sine, but the callers use the result only after IsOscillator
// has said yes.
dsp::Wave ToWave(Source s) {
    switch (s) {
        case Source::Square: return dsp::Wave::Square;
        case Source::Triangle: return dsp::Wave::Triangle;
        case Source::Saw: return dsp::Wave::Saw;
        default: return dsp::Wave::Sine;
    }
}

bool IsOscillator(Source s) {
    return s == Source::Sine || s == Source::Square || s == Source::Triangle || s == Source::Saw;
}

// An LFO's output at `t`; after a delay it fades in over 150 ms rather than switching on.
double LfoAt(const Lfo& l, double t) {
    if (!l.Active() || t < l.delay) return 0.0;
    const double u = t - l.delay;
    // With a delay of 1 s, the fade is 0.5 at t = 1.075. Without a delay the LFO runs at full
    // depth from the start.
    const double fade = l.delay > 0.0 ? std::min(1.0, u / 0.15) : 1.0;
    return l.depth * fade * std::sin(dsp::kTwoPi * l.rate * u);
}

// Tremolo dips the volume by up to `depth`, starting from full volume.
double TremoloAt(const Lfo& l, double t) {
    if (!l.Active() || t < l.delay) return 1.0;
    // A depth of 0.4 swings the volume between 1.0 and 0.6. The cosine starts at its peak, so the
    // volume does not jump when the delay ends.
    return 1.0 - l.depth * (0.5 - 0.5 * std::cos(dsp::kTwoPi * l.rate * (t - l.delay)));
}

// Holds a reference to the settings, so the vector passed in must outlive the chain. The filters
// keep state between samples, so each signal needs its own chain, fed in order.
class FilterChain {
public:
    explicit FilterChain(const std::vector<Filter>& settings) : m_settings(settings) {
        for (const Filter& f : settings) {
            const auto kind = f.type == FilterType::LowPass ? dsp::FilterKind::LowPass
                : f.type == FilterType::HighPass            ? dsp::FilterKind::HighPass
                                                            : dsp::FilterKind::BandPass;
            m_filters.emplace_back(kind, f.poles, f.q);
        }
    }

    // `n` counts samples (for coefficient updates), `t` is the time the sweeps are read at.
    double Process(double x, std::size_t n, double t) {
        for (std::size_t i = 0; i < m_filters.size(); ++i) {
            // Counting from n = 0 sets the cutoff before the first sample is filtered; a caller
            // starting elsewhere could run filters that have none set yet.
            if (n % kCutoffUpdate == 0) {
                const Filter& f = m_settings[i];
                // The wobble is in octaves: around a 1000 Hz cutoff, +1 gives 2000 Hz and -1 gives
                // 500 Hz.
                m_filters[i].SetCutoff(f.cutoff.At(t) * std::exp2(LfoAt(f.wobble, t)), kSr);
            }
            x = m_filters[i].Process(x);
        }
        return x;
    }

private:
    const std::vector<Filter>& m_settings;
    std::vector<dsp::VarFilter> m_filters;
};

// Shapes white noise into the source's colour and returns it unchanged for anything but pink and
// brown. The filters carry state, so each render makes its own.
class Colour {
public:
    explicit Colour(Source s) : m_source(s) {}
    double Process(double white) {
        if (m_source == Source::Pink) return m_pink.Process(white);
        if (m_source == Source::Brown) return m_brown.Process(white);
        return white;
    }

private:
    Source m_source;
    dsp::PinkFilter m_pink;
    dsp::BrownFilter m_brown;
};

// Catmull-Rom read between samples.
double ReadCubic(const std::vector<float>& s, double pos) {
    const auto i = static_cast<long long>(pos);
    const double f = pos - static_cast<double>(i);
    // Positions outside the clip read as zero, so a gate longer than the speech ends in silence
    // rather than reading past the buffer.
    auto at = [&](long long k) { return (k < 0 || k >= static_cast<long long>(s.size())) ? 0.0 : s[k]; };
    const double y0 = at(i - 1), y1 = at(i), y2 = at(i + 1), y3 = at(i + 2);
    // The curve passes through the samples: f = 0 gives y1 and f = 1 gives y2. On the ramp 0, 1,
    // 2, 3, f = 0.5 gives 1.5.
    return y1 + 0.5 * f * (y2 - y0 + f * (2.0 * y0 - 5.0 * y1 + 4.0 * y2 - y3 + f * (3.0 * (y1 - y2) + y3 - y0)));
}

// Renders one note in its own time: t = 0 is the note's onset, and the caller places the buffer in
// the clip. Sweeps, LFOs and envelope are thus all read relative to that onset.
std::vector<float> RenderNote(const Note& note, SpeechCache& speech) {
    const Voice& v = *note.voice;
    const Envelope& e = v.envelope;
    const SpeechClip* said = v.source == Source::Speech ? &speech.Get(v.speech) : nullptr;
    const auto count = static_cast<std::size_t>(std::ceil((note.End() - note.start) * kSr));
    std::vector<float> out(count);

    dsp::Rng rng(note.seed);
    Colour colour(v.source);
    FilterChain chain(v.filters);
    const dsp::Wave wave = ToWave(v.source);
    double phase = 0.0;
    double pos = 0.0;
    for (std::size_t n = 0; n < count; ++n) {
        const double t = n / kSr;
        const double level = dsp::AdsrLevel(t, note.gate, e.attack, e.decay, e.sustain, e.release);
        double x = 0.0;
        // At level zero the source neither sounds nor advances, but the filter chain below still
        // runs on silence, which lets its ringing decay into the end of the buffer.
        if (level > 0.0) {
            const double semis = note.semitones + v.bend.At(t) + LfoAt(v.vibrato, t);
            if (IsOscillator(v.source)) {
                const double hz = (note.hz ? *note.hz : v.pitch.At(t)) * std::exp2(semis / 12.0);
                // Caps the step at half a cycle per sample, which is 22050 Hz here.
                const double dt = std::min(hz / kSr, 0.5);
                x = dsp::Oscillate(wave, phase, dt, v.duty);
                // Phase is accumulated step by step instead of computed from t, so a moving pitch
                // bends the wave without jumps. Removing the whole part keeps it within one cycle.
                phase += dt;
                phase -= std::floor(phase);
            } else if (said) {
                x = ReadCubic(said->samples, pos);
                // Speech recorded at 22050 Hz advances half a sample per output sample; a shift of
                // 12 semitones doubles that to one.
                pos += said->rate / kSr * v.speech.rate * std::exp2(semis / 12.0);
            } else {
                x = colour.Process(rng.Bipolar());
            }
            x *= level * v.volume.At(t) * note.gain * TremoloAt(v.tremolo, t);
        }
        out[n] = static_cast<float>(chain.Process(x, n, t));
    }
    return out;
}

// Rounds a rate to a whole number of cycles per loop, so the modulation meets itself at the seam.
double WholeCycles(double rate, double loopSeconds) {
    // Over a 10 s loop, 0.33 Hz is 3.3 cycles, rounded to 3, giving 0.3 Hz. A slow 0.01 Hz would
    // round to none, so it is raised to one cycle, 0.1 Hz. Zero passes through and leaves the LFO
    // inactive.
    return rate <= 0.0 ? rate : std::max(1.0, std::round(rate * loopSeconds)) / loopSeconds;
}

// A continuous voice of a loop of `period` samples: every source is made exactly periodic
// (oscillator pitch and modulation rates rounded to whole cycles per loop, noise read from a table
// one loop long) and the filters run over two periods, keeping the second, in steady state.
std::vector<float> RenderContinuous(const Voice& voice, std::size_t period) {
    const double seconds = period / kSr;
    // Works on a copy because the modulation settings are altered; the filter chain below refers
    // to this copy, not to the recipe's voice.
    Voice v = voice;
    for (Lfo* l : {&v.vibrato, &v.tremolo}) {
        l->rate = WholeCycles(l->rate, seconds);
        // A delay would hold the modulation off at the loop's start but leave it running at the
        // end, so the two would not join.
        l->delay = 0.0;
    }
    for (Filter& f : v.filters) {
        f.wobble.rate = WholeCycles(f.wobble.rate, seconds);
        f.wobble.delay = 0.0;
    }

    std::vector<double> table(period);
    if (IsOscillator(v.source)) {  // phase increments; scaled so one loop holds whole cycles
        double cycles = 0.0;
        for (std::size_t n = 0; n < period; ++n) {
            const double t = n / kSr;
            const double semis = v.transpose + v.bend.At(t) + LfoAt(v.vibrato, t);
            table[n] = std::min(v.pitch.At(t) * std::exp2(semis / 12.0) / kSr, 0.5);
            cycles += table[n];
        }
        // At 440.1 Hz a 4 s loop holds 1760.4 cycles; scaling to 1760 tunes it to 440 Hz and
        // brings the phase back to its start at the seam. At least one cycle is kept.
        const double scale = std::max(1.0, std::round(cycles)) / cycles;
        for (double& inc : table) inc *= scale;
    } else {
        dsp::Rng rng(v.seed);
        for (double& w : table) w = rng.Bipolar();
    }

    std::vector<float> out(period);
    Colour colour(v.source);
    FilterChain chain(v.filters);
    const dsp::Wave wave = ToWave(v.source);
    double phase = 0.0;
    // The noise colouring and the filters start from rest, so the first pass only settles them. n
    // keeps counting across both passes while t restarts with the loop.
    for (std::size_t n = 0; n < 2 * period; ++n) {
        const std::size_t i = n % period;
        const double t = i / kSr;
        double x;
        if (IsOscillator(v.source)) {
            x = dsp::Oscillate(wave, phase, table[i], v.duty);
            phase += table[i];
            phase -= std::floor(phase);
        } else {
            x = colour.Process(table[i]);
        }
        x *= v.volume.At(t) * TremoloAt(v.tremolo, t);
        const double y = chain.Process(x, n, t);
        if (n >= period) out[i] = static_cast<float>(y);
    }
    return out;
}

// Expands a voice's repeat into notes, with seeded onset and pitch jitter.
void AddRepeats(const Note& base, std::vector<Note>& notes) {
    const Repeat& r = base.voice->repeat;
    dsp::Rng rng(dsp::MixSeed(base.seed, 0x7E7E));
    double gain = base.gain;
    // Copy k is offset from the base rather than from the copy before it, so jitter does not add
    // up. With `every` 0.2, `transpose` 2 and `gain` 0.5, copy 3 starts 0.6 s later, 6 semitones
    // up, at an eighth of the gain.
    for (int k = 0; k < r.count; ++k) {
        Note n = base;
        // Both random values are drawn for each copy even when a jitter is zero, so turning one on
        // leaves the other's values unchanged.
        const double jitter = r.jitter * rng.Bipolar();
        const double pitchJitter = r.pitchJitter * rng.Bipolar();
        // Jitter could pull an early copy before the clip; Render turns the start into an unsigned
        // index, so it must not be negative.
        n.start = std::max(0.0, base.start + k * r.every + jitter);
        n.semitones += k * r.transpose + pitchJitter;
        n.gain = gain;
        n.seed = dsp::MixSeed(base.seed, static_cast<std::uint32_t>(k));
        notes.push_back(n);
        gain *= r.gain;
    }
}

std::vector<Note> CollectNotes(const Recipe& recipe, SpeechCache& speech) {
    std::vector<Note> notes;
    for (const Voice& v : recipe.voices) {
        if (v.continuous) continue;
        Note n;
        n.voice = &v;
        n.start = v.start;
        // Without a length, the speech is rendered now to measure it at its playback rate.
        n.gate = v.length ? *v.length : speech.Get(v.speech).Seconds(v.speech.rate);
        n.semitones = v.transpose;
        n.seed = v.seed;
        AddRepeats(n, notes);
    }
    if (!recipe.sequence) return notes;
    const Sequence& seq = *recipe.sequence;
    const int total = seq.TotalSteps();
    const double stepSeconds = seq.StepSeconds();
    for (const Track& track : seq.tracks) {
        for (int i = 0; i < total; ++i) {
            // Shorter tracks start over: in a track of 4 steps, i = 6 plays step 2. The track
            // needs at least one step, or the remainder divides by zero.
            const Step& step = track.steps[static_cast<std::size_t>(i) % track.steps.size()];
            for (std::size_t k = 0; k < step.notes.size(); ++k) {
                for (const Voice& layer : track.instrument) {
                    Note n;
                    n.voice = &layer;
                    n.start = seq.start + i * stepSeconds + layer.start;
                    // At 100 beats per minute and 4 steps per beat a step is 0.15 s, so a hold of
                    // 2 with a gate of 0.8 stays open for 0.24 s.
                    n.gate = step.hold * stepSeconds * track.gate;
                    // The layer's transpose is already in this frequency, so `semitones` stays 0;
                    // setting it too would shift the pitch twice.
                    n.hz = MidiToHz(step.notes[k] + layer.transpose);
                    n.gain = step.velocity * track.volume;
                    // The number mixed in differs for each note of the sequence as long as a step
                    // has at most 16 notes: step 2, second note, gives 33.
                    n.seed = dsp::MixSeed(layer.seed, static_cast<std::uint32_t>(i * 16 + k));
                    AddRepeats(n, notes);
                }
            }
        }
    }
    return notes;
}

// Master filters over a loop run twice round it, keeping the second (steady-state) pass.
void ApplyMaster(const std::vector<Filter>& master, std::vector<float>& out, bool loop) {
    if (master.empty()) return;
    FilterChain chain(master);
    const std::size_t len = out.size();
    const std::size_t passes = loop ? 2 : 1;
    std::vector<float> in = out;
    for (std::size_t n = 0; n < passes * len; ++n) {
        const std::size_t i = n % len;
        const double y = chain.Process(in[i], n, i / kSr);
        // With a single pass the threshold is 0, so each sample is stored; a loop stores from its
        // second pass on.
        if (n >= (passes - 1) * len) out[i] = static_cast<float>(y);
    }
}

std::string Seconds(double s) {
    std::ostringstream os;
    // Three significant digits, not decimals: 12.345 becomes "12.3 s".
    os.precision(3);
    os << s << " s";
    return os.str();
}

}  // namespace

std::vector<float> Render(const Recipe& recipe) {
    SpeechCache speech(recipe.file);
    const std::vector<Note> notes = CollectNotes(recipe, speech);

    if (recipe.clipClass == ClipClass::Loop) {
        // A loop with no length must have a sequence, which is dereferenced here unchecked.
        const double seconds =
            recipe.length ? *recipe.length : recipe.sequence->TotalSteps() * recipe.sequence->StepSeconds();
        if (seconds < kLoopMinSeconds || seconds > kLoopMaxSeconds)
            throw RecipeError(recipe.file + ": the loop lasts " + Seconds(seconds) + "; a loop lasts 4 to 30 s");
        if (recipe.sequence) {
            const Sequence& seq = *recipe.sequence;
            const double sequenced = seq.start + seq.TotalSteps() * seq.StepSeconds();
            // The small allowance keeps rounding in the step arithmetic from rejecting a sequence
            // that exactly fills its loop.
            if (sequenced > seconds + 1e-6)
                throw RecipeError(recipe.file + ": the sequence lasts " + Seconds(sequenced) + ", longer than the " +
                                  Seconds(seconds) + " loop");
        }
        // The length is fixed in whole samples once, and everything mixed below uses this period:
        // 9.6 s gives 423360.
        const auto period = static_cast<std::size_t>(std::llround(seconds * kSr));
        std::vector<float> out(period);
        for (const Voice& v : recipe.voices) {
            if (!v.continuous) continue;
            const std::vector<float> part = RenderContinuous(v, period);
            for (std::size_t i = 0; i < period; ++i) out[i] += part[i];
        }
        for (const Note& note : notes) {  // tails past the end wrap round to the start
            const std::vector<float> part = RenderNote(note, speech);
            const auto first = static_cast<std::size_t>(std::llround(note.start * kSr));
            // In a 4 s loop of 176400 samples, a note starting at 171990 puts its sample 5000 at
            // 590. A tail longer than the loop wraps more than once.
            for (std::size_t i = 0; i < part.size(); ++i) out[(first + i) % period] += part[i];
        }
        ApplyMaster(recipe.master, out, true);
        return out;
    }

    double natural = 0.0;
    // End includes release and ringing, so the natural length is when the last note has died away,
    // not when its gate closes.
    for (const Note& note : notes) natural = std::max(natural, note.End());
    // An explicit length skips this check; it then cuts longer tails or leaves silence after
    // shorter ones.
    if (!recipe.length && natural > kOneShotMaxSeconds)
        throw RecipeError(recipe.file + ": the one-shot lasts " + Seconds(natural) +
                          " with its release; a one-shot lasts at most 3 s (shorten it or give \"length\")");
    const double seconds = recipe.length.value_or(natural);
    // At least one sample is returned, even for a recipe that yields no notes.
    const auto count = std::max<std::size_t>(1, static_cast<std::size_t>(std::llround(seconds * kSr)));
    std::vector<float> out(count);
    for (const Note& note : notes) {
        const std::vector<float> part = RenderNote(note, speech);
        const auto first = static_cast<std::size_t>(std::llround(note.start * kSr));
        for (std::size_t i = 0; i < part.size() && first + i < count; ++i) out[first + i] += part[i];
    }
    ApplyMaster(recipe.master, out, false);
    // A cut-off tail ends in a short fade rather than a click.
    const std::size_t fade = std::min<std::size_t>(count, static_cast<std::size_t>(0.005 * kSr));
    // Runs backwards from the last sample, which becomes 0. The fade spans 220 samples, or the
    // whole clip if that is shorter, and comes after the master filters so that their output ends
    // at zero too.
    for (std::size_t i = 0; i < fade; ++i) out[count - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    return out;
}

}  // namespace lh::sfx
