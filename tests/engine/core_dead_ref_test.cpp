// Dead references: in a release build, using a Ref whose target is gone logs an error and
// acts on a stand-in of the same type, for every kind of type a Ref can hold (scene
// objects, concrete and abstract components, components made only with arguments); in a
// debug build it stops at an assertion. scripts/check runs this file in both builds.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/EngineTypes.h"
#include "core/Transform.h"
#include "physics/BoxCollider2D.h"
#include "physics/Collider2D.h"
#include "render/Renderer.h"
#include "render/SpriteRenderer.h"
#include "support/DeathTests.h"
#include "support/Fixture.h"

namespace lh::test {
namespace {

// Names unique in the suite: a stand-in is found by dynamic_cast, and with this toolchain a
// class in an anonymous namespace matches a same-named one of another test file.
class DeadRefProbe : public Behaviour {
public:
    virtual int Poke() = 0;  // abstract: the stand-in is one of its concrete kinds
};
class ConcreteDeadRefProbe final : public DeadRefProbe {
public:
    int Poke() override { return 7; }
};
class DeadRefNumbered final : public Behaviour {
public:
    explicit DeadRefNumbered(int n) : number(n) {}  // no default constructor
    int number;
};

class DeadRefTest : public EngineFixture {};

#ifdef NDEBUG
TEST_F(DeadRefTest, EveryKindOfDeadRefIsALoggedNoOp) {
    SceneObject* owner = world().CreateObject("Owner");
    Ref<SceneObject> object(world().CreateObject("Doomed"));
    Ref<Transform> transform(owner->transform());
    Ref<Component> component(owner->AddComponent<SpriteRenderer>());
    Ref<Behaviour> behaviour(owner->AddComponent<ConcreteDeadRefProbe>());
    Ref<DeadRefProbe> probe(owner->GetComponent<ConcreteDeadRefProbe>());
    Ref<Collider2D> collider(owner->AddComponent<BoxCollider2D>());
    Ref<Renderer> renderer(owner->GetComponent<SpriteRenderer>());
    Ref<DeadRefNumbered> numbered(owner->AddComponent<DeadRefNumbered>(3));
    Ref<SceneObject> empty;
    world().DestroyImmediate(object.Get());
    world().DestroyImmediate(owner);

    struct Case {
        const char* what;
        std::function<void()> use;
    };
    const Case cases[] = {
        {"scene object",
         [&] {
             object->SetName("x");
             object->SetActive(false);
             object->transform()->SetLocalPosition({1, 2, 0});
             EXPECT_EQ(object->GetComponent<BoxCollider2D>(), nullptr);
         }},
        {"never set", [&] { empty->SetLayer(3); }},
        {"transform", [&] { transform->SetLocalRotation(30); }},
        {"component", [&] { (void)component->gameObject()->name(); }},
        {"behaviour", [&] { behaviour->SetEnabled(false); }},
        {"abstract behaviour", [&] { EXPECT_EQ(probe->Poke(), 7); }},
        {"abstract collider", [&] { (void)collider->isTrigger(); }},
        {"abstract renderer", [&] { renderer->sortingOrder = 2; }},
        {"made only with arguments", [&] { numbered->number = 4; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = CountLogged(LogKind::Error);
        c.use();
        EXPECT_GT(CountLogged(LogKind::Error), before) << "the use is logged";
    }
}
#else
TEST_F(DeadRefTest, ADeadRefStopsAtAnAssertionInDebugBuilds) {
    GTEST_FLAG_SET(death_test_style, lh::test::DeathTestStyle());
    Ref<SceneObject> object(world().CreateObject("Doomed"));
    world().DestroyImmediate(object.Get());
    EXPECT_DEATH(object->SetName("x"), "dead or empty Ref");
}
#endif

}  // namespace
}  // namespace lh::test
