// Small signal-processing building blocks of the synthesiser. Everything here is deterministic:
// no global state, noise comes from an explicitly seeded generator.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace lh::sfx::dsp {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// splitmix64 finaliser; derives independent seeds from (seed, index).
inline std::uint32_t MixSeed(std::uint32_t seed, std::uint32_t index) {
    std::uint64_t z = (static_cast<std::uint64_t>(seed) << 32 | index) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::uint32_t>(z ^ (z >> 31));
}

// xorshift32 with our own float mapping, so results do not depend on the standard library's
// distributions.
class Rng {
public:
    explicit Rng(std::uint32_t seed) : m_state(MixSeed(seed, 0x5F3759DF) | 1u) {}

    std::uint32_t Next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    // Uniform in [-1, 1].
    double Bipolar() { return static_cast<double>(Next()) / 2147483647.5 - 1.0; }

private:
    std::uint32_t m_state;
};

// Turns white noise into pink (-3 dB/octave): Paul Kellet's economy filter bank.
class PinkFilter {
public:
    double Process(double white) {
        m_b0 = 0.99765 * m_b0 + white * 0.0990460;
        m_b1 = 0.96300 * m_b1 + white * 0.2965164;
        m_b2 = 0.57000 * m_b2 + white * 1.0526913;
        return (m_b0 + m_b1 + m_b2 + white * 0.1848) * 0.25;
    }

private:
    double m_b0 = 0, m_b1 = 0, m_b2 = 0;
};

// Turns white noise into brown (-6 dB/octave): a leaky integrator, so it cannot drift away.
class BrownFilter {
public:
    double Process(double white) {
        m_y = 0.996 * m_y + white * 0.06;
        return m_y;
    }

private:
    double m_y = 0;
};

// PolyBLEP residual: smooths the step of a saw or square so that upper partials do not alias
// into harsh inharmonic whistles. `phase` in [0, 1), `dt` the phase increment per sample.
inline double PolyBlep(double phase, double dt) {
    if (dt <= 0.0) return 0.0;
    if (phase < dt) {
        const double x = phase / dt;
        return x + x - x * x - 1.0;
    }
    if (phase > 1.0 - dt) {
        const double x = (phase - 1.0) / dt;
        return x * x + x + x + 1.0;
    }
    return 0.0;
}

enum class Wave { Sine, Square, Triangle, Saw };

// One sample of a waveform at `phase` in [0, 1). All start at zero and rise, except the square.
inline double Oscillate(Wave wave, double phase, double dt, double duty) {
    switch (wave) {
        case Wave::Sine: return std::sin(kTwoPi * phase);
        case Wave::Triangle:
            if (phase < 0.25) return 4.0 * phase;
            if (phase < 0.75) return 2.0 - 4.0 * phase;
            return 4.0 * phase - 4.0;
        case Wave::Saw: {
            double p = phase + 0.5;  // start mid-ramp, at zero
            if (p >= 1.0) p -= 1.0;
            return 2.0 * p - 1.0 - PolyBlep(p, dt);
        }
        case Wave::Square: {
            double v = phase < duty ? 1.0 : -1.0;
            v += PolyBlep(phase, dt);
            double fall = phase + 1.0 - duty;
            if (fall >= 1.0) fall -= 1.0;
            v -= PolyBlep(fall, dt);
            return v - (2.0 * duty - 1.0);  // remove the DC of an uneven duty cycle
        }
    }
    return 0.0;
}

enum class FilterKind { LowPass, HighPass, BandPass };

// A low-, high- or band-pass filter whose cutoff may change every sample: a one-pole section or an
// RBJ biquad in transposed direct form II (stable under coefficient changes).
class VarFilter {
public:
    VarFilter(FilterKind kind, int poles, double q) : m_kind(kind), m_poles(poles), m_q(q) {}

    void SetCutoff(double hz, double sampleRate) {
        hz = std::clamp(hz, 10.0, 0.45 * sampleRate);
        if (hz == m_hz) return;
        m_hz = hz;
        const double w0 = kTwoPi * hz / sampleRate;
        if (m_poles == 1) {
            m_a = 1.0 - std::exp(-w0);
            return;
        }
        const double cs = std::cos(w0);
        const double alpha = std::sin(w0) / (2.0 * m_q);
        const double a0 = 1.0 + alpha;
        switch (m_kind) {
            case FilterKind::LowPass:
                m_b0 = m_b2 = (1.0 - cs) / 2.0 / a0;
                m_b1 = (1.0 - cs) / a0;
                break;
            case FilterKind::HighPass:
                m_b0 = m_b2 = (1.0 + cs) / 2.0 / a0;
                m_b1 = -(1.0 + cs) / a0;
                break;
            case FilterKind::BandPass:  // 0 dB at the centre
                m_b0 = alpha / a0;
                m_b1 = 0.0;
                m_b2 = -alpha / a0;
                break;
        }
        m_a1 = -2.0 * cs / a0;
        m_a2 = (1.0 - alpha) / a0;
    }

    double Process(double x) {
        if (m_poles == 1) {
            m_s1 += m_a * (x - m_s1);
            return m_kind == FilterKind::HighPass ? x - m_s1 : m_s1;
        }
        const double y = m_b0 * x + m_s1;
        m_s1 = m_b1 * x - m_a1 * y + m_s2;
        m_s2 = m_b2 * x - m_a2 * y;
        return y;
    }

private:
    FilterKind m_kind;
    int m_poles;
    double m_q;
    double m_hz = -1.0;
    double m_a = 0.0;
    double m_b0 = 1, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
    double m_s1 = 0, m_s2 = 0;
};

// ADSR level at `t` seconds for a gate of `gate` seconds. Attack is linear; decay and release
// are quadratic ease-outs, which sound closer to a struck or plucked body than straight lines.
inline double AdsrLevel(double t, double gate, double attack, double decay, double sustain, double release) {
    auto held = [&](double u) {
        if (u < attack) return u / attack;
        u -= attack;
        if (u < decay) {
            const double x = 1.0 - u / decay;
            return sustain + (1.0 - sustain) * x * x;
        }
        return sustain;
    };
    if (t < 0.0) return 0.0;
    if (t < gate) return held(t);
    const double u = t - gate;
    if (u >= release) return 0.0;
    const double x = 1.0 - u / release;
    return held(gate) * x * x;
}

}  // namespace lh::sfx::dsp
