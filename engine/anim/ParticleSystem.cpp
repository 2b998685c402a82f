/*
 * Keeps live particles in one vector in world space, and simulates and draws them from there.
 * Awake seeds the random stream before it may start play, and enabling registers the system with
 * the AnimSystem. Simulate removes the dead and moves the rest before it emits, so a new particle
 * first moves on the following step. Spawn is the one place where particles are made, and its
 * random draws come from the system's own stream, so their order decides what each particle gets.
 */
#include "anim/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "anim/AnimSystem.h"
#include "core/Transform.h"

namespace lh {

float ParticleSystem::NextRandom() {
    // xorshift64*: each system has its own stream, so particles never shift the game's
    // seeded random sequence.
    m_Rng ^= m_Rng >> 12;
    m_Rng ^= m_Rng << 25;
    m_Rng ^= m_Rng >> 27;
    uint64_t x = m_Rng * 0x2545F4914F6CDD1DULL;
    // The top 24 bits give 0 to 16777215, which a float holds exactly; dividing by 16777215 makes
    // both 0 and 1 possible.
    return static_cast<float>(x >> 40) / static_cast<float>((1u << 24) - 1);
}

std::optional<float> ParticleSystem::EmitAngleFromEuler(Vec3 e) {
    // Forward (0, 0, 1) through Rz (no change), then Rx, then Ry.
    float ax = e.x * kDeg2Rad, ay = e.y * kDeg2Rad;
    // For (-90, 90, -90) x is 0 and y is 1, which gives 90 degrees; with -60 as the first angle x
    // is 0.5 and y about 0.87, which gives 60.
    float x = std::cos(ax) * std::sin(ay);
    float y = -std::sin(ax);
    if (!std::isfinite(x) || !std::isfinite(y) || std::hypot(x, y) < 1e-4f) return std::nullopt;
    return std::atan2(y, x) * kRad2Deg;
}

void ParticleSystem::Spawn() {
    Particle p;
    Transform* t = transform();
    p.position = t->position().xy();
    // Numbers are drawn only for the axes in use, so giving the shape a size shifts the draws that
    // follow for the same seed.
    if (shapeSize.x > 0) p.position.x += (NextRandom() - 0.5f) * shapeSize.x;
    if (shapeSize.y > 0) p.position.y += (NextRandom() - 0.5f) * shapeSize.y;
    float half = std::max(0.0f, spread) * 0.5f;
    float angle = direction + t->rotation() + (half > 0 ? (NextRandom() * 2 - 1) * half : 0.0f);
    p.velocity = Rotate({1, 0}, angle) * startSpeed;
    // Simulate divides age by lifetime, so it must end up finite and above zero.
    p.lifetime = std::isfinite(startLifetime) && startLifetime > 0 ? startLifetime : 1.0f;
    p.size = std::max(0.0f, startSize);
    p.color = startColor;
    m_Particles.push_back(p);
}

void ParticleSystem::EmitParticles(int count) {
    // With maxParticles 100 and 98 alive, a count of 5 spawns 2 and the other 3 are dropped, not
    // owed.
    int room = std::max(0, maxParticles) - particleCount();
    for (int i = 0; i < std::min(count, room); ++i) Spawn();
}

void ParticleSystem::Play() {
    if (m_Playing) return;
    m_Playing = true;
    m_CycleTime = 0;
    m_EmitDebt = 0;
    if (emission) EmitParticles(burst);
}

void ParticleSystem::Stop(bool clear) {
    m_Playing = false;
    if (clear) Clear();
}

void ParticleSystem::Simulate(float dt) {
    // Written as a negation so that NaN is turned away too.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    // Ageing happens inside the test, which runs once per particle; survivors have age below
    // lifetime, so the fade fraction stays under 1.
    std::erase_if(m_Particles, [dt](Particle& p) { return (p.age += dt) >= p.lifetime; });
    const float fadeTo = std::clamp(endAlpha, 0.0f, 1.0f);
    for (Particle& p : m_Particles) {
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        float f = p.age / p.lifetime;
        p.color = startColor;
        p.color.a = startColor.a * (1 + (fadeTo - 1) * f);
    }
    if (!m_Playing) return;
    const float cycle = std::isfinite(duration) && duration > 0 ? duration : 5.0f;
    if (emission) {
        // At 10 per second and steps of 0.016 s the debt grows by 0.16; the seventh step brings it
        // to 1.12, emits one and keeps 0.12.
        m_EmitDebt += std::max(0.0f, rateOverTime) * dt;
        int n = static_cast<int>(m_EmitDebt);
        m_EmitDebt -= n;
        EmitParticles(n);
    }
    m_CycleTime += dt;
    // One long step can cross several cycles: with a cycle of 5 and a time of 11, a looping system
    // bursts twice and keeps 1.
    while (m_CycleTime >= cycle && m_Playing) {
        m_CycleTime -= cycle;
        if (!looping) m_Playing = false;
        else if (emission) EmitParticles(burst);
    }
}

bool ParticleSystem::WorldBounds(Rect& out) const {
    if (m_Particles.empty()) return false;
    Vec2 lo = m_Particles.front().position, hi = lo;
    float r = 0;
    for (const Particle& p : m_Particles) {
        lo = {std::min(lo.x, p.position.x), std::min(lo.y, p.position.y)};
        hi = {std::max(hi.x, p.position.x), std::max(hi.y, p.position.y)};
        r = std::max(r, p.size * 0.5f);
    }
    out = {lo.x - r, lo.y - r, hi.x - lo.x + 2 * r, hi.y - lo.y + 2 * r};
    return true;
}

bool ParticleSystem::Emit(SpriteBatch& batch, const Affine2& worldToPixels) {
    if (m_Particles.empty()) return false;
    const Texture* texture = nullptr;
    Rect uv{0, 0, 1, 1};
    float aspect = 1;  // height over width
    if (sprite) {
        if (!sprite->texture) return false;  // headless or a missing page: nothing to show
        texture = sprite->texture.get();
        uv = sprite->UvRect();
        Vec2 s = sprite->Size();
        if (s.x > 0) aspect = s.y / s.x;
    }
    if (!batch.wantsVertices()) {  // one quad each, all of one texture: counts only
        const int n = static_cast<int>(m_Particles.size());
        batch.Add(texture, BlendMode::Alpha, nullptr, 4 * n, nullptr, 6 * n);
        return true;
    }
    for (const Particle& p : m_Particles) {
        float hw = p.size * 0.5f, hh = hw * aspect;
        Vec2 c = p.position;
        Vec2 corners[4] = {worldToPixels.Apply({c.x - hw, c.y - hh}), worldToPixels.Apply({c.x + hw, c.y - hh}),
                           worldToPixels.Apply({c.x + hw, c.y + hh}), worldToPixels.Apply({c.x - hw, c.y + hh})};
        batch.AddQuad(texture, BlendMode::Alpha, corners, uv, p.color);
    }
    return true;
}

void ParticleSystem::Awake() {
    Renderer::Awake();
    m_AnimSystem = AnimSystem::Get();
    // Going through uint32_t stops a negative seed from being sign-extended: -1 becomes
    // 4294967295.
    uint64_t seed = randomSeed != 0 ? static_cast<uint64_t>(static_cast<uint32_t>(randomSeed)) : GetInstanceId();
    m_Rng = seed * 0x9E3779B97F4A7C15ULL + 1;
    if (m_Rng == 0) m_Rng = 1;  // xorshift never leaves zero
    if (playOnAwake) Play();
}

void ParticleSystem::OnEnable() {
    if (m_AnimSystem) m_AnimSystem->Add(this);
}

void ParticleSystem::OnDisable() {
    if (m_AnimSystem) m_AnimSystem->Remove(this);
}

void ParticleSystem::OnDestroy() {
    if (m_AnimSystem) m_AnimSystem->Remove(this);
    Renderer::OnDestroy();
}

}  // namespace lh
