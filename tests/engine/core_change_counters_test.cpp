// The world-wide change counters systems use to skip work when nothing changed:
// Transform::AnyChangeCount (any pose) and SceneObject::EditCount (components, layers).
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace lh::test
