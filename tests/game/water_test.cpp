// The water surface: building the three shapes, each physics-step stage on waters small
// enough to check by hand, crossings and splashes through real triggers, and floating.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "anim/ParticleSystem.h"
#include "core/Random.h"
#include "core/Time.h"
#include "core/World.h"
#include "game/frame/App.h"
#include "game/frame/MgrAudio.h"
#include "game/water/FloatingObject.h"
#include "game/water/Water.h"
#include "game/water/WaterDetector.h"
#include "physics/BoxCollider2D.h"
#include "physics/Physics2D.h"
#include "physics/PolygonCollider2D.h"
#include "physics/Rigidbody2D.h"
#include "render/Camera.h"
#include "render/Mesh.h"
#include "render/MeshRenderer.h"
#include "scene/ProjectSettings.h"
#include "scene/Template.h"
#include "support/GameFixture.h"
#include "support/PhysicsHelpers.h"

namespace lh::test {
namespace {

using namespace lh::game;

// These tests build waters in a live world and compare their node arrays, mesh, triggers and
// bodies with values worked out by hand. MakeWater fills the fields while the object is inactive,
// and activating it builds the surface. A test then either runs whole frames or calls a single
// stage such as UpdateRange, IdleWave, WaveLaw, UpdateWater or WaterPhysics, so that nothing else
// moves the values it checks. The stages share the node arrays and the window m_NodeFrom to
// m_NodeTo, which tests may overwrite once the first frame has run. The derived fixture Floating
// adds a calm water for tests of lift, drag and the list of bodies.
class WaterTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Crossing tests put colliders on this layer by the bare index 3, so the name and the
        // index must stay together.
        ProjectSettings::Current().layers[3] = "Water Ignore";
        WriteClip("splash_test", 0.2);
        WriteContent(
            "Resources/Prefabs/Splash.template.json",
            R"({"name": "Splash", "components": [{"type": "ParticleSystem", "playOnAwake": false, "looping": false}]})");
        // Several expected values contain this length: the idle wave advances 25 * 0.02 = 0.5 node
        // a step, and the lift and drag tests use dt = 0.02.
        frameTime = 0.02f;  // one physics step per frame
        // A fixed seed makes chance draws repeat from run to run.
        Random::Seed(3);
    }

    // A water at the origin built from its fields (set by `setup`) when it wakes.
    Water* MakeWater(int edges, Vec2 size, const std::function<void(Water&)>& setup = {}) {
        SceneObject* o = world().CreateObject("Pond");
        o->SetTag("Water");
        // The object must stay inactive until the edge count, size and setup are in place, because
        // waking builds the surface from them; fields set later would miss that build.
        o->SetActive(false);
        auto* w = o->AddComponent<Water>();
        w->_EdgeCount = edges;
        w->_Size = size;
        if (setup) setup(*w);
        o->SetActive(true);
        return w;
    }
    Camera* MakeCamera(float x) {
        SceneObject* o = world().CreateObject("Main Camera");
        o->SetTag("MainCamera");
        o->transform()->SetPosition({x, 0, -10});
        return o->AddComponent<Camera>();
    }
    // The mass is 2 rather than 1 so that a force which forgets to multiply by mass gives a wrong
    // velocity. With floating false the crate has a body and a collider but no FloatingObject.
    SceneObject* Crate(Vec2 at, Vec2 size = {1, 1}, bool floating = true) {
        SceneObject* o = world().CreateObject("Crate");
        o->transform()->SetPosition({at.x, at.y, 0});
        o->AddComponent<Rigidbody2D>()->SetMass(2);
        o->AddComponent<BoxCollider2D>()->SetSize(size);
        if (floating) o->AddComponent<FloatingObject>()->_Size = size;
        return o;
    }
    // Adds each name comparison as 0 or 1 over the objects the world visits.
    static int Named(const std::string& name) {
        int n = 0;
        World::Get().ForEachObject([&](SceneObject* o) { n += o->name() == name; });
        return n;
    }
    // Instances carry the "(Clone)" suffix, so the template's own root, named plain "Splash", is
    // not counted.
    static int Splashes() { return Named("Splash(Clone)"); }
    // Sums magnitudes, so pushes of opposite sign cannot cancel and a result of 0 means that every
    // entry is 0.
    static float Sum(const std::vector<float>& v) {
        float s = 0;
        for (float f : v) s += std::fabs(f);
        return s;
    }
};

TEST_F(WaterTest, EveryShapeBuildsNodesMeshAndSegmentTriggersFromItsFields) {
    struct Case {
        Water::Shape shape;
        float bottomMid, topMid, bottomEnd, topEnd;
        bool box;
    };
    // Mid is node 5 and End is node 0. The height of 2 puts flat edges at -1 and 1; an ellipse
    // brings its curved edge to the flat one at the ends, so a TopEllipse has its top at -1 there.
    // It is also the one shape here that needs the polygon collider instead of the box.
    const Case cases[] = {{Water::Shape::Rectangle, -1, 1, -1, 1, true},
                          {Water::Shape::BottomEllipse, -1, 1, 1, 1, true},
                          {Water::Shape::TopEllipse, -1, 1, -1, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        Water* w = MakeWater(10, {8, 2}, [&](Water& x) { x._Shape = c.shape; });
        // Ten edges need eleven nodes, spaced 8 / 10 = 0.8 apart from -4 to 4.
        ASSERT_EQ(w->NodeCount(), 11);
        EXPECT_FLOAT_EQ(w->_NodeXs[0], -4);
        EXPECT_FLOAT_EQ(w->_NodeXs[10], 4);
        EXPECT_NEAR(w->_Bottoms[5], c.bottomMid, 1e-5);
        EXPECT_NEAR(w->_Tops[5], c.topMid, 1e-5);
        EXPECT_NEAR(w->_Bottoms[0], c.bottomEnd, 1e-5);
        EXPECT_NEAR(w->_Tops[0], c.topEnd, 1e-5);
        EXPECT_EQ(w->_NodeYs, w->_Tops) << "the surface starts at rest";
        const Mesh& mesh = *w->Renderer()->mesh();
        // Each node owns two vertices, 11 * 2 = 22, and each edge is a quad of two triangles, 10 *
        // 2 * 3 = 60 indices.
        ASSERT_EQ(mesh.vertices.size(), 22u);
        EXPECT_EQ(mesh.triangles.size(), 60u);
        // Node i has its bottom vertex at 2i and its top at 2i + 1, so the first quad joins
        // vertices 0 and 1 of node 0 to 2 and 3 of node 1. The index order also fixes the winding.
        EXPECT_EQ((std::vector<int>(mesh.triangles.begin(), mesh.triangles.begin() + 6)),
                  (std::vector<int>{0, 1, 2, 2, 1, 3}));
        EXPECT_EQ(w->Renderer()->material.get()->shader, "Unlit/Transparent");
        ASSERT_EQ(w->m_Colliders.size(), 10u);
        Transform* seg = w->m_Colliders[3]->transform();
        EXPECT_EQ(seg->gameObject()->name(), "Trigger");
        // Segment 3 spans nodes 3 and 4, so its centre is half an edge past node 3: -4 + 8 * 3.5 /
        // 10 = -1.2.
        EXPECT_NEAR(seg->localPosition().x, -4 + 8 * 3.5f / 10, 1e-5);
        // The trigger's centre hangs half a unit below the resting top of its left node, not below
        // the mean of both nodes; the difference shows on a curved top.
        EXPECT_NEAR(seg->localPosition().y, w->_Tops[3] - 0.5f, 1e-5);
        EXPECT_NEAR(seg->localScale().x, 0.8f, 1e-6);
        EXPECT_TRUE(seg->gameObject()->GetComponent<WaterDetector>());
        EXPECT_EQ(w->GetComponent<BoxCollider2D>()->enabled(), c.box);
        EXPECT_EQ(w->GetComponent<PolygonCollider2D>()->enabled(), !c.box);
        if (!c.box) EXPECT_EQ(w->_ColliderPoints.size(), 11u);
        // The next case builds at the same origin, so this water has to go first.
        World::Get().DestroyImmediate(w->gameObject());
    }
    // A finely divided arch is still one outline the physics takes without complaint.
    Water* arch = MakeWater(80, {16, 3}, [](Water& x) { x._Shape = Water::Shape::TopEllipse; });
    RunFrames(2);
    // The outline has one point for each node, 80 + 1 = 81.
    EXPECT_EQ(arch->GetComponent<PolygonCollider2D>()->points().size(), 81u);
    EXPECT_EQ(CountLogged(LogKind::Warning) + CountLogged(LogKind::Error), 0);
}

TEST_F(WaterTest, AnInconsistentWaterSaysSoOnceAndSwitchesItselfOff) {
    struct Case {
        const char* name;
        int edges;
        std::function<void(Water&)> setup;
    };
    const Case cases[] = {
        {"four segments", 4, {}},
        {"stored arrays of the wrong length", 10,
         [](Water& w) {
             w._NodeXs.assign(11, 0);
             w._NodeYs.assign(11, 0);
             w._Velocities.assign(11, 0);
             w._Accelerations.assign(11, 0);
             // This is the one wrong length: ten edges need 11 entries per node array and 22
             // vertices, and the rest have them, so the short _Tops alone must be noticed.
             w._Tops.assign(10, 0);
             w._Bottoms.assign(11, 0);
             w._Vectors.assign(22, {});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Logged errors add up over the cases, so each case compares with its own starting count.
        // Three frames then give a repeated message the chance to show.
        int errors = CountLogged(LogKind::Error);
        Water* w = MakeWater(c.edges, {8, 2}, c.setup);
        RunFrames(3);
        EXPECT_FALSE(w->enabled());
        EXPECT_EQ(CountLogged(LogKind::Error), errors + 1);
        w->Splash(0, {0, -5});  // a detector still calling in changes nothing and does not crash
        World::Get().DestroyImmediate(w->gameObject());
    }
}

TEST_F(WaterTest, StoredArraysAreUsedAsTheyStand) {
    Water* built = MakeWater(6, {6, 2});
    // The positions and vertices are copied out before the donor water is destroyed, which gives
    // the second water stored arrays that fit six edges: 7 nodes and 14 vertices.
    std::vector<float> xs = built->_NodeXs;
    std::vector<Vec3> vectors = built->_Vectors;
    World::Get().DestroyImmediate(built->gameObject());
    Water* w = MakeWater(6, {6, 2}, [&](Water& x) {
        x._NodeXs = xs;
        x._NodeYs.assign(7, 0.25f);
        x._Velocities.assign(7, 0);
        x._Accelerations.assign(7, 0);
        x._Tops.assign(7, 1);
        x._Bottoms.assign(7, -1);
        x._Vectors = vectors;
    });
    RunFrames(1);
    EXPECT_TRUE(w->enabled());
    EXPECT_EQ(w->NodeCount(), 7);
    EXPECT_EQ(w->m_Colliders.size(), 6u) << "segment triggers are made when the scene has none";
    EXPECT_EQ(w->Renderer()->mesh()->vertices.size(), 14u);
}

TEST_F(WaterTest, ACopiedWaterMovesItsOwnSurfaceWithItsOwnTriggers) {
    Water* w = MakeWater(10, {10, 2});
    RunFrames(1);
    // The source has already run a frame, so it is copied with its arrays filled and its segment
    // triggers present as children.
    SceneObject* copyObject = world().Instantiate(w->gameObject());
    RunFrames(1);
    Water* copy = copyObject->GetComponent<Water>();
    ASSERT_TRUE(copy->enabled());
    EXPECT_EQ(copy->m_Colliders.size(), 10u) << "the copied triggers, not a second set";
    // Counting children as well as m_Colliders catches a second set of triggers that was created
    // but not listed.
    EXPECT_EQ(copyObject->transform()->childCount(), 10u);
    copy->_NodeYs[7] = 1.5f;
    copy->UpdateWater();
    // Vertex 15 is the top of node 7, 2 * 7 + 1. Checking it on both meshes shows that the copy
    // does not write into a shared mesh.
    EXPECT_FLOAT_EQ(copy->Renderer()->mesh()->vertices[15].y, 1.5f);
    EXPECT_FLOAT_EQ(w->Renderer()->mesh()->vertices[15].y, 1) << "the original's surface did not move";
}

TEST_F(WaterTest, UpdateRangeFollowsTheCameraWithinItsLimitsRoundingHalvesToEven) {
    // 401 nodes one unit apart from x = -200, a window of 200: the camera range is [-300, 300].
    Water* w = MakeWater(400, {400, 2});
    Camera* cam = MakeCamera(0);
    RunFrames(1);
    struct Case {
        float camera;
        int from, to;
    };
    // The window is the camera's node position minus and plus 100, rounded and clamped. Camera 1.5
    // gives 101.5 and 301.5, which round to 102 and 302, while 0.5 gives 100.5 and 300.5, which
    // round down to 100 and 300. Camera 250.5 gives 350.5, so 350, and an end clamped to 401. At
    // exactly -300 the window is empty by clamping; just past either limit it is reset to 0, 0.
    const Case cases[] = {{0, 100, 300}, {0.5f, 100, 300}, {1.5f, 102, 302},   {-0.5f, 100, 300}, {-300, 0, 0},
                          {-250, 0, 50}, {300, 400, 401},  {250.5f, 350, 401}, {-300.01f, 0, 0},  {300.01f, 0, 0}};
    for (const Case& c : cases) {
        cam->transform()->SetPosition({c.camera, 0, -10});
        w->UpdateRange();
        EXPECT_EQ(w->m_NodeFrom, c.from) << "camera at " << c.camera;
        EXPECT_EQ(w->m_NodeTo, c.to) << "camera at " << c.camera;
    }
    // A water narrower than its window simulates every node while the camera is in range.
    Water* small = MakeWater(50, {50, 2});
    RunFrames(1);
    // At camera 120 the long water's arithmetic would start at node 120 - 100 + 25 = 45; a water
    // of 51 nodes must start at 0 all the same.
    for (float x : {-120.0f, 0.0f, 120.0f}) {
        cam->transform()->SetPosition({x, 0, -10});
        small->UpdateRange();
        EXPECT_EQ(small->m_NodeFrom, 0);
        EXPECT_EQ(small->m_NodeTo, 51);
    }
    cam->transform()->SetPosition({126, 0, -10});  // past 25 + 100
    small->UpdateRange();
    EXPECT_EQ(small->m_NodeTo - small->m_NodeFrom, 0);
}

TEST_F(WaterTest, IdleWavesPushEverySpacingWhenTheirColumnChangesAndNeedTenNodesAWave) {
    // 30 nodes, 3 waves: spacing 10; half a node per step.
    Water* w = MakeWater(29, {29, 2}, [](Water& x) {
        x._IdleWaveNum = 3;
        x._IdleWaveForce = 0.5f;
        x._IdleWavesSpeed = 25;
    });
    RunFrames(1);
    // The frame just run has already advanced the wave. Starting again at 0, with a last column of
    // -1 that matches no real column, makes the first call push.
    w->m_IdleWaveCounter = 0;
    w->m_LastIdleWaveColumn = -1;
    struct Step {
        int column;
        bool pushes;
    };
    // The counter moves before its whole part is taken, so it reads 0.5, 1, 1.5, 2, 2.5 and the
    // columns are 0, 1, 1, 2, 2. A repeated column must leave the forces cleared, not holding the
    // last push.
    const Step steps[] = {{0, true}, {1, true}, {1, false}, {2, true}, {2, false}};
    for (const Step& s : steps) {
        w->IdleWave();
        // Three waves push 0.5 each, hence 1.5.
        EXPECT_EQ(Sum(w->m_IdleForces), s.pushes ? 1.5f : 0.0f) << "column " << s.column;
        if (s.pushes)
            for (int k : {s.column, s.column + 10, s.column + 20}) EXPECT_FLOAT_EQ(w->m_IdleForces[k], -0.5f);
    }
    // The counter reaches spacing - 1 = 9 and starts again at 0.
    w->m_IdleWaveCounter = 8.75f;
    // 8.75 + 0.5 = 9.25 is column 9, so nodes 9, 19 and 29 are pushed before the counter returns
    // to 0. Restarting before the push would leave node 29 without a force.
    w->IdleWave();
    EXPECT_FLOAT_EQ(w->m_IdleWaveCounter, 0);
    EXPECT_FLOAT_EQ(w->m_IdleForces[29], -0.5f);

    // 25 nodes cannot carry 3 waves: none, not even in the warm-up.
    Water* few = MakeWater(24, {24, 2}, [](Water& x) {
        x._IdleWaveNum = 3;
        x._IdleWaveForce = 0.5f;
        x._IdleWavesSpeed = 25;
    });
    // Thirty steps of half a node cover 15 columns, more than a full cycle, so a wave that ran by
    // mistake would have left its mark on the heights.
    RunFrames(30);
    EXPECT_EQ(Sum(few->m_IdleForces), 0);
    EXPECT_EQ(few->_NodeYs, few->_Tops);
}

TEST_F(WaterTest, WaveLawMovesTheHeightWithTheOldSpeedThenTheSpeed) {
    Water* w = MakeWater(7, {7, 2}, [](Water& x) {
        x._Tension = 0.1f;
        x._Damping = 0.2f;
        // Without spread, the neighbours take no part and node 3 shows the spring and damping
        // alone.
        x._Spread = 0;
    });
    RunFrames(1);
    w->_NodeYs[3] = 1.5f;  // rest is 1
    w->_Velocities[3] = 0.25f;
    w->WaveLaw();
    // The acceleration is -(0.05 + 0.05) = -0.1. The height goes from 1.5 to 1.75 by the old speed
    // of 0.25; using the new speed of 0.15 would give 1.65.
    EXPECT_FLOAT_EQ(w->_Accelerations[3], -(0.1f * 0.5f + 0.2f * 0.25f));
    EXPECT_FLOAT_EQ(w->_NodeYs[3], 1.75f) << "the height moves by the speed before this step's change";
    EXPECT_FLOAT_EQ(w->_Velocities[3], 0.25f - 0.1f);
}

TEST_F(WaterTest, SpreadPassesZeroTheSpeedsJustOutsideTheRangeAndShareHeightsWithThem) {
    // Eight nodes, window [2, 4), node 2 one unit up, no spring: eight spread passes only.
    Water* w = MakeWater(7, {7, 2}, [](Water& x) {
        x._Tension = 0;
        x._Damping = 0;
        x._Spread = 0.1f;
    });
    RunFrames(1);
    w->_NodeYs[2] += 1;
    w->_Velocities[1] = 0.3f;  // outside the window: set to 0 by the pass, not raised
    w->_Velocities[4] = -0.3f;
    w->_Velocities[6] = 0.7f;  // far outside: untouched
    // WaveLaw works on the stored window and does not derive it again, so the window can be set by
    // hand here. It must be set after the frame above has run.
    w->m_NodeFrom = 2;
    w->m_NodeTo = 4;
    w->WaveLaw();
    // Values are offsets from the rest height of 1. The first pass gives nodes 1, 2 and 3 the
    // offsets 0.1, 0.9 and 0.1: node 2 loses height to node 3 but not to node 1, which is outside
    // the window and so never takes its share back. The total therefore grows instead of staying
    // 1, and nodes 1 and 4 rise although their speeds are held at 0.
    const float y[] = {0, 0.416114f, 0.583886f, 0.416114f, 0.153419f, 0, 0, 0};
    const float v[] = {0, 0, -0.416114f, 0.416114f, 0, 0, 0.7f, 0};
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(w->_NodeYs[i] - 1, y[i], 1e-5) << "height of node " << i;
        EXPECT_NEAR(w->_Velocities[i], v[i], 1e-5) << "speed of node " << i;
    }
}

// The wave law as a plain walk over the window, one node at a time: the step must give
// the very same floats, bit for bit, as the physics it feeds has to replay exactly.
void PlainWaveLaw(std::vector<float>& y, std::vector<float>& v, std::vector<float>& a, const std::vector<float>& top,
                  const std::vector<float>& idle, float tension, float damping, float spread, int from, int to) {
    const int n = static_cast<int>(y.size());
    for (int i = from; i < to; ++i) {
        // The grouping of this sum matters, because float addition is not associative: a regrouped
        // formula can differ in its last bit and fail the exact comparison.
        a[i] = -(tension * (y[i] - top[i]) + damping * v[i] + idle[i]);
        y[i] += v[i];
        v[i] += a[i];
    }
    std::vector<float> left(n), right(n);
    // Each pass has two loops on purpose. The first takes all differences from unchanged heights,
    // and the second moves the heights; merging them would let a node see a neighbour that had
    // already moved.
    for (int pass = 0; pass < 8; ++pass) {
        for (int i = from; i < to; ++i) {
            // The first node has no left neighbour and the last no right one, so a window that
            // reaches an end of the water skips that side.
            if (i > 0) {
                left[i] = spread * (y[i] - y[i - 1]);
                // The neighbour is outside the window here, so its speed is cleared rather than
                // raised.
                if (i == from) v[i - 1] = 0;
                else v[i - 1] += left[i];
            }
            if (i < n - 1) {
                right[i] = spread * (y[i] - y[i + 1]);
                if (i == to - 1) v[i + 1] = 0;
                else v[i + 1] += right[i];
            }
        }
        for (int i = from; i < to; ++i) {
            // This also raises y[from - 1], and the next line y[to], where those nodes exist, so
            // heights change one node beyond the window on each side.
            if (i > 0) y[i - 1] += left[i];
            if (i < n - 1) y[i + 1] += right[i];
        }
    }
}

TEST_F(WaterTest, WaveLawGivesThePlainWalksFloatsForEveryWindow) {
    Water* w = MakeWater(12, {12, 2}, [](Water& x) {
        x._Tension = 0.037f;
        x._Damping = 0.061f;
        x._Spread = 0.113f;
    });
    RunFrames(1);
    const int n = w->NodeCount();
    ASSERT_EQ(n, 13);
    struct Window {
        int from, to;
    };
    // The whole water, windows at either end and inside, one node, two nodes, none.
    const Window windows[] = {{0, 13}, {0, 5}, {8, 13}, {3, 9},   {0, 1}, {12, 13},
                              {6, 7},  {6, 8}, {0, 2},  {11, 13}, {5, 5}};
    for (const Window& win : windows) {
        for (int i = 0; i < n; ++i) {
            // The window bounds enter both patterns, so the starting heights and speeds vary
            // between windows.
            w->_NodeYs[i] = 1 + 0.3f * std::sin(1.7f * static_cast<float>(i + win.from));
            w->_Velocities[i] = 0.05f * std::cos(2.3f * static_cast<float>(i * 3 + win.to));
        }
        w->m_IdleForces.assign(n, 0.0f);
        // One idle force at node 4 brings that term into the windows that contain it: [0, 13), [0,
        // 5) and [3, 9).
        w->m_IdleForces[4] = 0.02f;
        // The copies must be taken after the idle forces and starting values are set and before
        // WaveLaw changes them. The old accelerations are copied too, so nodes outside the window
        // are checked for being left alone.
        std::vector<float> y = w->_NodeYs, v = w->_Velocities, a = w->_Accelerations;
        PlainWaveLaw(y, v, a, w->_Tops, w->m_IdleForces, w->_Tension, w->_Damping, w->_Spread, win.from, win.to);
        w->m_NodeFrom = win.from;
        w->m_NodeTo = win.to;
        w->WaveLaw();
        for (int i = 0; i < n; ++i) {
            // EXPECT_EQ is deliberate, since EXPECT_FLOAT_EQ would accept values a few units in
            // the last place apart.
            EXPECT_EQ(w->_NodeYs[i], y[i]) << "height of node " << i << " in [" << win.from << ", " << win.to << ")";
            EXPECT_EQ(w->_Velocities[i], v[i]) << "speed of node " << i << " in [" << win.from << ", " << win.to << ")";
            EXPECT_EQ(w->_Accelerations[i], a[i]) << "acceleration of node " << i;
        }
    }
}

TEST_F(WaterTest, TheEdgeResetShowsOnTheMeshOneStepLate) {
    Water* w = MakeWater(20, {20, 2});
    RunFrames(1);
    w->_NodeYs[3] = 1.5f;  // within the six edge nodes
    w->_NodeYs[10] = 1.25f;  // in the middle
    // One call writes the mesh first and then puts the edge nodes back at rest, so vertex 7, the
    // top of node 3, still shows 1.5 while the node is already at 1. The second call draws the
    // reset height.
    w->UpdateWater();
    const Mesh& mesh = *w->Renderer()->mesh();
    EXPECT_FLOAT_EQ(mesh.vertices[7].y, 1.5f) << "drawn this step with the height from before the reset";
    EXPECT_FLOAT_EQ(w->_NodeYs[3], 1);
    EXPECT_FLOAT_EQ(w->_NodeYs[10], 1.25f);
    w->UpdateWater();
    EXPECT_FLOAT_EQ(mesh.vertices[7].y, 1);
    EXPECT_FLOAT_EQ(mesh.vertices[21].y, 1.25f);
    EXPECT_FLOAT_EQ(mesh.vertices[20].y, -1) << "bottom vertices stay on the bottom";
}

TEST_F(WaterTest, SplashesKickTheNearestNodeOnlyInsideTheNodeSpan) {
    Water* w = MakeWater(10, {10, 2}, [](Water& x) {
        // The limit is far above the test velocity, so clamping does not touch the first set of
        // cases, and a splash rate of 0 leaves the kick without spray.
        x._MaxVelocity = {10, 10};
        x._SplashRate = 0;
    });
    RunFrames(1);
    struct Case {
        float x;
        int node;
    };
    // Nodes lie at whole x from -5 to 5, and -1 stands for no node. Position -4.5 is 0.5 edges in
    // and rounds to the even node 0, while -3.5 is 1.5 edges in and rounds to node 2. Positions
    // beyond the ends are not pulled to the end nodes.
    const Case cases[] = {{-5, 0}, {-4.4f, 1}, {-4.5f, 0}, {-3.5f, 2}, {5, 10}, {-5.01f, -1}, {5.01f, -1}};
    for (const Case& c : cases) {
        std::fill(w->_Velocities.begin(), w->_Velocities.end(), 0.0f);
        w->Splash(c.x, {-1, -2});
        // The kick is 0.8 of the vertical velocity plus 0.2 of the sideways speed without its
        // sign: -1.6 + 0.2 = -1.4. All nodes are checked, so a kick to a neighbour would show.
        for (int i = 0; i <= 10; ++i)
            EXPECT_FLOAT_EQ(w->_Velocities[i], i == c.node ? 0.8f * -2 + 0.2f * 1 : 0.0f)
                << "x " << c.x << " node " << i;
    }
    // The crossing velocity is scaled, then clamped per axis.
    w->_VelocityScale = {2, 3};
    w->_MaxVelocity = {1, 4};
    std::fill(w->_Velocities.begin(), w->_Velocities.end(), 0.0f);
    w->Splash(0, {3, -2});  // (6, -6) clamped to (1, -4)
    // The clamped velocity gives -3.2 + 0.2 = -3.
    EXPECT_FLOAT_EQ(w->_Velocities[5], 0.8f * -4 + 0.2f * 1);
    EXPECT_EQ(Splashes(), 0);
}

TEST_F(WaterTest, ASplashLeansWithTheCrossingAndTakesTheWatersColourStrengthAndLayer) {
    // The test needs the water to be seen, as the isVisible check below asserts.
    MakeCamera(0);
    Water* w = MakeWater(10, {10, 2}, [&](Water& x) {
        x._MaxVelocity = {2, 2};
        x._SplashRate = 1;
        x._Splash = Templates::Get("Prefabs/Splash").Root();
        x._SplashAudioName = "splash_test";
        x._Color = {0.2f, 0.5f, 0.9f, 0.7f};
    });
    w->Renderer()->sortingLayerName = "Default";
    w->Renderer()->sortingOrder = 4;
    RunSeconds(0.6);  // seen by the camera, and past the first sound's wait of 0.3 to 0.5 s
    ASSERT_TRUE(w->Renderer()->isVisible());
    struct Case {
        Vec2 v;
        float direction;
    };
    // The lean away from 90 degrees follows the sideways velocity alone, 45 degrees per unit in
    // these cases. The third case separates this from the crossing's true angle, which would be
    // about 153 instead of 135.
    const Case cases[] = {{{0, -1}, 90}, {{1, -1}, 45}, {{-1, -0.5f}, 135}};
    for (const Case& c : cases) {
        w->Splash(1, c.v);
        ParticleSystem* ps = nullptr;
        World::Get().ForEachObject([&](SceneObject* o) {
            // Earlier splashes are still children of the water at this point, so the search also
            // asks for one that is playing.
            if (o->name() != "Splash(Clone)" || o->transform()->parent() != w->transform()) return;
            if (auto* p = o->GetComponent<ParticleSystem>(); p && p->isPlaying()) ps = p;
        });
        ASSERT_NE(ps, nullptr);
        // The strength is 4.5 for (0, -1), 6.5 for (1, -1) and 4.5 for (-1, -0.5), and it is also
        // the particle lifetime.
        float g = 2 * std::fabs(c.v.x) + 0.5f + 4 * std::fabs(c.v.y);
        EXPECT_NEAR(ps->direction, c.direction, 1e-3);
        EXPECT_FLOAT_EQ(ps->startLifetime, g);
        // For a vertical speed of 1 the start speed is 3.5 * 3.5 + 5 = 17.25.
        float s = std::fabs(2.5f * c.v.y) + 1;
        EXPECT_FLOAT_EQ(ps->startSpeed, s * s + 5);
        EXPECT_EQ(ps->startColor, w->_Color);
        EXPECT_EQ(ps->sortingOrder, 4);
        // Position x = 1 is node 6, and the spray starts half a unit below that node's current
        // height.
        EXPECT_NEAR(ps->transform()->position().y, w->_NodeYs[6] - 0.5f, 1e-4);
        // Stopping this splash leaves the next case's new one as the only one playing.
        ps->Stop(true);
    }
    EXPECT_EQ(Named("Audio:splash_test"), 1) << "three splashes at once sound once";
    RunSeconds(6.6);  // the strongest, (1, -1), lasts 2 + 0.5 + 4 = 6.5 s
    EXPECT_EQ(Splashes(), 0) << "each splash is destroyed after its strength in seconds";
}

TEST_F(WaterTest, CrossingsSplashOnEnterAndOnExitEachWithItsOwnChanceButNeverOnTheIgnoreLayer) {
    struct Case {
        const char* name;
        float rate;
        int layer;
        int splashes;
        bool kicked;
    };
    const Case cases[] = {{"every crossing splashes", 1, 0, 2, true},
                          {"none throws spray", 0, 0, 0, true},
                          {"\"Water Ignore\"", 1, 3, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Water* w = MakeWater(10, {10, 2}, [&](Water& x) {
            x._SplashRate = c.rate;
            x._Splash = Templates::Get("Prefabs/Splash").Root();
            x._VelocityScale = {100, 100};
            x._MaxVelocity = {5, 5};
        });
        // A crate thrown down through segment 5's trigger (x 0.5, y 0.5 ± 0.5) and out below it.
        SceneObject* crate = Crate({0.5f, 2}, {0.3f, 0.3f}, false);
        // The layer is set before the first physics step, so the entry is already judged by it.
        crate->SetLayer(c.layer);
        crate->GetComponent<Rigidbody2D>()->SetVelocity({0, -20});
        crate->GetComponent<Rigidbody2D>()->SetGravityScale(0);
        float kick = 0;
        int most = 0;
        for (int i = 0; i < 20; ++i) {
            RunFrames(1);
            // Peaks are kept frame by frame, because a kick may have faded from the speeds by the
            // end of the run.
            kick = std::max(kick, Sum(w->_Velocities));
            most = std::max(most, Splashes());
        }
        EXPECT_EQ(most, c.splashes);
        EXPECT_EQ(kick > 0, c.kicked);
        World::Get().DestroyImmediate(crate);
        World::Get().DestroyImmediate(w->gameObject());  // and its splashes
    }
}

class Floating : public WaterTest {
protected:
    // A 10 × 4 water whose surface is at y = 2, without waves to disturb it.
    void SetUp() override {
        // The base set-up must come first: it sets the step length and the layers before the water
        // is made.
        WaterTest::SetUp();
        water = MakeWater(20, {10, 4}, [](Water& x) {
            // With no tension or spread the surface is not driven by waves, and with no drag a
            // body's velocity comes from gravity and lift alone. Tests that need drag switch it on
            // themselves.
            x._Tension = 0;
            x._Spread = 0;
            x._Drag = 0;
            x._AngularDrag = 0;
        });
        RunFrames(1);
    }
    // Lets the trigger list the crate, then puts it at rest at y.
    Rigidbody2D* Settle(SceneObject* crate, float y) {
        // This step lets the trigger report the crate, so the crate must already overlap the water
        // when it is made. The position and velocity are set afterwards, which gives the next step
        // a known start.
        RunFrames(1);
        auto* rb = crate->GetComponent<Rigidbody2D>();
        crate->transform()->SetPosition({0, y, 0});
        rb->SetVelocity({0, 0});
        return rb;
    }
    Water* water = nullptr;
};

TEST_F(Floating, LiftGrowsWithTheSubmergedFractionClampedToTheBox) {
    const float g = std::fabs(Physics2D::gravity().y), dt = 0.02f;
    struct Case {
        float y;
        float fraction;
    };
    // The box is 1 high and centred on y: its bottom is y - 0.5, the surface 2.
    const Case cases[] = {{2.45f, 0.05f}, {2, 0.5f}, {1.5f, 1}, {-1, 1}, {2.6f, 0}};
    for (const Case& c : cases) {
        // At 2.6 the box's bottom is at 2.1, above the surface, and the trigger would not list it.
        // Starting no higher than 2.3 puts the bottom at 1.8 or lower, and Settle then lifts the
        // listed crate.
        SceneObject* crate = Crate({0, std::min(c.y, 2.3f)});
        Rigidbody2D* rb = Settle(crate, c.y);
        ASSERT_EQ(water->m_Rigidbodies.size(), 1u) << "y " << c.y;
        RunFrames(1);
        // Full submersion carries exactly the body's weight, so the net acceleration is (fraction
        // - 1) * g for one step: free fall at fraction 0 and no change at 1.
        EXPECT_NEAR(rb->velocity().y, (c.fraction - 1) * g * dt, 1e-3) << "y " << c.y;
        World::Get().DestroyImmediate(crate);
        // A step without the crate lets the water drop it, so that the next case again finds
        // exactly one body.
        RunFrames(1);
    }
}

TEST_F(Floating, DensityDividesTheLiftAndDragSlowsTheBody) {
    const float g = std::fabs(Physics2D::gravity().y), dt = 0.02f;
    SceneObject* crate = Crate({0, 1});
    crate->GetComponent<FloatingObject>()->_Density = 2;
    Rigidbody2D* rb = Settle(crate, 1);
    RunFrames(1);
    // At y = 1 the box is wholly under water, and density 2 halves the lift, which leaves half of
    // gravity.
    EXPECT_NEAR(rb->velocity().y, -0.5f * g * dt, 1e-3);
    water->_Drag = 0.5f;
    crate->transform()->SetPosition({0, 1, 0});
    rb->SetVelocity({3, 0});
    RunFrames(1);
    // 3 - 3 * 0.5 * 0.02 = 2.97; the mass in the force cancels against the mass of the body.
    EXPECT_NEAR(rb->velocity().x, 3 - 3 * 0.5f * dt, 1e-3) << "drag = -velocity · drag · mass";
}

TEST_F(Floating, FixRotationTurnsTheBodyUprightByItsTiltPerSecondAndAngularDragBrakesIt) {
    SceneObject* crate = Crate({0, 1});
    crate->GetComponent<FloatingObject>()->_FixRotation = true;
    Rigidbody2D* rb = Settle(crate, 1);
    crate->transform()->SetRotation(320);  // a tilt of -40
    rb->SetAngularVelocity(0);
    // Calling the stage directly keeps the physics step from turning the body as well.
    water->WaterPhysics();
    // The correction is the tilt per second, 40 * 0.02 = 0.8 degrees, so one step leaves -39.2
    // rather than snapping upright.
    EXPECT_NEAR(Mathf::DeltaAngle(0, crate->transform()->rotation()), -40 + 40 * 0.02f, 1e-3);

    water->_AngularDrag = 0.1f;
    // Righting is switched off so that the fall in spin comes from the angular drag.
    crate->GetComponent<FloatingObject>()->_FixRotation = false;
    rb->SetAngularVelocity(200);
    float before = rb->angularVelocity();
    RunFrames(1);
    EXPECT_LT(rb->angularVelocity(), before);
}

TEST_F(Floating, ABodyIsListedOnceAndLeavesWithItsLastColliderOrWhenItDies) {
    SceneObject* crate = Crate({0, -1});
    // A second collider of the same object, 2 above the first: both are inside at y = -1,
    // only the lower one at y = 1.
    auto* second = crate->AddComponent<BoxCollider2D>();
    second->SetSize({0.5f, 0.5f});
    second->SetOffset({0, 2});
    RunFrames(2);
    ASSERT_EQ(water->m_Rigidbodies.size(), 1u);
    // m_InsideColliders counts, at the same index as the body, how many of its colliders are
    // inside; the body leaves the list when none is left. At y = -1 the second box is centred at
    // 1, under the surface, and at y = 1 it is centred at 3, above it.
    EXPECT_EQ(water->m_InsideColliders[0], 2);
    crate->transform()->SetPosition({0, 1, 0});
    RunFrames(1);
    ASSERT_EQ(water->m_Rigidbodies.size(), 1u) << "leaving with one collider keeps the body";
    EXPECT_EQ(water->m_InsideColliders[0], 1);
    crate->transform()->SetPosition({0, 20, 0});
    RunFrames(1);
    EXPECT_TRUE(water->m_Rigidbodies.empty());
    crate->transform()->SetPosition({0, -1, 0});
    RunFrames(2);
    EXPECT_EQ(water->m_Rigidbodies.size(), 1u) << "re-entering lists it once";

    // A body destroyed in the water is dropped before the next forces.
    World::Get().DestroyImmediate(crate);
    // No physics step runs between the destruction and this call, so WaterPhysics itself has to
    // drop the dead body, and its FloatingObject entry with it.
    water->WaterPhysics();
    EXPECT_TRUE(water->m_Rigidbodies.empty());
    EXPECT_TRUE(water->m_FloatingObjects.empty());
    // Further steps check that the emptied lists cause no trouble later.
    RunFrames(2);
}

TEST_F(Floating, ADeactivatedBodyIsDroppedAndNothingFloatsWithoutPhysics) {
    SceneObject* crate = Crate({0, 1});
    Rigidbody2D* rb = Settle(crate, 1);
    ASSERT_EQ(water->m_Rigidbodies.size(), 1u);
    water->_UsePhysics = false;
    RunFrames(1);
    EXPECT_NEAR(rb->velocity().y, Physics2D::gravity().y * 0.02f, 1e-3) << "no lift without physics";
    // The body still exists after this, so dropping it depends on its being inactive, not on its
    // being destroyed.
    crate->SetActive(false);
    water->WaterPhysics();
    EXPECT_TRUE(water->m_Rigidbodies.empty());
}

TEST_F(WaterTest, WithASurfaceLayerIgnoredCollidersMeetTheWaterButNeverItsSegments) {
    // The project's own arrangement: the segments on "Water Surface", which the layer
    // matrix keeps apart from "Water Ignore".
    ProjectSettings& settings = ProjectSettings::Current();
    // The layer names and the matrix must be in place before MakeWater, because the segments take
    // their layer when they are built. The pair is cleared in both rows of the matrix.
    settings.layers[6] = "Water Surface";
    settings.collisionMask[3] &= ~(1u << 6);
    settings.collisionMask[6] &= ~(1u << 3);
    Water* w = MakeWater(10, {10, 2});
    for (auto* t : {w->m_Colliders.front().Get(), w->m_Colliders.back().Get()}) EXPECT_EQ(t->layer(), 6);

    // A wheel thrown down through segment 5 (x 0.5) with its mud trigger on "Water Ignore".
    SceneObject* wheel = Crate({0.5f, 2}, {0.3f, 0.3f}, false);
    wheel->GetComponent<Rigidbody2D>()->SetVelocity({0, -10});
    wheel->GetComponent<Rigidbody2D>()->SetGravityScale(0);
    // As a child of the wheel, the mud box travels with it through the same water, so the two
    // differ in layer but not in path.
    SceneObject* mud = world().CreateObject("Mud", wheel);
    mud->SetLayer(3);
    auto* trigger = mud->AddComponent<BoxCollider2D>();
    trigger->SetSize({0.5f, 0.5f});
    trigger->SetIsTrigger(true);
    std::vector<PhysicsHit> hits;
    mud->AddComponent<HitRecorder>()->log = &hits;
    float kick = 0;
    for (int i = 0; i < 20; ++i) {
        RunFrames(1);
        kick = std::max(kick, Sum(w->_Velocities));
    }
    int water = 0, segments = 0;
    for (const PhysicsHit& h : hits) {
        // Entries into the pond are the only records counted here, so staying or leaving adds
        // nothing. For the segments any kind of record counts, since there must be none at all.
        water += h.other == "Pond" && h.kind == "T+";
        segments += h.other == "Trigger";
    }
    EXPECT_EQ(water, 1) << "the mud still meets the water that washes it";
    EXPECT_EQ(segments, 0);
    EXPECT_GT(kick, 0) << "the wheel itself, on the default layer, still disturbs the surface";
}

}  // namespace
}  // namespace lh::test
