// Sound recipes: the data model of content/sounds/<clip>.json and its parser.
//
// A recipe is plain data. Parsing checks everything a render relies on (types, ranges, names), so
// the synthesiser itself never meets a malformed value. Times are seconds, frequencies hertz,
// pitch offsets semitones, volumes linear gains unless a field's name says dB.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace lh::sfx {

constexpr int kSampleRate = 44100;

// One-shots last at most this long; loops between the two loop bounds.
constexpr double kOneShotMaxSeconds = 3.0;
constexpr double kLoopMinSeconds = 4.0;
constexpr double kLoopMaxSeconds = 30.0;

// Every failure to read or render a recipe. what() names the file and the reason.
class RecipeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class ClipClass { OneShot, Loop };

enum class Source { Sine, Square, Triangle, Saw, White, Pink, Brown, Speech };

enum class FilterType { LowPass, HighPass, BandPass };

enum class Curve { Linear, Exponential };

// A value over a voice's life: breakpoints (seconds from the voice's start, value), held flat
// before the first and after the last. A constant is one point.
struct Sweep {
    std::vector<std::pair<double, double>> points{{0.0, 0.0}};
    Curve curve = Curve::Linear;

    static Sweep Constant(double value) { return Sweep{{{0.0, value}}, Curve::Linear}; }
    double At(double t) const;
    bool IsConstant() const { return points.size() == 1; }
};

// Attack and release ramp over the gate; sustain is a fraction of the peak level.
struct Envelope {
    double attack = 0.005;
    double decay = 0.0;
    double sustain = 1.0;
    double release = 0.05;
};

// A periodic modulation. Vibrato depth is in semitones, tremolo depth a fraction of the volume
// (0..1), a filter wobble's depth in octaves. `delay` holds it off after the voice starts.
struct Lfo {
    double rate = 0.0;
    double depth = 0.0;
    double delay = 0.0;

    bool Active() const { return rate > 0.0 && depth != 0.0; }
};

struct Filter {
    FilterType type = FilterType::LowPass;
    Sweep cutoff = Sweep::Constant(1000.0);
    double q = 0.7071;
    int poles = 2;  // 1: one-pole (6 dB/octave), 2: biquad (12 dB/octave); band-pass is always 2
    Lfo wobble;  // moves the cutoff up and down, depth in octaves
};

// Spoken text rendered by espeak-ng at build time, then played back at `rate` (above 1 raises the
// pitch and shortens it, like a tape sped up).
struct Speech {
    std::string text;
    std::string voice = "en";
    int pitch = 50;  // espeak-ng's 0..99
    int speed = 150;  // words per minute
    int amplitude = 100;
    double rate = 1.0;
};

// Repeats a voice: `count` copies, `every` seconds apart, each shifted by `transpose` semitones and
// scaled by `gain` relative to the one before; `jitter` and `pitchJitter` randomise each copy's
// onset (seconds, +-) and pitch (semitones, +-) from the voice's seed.
struct Repeat {
    int count = 1;
    double every = 0.0;
    double transpose = 0.0;
    double gain = 1.0;
    double jitter = 0.0;
    double pitchJitter = 0.0;
};

struct Voice {
    Source source = Source::Sine;
    double start = 0.0;
    std::optional<double> length;  // gate in seconds; the release follows. Speech defaults to its own length
    bool continuous = false;  // loops only: sounds through the whole loop, with no envelope
    Sweep pitch = Sweep::Constant(440.0);
    Sweep bend = Sweep::Constant(0.0);  // semitones added to the pitch
    double transpose = 0.0;  // semitones; used by instrument layers
    Sweep volume = Sweep::Constant(1.0);
    double duty = 0.5;  // square only: fraction of the cycle spent high
    Envelope envelope;
    Lfo vibrato;
    Lfo tremolo;
    std::vector<Filter> filters;
    Repeat repeat;
    Speech speech;
    std::uint32_t seed = 0;
};

// One step of a track: notes (MIDI numbers) sounding together, for how many steps they hold and
// how hard. An empty `notes` is a rest.
struct Step {
    std::vector<int> notes;
    int hold = 1;
    double velocity = 1.0;
};

struct Track {
    std::vector<Voice> instrument;  // layers; their pitch comes from the note, shifted by `transpose`
    std::vector<Step> steps;  // one per step, cycled to fill the sequence
    double gate = 0.8;  // fraction of the note's steps the gate stays open
    double volume = 1.0;
};

struct Sequence {
    double tempo = 100.0;  // beats per minute
    int stepsPerBeat = 4;
    int length = 0;  // steps; 0 = the longest track
    double start = 0.0;
    std::vector<Track> tracks;

    double StepSeconds() const { return 60.0 / tempo / stepsPerBeat; }
    int TotalSteps() const;
};

struct Recipe {
    std::string file;  // where it came from, for messages
    std::string description;
    ClipClass clipClass = ClipClass::OneShot;
    std::optional<double> length;  // seconds; loops default to their sequence's length
    double levelDb = 0.0;  // offset from the class loudness target
    std::uint32_t seed = 1;
    std::vector<Voice> voices;
    std::optional<Sequence> sequence;
    std::vector<Filter> master;
    double width = 0.0;  // stereo width 0..1: 0 writes mono; above 0 a stereo clip, centred
};

// Parses a recipe document. `file` is only used in messages. Throws RecipeError.
Recipe ParseRecipe(const nlohmann::json& doc, const std::string& file);

// Parses JSON text (comments allowed). Throws RecipeError, also for invalid JSON.
Recipe ParseRecipeText(const std::string& text, const std::string& file);

// Reads and parses a recipe file. Throws RecipeError, also when the file cannot be read.
Recipe LoadRecipe(const std::string& path);

// Note names ("C4", "F#3", "Bb2"; C4 = 60) to MIDI numbers. Returns nullopt for anything else.
std::optional<int> NoteNumber(const std::string& name);

double MidiToHz(double note);

}  // namespace lh::sfx
