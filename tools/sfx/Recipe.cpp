/*
 * Turns a JSON recipe into a checked Recipe, and holds the small calculations on its parts: sweep
 * values, step counts and note numbers. LoadRecipe reads the file, ParseRecipeText parses the JSON
 * and ParseRecipe walks the document, handing nested objects to helpers together with an At that
 * records their position. The first bad value throws a RecipeError naming that position, so a
 * caller gets either a complete recipe or none. One Seeds counter runs through the voices and then
 * the sequence's instruments, so the order in which they are parsed decides the seeds they get.
 */
#include "Recipe.h"

#include "Dsp.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <sstream>

#include <nlohmann/json.hpp>

namespace lh::sfx {

using nlohmann::json;

namespace {

// Where in the document a value sits ("voices[2].filters[0].cutoff"), for messages.
struct At {
    // A reference, shared by each At derived from this one, so the string must outlive them all.
    const std::string& file;
    std::string path;

    // Both operators return a new At and leave this one unchanged, so a helper can branch from the
    // same parent repeatedly. Starting at the root, "voices", then index 2, then "pitch" reads
    // voices[2].pitch; the test for an empty path avoids a leading dot.
    At operator/(const std::string& key) const { return {file, path.empty() ? key : path + "." + key}; }
    At operator[](std::size_t i) const { return {file, path + "[" + std::to_string(i) + "]"}; }

    [[noreturn]] void Fail(const std::string& why) const {
        throw RecipeError(file + ": " + (path.empty() ? "" : path + ": ") + why);
    }
};

std::string Describe(const json& v) {
    std::string s = v.dump();
    // 37 characters plus the dots keep the result at 40 at most, so a whole object in the wrong
    // place does not flood the message.
    return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

void RequireObject(const json& v, const At& at) {
    if (!v.is_object()) at.Fail("expected an object, got " + Describe(v));
}

// Unknown keys are errors: a misspelt field would otherwise be silently ignored.
void CheckKeys(const json& obj, const At& at, std::initializer_list<const char*> known) {
    for (const auto& item : obj.items()) {
        if (std::none_of(known.begin(), known.end(), [&](const char* k) { return item.key() == k; })) {
            std::string list;
            for (const char* k : known) list += (list.empty() ? "" : ", ") + std::string(k);
            (at / item.key()).Fail("unknown field (known fields: " + list + ")");
        }
    }
}

double Number(const json& v, const At& at, double lo, double hi) {
    if (!v.is_number()) at.Fail("expected a number, got " + Describe(v));
    const double d = v.get<double>();
    // Both limits are allowed values; a caller that must exclude zero tests for it first.
    if (!std::isfinite(d) || d < lo || d > hi) {
        std::ostringstream os;
        os << "must be between " << lo << " and " << hi << ", got " << Describe(v);
        at.Fail(os.str());
    }
    return d;
}

int Integer(const json& v, const At& at, long long lo, long long hi) {
    // A number written as 2.0 is stored as floating point and is refused here. The final cast
    // loses nothing because the callers' limits all fit an int.
    if (!v.is_number_integer()) at.Fail("expected a whole number, got " + Describe(v));
    const long long i = v.get<long long>();
    if (i < lo || i > hi)
        at.Fail("must be between " + std::to_string(lo) + " and " + std::to_string(hi) + ", got " + Describe(v));
    return static_cast<int>(i);
}

// Returns a pointer into obj, or null when the key is absent. A key that is present with a JSON
// null still counts as found, so its value goes on to the type checks.
const json* Find(const json& obj, const char* key) {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

const json& Require(const json& obj, const char* key, const At& at) {
    const json* v = Find(obj, key);
    if (!v) at.Fail(std::string("missing field \"") + key + "\"");
    return *v;
}

// An absent key leaves out untouched, so the default already in the caller's struct stands.
void OptNumber(const json& obj, const char* key, const At& at, double lo, double hi, double& out) {
    if (const json* v = Find(obj, key)) out = Number(*v, at / key, lo, hi);
}

void OptBool(const json& obj, const char* key, const At& at, bool& out) {
    if (const json* v = Find(obj, key)) {
        if (!v->is_boolean()) (at / key).Fail("expected true or false, got " + Describe(*v));
        out = v->get<bool>();
    }
}

std::string String(const json& v, const At& at) {
    if (!v.is_string()) at.Fail("expected a string, got " + Describe(v));
    return v.get<std::string>();
}

// Matches the exact, case-sensitive name. The list of names is gathered during the search, so it
// is complete by the time nothing has matched and the error needs it.
template <class E>
E Choice(const json& v, const At& at, std::initializer_list<std::pair<const char*, E>> options, const char* what) {
    const std::string s = String(v, at);
    std::string list;
    for (const auto& [name, value] : options) {
        if (s == name) return value;
        list += (list.empty() ? "" : ", ") + std::string(name);
    }
    at.Fail("unknown " + std::string(what) + " \"" + s + "\" (expected one of " + list + ")");
}

// Pitch values may be hertz or note names.
double PitchValue(const json& v, const At& at) {
    if (v.is_string()) {
        if (auto n = NoteNumber(v.get<std::string>())) return MidiToHz(*n);
        at.Fail("not a note name: " + Describe(v) + " (expected e.g. \"A4\", \"F#3\", \"Bb2\")");
    }
    return Number(v, at, 10.0, 20000.0);
}

enum class Kind { Pitch, Cutoff, Volume, Bend };

double SweepValue(const json& v, const At& at, Kind kind) {
    switch (kind) {
        case Kind::Pitch: return PitchValue(v, at);
        case Kind::Cutoff: return Number(v, at, 10.0, 20000.0);
        case Kind::Volume: return Number(v, at, 0.0, 4.0);
        case Kind::Bend: return Number(v, at, -48.0, 48.0);
    }
    return 0.0;
}

// A number (or note) is a constant; {"from", "to", "time"?, "curve"?} ramps over `time` (default:
// the voice's gate, `defaultTime`); {"points": [[t, v], ...], "curve"?} is a breakpoint list.
Sweep ParseSweep(const json& v, const At& at, Kind kind, double defaultTime) {
    // Pitch and cutoff are heard as ratios, so they default to an exponential ramp. Volume may be
    // zero and bend may be negative, which that curve cannot pass through.
    const Curve defaultCurve = (kind == Kind::Pitch || kind == Kind::Cutoff) ? Curve::Exponential : Curve::Linear;
    if (!v.is_object()) return Sweep::Constant(SweepValue(v, at, kind));
    Sweep s;
    s.curve = defaultCurve;
    if (const json* c = Find(v, "curve"))
        s.curve = Choice<Curve>(*c, at / "curve", {{"linear", Curve::Linear}, {"exp", Curve::Exponential}}, "curve");
    if (const json* points = Find(v, "points")) {
        // Each form checks its own keys, so mixing "points" with "from" or "time" is an error
        // rather than one of them being ignored.
        CheckKeys(v, at, {"points", "curve"});
        const json& pts = *points;
        const At pat = at / "points";
        if (!pts.is_array() || pts.empty()) pat.Fail("expected a non-empty list of [time, value] pairs");
        s.points.clear();
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const json& p = pts[i];
            if (!p.is_array() || p.size() != 2) pat[i].Fail("expected a [time, value] pair, got " + Describe(p));
            const double t = Number(p[0], pat[i], 0.0, 60.0);
            // Equal times are allowed and make an instant jump, because Sweep::At skips a segment
            // of zero length. Decreasing times would break its search, which takes the first point
            // later than t.
            if (!s.points.empty() && t < s.points.back().first) pat[i].Fail("times must not decrease");
            s.points.emplace_back(t, SweepValue(p[1], pat[i], kind));
        }
    } else {
        CheckKeys(v, at, {"from", "to", "time", "curve"});
        double time = defaultTime;
        OptNumber(v, "time", at, 0.0, 60.0, time);
        s.points = {{0.0, SweepValue(Require(v, "from", at), at / "from", kind)},
                    {time, SweepValue(Require(v, "to", at), at / "to", kind)}};
    }
    if (s.curve == Curve::Exponential) {
        // Sweep::At divides by the start value and raises the ratio to a power, so zero or mixed
        // signs have no meaning there.
        for (const auto& p : s.points)
            if (p.second <= 0.0) at.Fail("an exponential sweep needs values above zero");
    }
    return s;
}

// The caller sets the depth limit, since the same object describes filter wobble (up to 4),
// vibrato (12) and tremolo (1). Rate and depth are required; the delay is optional.
Lfo ParseLfo(const json& v, const At& at, double maxDepth) {
    RequireObject(v, at);
    CheckKeys(v, at, {"rate", "depth", "delay"});
    Lfo l;
    l.rate = Number(Require(v, "rate", at), at / "rate", 0.0, 40.0);
    l.depth = Number(Require(v, "depth", at), at / "depth", 0.0, maxDepth);
    OptNumber(v, "delay", at, 0.0, 30.0, l.delay);
    return l;
}

Filter ParseFilter(const json& v, const At& at, double gate) {
    RequireObject(v, at);
    CheckKeys(v, at, {"type", "cutoff", "q", "poles", "wobble"});
    Filter f;
    f.type = Choice<FilterType>(
        Require(v, "type", at), at / "type",
        {{"lowpass", FilterType::LowPass}, {"highpass", FilterType::HighPass}, {"bandpass", FilterType::BandPass}},
        "filter type");
    f.cutoff = ParseSweep(Require(v, "cutoff", at), at / "cutoff", Kind::Cutoff, gate);
    OptNumber(v, "q", at, 0.1, 20.0, f.q);
    if (const json* p = Find(v, "poles")) f.poles = Integer(*p, at / "poles", 1, 2);
    // The one-pole branch of dsp::VarFilter yields low-pass or high-pass output and has no
    // band-pass form.
    if (f.type == FilterType::BandPass && f.poles != 2) (at / "poles").Fail("a band-pass filter has 2 poles");
    if (const json* w = Find(v, "wobble")) f.wobble = ParseLfo(*w, at / "wobble", 4.0);
    return f;
}

std::vector<Filter> ParseFilters(const json& v, const At& at, double gate) {
    if (!v.is_array()) at.Fail("expected a list of filters");
    std::vector<Filter> out;
    for (std::size_t i = 0; i < v.size(); ++i) out.push_back(ParseFilter(v[i], at[i], gate));
    return out;
}

// Accepts 1 to 63 letters, digits, plus, minus or underscore, which rules out spaces, dots and
// slashes. The lambda takes unsigned char because isalnum is undefined for most negative values.
bool SafeVoiceName(const std::string& s) {
    return !s.empty() && s.size() < 64 && std::all_of(s.begin(), s.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '+' || c == '-' || c == '_';
    });
}

Speech ParseSpeech(const json& v, const At& at) {
    RequireObject(v, at);
    CheckKeys(v, at, {"text", "voice", "pitch", "speed", "amplitude", "rate"});
    Speech s;
    s.text = String(Require(v, "text", at), at / "text");
    if (s.text.empty() || s.text.size() > 200 || s.text.front() == '-')
        (at / "text").Fail("must be 1 to 200 characters and not start with '-'");
    if (const json* voice = Find(v, "voice")) {
        s.voice = String(*voice, at / "voice");
        if (!SafeVoiceName(s.voice)) (at / "voice").Fail("not an espeak-ng voice name: " + Describe(*voice));
    }
    if (const json* p = Find(v, "pitch")) s.pitch = Integer(*p, at / "pitch", 0, 99);
    if (const json* p = Find(v, "speed")) s.speed = Integer(*p, at / "speed", 80, 450);
    if (const json* p = Find(v, "amplitude")) s.amplitude = Integer(*p, at / "amplitude", 1, 200);
    OptNumber(v, "rate", at, 0.25, 4.0, s.rate);
    return s;
}

// Hands out one seed per voice in document order unless the voice names its own.
struct Seeds {
    std::uint32_t base;
    // Index of the next voice. The counter is shared by reference across the whole document, so
    // inserting a voice changes the derived seeds of those after it.
    std::uint32_t next = 0;
    std::uint32_t Next() { return dsp::MixSeed(base, next++); }
};

// Clip voices carry their own length and pitch; instrument voices get both from the note being
// played.
enum class VoiceUse { Clip, Instrument };

Voice ParseVoice(const json& v, const At& at, VoiceUse use, ClipClass clipClass, Seeds& seeds) {
    RequireObject(v, at);
    CheckKeys(v, at,
              {"source", "start", "length", "continuous", "pitch", "bend", "transpose", "volume", "duty", "envelope",
               "vibrato", "tremolo", "filters", "repeat", "speech", "seed"});
    Voice voice;
    voice.source = Choice<Source>(Require(v, "source", at), at / "source",
                                  {{"sine", Source::Sine},
                                   {"square", Source::Square},
                                   {"triangle", Source::Triangle},
                                   {"saw", Source::Saw},
                                   {"white", Source::White},
                                   {"pink", Source::Pink},
                                   {"brown", Source::Brown},
                                   {"speech", Source::Speech}},
                                  "oscillator");
    const bool speech = voice.source == Source::Speech;
    OptNumber(v, "start", at, 0.0, kLoopMaxSeconds, voice.start);
    OptBool(v, "continuous", at, voice.continuous);
    if (voice.continuous) {
        if (use == VoiceUse::Instrument) (at / "continuous").Fail("not allowed in an instrument");
        if (clipClass != ClipClass::Loop) (at / "continuous").Fail("only a loop has continuous voices");
        if (speech) (at / "continuous").Fail("speech cannot be continuous");
        // These fields place or shape a voice in time, which has no meaning for one that sounds
        // from end to end. They are looked up in the raw object because the parsed struct does not
        // show whether a field was given.
        for (const char* k : {"start", "length", "envelope", "repeat"})
            if (Find(v, k)) (at / k).Fail("a continuous voice spans the whole loop");
    }

    if (const json* len = Find(v, "length")) {
        if (use == VoiceUse::Instrument) (at / "length").Fail("not allowed in an instrument (the note's steps set it)");
        // Number accepts its lower limit, so zero is caught here first; a value that is not a
        // number falls through to Number's type error.
        if (len->is_number() && len->get<double>() <= 0.0)
            (at / "length").Fail("must be positive, got " + Describe(*len));
        voice.length = Number(*len, at / "length", 0.0, kLoopMaxSeconds);
    } else if (use == VoiceUse::Clip && !speech && !voice.continuous) {
        at.Fail("missing field \"length\"");
    }
    // Default ramp time for the sweeps below. Where no length was given, as with instruments and
    // continuous voices, a ramp without its own "time" takes one second.
    const double gate = voice.length.value_or(1.0);

    if (const json* p = Find(v, "pitch")) {
        if (use == VoiceUse::Instrument)
            (at / "pitch").Fail("not allowed in an instrument (the note sets it); use transpose");
        if (speech) (at / "pitch").Fail("speech takes speech.pitch and bend, not pitch");
        voice.pitch = ParseSweep(*p, at / "pitch", Kind::Pitch, gate);
    }
    if (const json* p = Find(v, "bend")) voice.bend = ParseSweep(*p, at / "bend", Kind::Bend, gate);
    OptNumber(v, "transpose", at, -48.0, 48.0, voice.transpose);
    if (const json* p = Find(v, "volume")) voice.volume = ParseSweep(*p, at / "volume", Kind::Volume, gate);
    if (const json* p = Find(v, "duty")) {
        if (voice.source != Source::Square) (at / "duty").Fail("only a square has a duty cycle");
        voice.duty = Number(*p, at / "duty", 0.01, 0.99);
    }
    if (const json* e = Find(v, "envelope")) {
        const At eat = at / "envelope";
        RequireObject(*e, eat);
        CheckKeys(*e, eat, {"attack", "decay", "sustain", "release"});
        OptNumber(*e, "attack", eat, 0.0, 30.0, voice.envelope.attack);
        OptNumber(*e, "decay", eat, 0.0, 30.0, voice.envelope.decay);
        OptNumber(*e, "sustain", eat, 0.0, 1.0, voice.envelope.sustain);
        OptNumber(*e, "release", eat, 0.0, 30.0, voice.envelope.release);
    }
    if (const json* p = Find(v, "vibrato")) voice.vibrato = ParseLfo(*p, at / "vibrato", 12.0);
    if (const json* p = Find(v, "tremolo")) voice.tremolo = ParseLfo(*p, at / "tremolo", 1.0);
    if (const json* p = Find(v, "filters")) voice.filters = ParseFilters(*p, at / "filters", gate);
    if (const json* r = Find(v, "repeat")) {
        const At rat = at / "repeat";
        RequireObject(*r, rat);
        CheckKeys(*r, rat, {"count", "every", "transpose", "gain", "jitter", "pitch_jitter"});
        voice.repeat.count = Integer(Require(*r, "count", rat), rat / "count", 1, 512);
        voice.repeat.every = Number(Require(*r, "every", rat), rat / "every", 0.0, kLoopMaxSeconds);
        OptNumber(*r, "transpose", rat, -24.0, 24.0, voice.repeat.transpose);
        OptNumber(*r, "gain", rat, 0.0, 4.0, voice.repeat.gain);
        OptNumber(*r, "jitter", rat, 0.0, 10.0, voice.repeat.jitter);
        OptNumber(*r, "pitch_jitter", rat, 0.0, 12.0, voice.repeat.pitchJitter);
    }
    if (const json* s = Find(v, "speech")) {
        if (!speech) (at / "speech").Fail("only a speech voice takes speech settings");
        voice.speech = ParseSpeech(*s, at / "speech");
    } else if (speech) {
        at.Fail("missing field \"speech\"");
    }
    voice.seed = seeds.Next();  // drawn even when overridden, so other voices keep their seeds
    if (const json* s = Find(v, "seed"))
        voice.seed = static_cast<std::uint32_t>(Integer(*s, at / "seed", 0, 2147483647));
    return voice;
}

// Appends to notes, so lists nest and flatten into one chord: ["C4", ["E4", 67]] adds 60, 64 and
// 67. An empty list is an error, since rests have their own notation.
void ParseNote(const json& v, const At& at, std::vector<int>& notes) {
    if (v.is_number_integer()) {
        notes.push_back(Integer(v, at, 0, 127));
    } else if (v.is_string()) {
        auto n = NoteNumber(v.get<std::string>());
        if (!n) at.Fail("not a note name: " + Describe(v));
        notes.push_back(*n);
    } else if (v.is_array() && !v.empty()) {
        for (std::size_t i = 0; i < v.size(); ++i) ParseNote(v[i], at[i], notes);
    } else {
        at.Fail("expected a note name, a MIDI number or a list of them, got " + Describe(v));
    }
}

bool IsRest(const json& v) { return v.is_null() || (v.is_string() && (v == "." || v == "-")); }

// Steps: a note, a MIDI number, a chord (list), null/"."/"-" for a rest, "~" to hold the previous
// note one more step, or {"note": ..., "hold": steps, "vel": 0..1}.
std::vector<Step> ParseSteps(const json& v, const At& at) {
    if (!v.is_array() || v.empty()) at.Fail("expected a non-empty list of steps");
    std::vector<Step> steps;
    // Index in steps of the note that a "~" would extend, or -1 when a rest or the start of the
    // list leaves nothing to hold.
    int lastNote = -1;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const json& s = v[i];
        Step step;
        if (s.is_string() && s == "~") {
            if (lastNote < 0) at[i].Fail("\"~\" holds a note, but no note comes before it");
            ++steps[static_cast<std::size_t>(lastNote)].hold;
            // The held step is stored as an empty one, so the index in steps stays equal to the
            // position in the list. In ["C4", "~", "~", "E4"] the C4 gains two steps of hold and
            // E4 stays at index 3.
            steps.push_back(step);
            continue;
        }
        if (IsRest(s)) {
            // A rest ends the note, so a "~" straight after it is an error and not a longer hold.
            lastNote = -1;
            steps.push_back(step);
            continue;
        }
        if (s.is_object()) {
            CheckKeys(s, at[i], {"note", "hold", "vel"});
            ParseNote(Require(s, "note", at[i]), at[i] / "note", step.notes);
            // A hold does not move what follows: the next list item is still the next step. A "~"
            // after this note adds to the number given here.
            if (const json* h = Find(s, "hold")) step.hold = Integer(*h, at[i] / "hold", 1, 256);
            OptNumber(s, "vel", at[i], 0.0, 1.0, step.velocity);
        } else {
            ParseNote(s, at[i], step.notes);
        }
        lastNote = static_cast<int>(steps.size());
        steps.push_back(step);
    }
    return steps;
}

Sequence ParseSequence(const json& v, const At& at, ClipClass clipClass, Seeds& seeds) {
    RequireObject(v, at);
    CheckKeys(v, at, {"tempo", "steps_per_beat", "length", "start", "tracks"});
    Sequence seq;
    seq.tempo = Number(Require(v, "tempo", at), at / "tempo", 20.0, 300.0);
    if (const json* p = Find(v, "steps_per_beat")) seq.stepsPerBeat = Integer(*p, at / "steps_per_beat", 1, 16);
    if (const json* p = Find(v, "length")) seq.length = Integer(*p, at / "length", 1, 4096);
    OptNumber(v, "start", at, 0.0, kLoopMaxSeconds, seq.start);
    const json& tracks = Require(v, "tracks", at);
    const At tat = at / "tracks";
    if (!tracks.is_array() || tracks.empty()) tat.Fail("expected a non-empty list of tracks");
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const json& t = tracks[i];
        const At at_i = tat[i];
        RequireObject(t, at_i);
        CheckKeys(t, at_i, {"instrument", "steps", "gate", "volume"});
        Track track;
        const json& inst = Require(t, "instrument", at_i);
        const At iat = at_i / "instrument";
        // An instrument is one voice or a list of layers. Both end up as a list, and each layer
        // draws from the shared seeds, so layers are counted like separate voices.
        if (inst.is_array()) {
            if (inst.empty()) iat.Fail("expected at least one layer");
            for (std::size_t k = 0; k < inst.size(); ++k)
                track.instrument.push_back(ParseVoice(inst[k], iat[k], VoiceUse::Instrument, clipClass, seeds));
        } else {
            track.instrument.push_back(ParseVoice(inst, iat, VoiceUse::Instrument, clipClass, seeds));
        }
        for (const Voice& layer : track.instrument)
            if (layer.source == Source::Speech) iat.Fail("speech cannot be an instrument");
        track.steps = ParseSteps(Require(t, "steps", at_i), at_i / "steps");
        OptNumber(t, "gate", at_i, 0.05, 16.0, track.gate);
        OptNumber(t, "volume", at_i, 0.0, 4.0, track.volume);
        seq.tracks.push_back(std::move(track));
    }
    return seq;
}

}  // namespace

// Holds the first value before the first point and the last value after the final one; points must
// not be empty. From 100 at 0 s to 400 at 1 s, the value at 0.5 s is 250 on a linear curve and 200
// on an exponential one.
double Sweep::At(double t) const {
    if (t <= points.front().first) return points.front().second;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const auto& [t1, v1] = points[i];
        // The first point later than t ends the segment, so t1 is above t0 and the division is by
        // a positive span.
        if (t < t1) {
            const auto& [t0, v0] = points[i - 1];
            const double x = (t - t0) / (t1 - t0);
            return curve == Curve::Exponential ? v0 * std::pow(v1 / v0, x) : v0 + (v1 - v0) * x;
        }
    }
    return points.back().second;
}

int Sequence::TotalSteps() const {
    // A given length wins even when it is shorter than the tracks; otherwise the longest track
    // decides.
    if (length > 0) return length;
    std::size_t longest = 0;
    for (const Track& t : tracks) longest = std::max(longest, t.steps.size());
    return static_cast<int>(longest);
}

std::optional<int> NoteNumber(const std::string& name) {
    // Semitones above C, because octave numbers change at C and not at A.
    static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2) return std::nullopt;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int note = kSemitone[letter - 'A'];
    std::size_t i = 1;
    // A lower-case b here is a flat, while the first character is a letter in either case: "Bb2"
    // is 11 - 1 + 3 * 12 = 46.
    if (name[i] == '#') {
        ++note;
        ++i;
    } else if (name[i] == 'b') {
        --note;
        ++i;
    }
    if (i >= name.size()) return std::nullopt;
    bool negative = false;
    if (name[i] == '-') {
        negative = true;
        ++i;
    }
    // Exactly one octave digit must remain, so "C10" and "C4x" are refused.
    if (i + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[i]))) return std::nullopt;
    const int octave = (name[i] - '0') * (negative ? -1 : 1);
    // Octave -1 starts at note 0, which puts C4 at 60. An accidental may cross the octave: "Cb4"
    // is 59, while "Cb-1" falls below 0 and is refused.
    const int midi = (octave + 1) * 12 + note;
    if (midi < 0 || midi > 127) return std::nullopt;
    return midi;
}

double MidiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

Recipe ParseRecipe(const json& doc, const std::string& file) {
    const At root{file, ""};
    RequireObject(doc, root);
    CheckKeys(doc, root,
              {"description", "class", "length", "level_db", "seed", "voices", "sequence", "master", "width"});
    Recipe r;
    r.file = file;
    r.description = String(Require(doc, "description", root), root / "description");
    if (r.description.empty()) (root / "description").Fail("must say what the sound is");
    // The class comes before the length and the voices, because it sets the length limits and
    // decides whether continuous voices are allowed.
    r.clipClass = Choice<ClipClass>(Require(doc, "class", root), root / "class",
                                    {{"oneshot", ClipClass::OneShot}, {"loop", ClipClass::Loop}}, "class");
    if (const json* len = Find(doc, "length")) {
        const bool loop = r.clipClass == ClipClass::Loop;
        if (len->is_number() && len->get<double>() <= 0.0)
            (root / "length").Fail("must be positive, got " + Describe(*len));
        r.length = loop ? Number(*len, root / "length", kLoopMinSeconds, kLoopMaxSeconds)
                        : Number(*len, root / "length", 0.0, kOneShotMaxSeconds);
    }
    OptNumber(doc, "level_db", root, -12.0, 3.0, r.levelDb);
    OptNumber(doc, "width", root, 0.0, 1.0, r.width);
    if (const json* s = Find(doc, "seed"))
        r.seed = static_cast<std::uint32_t>(Integer(*s, root / "seed", 0, 2147483647));

    // Created after the seed field is read, and passed to the voices first and then the sequence.
    // Changing that order would give the same recipe different seeds.
    Seeds seeds{r.seed};
    if (const json* voices = Find(doc, "voices")) {
        const At vat = root / "voices";
        if (!voices->is_array()) vat.Fail("expected a list of voices");
        for (std::size_t i = 0; i < voices->size(); ++i)
            r.voices.push_back(ParseVoice((*voices)[i], vat[i], VoiceUse::Clip, r.clipClass, seeds));
    }
    if (const json* seq = Find(doc, "sequence"))
        r.sequence = ParseSequence(*seq, root / "sequence", r.clipClass, seeds);
    if (r.voices.empty() && !r.sequence) root.Fail("nothing to play: give \"voices\" or a \"sequence\"");
    // A loop needs a known span; without a length, a sequence can supply one through its steps and
    // tempo.
    if (r.clipClass == ClipClass::Loop && !r.length && !r.sequence)
        root.Fail("missing field \"length\" (a loop without a sequence needs one)");
    // Master ramps without a "time" last the clip's stated length, or one second when it has none.
    if (const json* m = Find(doc, "master")) r.master = ParseFilters(*m, root / "master", r.length.value_or(1.0));
    return r;
}

Recipe ParseRecipeText(const std::string& text, const std::string& file) {
    json doc;
    try {
        doc = json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const json::parse_error& e) { throw RecipeError(file + ": invalid JSON: " + e.what()); }
    return ParseRecipe(doc, file);
}

Recipe LoadRecipe(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw RecipeError(path + ": cannot open the file");
    std::ostringstream text;
    text << in.rdbuf();
    // The stream is checked after copying, so a failure midway is not parsed as a shorter recipe.
    if (in.bad()) throw RecipeError(path + ": cannot read the file");
    return ParseRecipeText(text.str(), path);
}

}  // namespace lh::sfx
