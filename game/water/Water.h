// Water: a body of water whose top edge is a row of vertical springs, one per node. Bodies
// crossing the surface make the nearest spring jump (reported by the WaterDetector on each
// surface segment) and may throw a splash with a sound; bodies described by a
// FloatingObject float and are slowed while inside the water's own trigger; idle waves
// travel along the surface when nothing else moves it. Only a window of nodes around the
// main camera is simulated.
//
// Heights and speeds are in the water's local units; speeds and accelerations are per
// physics step, not per second. The surface is N = _EdgeCount + 1 nodes spread evenly over
// the width _Size.x, centred on the object.
//
// A water whose node arrays are not stored in the scene builds itself from _Size,
// _EdgeCount and _Shape when it wakes (CreateWater): the arrays, its mesh and one "Trigger"
// child per segment, on the layer "Water Surface" (the water's own layer in a project
// without it). A water that is inconsistent (fewer than 5 segments, stored arrays of
// the wrong length, a box without area) logs one line and switches itself off; the level
// goes on without it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"

namespace lh {
class Material;
class MeshRenderer;
class Rigidbody2D;
struct Mesh;
}  // namespace lh

namespace lh::game {

class FloatingObject;

class Water : public Behaviour {
public:
    enum class Shape { Rectangle = 0, BottomEllipse = 1, TopEllipse = 2 };

    // Stored arrays (built by CreateWater when absent).
    std::vector<float> _NodeXs, _NodeYs;
    std::vector<Vec3> _Vectors;  // 2i: bottom of node i, 2i+1: its surface point
    std::vector<float> _Velocities, _Accelerations;
    std::vector<float> _Tops, _Bottoms;
    std::vector<Vec2> _ColliderPoints;  // TopEllipse outline

    // Set in the scene.
    Shape _Shape = Shape::Rectangle;
    Color _Color{0.3f, 0.6f, 0.9f, 0.6f};
    Vec2 _Size{10, 2};
    int _EdgeCount = 50;
    int _MaxActiveNodes = 200;
    float _Tension = 0.02f;
    float _Damping = 0.04f;
    float _Spread = 0.05f;
    int _IdleWaveNum = 0;
    float _IdleWaveForce = 0;
    float _IdleWavesSpeed = 0;  // nodes per second
    Ref<SceneObject> _Splash;  // splash template with a particle system
    std::string _SplashAudioName;
    float _SplashRate = 0.1f;
    Vec2 _VelocityScale{1, 1};
    Vec2 _MaxVelocity{1, 1};
    bool _UsePhysics = true;
    float _Drag = 0.4f;
    float _AngularDrag = 0.1f;

    // Private state, public for the tests.
    float m_Gravity = 9.81f;
    std::vector<Ref<Rigidbody2D>> m_Rigidbodies;  // floating bodies inside ...
    std::vector<Ref<FloatingObject>> m_FloatingObjects;  // ... and their descriptions, index for index
    std::vector<int> m_InsideColliders;  // colliders of entry k inside the water
    std::vector<Ref<SceneObject>> m_Colliders;  // the segment triggers
    std::shared_ptr<Mesh> m_Mesh;
    int m_NodeCount = 0;
    int m_NodeFrom = 0, m_NodeTo = 0;  // simulated nodes, end excluded
    float m_MinX = 0, m_MaxX = 0;  // camera range (local x) in which anything moves
    float m_EdgeUnit = 0;
    float m_Time = 0;
    float m_IdleWaveCounter = 0;
    float m_SplashAudioTime = 0;
    int m_LastIdleWaveColumn = -1;
    std::vector<float> m_IdleForces;
    Ref<Transform> m_CameraTra;
    bool m_Valid = false;

    // Builds the arrays, the mesh, the material and the segment triggers from the fields,
    // then runs 60 steps of waves so idle waves are under way at the start. False (logged)
    // when the fields describe no usable water.
    bool CreateWater();
    // Prepares the run-time caches from the stored arrays. False (logged) when they are
    // inconsistent; the water then switches itself off.
    bool Init();
    void InitColor();
    void DestroyColiders();

    // Disturbs the surface at local x `xpos` with a crossing velocity (already scaled by
    // mass); may throw a splash. Does nothing outside the node span.
    void Splash(float xpos, Vec2 velocity);

    // The physics-step stages, in calling order.
    void UpdateRange();
    void IdleWave();
    void WaveLaw();
    void UpdateWater();
    void BufferEdge();
    void WaterPhysics();

    int NodeCount() const { return m_NodeCount; }
    MeshRenderer* Renderer() const;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void OnTriggerEnter2D(Collider2D* other) override;
    void OnTriggerExit2D(Collider2D* other) override;

private:
    bool Fail(const std::string& why);
    void ComputeExtent();
    void BuildSegmentTriggers();
    void BuildMesh();
    void DropDeadBodies();
    std::vector<float> m_SpreadLeft, m_SpreadRight;  // scratch of WaveLaw's spread passes
    // x[j] += right[j - 1], then += left[j + 1], for each j of [from, to) that has them.
    static void Neighbours(float* x, const float* left, const float* right, int from, int to);
};

}  // namespace lh::game
