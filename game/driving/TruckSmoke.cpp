/*
 * Holds the smoke tuning as code: Apply wraps the caller's particle systems in a Systems view and
 * passes them to the function of the smoke type, which writes the values of the requested column.
 * Nothing is remembered between calls, so a value or emission switch that a column leaves out
 * persists from earlier ones. Drive columns interpolate with the speed ratio, and Yellow and
 * Orange also turn the smoke round with the direction.
 */
#include "game/driving/TruckSmoke.h"

#include <cmath>
#include <limits>

#include "anim/ParticleSystem.h"

namespace lh::game {

namespace {

// NaN marks "leave alone" because 0 is a real setting: Red's start speed reaches it at full speed.
// NaN never equals itself, so it has to be tested with isnan, not ==.
constexpr float kKeep = std::numeric_limits<float>::quiet_NaN();

// Borrows the caller's list by reference, so it must not outlive the Apply call that makes it.
struct Systems {
    const std::vector<Ref<ParticleSystem>>& list;

    // The one place where a short list or an empty Ref is caught; the setters all go through it.
    ParticleSystem* At(size_t i) const { return i < list.size() ? list[i].Get() : nullptr; }
    size_t Count() const { return list.size(); }

    // Speed in units/s, lifetime in seconds, rate in particles/s; kKeep leaves one as it is.
    void Set(size_t i, float speed, float lifetime, float rate) const {
        ParticleSystem* p = At(i);
        if (!p) return;
        if (!std::isnan(speed)) p->startSpeed = speed;
        if (!std::isnan(lifetime)) p->startLifetime = lifetime;
        if (!std::isnan(rate)) p->rateOverTime = rate;
    }
    void SetEach(float speed, float lifetime, float rate) const {
        for (size_t i = 0; i < Count(); ++i) Set(i, speed, lifetime, rate);
    }
    void Emit(size_t i, bool on) const {
        if (ParticleSystem* p = At(i)) p->emission = on;
    }
    void EmitAll(bool on) const {
        for (size_t i = 0; i < Count(); ++i) Emit(i, on);
    }
};

void Red(const Systems& ps, TruckSmoke::Column c, float a) {
    using C = TruckSmoke::Column;
    switch (c) {
        case C::Start:
            ps.EmitAll(true);
            ps.Set(0, 3, 1, 8);
            break;
        case C::Idle: ps.Set(0, 2, 1.5f, 2); break;
        // Smoke gets denser and slower as the truck speeds up: at a = 0.5 the start speed is 1 and
        // the rate 7.
        case C::Drive: ps.Set(0, 2 - 2 * a, 0.5f, 2 + 10 * a); break;
        case C::Brake: ps.Set(0, 1, 1, 8); break;
        case C::Close: ps.Emit(0, false); break;
    }
}

void Yellow(const Systems& ps, TruckSmoke::Column c, float a, float s) {
    using C = TruckSmoke::Column;
    switch (c) {
        case C::Start:
            ps.EmitAll(true);
            ps.Set(0, 4, kKeep, 8);
            ps.Set(1, 2, kKeep, 45);
            ps.Set(2, 4, kKeep, 60);
            break;
        case C::Idle:
        case C::Brake:
            ps.Set(0, 2, kKeep, 5);
            ps.Set(1, 1, kKeep, 30);
            ps.Set(2, 2, kKeep, 30);
            break;
        case C::Drive:
            // The sign of s flips the start speed but not the rate: at a = 0.5 and s = -1 the
            // first system gets speed -3 and rate 6.5.
            ps.Set(0, s * (2 + 2 * a), kKeep, 5 + 3 * a);
            ps.Set(1, s * (1 + a), kKeep, 30 + 15 * a);
            ps.Set(2, s * (2 + 2 * a), kKeep, 30 + 20 * a);
            break;
        case C::Close: ps.EmitAll(false); break;
    }
}

void Blue(const Systems& ps, TruckSmoke::Column c, float a) {
    using C = TruckSmoke::Column;
    switch (c) {
        case C::Start:
            ps.EmitAll(true);
            ps.SetEach(5, 1, 6);
            break;
        case C::Idle:
            // Lifetime and rate are common to every system, so they are set together; the start
            // speeds differ and follow one by one.
            ps.SetEach(kKeep, 1.3f, 3);
            ps.Set(0, 3, kKeep, kKeep);
            ps.Set(1, 2.7f, kKeep, kKeep);
            break;
        // At a = 0 this gives 3, 1.3 and 3, close to the idle column, so pulling away shows no
        // jump; at a = 1 it gives 0, 0.5 and 15.
        case C::Drive: ps.SetEach(3 - 3 * a, 1.3f - 0.8f * a, 3 + 12 * a); break;
        case C::Brake: ps.SetEach(5, 1, 6); break;
        case C::Close: ps.EmitAll(false); break;
    }
}

void Green(const Systems& ps, TruckSmoke::Column c, float a) {
    using C = TruckSmoke::Column;
    switch (c) {
        case C::Start:
            ps.Emit(0, true);
            ps.Set(0, 3, 1.5f, 5);
            break;
        case C::Idle: ps.Set(0, 2, 1.5f, 2); break;
        // At a = 0 these equal the idle values; at a = 0.5 they are speed 1, lifetime 1 and rate
        // 6.
        case C::Drive: ps.Set(0, 2 - 2 * a, 1.5f - a, 2 + 8 * a); break;
        case C::Brake: ps.Set(0, 3, 1.5f, 5); break;
        case C::Close: ps.Emit(0, false); break;
    }
}

void Orange(const Systems& ps, TruckSmoke::Column c, float a, float s) {
    using C = TruckSmoke::Column;
    switch (c) {
        // Start is the brake column plus emission, so a change to the brake values changes the
        // start as well.
        case C::Start: ps.EmitAll(true); [[fallthrough]];
        case C::Brake:  // the start values, emission left as it is
            ps.Set(0, 3, kKeep, 40);
            ps.Set(1, 1.5f, kKeep, 35);
            break;
        case C::Idle:
            ps.Set(0, 2, kKeep, 30);
            ps.Set(1, 1, kKeep, 30);
            break;
        case C::Drive:
            // At a = 1 going forward, the first system reaches speed 4 and rate 50, the second
            // speed 2 and rate 40.
            ps.Set(0, s * (2 + 2 * a), kKeep, 30 + 20 * a);
            ps.Set(1, s * (1 + a), kKeep, 30 + 10 * a);
            break;
        case C::Close: ps.EmitAll(false); break;
    }
}

}  // namespace

void TruckSmoke::Apply(Truck::SmokeType type, Column column, const std::vector<Ref<ParticleSystem>>& systems, float a,
                       float s) {
    Systems ps{systems};
    switch (type) {
        case Truck::SmokeType::Red: Red(ps, column, a); break;
        case Truck::SmokeType::Yellow: Yellow(ps, column, a, s); break;
        case Truck::SmokeType::Blue: Blue(ps, column, a); break;
        case Truck::SmokeType::Green: Green(ps, column, a); break;
        case Truck::SmokeType::Orange: Orange(ps, column, a, s); break;
    }
}

// Must agree with the highest index the type's function sets, plus one; change both together. Red
// and Green fall under the default.
int TruckSmoke::SystemsNamed(Truck::SmokeType type) {
    switch (type) {
        case Truck::SmokeType::Yellow: return 3;
        case Truck::SmokeType::Blue:
        case Truck::SmokeType::Orange: return 2;
        default: return 1;
    }
}

}  // namespace lh::game
