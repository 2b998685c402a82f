/*
 * Voices are added into one interleaved stereo float block, which a limiter then keeps within the
 * ceiling. Control calls change the voice list under m_Mutex, and Render holds the same lock for a
 * whole block, so changes land between blocks. While the mix is live, Prime asks the worker for
 * stream data or a whole decode; otherwise Advance only moves positions on by elapsed time. Render
 * marks voices as ended but never erases them: Reap does that from Start, Stop and Advance, so the
 * audio callback does not drop clip references.
 */
#include "audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/AudioClip.h"
#include "audio/AudioStream.h"
#include "audio/AudioWorker.h"

namespace lh {

namespace {
constexpr float kCeiling = 1.0f;
constexpr double kReleaseSeconds = 0.15;  // how fast the limiter lets go after a peak
}  // namespace

// Both rates become per-frame steps. At 48000 Hz the release lasts 7200 frames, giving 1 -
// exp(-1/7200), about 0.00014; a declick of 0.005 s gives an edge step of 1/240. A declick shorter
// than one frame, or not finite, gives 1, which the rest of the code reads as fades switched off.
// The later initialisers read m_OutputRate, so it must be declared before them in the class.
AudioMixer::AudioMixer(int outputRate, double declickSeconds)
    : m_OutputRate(outputRate > 0 ? outputRate : 48000),
      m_LimiterRelease(static_cast<float>(1.0 - std::exp(-1.0 / (kReleaseSeconds * m_OutputRate)))),
      m_EdgeStep(std::isfinite(declickSeconds) && declickSeconds * m_OutputRate >= 1
                     ? static_cast<float>(1.0 / (declickSeconds * m_OutputRate))
                     : 1.0f) {
    m_Voices.reserve(64);
}

// A volume that is not finite becomes silence, and a pitch that is zero, negative or not finite
// becomes 1. MixFrames relies on this: it only handles positions that move forward.
VoiceParams AudioMixer::Sanitize(const VoiceParams& p) {
    VoiceParams s = p;
    s.volume = std::isfinite(p.volume) ? std::clamp(p.volume, 0.0f, 1.0f) : 0.0f;
    s.pitch = (std::isfinite(p.pitch) && p.pitch > 0) ? p.pitch : 1.0f;
    return s;
}

// The pointer holds only under the lock and until the next push_back or Reap, both of which can
// move voices.
AudioMixer::Voice* AudioMixer::Find(VoiceId id) {
    if (id == 0) return nullptr;  // stopping tails carry no id
    for (auto& v : m_Voices)
        if (v.id == id) return &v;
    return nullptr;
}

const AudioMixer::Voice* AudioMixer::Find(VoiceId id) const {
    if (id == 0) return nullptr;
    for (auto& v : m_Voices)
        if (v.id == id) return &v;
    return nullptr;
}

AudioMixer::VoiceId AudioMixer::Start(std::shared_ptr<const AudioClip> clip, const VoiceParams& params,
                                      double startSeconds) {
    if (!clip) return 0;
    Voice v;
    v.clip = std::move(clip);
    v.params = Sanitize(params);
    // The gain starts at its target, so the fade-in is left to the edge alone.
    v.gain = v.params.volume;
    v.edge = m_EdgeStep >= 1 ? 1.0f : 0.0f;
    const double frames = static_cast<double>(v.clip->frames());
    double pos = std::isfinite(startSeconds) ? std::max(0.0, startSeconds) * v.clip->sampleRate() : 0.0;
    // A start past the end wraps for a loop: 5 s into a 2 s clip at 48000 Hz is frame 240000 of
    // 96000, so it starts at frame 48000. A one-shot, or an empty clip, is born ended but still
    // gets an id.
    if (pos >= frames) {
        if (v.params.loop && frames > 0) pos = std::fmod(pos, frames);
        else {
            pos = frames;
            v.ended = true;
        }
    }
    v.position = pos;
    std::vector<std::shared_ptr<const void>> released;
    std::lock_guard lock(m_Mutex);
    Reap(released);
    if (m_Live && !v.ended) Prime(v);
    v.id = m_NextId++;
    m_Voices.push_back(std::move(v));
    return m_Voices.back().id;
}

// Takes only voices that are both stopping and ended; a one-shot that ran out by itself stays, so
// Status can report it until Stop. The last voice fills the gap, so i stays put to test it too.
// Callers declare released before their lock_guard: it is then destroyed after the unlock, and
// freeing a clip does not block Render.
void AudioMixer::Reap(std::vector<std::shared_ptr<const void>>& released) {
    for (size_t i = 0; i < m_Voices.size();) {
        if (m_Voices[i].stopping && m_Voices[i].ended) {
            released.push_back(std::move(m_Voices[i].clip));
            if (m_Voices[i].stream) released.push_back(std::move(m_Voices[i].stream));
            m_Voices[i] = std::move(m_Voices.back());
            m_Voices.pop_back();
        } else {
            ++i;
        }
    }
}

// The voice's gain is left alone here; MixVoice ramps it to the new volume over the next block.
void AudioMixer::SetParams(VoiceId id, const VoiceParams& params) {
    std::lock_guard lock(m_Mutex);
    if (Voice* v = Find(id)) v->params = Sanitize(params);
}

// Seeking back from the end revives an ended voice, and seeking a loop to its end means its start.
// Only a voice with a stream needs priming again, since samples in memory can be read from any
// position.
void AudioMixer::Seek(VoiceId id, double seconds) {
    std::lock_guard lock(m_Mutex);
    Voice* v = Find(id);
    if (!v) return;
    const double frames = static_cast<double>(v->clip->frames());
    double pos = std::isfinite(seconds) ? std::clamp(seconds * v->clip->sampleRate(), 0.0, frames) : 0.0;
    if (pos >= frames && v->params.loop) pos = 0;
    v->position = pos;
    v->ended = pos >= frames;
    if (m_Live && v->stream && !v->ended) Prime(*v);
}

// The caller holds m_Mutex. Restart gives a new generation, which every later call on the stream
// passes along, and laps count from zero again because stream keys are counted from this restart.
// waiting keeps the voice silent and in place until the stream is ready. A whole clip needs no
// such flag, as MixVoice checks decoded() itself.
void AudioMixer::Prime(Voice& v) {
    const AudioClip& clip = *v.clip;
    if (clip.streamed()) {
        if (!v.stream) v.stream = std::make_shared<AudioStream>(v.clip);
        v.gen = v.stream->Restart(static_cast<int64_t>(v.position));
        v.lap = 0;
        v.waiting = true;
        // The reader's side is ours under the lock: hand back the older chunks now, so the
        // worker has room for the new start without waiting for the next block.
        v.stream->Release(v.gen, static_cast<int64_t>(v.position));
        AudioWorker::AddStream(v.stream);
    } else if (!clip.decoded()) {
        clip.RequestDecode(true);
    }
}

// Voices that moved on without output are primed at their present position, so sound joins where
// the game's time is.
void AudioMixer::SetLive(bool live) {
    std::lock_guard lock(m_Mutex);
    if (live == m_Live) return;
    m_Live = live;
    if (!live) return;
    for (auto& v : m_Voices)
        if (!v.ended && !v.stopping) Prime(v);
}

bool AudioMixer::live() const {
    std::lock_guard lock(m_Mutex);
    return m_Live;
}

// The first Reap clears tails that Render has finished, and must come before Find because it moves
// voices. The id is cleared so that no later call reaches the tail. A paused voice ends at once,
// since Render skips paused voices and its fade would never run. The second Reap removes a voice
// that ended here.
void AudioMixer::Stop(VoiceId id) {
    std::vector<std::shared_ptr<const void>> released;  // dropped after the lock, on this thread
    std::lock_guard lock(m_Mutex);
    Reap(released);
    Voice* v = Find(id);
    if (!v) return;
    v->id = 0;
    v->stopping = true;
    // Nothing left to fade: a voice that is silent already, or fades switched off.
    if (v->ended || v->params.paused || v->edge <= 0 || m_EdgeStep >= 1) v->ended = true;
    Reap(released);
}

VoiceStatus AudioMixer::Status(VoiceId id) const {
    std::lock_guard lock(m_Mutex);
    VoiceStatus s;
    if (const Voice* v = Find(id)) {
        s.exists = true;
        s.ended = v->ended;
        s.seconds = v->position / v->clip->sampleRate();
    }
    return s;
}

double AudioMixer::ReadySeconds(VoiceId id) const {
    std::lock_guard lock(m_Mutex);
    const Voice* v = Find(id);
    if (!v) return 0;
    const AudioClip& clip = *v->clip;
    if (!clip.streamed()) return clip.decoded() ? (clip.frames() - v->position) / clip.sampleRate() : 0.0;
    if (!v->stream) return 0;
    // Stream keys run on across laps: lap 2 of a 480000-frame clip at position 1000 is key 961000.
    const int64_t key = v->lap * clip.frames() + static_cast<int64_t>(v->position);
    return static_cast<double>(v->stream->Buffered(v->gen, key)) / clip.sampleRate();
}

// Stopping tails are left out, but ended voices not yet stopped are counted.
int AudioMixer::VoiceCount() const {
    std::lock_guard lock(m_Mutex);
    return static_cast<int>(std::count_if(m_Voices.begin(), m_Voices.end(), [](const Voice& v) { return v.id != 0; }));
}

float AudioMixer::LimiterGain() const {
    std::lock_guard lock(m_Mutex);
    return m_LimiterGain;
}

namespace {
struct Edge {
    float value;  // the envelope now
    float target;  // 1 while playing, 0 for a stopping tail
    float step;  // per output frame
    double tailFrames;  // a one-shot fades over its last tailFrames clip frames (0: none)
};

// Where the frames come from: a clip in memory...
struct FlatFrames {
    const float* data;
    int channels;
    // Both sources offer At and Looped, so MixFrames is written once. In memory every lap reads
    // the same samples, so the lap is ignored.
    const float* At(int64_t i, bool) const { return data + i * channels; }
    void Looped(int64_t) {}
};

// ... or a long clip's stream, which goes on across the end lap by lap.
struct StreamFrames {
    AudioStream* stream;
    uint32_t gen;
    int64_t lap;
    int64_t frames;
    bool starved = false;
    // nextLap marks a neighbour across the loop seam: in a 1000-frame clip, frame 999 of lap 0
    // blends with key 1000. A frame that has not arrived reads as silence while the position moves
    // on, so a starved voice keeps its time.
    const float* At(int64_t i, bool nextLap) {
        static const float kSilence[AudioClip::kMaxChannels] = {};
        const float* p = stream->Find(gen, (lap + (nextLap ? 1 : 0)) * frames + i);
        if (p) return p;
        starved = true;
        return kSilence;
    }
    void Looped(int64_t laps) { lap += laps; }
};

// Adds one voice into out with linear interpolation between neighbouring frames; returns
// false when a one-shot reached its end inside the block or a stopping tail faded out.
template <bool Stereo, class Frames>
bool MixFrames(Frames& src, int64_t frames, bool loop, double& position, double step, float& gain, float gainStep,
               Edge& edge, float* out, int count) {
    const double end = static_cast<double>(frames);
    double pos = position;
    float g = gain;
    float e = edge.value;
    for (int i = 0; i < count; ++i) {
        if (e < edge.target) e = std::min(edge.target, e + edge.step);
        else if (e > edge.target) e = std::max(edge.target, e - edge.step);
        // A tail that has faded out stops here, before the end of the block.
        if (e <= 0 && edge.target <= 0) {
            position = pos;
            gain = g;
            edge.value = 0;
            return false;
        }
        const int64_t i0 = static_cast<int64_t>(pos);
        int64_t i1 = i0 + 1;
        // At the last frame a loop blends towards its first frame, while a one-shot repeats its
        // last one rather than read past the data.
        if (i1 >= frames) i1 = loop ? 0 : frames - 1;
        const float frac = static_cast<float>(pos - static_cast<double>(i0));
        const float* a = src.At(i0, false);
        const float* b = src.At(i1, i1 < i0);
        g += gainStep;
        float k = g * e;
        // This ramp reaches zero at the clip's end whatever the edge does: with 480 tail frames,
        // 120 before the end, the factor is 0.25.
        if (!loop && edge.tailFrames > 0 && end - pos < edge.tailFrames)
            k *= static_cast<float>((end - pos) / edge.tailFrames);
        const float l = a[0] + (b[0] - a[0]) * frac;
        if constexpr (Stereo) {
            const float r = a[1] + (b[1] - a[1]) * frac;
            out[2 * i] += l * k;
            out[2 * i + 1] += r * k;
        } else {
            out[2 * i] += l * k;
            out[2 * i + 1] += l * k;
        }
        pos += step;
        if (pos >= end) {
            if (!loop) {
                position = end;
                gain = g;
                edge.value = e;
                return false;
            }
            // A high pitch can cross several laps in one step: position 2500 in a 1000-frame clip
            // is two laps and frame 500. The laps are counted first because fmod discards them.
            src.Looped(static_cast<int64_t>(pos / end));
            pos = std::fmod(pos, end);
        }
    }
    position = pos;
    gain = g;
    edge.value = e;
    return true;
}
}  // namespace

void AudioMixer::MixVoice(Voice& v, float* out, int frames) {
    const AudioClip& clip = *v.clip;
    // An empty clip has no frame to read; its looping voice stays, silent, until it is stopped.
    if (clip.frames() == 0) {
        if (!v.params.loop) v.ended = true;
        return;
    }
    // Clip frames per output frame: a 44100 Hz clip at pitch 1 on a 48000 Hz output moves 0.91875
    // each time.
    const double step = static_cast<double>(v.params.pitch) * clip.sampleRate() / m_OutputRate;
    if (!clip.streamed() && !clip.decoded()) {
        // Held until the worker has decoded it; a clip that failed to decode plays as
        // silence of its length, so its voice still ends.
        if (clip.decodeFailed()) {
            v.position += step * frames;
            const double end = static_cast<double>(clip.frames());
            if (v.position >= end) {
                if (v.params.loop) v.position = std::fmod(v.position, end);
                else {
                    v.position = end;
                    v.ended = true;
                }
            }
            if (v.stopping) v.ended = true;
        }
        return;
    }
    if (clip.streamed()) {
        if (!v.stream) return;  // not live yet
        const int64_t key = v.lap * clip.frames() + static_cast<int64_t>(v.position);
        // Waiting holds the position, so the start is not lost while the worker decodes. Once
        // started, the voice no longer waits, and gaps play as silence.
        if (v.waiting) {
            if (!v.stream->Ready(v.gen, key)) return;
            v.waiting = false;
        }
    }
    // The gain moves to its new value across the block, so volume changes do not click.
    const float target = v.params.volume;
    const float gainStep = (target - v.gain) / static_cast<float>(frames);
    const bool fades = m_EdgeStep < 1;
    // The tail covers the clip frames played during one declick: at step 2 and an edge step of
    // 1/240 that is 480.
    Edge edge{v.edge, v.stopping ? 0.0f : 1.0f, m_EdgeStep, fades ? step / m_EdgeStep : 0.0};
    const bool stereo = clip.channels() >= 2;
    bool more;
    if (clip.streamed()) {
        StreamFrames src{v.stream.get(), v.gen, v.lap, clip.frames()};
        more = stereo
            ? MixFrames<true>(src, clip.frames(), v.params.loop, v.position, step, v.gain, gainStep, edge, out, frames)
            : MixFrames<false>(src, clip.frames(), v.params.loop, v.position, step, v.gain, gainStep, edge, out,
                               frames);
        // The lap is written back before Release, whose key must match the position after any wrap
        // in this block.
        v.lap = src.lap;
        if (src.starved) AudioStream::MarkUnderrun();
        v.stream->Release(v.gen, v.lap * clip.frames() + static_cast<int64_t>(v.position));
    } else {
        FlatFrames src{clip.data(), clip.channels()};
        more = stereo
            ? MixFrames<true>(src, clip.frames(), v.params.loop, v.position, step, v.gain, gainStep, edge, out, frames)
            : MixFrames<false>(src, clip.frames(), v.params.loop, v.position, step, v.gain, gainStep, edge, out,
                               frames);
    }
    // Set exactly, so rounding in the ramp does not build up from block to block.
    v.gain = target;
    v.edge = edge.value;
    if (!more) v.ended = true;
}

void AudioMixer::Limit(float* out, int frames) {
    // Peak limiter with instant attack: the gain drops at once to what keeps the loudest
    // channel at the ceiling and recovers smoothly, so many loud voices get quieter
    // together instead of clipping.
    float g = m_LimiterGain;
    for (int i = 0; i < frames; ++i) {
        float l = out[2 * i], r = out[2 * i + 1];
        // A NaN must go before it reaches the gain, which is carried into later blocks and would
        // stay NaN.
        if (!std::isfinite(l)) l = 0;
        if (!std::isfinite(r)) r = 0;
        const float peak = std::max(std::fabs(l), std::fabs(r));
        // Recovery comes before the peak test, so the peak has the last word: a peak of 2 at full
        // gain drops it to 0.5 on that same frame. One gain serves both channels, which keeps
        // their balance.
        g += (1.0f - g) * m_LimiterRelease;
        if (peak * g > kCeiling) g = kCeiling / peak;
        out[2 * i] = std::clamp(l * g, -kCeiling, kCeiling);
        out[2 * i + 1] = std::clamp(r * g, -kCeiling, kCeiling);
    }
    m_LimiterGain = g;
}

// The block is cleared first because voices add into it. The limiter runs even with no voice
// playing, so its gain still recovers. Returning early on zero frames also keeps MixVoice from
// dividing by zero.
void AudioMixer::Render(float* out, int frames) {
    if (frames <= 0) return;
    std::memset(out, 0, sizeof(float) * static_cast<size_t>(frames) * kChannels);
    std::lock_guard lock(m_Mutex);
    for (auto& v : m_Voices)
        if (!v.ended && !v.params.paused) MixVoice(v, out, frames);
    Limit(out, frames);
}

// Follows the clip's header length, so voices end on time with nothing decoded: 0.5 s at pitch 2
// moves a 44100 Hz clip by 44100 frames. Laps are not counted, as Prime starts them from zero.
void AudioMixer::Advance(double seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) return;
    std::vector<std::shared_ptr<const void>> released;
    std::lock_guard lock(m_Mutex);
    for (auto& v : m_Voices) {
        if (v.stopping) v.ended = true;  // no output: a tail has nothing to fade
        if (v.ended || v.params.paused) continue;
        const double frames = static_cast<double>(v.clip->frames());
        v.position += seconds * v.params.pitch * v.clip->sampleRate();
        if (v.position >= frames) {
            if (v.params.loop && frames > 0) {
                v.position = std::fmod(v.position, frames);
            } else {
                v.position = frames;
                v.ended = true;
            }
        }
    }
    Reap(released);
}

}  // namespace lh
