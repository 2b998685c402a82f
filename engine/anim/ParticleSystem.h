// ParticleSystem: a simple emitter of coloured squares or sprites (smoke, splashes,
// sparks, rain), simulated on scaled time in world space and drawn by the render system like
// any renderer, with its sorting layer and order.
//
// While playing it emits rateOverTime particles per second (when emission is on) and
// `burst` at once at the start of every cycle of `duration` seconds; a non-looping system
// stops emitting after one cycle. Each particle leaves the object's position (or a
// random point of shapeSize around it) in
// `direction` (degrees, 0 = +x, 90 = up, plus the object's rotation) within `spread`,
// at startSpeed, falls with `gravity`, fades from startColor's alpha to endAlpha times
// it, and dies after startLifetime seconds. Particles already out live on after Stop.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "render/Renderer.h"
#include "render/Sprite.h"
#include "scene/AssetRef.h"

namespace lh {

class AnimSystem;

class ParticleSystem final : public Renderer {
public:
    struct Particle {
        Vec2 position;  // world units
        Vec2 velocity;  // units per second
        float age = 0;  // seconds
        float lifetime = 1;
        float size = 0.1f;  // world units across
        Color color;  // this step's colour, fade included
    };

    // Content fields. Out-of-range values are held to their ranges when used.
    bool playOnAwake = true;
    bool looping = true;
    float duration = 5;  // seconds per cycle, > 0
    bool emission = true;  // the emission switch (bursts included)
    float rateOverTime = 10;  // particles per second, >= 0
    int burst = 0;  // particles at the start of each cycle, >= 0
    float startSpeed = 1;  // units per second
    float startLifetime = 1;  // seconds, > 0
    Color startColor = Color::White();
    float startSize = 0.1f;  // world units across, >= 0
    float endAlpha = 1;  // alpha at the end of life, as a fraction of startColor's
    float direction = 90;  // degrees
    float spread = 0;  // degrees, the whole width of the cone
    Vec2 gravity;  // units per second squared
    Vec2 shapeSize;  // particles leave from anywhere in this box about the object (world
        // units, unrotated); zero: from the object's position (rain, spray)
    int maxParticles = 100;  // emission pauses while this many live
    AssetRef<Sprite> sprite;  // empty: plain squares of startColor
    int randomSeed = 0;  // 0: a seed of its own per system

    // Starts emitting from the start of a cycle (a burst comes now); no effect while playing.
    void Play();
    // Stops emitting; the particles out live on unless clear is set.
    void Stop(bool clear = false);
    // Removes every live particle at once; emission goes on if playing.
    void Clear() { m_Particles.clear(); }
    bool isPlaying() const { return m_Playing; }
    int particleCount() const { return static_cast<int>(m_Particles.size()); }
    // The live particles, oldest first; valid until the next Simulate, Emit or Clear.
    const std::vector<Particle>& particles() const { return m_Particles; }
    // Emits count particles now (within maxParticles), playing or not.
    void EmitParticles(int count);

    // The emission direction, for `direction`, of an emitter that sprays along its local
    // forward axis (+z, into the screen's depth) after it is turned by Euler angles in
    // degrees about x, y and z, applied in the order z, x, y: the angle (0 = +x, 90 = up)
    // of that axis seen in the view plane. Empty when the axis points along the view and
    // shows no direction in the plane. (-90, 90, -90) sprays straight up; raising the
    // first angle leans the spray towards +x.
    static std::optional<float> EmitAngleFromEuler(Vec3 eulerDegrees);

    // Moves the system on by dt seconds: ages, moves and fades the particles, removes the
    // dead and emits. The AnimSystem calls it each frame with the scaled frame time.
    void Simulate(float dt);

    bool WorldBounds(Rect& out) const override;
    bool Emit(SpriteBatch& batch, const Affine2& worldToPixels) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    float NextRandom();  // [0, 1]
    void Spawn();

    std::vector<Particle> m_Particles;
    bool m_Playing = false;
    float m_CycleTime = 0;
    double m_EmitDebt = 0;  // fractional particles owed by the rate
    uint64_t m_Rng = 0;
    AnimSystem* m_AnimSystem = nullptr;
};

}  // namespace lh
