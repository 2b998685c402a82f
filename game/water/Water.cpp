/*
 * Simulates a water surface as a row of spring-driven nodes, draws it as a strip mesh and lifts
 * floating bodies. CreateWater builds nodes, triggers and mesh when none are stored; Init then
 * checks and binds them before FixedUpdate does any work. Each fixed step chooses the nodes near
 * the camera, adds idle pulses, moves and spreads the waves, copies them to the mesh and applies
 * buoyancy. Splash injects motion by changing one node's velocity, which WaveLaw later integrates.
 * The trigger callbacks maintain the body list that the buoyancy step reads.
 */
#include "game/water/Water.h"

#include <algorithm>
#include <cmath>

#include "anim/ParticleSystem.h"
#include "app/Engine.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/SceneObject.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "core/World.h"
#include "game/frame/App.h"
#include "game/frame/MgrAudio.h"
#include "game/water/FloatingObject.h"
#include "game/water/WaterDetector.h"
#include "physics/BoxCollider2D.h"
#include "physics/Physics2D.h"
#include "physics/PolygonCollider2D.h"
#include "physics/Rigidbody2D.h"
#include "render/Camera.h"
#include "render/Material.h"
#include "render/Mesh.h"
#include "render/MeshRenderer.h"
#include "render/Texture.h"
#include "scene/ProjectSettings.h"

namespace lh::game {

namespace {
// The edge reset touches six nodes at each end.
constexpr int kMinEdgeCount = 5;
// BufferEdge returns this many nodes at each end to their rest height.
constexpr int kEdgeNodes = 6;
constexpr int kWarmUpSteps = 60;
// More passes carry a disturbance further along the surface in a single step.
constexpr int kSpreadPasses = 8;
}  // namespace

MeshRenderer* Water::Renderer() const { return GetComponent<MeshRenderer>(); }

// Returns false so that callers can fail in one statement. Clearing m_Valid stops FixedUpdate and
// Splash, and disabling the component makes Start skip Init.
bool Water::Fail(const std::string& why) {
    Log::Error("Water \"" + gameObject()->Path() + "\": " + why + "; the water is switched off");
    m_Valid = false;
    SetEnabled(false);
    return false;
}

// Needs _NodeXs filled with at least two nodes. The extent reaches half an active window past each
// end, which is how far away the camera can be before no node falls inside its window.
void Water::ComputeExtent() {
    m_NodeCount = _EdgeCount + 1;
    m_EdgeUnit = _NodeXs[1] - _NodeXs[0];
    m_MinX = _NodeXs[0] - 0.5f * m_EdgeUnit * static_cast<float>(_MaxActiveNodes);
    m_MaxX = _NodeXs[m_NodeCount - 1] + 0.5f * m_EdgeUnit * static_cast<float>(_MaxActiveNodes);
}

void Water::InitColor() {
    auto material = std::make_shared<Material>();
    material->shader = "Unlit/Transparent";
    material->texture = Texture::FromColor(_Color, gameObject()->name() + " water");
    MeshRenderer* renderer = Renderer();
    if (!renderer) renderer = gameObject()->AddComponent<MeshRenderer>();
    renderer->SetMaterial(std::move(material));
}

// Removes every child, not just the triggers. Taking the last one each time suits a list that
// shrinks immediately.
void Water::DestroyColiders() {
    Transform* t = transform();
    while (t->childCount() > 0) World::Get().DestroyImmediate(t->GetChild(t->childCount() - 1)->gameObject());
    m_Colliders.clear();
}

bool Water::CreateWater() {
    if (_EdgeCount < kMinEdgeCount)
        return Fail("_EdgeCount is " + std::to_string(_EdgeCount) + ", at least 5 are needed");
    // The negated comparisons also reject NaN, which a plain "<= 0" test would let through.
    if (!(_Size.x > 0) || !(_Size.y > 0) || !Mathf::IsFinite(_Size)) return Fail("_Size has no area");
    InitColor();
    const int e = _EdgeCount, n = e + 1;
    const float w = _Size.x, h = _Size.y;
    m_NodeCount = n;
    m_IdleForces.assign(n, 0.0f);
    if (Camera* cam = Camera::main()) m_CameraTra = cam->transform();
    // Old triggers must go before BuildSegmentTriggers runs, or it would adopt them instead of
    // building new ones for this size.
    DestroyColiders();

    _NodeXs.assign(n, 0.0f);
    _NodeYs.assign(n, 0.0f);
    _Velocities.assign(n, 0.0f);
    _Accelerations.assign(n, 0.0f);
    _Tops.assign(n, 0.0f);
    _Bottoms.assign(n, 0.0f);
    // Nodes are evenly spaced about the local origin: width 10 with 5 edges gives -5, -3, -1, 1,
    // 3, 5.
    for (int i = 0; i < n; ++i) _NodeXs[i] = -w / 2 + w * static_cast<float>(i) / static_cast<float>(e);
    ComputeExtent();
    m_NodeFrom = 0;
    m_NodeTo = n;

    auto* box = GetComponent<BoxCollider2D>();
    if (!box) box = gameObject()->AddComponent<BoxCollider2D>();
    auto* polygon = GetComponent<PolygonCollider2D>();
    if (!polygon) polygon = gameObject()->AddComponent<PolygonCollider2D>();
    box->SetIsTrigger(true);
    polygon->SetIsTrigger(true);

    _ColliderPoints.clear();
    for (int i = 0; i < n; ++i) {
        float u = _NodeXs[i] / (w / 2);
        // u runs from -1 to 1, so the ellipse height is 0 at both ends and h in the middle. The
        // max keeps rounding at the ends from producing the square root of a negative number.
        float ellipse = h * std::sqrt(std::max(0.0f, 1 - u * u));
        switch (_Shape) {
            case Shape::Rectangle:
                _Bottoms[i] = -h / 2;
                _Tops[i] = h / 2;
                break;
            case Shape::BottomEllipse:
                // With h = 4 the bottom is at 2 at the ends, where there is no depth, and at -2 in
                // the middle.
                _Bottoms[i] = h / 2 - ellipse;
                _Tops[i] = h / 2;
                break;
            case Shape::TopEllipse:
                _Bottoms[i] = -h / 2;
                _Tops[i] = -h / 2 + ellipse;
                break;
        }
        _NodeYs[i] = _Tops[i];
    }
    // Only one of the two triggers describes the water: the box for the flat-topped shapes,
    // the surface outline for the arched one.
    if (_Shape == Shape::TopEllipse) {
        // The first and last points lie at -h/2, so the closing edge of the polygon forms the flat
        // bottom.
        for (int i = 0; i < n; ++i) _ColliderPoints.push_back({_NodeXs[i], _Tops[i]});
        polygon->SetPoints(_ColliderPoints);
        polygon->SetEnabled(true);
        box->SetEnabled(false);
    } else {
        box->SetSize({w, h});
        box->SetOffset({0, 0});
        box->SetEnabled(true);
        polygon->SetEnabled(false);
    }

    _Vectors.assign(2 * n, Vec3{});
    for (int i = 0; i < n; ++i) {
        // Vertices are interleaved, bottom at 2i and surface at 2i+1; BuildMesh and UpdateWater
        // depend on this layout.
        _Vectors[2 * i] = {_NodeXs[i], _Bottoms[i], 0};
        _Vectors[2 * i + 1] = {_NodeXs[i], _NodeYs[i], 0};
    }
    BuildSegmentTriggers();
    BuildMesh();
    m_Valid = true;

    // Runs the waves in advance so the surface is already moving when first seen. This has to
    // follow BuildMesh, since UpdateWater writes into the mesh. The condition matches the one in
    // IdleWave, which needs ten nodes per wave.
    if (n >= 10 * _IdleWaveNum)
        for (int k = 0; k < kWarmUpSteps; ++k) {
            IdleWave();
            WaveLaw();
            UpdateWater();
        }
    return true;
}

void Water::BuildSegmentTriggers() {
    m_Colliders.clear();
    for (size_t c = 0; c < transform()->childCount(); ++c) {
        SceneObject* child = transform()->GetChild(c)->gameObject();
        // Other children, such as splash effects, can also hang below the water, so only those
        // with a detector count as segments.
        if (child->GetComponent<WaterDetector>()) m_Colliders.push_back(child);
    }
    if (!m_Colliders.empty()) return;  // stored with the scene
    const int e = _EdgeCount;
    const float w = _Size.x;
    // On their own layer where the project has one, which the layer matrix keeps apart
    // from "Water Ignore": colliders that never splash then never meet the segments at
    // all, rather than meeting them every step to be turned away by the detector.
    const int surface = ProjectSettings::Current().LayerFromName("Water Surface");
    for (int j = 0; j < e; ++j) {
        SceneObject* trigger = World::Get().CreateObject("Trigger", gameObject());
        trigger->SetLayer(surface >= 0 ? surface : gameObject()->layer());
        // Each trigger sits midway between two nodes, half a unit below the surface. With width 10
        // and 5 edges, the first is centred at -5 + 10 * 0.5 / 5 = -4, between the nodes at -5 and
        // -3.
        trigger->transform()->SetLocalPosition(
            {-w / 2 + w * (static_cast<float>(j) + 0.5f) / static_cast<float>(e), _Tops[j] - 0.5f, 0});
        trigger->transform()->SetLocalScale({w / static_cast<float>(e), 1, 1});
        trigger->AddComponent<BoxCollider2D>()->SetIsTrigger(true);
        trigger->AddComponent<WaterDetector>();
        m_Colliders.push_back(trigger);
    }
}

void Water::BuildMesh() {
    // A strip of two triangles per segment between the bottom (2i) and surface (2i+1) vertices.
    const int e = _EdgeCount;
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = _Vectors;
    mesh->uv.resize(2 * static_cast<size_t>(e + 1));
    for (int i = 0; i <= e; ++i) {
        // u goes from 0 to 1 across the whole width, v from 0 at the bottom to 1 at the surface.
        float s = static_cast<float>(i) / static_cast<float>(e);
        mesh->uv[2 * i] = {s, 0};
        mesh->uv[2 * i + 1] = {s, 1};
    }
    mesh->triangles.reserve(6 * static_cast<size_t>(e));
    // Segment 0 yields the triangles (0, 1, 2) and (2, 1, 3), which share the edge between
    // vertices 1 and 2.
    for (int j = 0; j < e; ++j)
        mesh->triangles.insert(mesh->triangles.end(), {2 * j, 2 * j + 1, 2 * j + 2, 2 * j + 2, 2 * j + 1, 2 * j + 3});
    Renderer()->SetMesh(mesh);
    m_Mesh = std::move(mesh);
}

// Accepts both freshly created water and water whose arrays came with the scene. All sizes are
// checked first, because the simulation indexes these arrays without further tests.
bool Water::Init() {
    m_Gravity = std::fabs(Physics2D::gravity().y);
    if (_EdgeCount < kMinEdgeCount)
        return Fail("_EdgeCount is " + std::to_string(_EdgeCount) + ", at least 5 are needed");
    const size_t n = static_cast<size_t>(_EdgeCount) + 1;
    for (const std::vector<float>* a : {&_NodeXs, &_NodeYs, &_Velocities, &_Accelerations, &_Tops, &_Bottoms})
        if (a->size() != n)
            return Fail("stored node arrays hold " + std::to_string(a->size()) + " entries, not " + std::to_string(n));
    if (_Vectors.size() != 2 * n)
        return Fail("_Vectors holds " + std::to_string(_Vectors.size()) + " vertices, not " + std::to_string(2 * n));
    // The spacing of the first two nodes becomes m_EdgeUnit, which UpdateRange divides by.
    if (!(_NodeXs[1] > _NodeXs[0])) return Fail("_NodeXs do not increase");
    m_IdleForces.assign(n, 0.0f);
    MeshRenderer* renderer = Renderer();
    if (!renderer) renderer = gameObject()->AddComponent<MeshRenderer>();
    if (renderer->mesh() && renderer->mesh() != m_Mesh) {
        // A mesh from the scene or shared with the water this one was copied from: moving
        // its vertices must not move the other's surface.
        m_Mesh = std::make_shared<Mesh>(*renderer->mesh());
        renderer->SetMesh(m_Mesh);
    }
    if (!m_Mesh || m_Mesh->vertices.size() != 2 * n) BuildMesh();  // arrays stored without their mesh
    if (!renderer->material.get()) InitColor();
    if (m_Colliders.empty()) BuildSegmentTriggers();
    if (Camera* cam = Camera::main()) m_CameraTra = cam->transform();
    ComputeExtent();
    // m_Valid is already set when CreateWater ran, and the window was chosen there. Stored water
    // starts with all nodes active until UpdateRange narrows them.
    if (!m_Valid) {
        m_NodeFrom = 0;
        m_NodeTo = m_NodeCount;
    }
    m_SpreadLeft.assign(n, 0.0f);
    m_SpreadRight.assign(n, 0.0f);
    m_Valid = true;
    return true;
}

void Water::Awake() {
    // Stored nodes are kept, so water saved with its arrays is not rebuilt.
    if (_NodeXs.empty()) CreateWater();
}

void Water::Start() {
    // CreateWater may have failed in Awake and disabled the component; Init must not run on its
    // incomplete arrays.
    if (!enabled()) return;
    Init();
}

void Water::FixedUpdate() {
    if (!m_Valid) return;
    // The order matters: the window bounds the wave work, idle forces must be set before WaveLaw
    // reads them, and the mesh is updated from the heights WaveLaw leaves.
    UpdateRange();
    IdleWave();
    WaveLaw();
    UpdateWater();
    WaterPhysics();
}

// Limits the simulation to about _MaxActiveNodes nodes around the camera. Nodes outside the window
// keep their last heights. Without a camera the window stays as it was.
void Water::UpdateRange() {
    Transform* cam = m_CameraTra.Get();
    if (!cam) return;
    const int n = m_NodeCount;
    float c = transform()->InverseTransformPoint(cam->position().xy()).x;
    if (c < m_MinX || c > m_MaxX) {
        // An empty window makes WaveLaw and the mesh update do nothing.
        m_NodeFrom = m_NodeTo = 0;
    } else if (n >= _MaxActiveNodes) {
        float half = 0.5f * static_cast<float>(_MaxActiveNodes) * m_EdgeUnit;
        // With the first node at -50, spacing 1, 40 active nodes and the camera at 0, the window
        // is 30 to 70. At camera x -60 it is clamped to 0 to 10. The upper bound is exclusive.
        m_NodeFrom = Mathf::Clamp(Mathf::RoundToInt((c - half - _NodeXs[0]) / m_EdgeUnit), 0, n);
        m_NodeTo = Mathf::Clamp(Mathf::RoundToInt((c + half - _NodeXs[0]) / m_EdgeUnit), 0, n);
    } else {
        m_NodeFrom = 0;
        m_NodeTo = n;
    }
}

// Sweeps one pulse per wave across its own stretch of nodes, so the sources stay a fixed spacing
// apart.
void Water::IdleWave() {
    const int n = m_NodeCount;
    if (_IdleWaveNum < 1 || 10 * _IdleWaveNum > n || !(_IdleWaveForce > 0)) return;
    // Clearing on each call makes a pulse last a single step.
    m_IdleForces.assign(n, 0.0f);
    const int spacing = n / _IdleWaveNum;
    const float last = static_cast<float>(spacing - 1);
    m_IdleWaveCounter = Mathf::MoveTowards(m_IdleWaveCounter, last, Time::fixedDeltaTime() * _IdleWavesSpeed);
    int column = static_cast<int>(m_IdleWaveCounter);
    if (column != m_LastIdleWaveColumn) {
        // With 101 nodes and 4 waves the spacing is 25, so column 3 pulses nodes 3, 28, 53 and 78.
        // The largest index is 4 * 25 - 1 = 99, still inside the array. WaveLaw negates this
        // force, so the negative value pushes the node up.
        for (int w = 0; w < _IdleWaveNum; ++w) m_IdleForces[column + w * spacing] -= _IdleWaveForce;
        m_LastIdleWaveColumn = column;
    }
    // The exact comparison works because MoveTowards lands on its target instead of passing it.
    if (m_IdleWaveCounter == last) m_IdleWaveCounter = 0;
}

// Moves each node as a damped spring about its rest height, then lets neighbours pull on each
// other. No time step enters the formulas, so the tuning values are per fixed step and the wave
// speed changes with the step rate.
void Water::WaveLaw() {
    const int n = m_NodeCount, from = m_NodeFrom, to = m_NodeTo;
    float* y = _NodeYs.data();
    float* v = _Velocities.data();
    float* a = _Accelerations.data();
    const float* top = _Tops.data();
    const float* idle = m_IdleForces.data();
    for (int i = from; i < to; ++i) {
        a[i] = -(_Tension * (y[i] - top[i]) + _Damping * v[i] + idle[i]);
        // Height uses the velocity from before this step. A node 1 above rest with no speed and
        // _Tension 0.1 stays at 1 now, gets velocity -0.1, and falls to 0.9 in the next step.
        y[i] += v[i];
        v[i] += a[i];
    }
    if (m_SpreadLeft.size() != static_cast<size_t>(n)) {
        m_SpreadLeft.assign(n, 0.0f);
        m_SpreadRight.assign(n, 0.0f);
    }
    if (from >= to) return;
    float* left = m_SpreadLeft.data();
    float* right = m_SpreadRight.data();
    // Each pass: every node i of the window pulls on its neighbours, left[i] on i - 1 and
    // right[i] on i + 1 (the two just outside the window stop instead). A node j inside
    // takes right[j - 1] first, then left[j + 1], the same sums in the same order as a walk
    // over i would make, so the loops below have no branches and no carried dependence.
    const int leftFrom = std::max(from, 1), rightTo = std::min(to, n - 1);
    const float spread = _Spread;
    for (int pass = 0; pass < kSpreadPasses; ++pass) {
        // Both difference arrays are taken from the same heights before any height changes. For
        // heights 0, 1, 0 and _Spread 0.1 the middle node loses 0.2 and each neighbour gains 0.1,
        // so the total height is preserved.
        for (int i = leftFrom; i < to; ++i) left[i] = spread * (y[i] - y[i - 1]);
        for (int i = from; i < rightTo; ++i) right[i] = spread * (y[i] - y[i + 1]);
        // The nodes bordering the window take a share of height below but hold no speed.
        if (from > 0) v[from - 1] = 0;
        if (to < n) v[to] = 0;
        Neighbours(v, left, right, from, to);
        if (from > 0) y[from - 1] += left[from];
        Neighbours(y, left, right, from, to);
        if (to < n) y[to] += right[to - 1];
    }
}

// Requires a window of at least one node, which WaveLaw ensures by returning early on an empty
// one. A single node has no neighbour inside the window and is left alone.
void Water::Neighbours(float* x, const float* left, const float* right, int from, int to) {
    // Node from has no right[from - 1] in the window, node to - 1 no left[to].
    if (to - from == 1) return;
    x[from] += left[from + 1];
    for (int j = from + 1; j < to - 1; ++j) x[j] = (x[j] + right[j - 1]) + left[j + 1];
    x[to - 1] += right[to - 2];
}

void Water::UpdateWater() {
    for (int i = m_NodeFrom; i < m_NodeTo; ++i) {
        _Vectors[2 * i] = {_NodeXs[i], _Bottoms[i], 0};
        _Vectors[2 * i + 1] = {_NodeXs[i], _NodeYs[i], 0};
    }
    // Only the simulated window changed; the rest of the mesh already matches.
    if (m_Mesh && m_NodeTo > m_NodeFrom)
        m_Mesh->UpdateVertices(2 * m_NodeFrom, _Vectors.data() + 2 * m_NodeFrom, 2 * (m_NodeTo - m_NodeFrom));
    // Comes after the vertices are copied, so the reset heights reach the mesh at a later update.
    BufferEdge();
}

void Water::BufferEdge() {
    const int n = m_NodeCount;
    // Only heights are reset, not velocities. With 12 nodes or fewer the two ends cover the whole
    // surface.
    for (int k = 0; k < kEdgeNodes && k < n; ++k) {
        _NodeYs[k] = _Tops[k];
        _NodeYs[n - 1 - k] = _Tops[n - 1 - k];
    }
}

// Keeps the three parallel arrays in step by erasing the same index from each. Walking backwards
// means an erase shifts only entries that were already checked.
void Water::DropDeadBodies() {
    for (size_t k = m_Rigidbodies.size(); k-- > 0;) {
        if (m_Rigidbodies[k] && m_FloatingObjects[k] && m_Rigidbodies[k]->gameObject()->activeInHierarchy()) continue;
        m_Rigidbodies.erase(m_Rigidbodies.begin() + static_cast<long>(k));
        m_FloatingObjects.erase(m_FloatingObjects.begin() + static_cast<long>(k));
        m_InsideColliders.erase(m_InsideColliders.begin() + static_cast<long>(k));
    }
}

void Water::WaterPhysics() {
    // Must come first: the loop below dereferences both references without testing them.
    DropDeadBodies();
    if (!_UsePhysics) return;
    // Buoyancy uses the flat top of the _Size box as its water level, so waves do not bob the
    // bodies.
    const float surface = transform()->TransformPoint({_Size.x / 2, _Size.y / 2}).y;
    const float dt = Time::fixedDeltaTime();
    for (size_t k = 0; k < m_Rigidbodies.size(); ++k) {
        Rigidbody2D* rb = m_Rigidbodies[k].Get();
        FloatingObject* f = m_FloatingObjects[k].Get();
        Vec2 p = f->m_Pos();
        // Fraction of the box's height below the surface, less _SinikDepth. With the surface at 0,
        // the centre at 0 and a height of 1, the result is 0.5. The height must not be 0.
        float submerged = Mathf::Clamp01((surface - (p.y - f->_Size.y / 2) - f->_SinikDepth) / f->_Size.y);
        float mass = rb->mass();
        // This is the body's own weight scaled by submerged / _Density, so heavy and light bodies
        // float alike.
        Vec2 buoyancy{0, submerged * mass * rb->gravityScale() * m_Gravity / f->_Density};
        Vec2 drag = rb->velocity() * (-_Drag * mass);
        rb->AddForce(buoyancy + drag);
        if (f->_FixRotation) {
            Transform* t = rb->transform();
            // DeltaAngle gives the signed shortest turn, so 350 degrees counts as -10. Removing
            // tilt * dt per step eases the body upright: at a step of 0.02 a tilt of 30 loses 0.6
            // degrees.
            float tilt = Mathf::DeltaAngle(0, t->rotation());
            t->SetRotation(t->rotation() - tilt * dt);
        }
        rb->AddTorque(-(rb->angularVelocity() * _AngularDrag));
    }
}

// xpos is in the water's local space, like _NodeXs. The surface is always kicked for a position
// within the nodes; the particle effect and sound are optional extras.
void Water::Splash(float xpos, Vec2 velocity) {
    if (!m_Valid) return;
    float vx = Mathf::Clamp(velocity.x * _VelocityScale.x, -_MaxVelocity.x, _MaxVelocity.x);
    float vy = Mathf::Clamp(velocity.y * _VelocityScale.y, -_MaxVelocity.y, _MaxVelocity.y);
    const int n = m_NodeCount;
    const float x0 = _NodeXs[0], xl = _NodeXs[n - 1];
    if (!(xpos >= x0 && xpos <= xl)) return;
    // Maps the position to the nearest node: for nodes from -5 to 5 with n = 6, xpos 1.8 gives
    // 0.68 * 5 = 3.4, so node 3 at x = 1.
    int i = Mathf::RoundToInt((xpos - x0) / (xl - x0) * static_cast<float>(n - 1));
    i = Mathf::Clamp(i, 0, n - 1);
    // Vertical motion keeps its sign, while sideways motion lifts the node in either direction: vx
    // 1 and vy -2 add -1.6 + 0.2 = -1.4.
    _Velocities[i] += 0.8f * vy + 0.2f * std::fabs(vx);

    if (!_Splash || !(Random::Value() < _SplashRate)) return;
    // Never below 0.5. It also serves as particle lifetime and as the delay before the splash
    // object is destroyed, so the two end together.
    float strength = 2 * std::fabs(vx) + 0.5f + 4 * std::fabs(vy);
    MeshRenderer* renderer = Renderer();
    // The random gap keeps a body that crosses several segments at once from stacking sounds.
    if (renderer && renderer->isVisible() && Time::time() - m_SplashAudioTime > Random::Range(0.3f, 0.5f)) {
        if (!_SplashAudioName.empty()) App::MgrAudio()->MultPlay(_SplashAudioName, strength, 1);
        m_SplashAudioTime = Time::time();
    }
    Vec2 at = transform()->TransformPoint({_NodeXs[i], _NodeYs[i] - 0.5f});
    SceneObject* splash = World::Get().Instantiate(_Splash.Get(), transform());
    splash->transform()->SetPosition({at.x, at.y, transform()->position().z});
    splash->transform()->SetRotation(0);
    auto* ps = splash->GetComponentInChildren<ParticleSystem>(true);
    if (ps) {
        // The splash is turned by (45·vx − 90, 90, −90): straight up at rest, leaning the way the body moved.
        if (auto angle = ParticleSystem::EmitAngleFromEuler({45 * vx - 90, 90, -90})) ps->direction = *angle;
        ps->startColor = _Color;
        float speed = std::fabs(2.5f * vy) + 1;
        // The square favours hard impacts: vy of 0 gives 1 + 5 = 6, vy of -2 gives 36 + 5 = 41.
        ps->startSpeed = speed * speed + 5;
        ps->startLifetime = strength;
        if (renderer) {
            ps->sortingLayerName = renderer->sortingLayerName;
            ps->sortingOrder = renderer->sortingOrder;
        }
        ps->Play();
    }
    World::Get().Destroy(splash, strength);
    Engine::Get().report().AddEvent("water-splash",
                                    {{"water", gameObject()->name()}, {"x", at.x}, {"strength", strength}});
}

void Water::OnDestroy() {
    // The run report tells what was still floating when the level ended.
    int afloat = 0;
    for (size_t k = 0; k < m_Rigidbodies.size(); ++k)
        if (m_Rigidbodies[k] && m_FloatingObjects[k]) ++afloat;
    // Water that failed its checks reports nothing.
    if (m_Valid) Engine::Get().report().AddEvent("water-afloat", {{"water", gameObject()->name()}, {"bodies", afloat}});
}

void Water::OnTriggerEnter2D(Collider2D* other) {
    if (!other) return;
    auto* floating = other->gameObject()->GetComponent<FloatingObject>();
    if (!floating) return;
    // An object with several colliders is listed once and counted, so it gets its lift once per
    // step.
    for (size_t k = 0; k < m_FloatingObjects.size(); ++k)
        if (m_FloatingObjects[k].Get() == floating) {
            ++m_InsideColliders[k];
            return;
        }
    Rigidbody2D* rb = other->attachedRigidbody();
    if (!rb) return;  // nothing to push
    m_Rigidbodies.push_back(rb);
    m_FloatingObjects.push_back(floating);
    m_InsideColliders.push_back(1);
}

void Water::OnTriggerExit2D(Collider2D* other) {
    if (!other) return;
    auto* floating = other->gameObject()->GetComponent<FloatingObject>();
    if (!floating) return;
    for (size_t k = 0; k < m_FloatingObjects.size(); ++k) {
        if (m_FloatingObjects[k].Get() != floating) continue;
        // With two colliders inside, the first exit lowers the count to 1 and the body keeps
        // floating; the second removes it. A body already dropped by DropDeadBodies matches
        // nothing here.
        if (--m_InsideColliders[k] > 0) return;  // another of its colliders is still inside
        m_Rigidbodies.erase(m_Rigidbodies.begin() + static_cast<long>(k));
        m_FloatingObjects.erase(m_FloatingObjects.begin() + static_cast<long>(k));
        m_InsideColliders.erase(m_InsideColliders.begin() + static_cast<long>(k));
        return;
    }
}

}  // namespace lh::game
