// A field that names a template's root ({"template": ...} in an object reference) keeps
// that template alive across the resource store's releases between scenes.
#include <gtest/gtest.h>

#include "core/World.h"
#include "io/ResourceStore.h"
#include "scene/Registry.h"
#include "scene/SceneManager.h"
#include "scene/Template.h"
#include "support/Fixture.h"

namespace lh::test {
namespace {

// Loads a scene from JSON in which one component names templates, has the store drop unused
// resources, and then follows the references. The scene's Spawner carries both shapes under test,
// a single field and a list, and Crate appears in each so that sharing can be checked. The second
// test clears the pins before the release and expects the opposite outcome.
class Spawner : public Behaviour {
public:
    Ref<SceneObject> prefab;
    std::vector<Ref<SceneObject>> prefabs;
};

class TemplatePinTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The names given here are the keys the scene JSON uses, and they must be registered
        // before LoadSceneNow reads it.
        Registry::Register<Spawner>("PinTestSpawner")
            .Base<Behaviour>()
            .Field("prefab", &Spawner::prefab)
            .Field("prefabs", &Spawner::prefabs);
        WriteContent("Resources/Prefabs/Crate.template.json", R"({"name": "Crate", "children": [{"name": "Lid"}]})");
        WriteContent("Resources/Prefabs/Ball.template.json", R"({"name": "Ball"})");
        WriteContent("scenes/yard.scene.json", R"({"objects": [{"name": "Spawner", "components": [
            {"type": "PinTestSpawner", "prefab": {"template": "Prefabs/Crate"},
             "prefabs": [{"template": "Prefabs/Ball"}, {"template": "Prefabs/Crate"}]}]}]})");
    }
};

TEST_F(TemplatePinTest, ReferencedTemplatesOutliveTheStoresReleaseAndCanStillBeCopied) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("yard"));
    auto* spawner = world().Find("Spawner")->GetComponent<Spawner>();
    ASSERT_TRUE(spawner->prefab);
    ResourceStore::ReleaseUnused();  // what the scene loader does between scenes
    ASSERT_TRUE(spawner->prefab) << "the template's root must still be alive";
    ASSERT_EQ(spawner->prefabs.size(), 2u);
    EXPECT_TRUE(spawner->prefabs[0]);
    EXPECT_EQ(spawner->prefabs[1], spawner->prefab) << "one template, one root";
    SceneObject* copy = world().Instantiate(spawner->prefab.Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Crate(Clone)");
    EXPECT_NE(copy->Find("Lid"), nullptr);
}

TEST_F(TemplatePinTest, ClearForgetsThePins) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("yard"));
    // Copied out of the component so that it can still be tested after the reset.
    Ref<SceneObject> root = world().Find("Spawner")->GetComponent<Spawner>()->prefab;
    World::Reset();
    // Must come before ReleaseUnused, since a template still pinned would survive it. The live
    // root variable shows that a Ref alone keeps nothing alive.
    Templates::Clear();
    ResourceStore::ReleaseUnused();
    EXPECT_FALSE(root) << "a cleared pin no longer holds the template";
}

}  // namespace
}  // namespace lh::test
