// The world-wide change counters systems use to skip work when nothing changed:
// Transform::AnyChangeCount (any pose) and SceneObject::EditCount (components, layers);
// and the short way of setting a lone root's pose, which must count and note as the long one.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "support/Fixture.h"

namespace lh::test {
namespace {

class Marker final : public Behaviour {};

using ChangeCounters = EngineFixture;

TEST_F(ChangeCounters, AnyChangeCountMovesWithEveryPoseChangeAndOnlyThen) {
    SceneObject* parent = world().CreateObject("Parent");
    SceneObject* child = world().CreateObject("Child", parent);
    uint64_t before = Transform::AnyChangeCount(), childVersion = child->transform()->WorldVersion();

    parent->transform()->SetLocalPosition({1, 2, 0});
    EXPECT_GT(Transform::AnyChangeCount(), before);
    EXPECT_GT(child->transform()->WorldVersion(), childVersion) << "an ancestor's move counts for the child";

    uint64_t still = Transform::AnyChangeCount();
    parent->transform()->SetLocalPosition({1, 2, 0});  // the same pose
    (void)child->transform()->position();
    EXPECT_EQ(Transform::AnyChangeCount(), still);

    child->transform()->SetParent(nullptr);
    EXPECT_GT(Transform::AnyChangeCount(), still);
}

TEST_F(ChangeCounters, EditCountMovesWhenComponentsComeOrGoOrTheLayerChanges) {
    SceneObject* o = world().CreateObject("Thing");
    uint64_t n = SceneObject::EditCount();
    Marker* m = o->AddComponent<Marker>();
    EXPECT_GT(SceneObject::EditCount(), n);

    n = SceneObject::EditCount();
    world().DestroyImmediate(m);
    EXPECT_GT(SceneObject::EditCount(), n);

    n = SceneObject::EditCount();
    o->SetLayer(o->layer());
    EXPECT_EQ(SceneObject::EditCount(), n);
    o->SetLayer(8);
    EXPECT_GT(SceneObject::EditCount(), n);
}

// The same poses set through SetPositionAndRotation on one object and SetPoseOfLoneRoot on
// a twin: the same bits in every pose field, the same version and change-count steps, the
// same notes (or none when asked for none), the same refusals.
TEST_F(ChangeCounters, ALoneRootsShortPoseSettingMatchesTheLongOneBitForBit) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Pose {
        Vec2 p;
        float degrees;
        bool rescale;  // the scale changes first, so the world pose is stale when set
    };
    const Pose poses[] = {
        {{1, 2}, 30, false},     {{1, 2}, 30, false},  // the same pose again: no change
        {{1, 2}, 31, false},  // a turn alone
        {{0.0f, 2}, 31, false},  {{-0.0f, 2}, 31, false},  // equal to the last: the stored zero stays
        {{-0.0f, 5}, 31, false},  // now it moves, and the new zero is stored
        {{0.0f, 5}, 35, false},  // a turn, with a position equal to the stored one: that stays
        {{kNaN, 1}, 40, false},  // position refused, the turn kept
        {{3, 4}, 50, true},      {{3.5f, -4}, -0.0f, false},
    };
    for (bool note : {true, false}) {
        SCOPED_TRACE(note ? "noting" : "not noting");
        Transform* slow = world().CreateObject("Slow")->transform();
        Transform* fast = world().CreateObject("Fast")->transform();
        Marker* slowWatcher = slow->gameObject()->AddComponent<Marker>();
        Marker* fastWatcher = fast->gameObject()->AddComponent<Marker>();
        for (Transform* t : {slow, fast}) {
            t->SetLocalPosition({7, 8, 3});
            t->SetLocalScale({2, 2, 1});
        }
        slow->AddMoveWatch(slowWatcher, 1);
        fast->AddMoveWatch(fastWatcher, 1);
        std::vector<Transform*> noted;
        for (const Pose& pose : poses) {
            SCOPED_TRACE(std::to_string(pose.p.x) + "," + std::to_string(pose.p.y) + " " +
                         std::to_string(pose.degrees));
            const uint64_t slowBefore = slow->WorldVersion(), fastBefore = fast->WorldVersion();
            noted.clear();
            Transform::TakeMoved(noted);
            for (Transform* t : {slow, fast})
                if (pose.rescale) t->SetLocalScale(t->localScale() * 1.5f);
            const int errors = CountLogged(LogKind::Error);

            uint64_t changes = Transform::AnyChangeCount();
            slow->SetPositionAndRotation({pose.p.x, pose.p.y, slow->localPosition().z}, pose.degrees);
            const uint64_t slowChanges = Transform::AnyChangeCount() - changes;
            const uint64_t slowVersion = slow->WorldVersion();
            changes = Transform::AnyChangeCount();
            const uint64_t fastVersion = fast->SetPoseOfLoneRoot(pose.p, pose.degrees, note);
            EXPECT_EQ(Transform::AnyChangeCount() - changes, slowChanges);
            EXPECT_EQ(fastVersion, fast->WorldVersion());
            EXPECT_EQ(fastVersion - fastBefore, slowVersion - slowBefore);
            EXPECT_EQ(CountLogged(LogKind::Error) - errors, std::isnan(pose.p.x) ? 2 : 0);

            auto bits = [](Vec3 v) {
                return std::array{std::bit_cast<uint32_t>(v.x), std::bit_cast<uint32_t>(v.y),
                                  std::bit_cast<uint32_t>(v.z)};
            };
            EXPECT_EQ(bits(fast->localPosition()), bits(slow->localPosition()));
            EXPECT_EQ(bits(fast->position()), bits(slow->position()));
            EXPECT_EQ(bits(fast->lossyScale()), bits(slow->lossyScale()));
            EXPECT_EQ(std::bit_cast<uint32_t>(fast->localRotation()), std::bit_cast<uint32_t>(slow->localRotation()));
            EXPECT_EQ(std::bit_cast<uint32_t>(fast->rotation()), std::bit_cast<uint32_t>(slow->rotation()));

            noted.clear();
            Transform::TakeMoved(noted);
            const bool slowNoted = std::count(noted.begin(), noted.end(), slow) == 1;
            const bool fastNoted = std::count(noted.begin(), noted.end(), fast) == 1;
            EXPECT_EQ(slowNoted, slowVersion != slowBefore);
            // A refused or stale pose goes the long way, which notes.
            EXPECT_EQ(fastNoted, slowNoted && (note || pose.rescale || std::isnan(pose.p.x)));
        }
        fast->RemoveMoveWatch(fastWatcher);
        slow->RemoveMoveWatch(slowWatcher);
    }
}

}  // namespace
}  // namespace lh::test
