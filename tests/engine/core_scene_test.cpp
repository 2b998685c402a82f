// Instantiate, the data loader and scene loading.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/Time.h"
#include "core/World.h"
#include "io/ResourceStore.h"
#include "scene/Loader.h"
#include "scene/Registry.h"
#include "scene/SceneManager.h"
#include "scene/Template.h"
#include "support/Fixture.h"

namespace lh::test {
namespace {

// RegisterProbe maps the names to 0 and 1 by hand, so a change in the order here must be repeated
// there.
enum class Kind { Small, Big };

// Component with a field for each kind of value the loader must read, along with methods to call
// by name and some unregistered members that record what happened to it.
class Probe : public Behaviour {
public:
    int count = 0;
    float speed = 0;
    bool flag = false;
    std::string label;
    Kind kind = Kind::Small;
    Vec2 offset;
    Color tint;
    Ref<SceneObject> target;
    Ref<Probe> other;
    Ref<Transform> place;
    std::vector<Ref<SceneObject>> list;
    TemplateRef spawn;
    std::vector<int> numbers;
    int calls = 0;
    std::string lastArg;
    // Left out of RegisterProbe, so neither data files nor Instantiate carry it over; a copy
    // starts again from 0.
    int privateState = 0;
    std::string sceneAtAwake;
    // Records the scene that was active when Awake ran. The string also stays empty if Awake has
    // not run at all, so a match with a scene name proves both that it ran and where.
    void Awake() override { sceneAtAwake = World::Get().ActiveScene() ? World::Get().ActiveScene()->name() : ""; }
    void Ping() { ++calls; }
    void Say(const std::string& s) { lastArg = s; }
    void Add(int n) { count += n; }
};

// The strings are the keys and method names that data files and SendMessage use, so renaming a C++
// member leaves existing data valid as long as its string stays.
void RegisterProbe() {
    Registry::Register<Probe>("Probe")
        .Base<Behaviour>()
        .Field("count", &Probe::count)
        .Field("speed", &Probe::speed)
        .Field("flag", &Probe::flag)
        .Field("label", &Probe::label)
        .Enum("kind", &Probe::kind, {{"Small", 0}, {"Big", 1}})
        .Field("offset", &Probe::offset)
        .Field("tint", &Probe::tint)
        .Field("target", &Probe::target)
        .Field("other", &Probe::other)
        .Field("place", &Probe::place)
        .Field("list", &Probe::list)
        .Field("spawn", &Probe::spawn)
        .Field("numbers", &Probe::numbers)
        .Method("Ping", &Probe::Ping)
        .Method("Say", &Probe::Say)
        .Method("Add", &Probe::Add);
}

class SceneTest : public EngineFixture {
protected:
    // Registers Probe before every test body, so the first text a test loads can already name it.
    void SetUp() override {
        EngineFixture::SetUp();
        RegisterProbe();
    }
};

TEST_F(SceneTest, LoaderReadsEveryFieldKind) {
    // Written first because the "spawn" field below names this template and has to find it.
    WriteContent("Resources/Prefabs/Star.template.json", R"({"name": "Star"})");
    // References may be written from the root's name ("Truck/Wheels") or relative to the root
    // ("Wheels/..."), and both forms appear here. The children stand after the components that
    // point to them, so references cannot be resolved until the whole tree is built.
    auto t = Templates::FromText("Truck", R"({
        // comments are allowed
        "name": "Truck", "tag": "Truck", "layer": 3, "position": [1, 2], "rotation": 45, "scale": 2,
        "components": [{"type": "Probe", "count": 7, "speed": 1.5, "flag": true, "label": "hi", "kind": "Big",
                        "offset": [3, 4], "tint": "#FF000080", "target": "Truck/Wheels/轮胎_R",
                        "other": "Wheels/轮胎_R", "place": "Truck/Wheels", "list": ["Truck/Wheels", ""],
                        "spawn": "Prefabs/Star", "numbers": [1, 2, 3]}],
        "children": [{"name": "Wheels", "children": [{"name": "轮胎_R", "components": [{"type": "Probe"}]}]}]
    })");
    ASSERT_TRUE(t);
    SceneObject* root = t.Root();
    auto* p = root->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(root->tag(), "Truck");
    EXPECT_EQ(root->layer(), 3);
    // Two numbers are enough for a position; z stays 0.
    EXPECT_EQ(root->transform()->localPosition(), (Vec3{1, 2, 0}));
    EXPECT_EQ(root->transform()->localRotation(), 45);
    // A single number scales x and y alike and leaves z at 1.
    EXPECT_EQ(root->transform()->localScale(), (Vec3{2, 2, 1}));
    EXPECT_EQ(p->count, 7);
    EXPECT_EQ(p->speed, 1.5f);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->label, "hi");
    EXPECT_EQ(p->kind, Kind::Big);
    EXPECT_EQ(p->offset, (Vec2{3, 4}));
    // The last two hex digits are alpha: 80 is 128 of 255, about 0.502.
    EXPECT_NEAR(p->tint.a, 128 / 255.0f, 1e-6);
    SceneObject* wheel = root->Find("Wheels/轮胎_R");
    EXPECT_EQ(p->target.Get(), wheel);
    // The path names an object, and the field's type decides which of its components is stored.
    EXPECT_EQ(p->other.Get(), wheel->GetComponent<Probe>());
    EXPECT_EQ(p->place.Get(), root->Find("Wheels")->transform());
    // The empty path keeps its place as a null entry, so the list has 2 elements, not 1, and this
    // is not counted as an error.
    ASSERT_EQ(p->list.size(), 2u);
    EXPECT_EQ(p->list[0].Get(), root->Find("Wheels"));
    EXPECT_FALSE(p->list[1]);
    EXPECT_TRUE(p->spawn);
    EXPECT_EQ(p->numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(CountLogged(LogKind::Error), 0);
}

// Each text has exactly one mistake, and the expected fragment pins how the message points to it:
// the object's path, the component in brackets, then the field.
TEST_F(SceneTest, BrokenDataIsLoggedWithFileObjectAndFieldAndTheRestLoads) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"name": "A", "components": [{"type": "NoSuchType"}]})", "unknown component type \"NoSuchType\""},
        {R"({"name": "A", "components": [{"type": "Probe", "nope": 1}]})", "A [Probe] .nope: unknown field"},
        {R"({"name": "A", "components": [{"type": "Probe", "count": "seven"}]})", "A [Probe] .count: expected an int"},
        {R"({"name": "A", "components": [{"type": "Probe", "kind": "Huge"}]})", ".kind: unknown value \"Huge\""},
        {R"({"name": "A", "components": [{"type": "Probe", "target": "A/Missing"}]})",
         "reference \"A/Missing\" does not resolve"},
        {R"({"name": "A", "components": [{"type": "Probe", "other": "A/B"}], "children": [{"name": "B"}]})",
         "has no component of the field's type"},
        {R"({"name": "A", "components": [{"type": "Probe", "spawn": "Prefabs/Nothing"}]})",
         "template \"Prefabs/Nothing\" not found"},
        {R"({"name": "A", "position": [1, "x"]})", "A .position"},
        {R"({"name": "A", "layer": 40})", "A .layer"},
        {R"({"name": "A", "children": [{"name": "B", "colour": 1}]})", "A/B .colour: unknown object key"},
        {R"({"name": "A", "template": "Prefabs/Nothing"})", "template \"Prefabs/Nothing\" not found"},
    };
    for (const Case& c : cases) {
        World::Reset();
        // The text is passed in directly, so the path here serves as the label that error messages
        // must carry.
        LoadContext ctx("Resources/Broken.template.json");
        std::string withChild = c.text;
        auto root = SceneLoader::LoadTemplate(withChild, ctx);
        ASSERT_NE(root, nullptr) << c.text;
        // An assertion, because the lines below read errors()[0]; a count of exactly 1 also shows
        // that one mistake does not set off further messages.
        ASSERT_EQ(ctx.errorCount(), 1) << c.text;
        EXPECT_NE(ctx.errors()[0].find("Resources/Broken.template.json"), std::string::npos) << ctx.errors()[0];
        EXPECT_NE(ctx.errors()[0].find(c.expected), std::string::npos) << ctx.errors()[0];
        EXPECT_EQ(root->name(), "A") << "the rest of the file still loads";
    }
}

// A component whose field is named like a key of the component entry itself.
class Kinded : public Behaviour {
public:
    int type = 0;
    std::string comment;
};

// In a component entry "type" picks the class and "comment" is a note, so fields of the same names
// can be reached only inside the nested "fields" object.
TEST_F(SceneTest, FieldsNamedLikeEntryKeysAreSetThroughFields) {
    Registry::Register<Kinded>("Kinded")
        .Base<Behaviour>()
        .Field("type", &Kinded::type)
        .Field("comment", &Kinded::comment);
    LoadContext ctx("Resources/Kinded.template.json");
    auto root = SceneLoader::LoadTemplate(R"({"name": "A", "components": [
        {"type": "Kinded", "comment": "an entry's note", "fields": {"type": 3, "comment": "a field"}, "enabled": false},
        {"type": "Kinded", "fields": 3},
        {"type": "Kinded", "fields": {"nope": 1}}]})",
                                          ctx);
    ASSERT_NE(root, nullptr);
    auto kinded = root->GetComponents<Kinded>();
    // The second and third entries are faulty, yet their components are still created, with the
    // faulty values left out.
    ASSERT_EQ(kinded.size(), 3u);
    EXPECT_EQ(kinded[0]->type, 3);
    EXPECT_EQ(kinded[0]->comment, "a field");
    EXPECT_FALSE(kinded[0]->enabled());
    // The first entry is valid. Errors come in the order of the entries, so index 0 belongs to the
    // second and index 1 to the third.
    ASSERT_EQ(ctx.errorCount(), 2);
    EXPECT_NE(ctx.errors()[0].find(".fields: expected an object of field values"), std::string::npos)
        << ctx.errors()[0];
    EXPECT_NE(ctx.errors()[1].find(".nope: unknown field"), std::string::npos) << ctx.errors()[1];
}

// Unlike a bad field, text that cannot be parsed or has the wrong shape at the top gives no
// objects at all. {"objects": 3} is valid JSON and fails only because a list is needed.
TEST_F(SceneTest, UnreadableFilesFailAsAWholeWithoutCrashing) {
    for (const char* text : {"", "{", "[1, 2]", "not json", "{\"objects\": 3}", "\xff\xfe"}) {
        LoadContext ctx("scenes/bad.scene.json");
        // Starts as true, so the false expected below must have been written by the loader.
        bool ok = true;
        auto roots = SceneLoader::LoadScene(text, ctx, &ok);
        EXPECT_FALSE(ok) << text;
        EXPECT_TRUE(roots.empty());
        EXPECT_GE(ctx.errorCount(), 1);
    }
}

TEST_F(SceneTest, TemplateThatIncludesItselfIsRefused) {
    WriteContent("Resources/Prefabs/Loop.template.json",
                 R"({"name": "Loop", "children": [{"template": "Prefabs/Loop"}]})");
    TemplateRef t = Templates::Get("Prefabs/Loop");
    // Only the inner inclusion is refused: the outer template still loads, and the log names the
    // one that looped.
    EXPECT_TRUE(t);
    EXPECT_TRUE(LoggedContaining("Prefabs/Loop"));
}

TEST_F(SceneTest, InstantiateDeepCopiesAndRemapsInternalReferences) {
    WriteContent("Resources/Prefabs/Outside.template.json", R"({"name": "Outside"})");
    auto t = Templates::FromText("Car", R"({
        "name": "Car",
        "components": [{"type": "Probe", "count": 3, "target": "Car/Wheel", "spawn": "Prefabs/Outside"}],
        "children": [{"name": "Wheel", "components": [{"type": "Probe", "target": "Car"}]}]
    })");
    ASSERT_TRUE(t);
    // Set on the template at run time, so a copy made byte for byte would carry the 99 along.
    t.Root()->GetComponent<Probe>()->privateState = 99;
    SceneObject* copy = world().Instantiate(t.Root());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Car(Clone)");
    auto* p = copy->GetComponent<Probe>();
    EXPECT_EQ(p->count, 3);
    EXPECT_EQ(p->privateState, 0) << "only registered fields are copied";
    EXPECT_EQ(p->target.Get(), copy->Find("Wheel")) << "a reference inside the copy points into the copy";
    // The same remapping in the other direction: the child's reference to its root leads to the
    // copied root, not to the template's.
    EXPECT_EQ(copy->Find("Wheel")->GetComponent<Probe>()->target.Get(), copy);
    EXPECT_TRUE(p->spawn) << "references outside the copy are kept";
    EXPECT_FALSE(t.Root()->activeInHierarchy()) << "the template itself never becomes live";
    // Lookups by name in the world do not find the template, although it exists as an object tree.
    EXPECT_EQ(world().Find("Car"), nullptr);
    // A copy of a live object copies its current field values.
    p->count = 11;
    // Copies the live copy after its count was changed, so 11 rather than the template's 3 shows
    // which object was read. The name gains one more "(Clone)" with each generation.
    SceneObject* second = world().Instantiate(copy);
    EXPECT_EQ(second->GetComponent<Probe>()->count, 11);
    EXPECT_EQ(second->name(), "Car(Clone)(Clone)");
}

TEST_F(SceneTest, InstantiateRunsCreationHandlersBeforeReturningEvenFromAwake) {
    class MakesCopy : public Behaviour {
    public:
        TemplateRef what;
        Ref<SceneObject> made;
        void Awake() override {
            made = World::Get().Instantiate(what.Root());
            // The fresh world's scene is called "Untitled". The copy's own Awake must have stored
            // that name before Instantiate returned, or the string would still be empty here.
            madeAwake = made && made->GetComponent<Probe>()->sceneAtAwake == "Untitled";
        }
        bool madeAwake = false;
    };
    auto t = Templates::FromText("P", R"({"name": "P", "components": [{"type": "Probe"}]})");
    SceneObject* o = world().CreateObject("Maker");
    // Keeps Awake from running as soon as the component is added; it needs the template, which is
    // assigned two lines further on. Activating the object then sets it off.
    o->SetActive(false);
    auto* m = o->AddComponent<MakesCopy>();
    m->what = t;
    o->SetActive(true);
    EXPECT_TRUE(m->madeAwake);
}

TEST_F(SceneTest, TemplateInstancesInSceneFilesTakeOverrides) {
    WriteContent("Resources/Prefabs/Star.template.json",
                 R"({"name": "Star", "components": [{"type": "Probe", "count": 1}], "children": [{"name": "Glow"}]})");
    // Star1 changes its template in three ways: keys of its own, a component entry of a type the
    // template already has, and "overrides" keyed by a child's path. Its target names Star2, which
    // comes later in the file, so references must wait until all objects exist.
    WriteContent("scenes/level.scene.json", R"({"objects": [
        {"name": "Props", "children": [
            {"template": "Prefabs/Star", "name": "Star1", "position": [5, 1],
             "components": [{"type": "Probe", "count": 2, "target": "Props/Star2"}],
             "overrides": {"Glow": {"active": false}}},
            {"template": "Prefabs/Star", "name": "Star2"}
        ]}
    ]})");
    ASSERT_TRUE(SceneManager::LoadSceneNow("level"));
    SceneObject* s1 = world().Find("Props/Star1");
    ASSERT_NE(s1, nullptr);
    EXPECT_EQ(s1->GetComponents<Probe>().size(), 1u) << "a listed component merges into the template's";
    EXPECT_EQ(s1->GetComponent<Probe>()->count, 2);
    EXPECT_EQ(s1->GetComponent<Probe>()->target.Get(), world().Find("Props/Star2"));
    EXPECT_FALSE(s1->Find("Glow")->activeSelf());
    // Star2 comes from the same template and keeps count 1, so the overrides of Star1 did not leak
    // into the template.
    EXPECT_EQ(world().Find("Props/Star2")->GetComponent<Probe>()->count, 1);
    EXPECT_EQ(CountLogged(LogKind::Error), 0);
}

TEST_F(SceneTest, SynchronousLoadReplacesAtEndOfFrameAndNotifiesAfterAwake) {
    WriteContent("scenes/a.scene.json", R"({"objects": [{"name": "InA", "components": [{"type": "Probe"}]}]})");
    WriteContent("scenes/b.scene.json", R"({"objects": [{"name": "InB", "components": [{"type": "Probe"}]}]})");
    ASSERT_TRUE(SceneManager::LoadSceneNow("a"));
    // Made after scene "a" was entered, so without the persistent mark it would go away together
    // with that scene.
    SceneObject* keeper = world().CreateObject("Keeper");
    world().MarkPersistent(keeper);
    std::vector<std::string> notified;
    std::string awakeSawScene;
    // The handler runs after the new objects' Awake, so InB can be found and its recorded scene
    // read. It captures locals by reference and therefore has to be removed by its id before the
    // test ends.
    int id = SceneManager::sceneLoaded().Add([&](Scene* s) {
        notified.push_back(s->name());
        SceneObject* inB = World::Get().Find("InB");
        awakeSawScene = inB ? inB->GetComponent<Probe>()->sceneAtAwake : "";
    });
    // True means that the scene exists and the switch is scheduled, not that it has happened.
    EXPECT_TRUE(SceneManager::LoadScene("b"));
    EXPECT_NE(world().Find("InA"), nullptr) << "the old scene lives until the end of the frame";
    RunFrames(1);
    EXPECT_EQ(world().Find("InA"), nullptr);
    EXPECT_NE(world().Find("InB"), nullptr);
    EXPECT_NE(world().Find("Keeper"), nullptr) << "persistent objects survive";
    EXPECT_EQ(notified, (std::vector<std::string>{"b"}));
    EXPECT_EQ(awakeSawScene, "b") << "the active scene is the new one from its first Awake";
    // An unknown name is refused at the call, so no switch is left pending.
    EXPECT_FALSE(SceneManager::LoadScene("missing"));
    SceneManager::sceneLoaded().Remove(id);
}

TEST_F(SceneTest, AsynchronousLoadHoldsAtNinetyPercentUntilAllowed) {
    WriteContent("scenes/a.scene.json", R"({"objects": [{"name": "InA"}]})");
    WriteContent("scenes/b.scene.json", R"({"objects": [{"name": "InB"}]})");
    ASSERT_TRUE(SceneManager::LoadSceneNow("a"));
    auto op = SceneManager::LoadSceneAsync("b");
    ASSERT_NE(op, nullptr);
    // Cleared before any frame runs, so the load cannot activate before the hold is in place.
    op->allowSceneActivation = false;
    EXPECT_LT(op->Progress(), 0.9f);
    // More frames than the load needs, so the 0.9 below is a standstill and not a value passed on
    // the way.
    RunFrames(5);
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(SceneManager::ActiveSceneName(), "a");
    op->allowSceneActivation = true;
    RunFrames(2);
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(SceneManager::ActiveSceneName(), "b");
    // An unknown scene gives a null operation, which callers have to check before reading its
    // progress.
    EXPECT_EQ(SceneManager::LoadSceneAsync("missing"), nullptr);
}

// Work a module does for a load elsewhere (a decode on a worker) holds it at 0.9, even once
// activation is allowed: the load's own work, added while its file is read, and work every
// load waits for.
TEST_F(SceneTest, AsynchronousLoadHoldsAtNinetyPercentWhileLoadWorkIsBusy) {
    WriteContent("scenes/a.scene.json", R"({"objects": [{"name": "InA"}]})");
    WriteContent("scenes/b.scene.json", R"({"objects": [{"name": "InB"}]})");
    ASSERT_TRUE(SceneManager::LoadSceneNow("a"));
    // A hold belongs to the load that is reading its file at that moment; outside one there is
    // nothing to attach it to, so the call returns false.
    EXPECT_FALSE(SceneManager::HoldLoadWhile([] { return true; })) << "no load is reading its file";

    bool ownBusy = true, sharedBusy = false;
    int asked = 0, holds = 0;
    // Stands in for the usual file source and adds the load's own work while "b" is being read. It
    // captures locals by reference, so it must be taken out again before they go out of scope.
    SceneManager::SetSceneSource([&](const std::string& name) -> std::optional<std::string> {
        // Also asked whether the scene exists; the hold takes only while the load reads it,
        // as a texture loader's would.
        if (name == "b" && SceneManager::HoldLoadWhile([&] { return ++asked, ownBusy; })) ++holds;
        return ResourceStore::ReadText("scenes/" + name + ".scene.json");
    });
    // Work added here applies to every asynchronous load, not to one, until it is removed by the
    // returned id.
    int shared = SceneManager::AddLoadWork([&] { return sharedBusy; });
    auto op = SceneManager::LoadSceneAsync("b");
    ASSERT_NE(op, nullptr);
    RunFrames(6);
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(SceneManager::ActiveSceneName(), "a");
    EXPECT_EQ(holds, 1);
    EXPECT_GT(asked, 1) << "asked once a frame";

    // Both flags change between two frames, so the load never sees a moment with nothing busy and
    // must move on from its own work to the shared work.
    ownBusy = false;
    sharedBusy = true;
    RunFrames(4);
    EXPECT_FALSE(op->IsDone()) << "work every load waits for holds it too";
    // By now the load's own test has answered false, so the count must stay at this value until
    // the load is done.
    int askedWhenDone = asked;
    sharedBusy = false;
    RunFrames(2);
    EXPECT_TRUE(op->IsDone());
    EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "b");
    EXPECT_EQ(asked, askedWhenDone) << "a finished test is not asked again";

    // A removed test no longer holds anything; a synchronous load never waits.
    sharedBusy = true;
    SceneManager::RemoveLoadWork(shared);
    // The source adds a hold only for "b", so nothing is left to delay the return to "a".
    auto back = SceneManager::LoadSceneAsync("a");
    RunFrames(3);
    EXPECT_TRUE(back->IsDone());
    // Work that never finishes would hold an asynchronous load forever; the synchronous one below
    // still enters after a single frame.
    int held = SceneManager::AddLoadWork([] { return true; });
    ASSERT_TRUE(SceneManager::LoadScene("b"));
    RunFrames(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "b");
    SceneManager::RemoveLoadWork(held);
    // Puts the normal source back, so that later tests do not call a lambda whose captured locals
    // are gone.
    SceneManager::ResetSceneSource();
}

// A window's start scene: read at once (the decodes its pictures need start then) and
// entered at the end of the first frame in which its load work is done.
TEST_F(SceneTest, ReadNowLoadEntersOnceItsLoadWorkIsDone) {
    WriteContent("scenes/a.scene.json", R"({"objects": [{"name": "InA"}]})");
    WriteContent("scenes/b.scene.json", R"({"objects": [{"name": "InB"}]})");
    ASSERT_TRUE(SceneManager::LoadSceneNow("a"));
    bool busy = true;
    int holds = 0;
    SceneManager::SetSceneSource([&](const std::string& name) -> std::optional<std::string> {
        if (name == "b" && SceneManager::HoldLoadWhile([&] { return busy; })) ++holds;
        return ResourceStore::ReadText("scenes/" + name + ".scene.json");
    });
    // A missing scene is noticed during the call itself, since that is when the file is read.
    EXPECT_FALSE(SceneManager::LoadSceneReadNow("missing"));
    ASSERT_TRUE(SceneManager::LoadSceneReadNow("b"));
    // No frame has run since the request, so the source can only have been called inside
    // LoadSceneReadNow.
    EXPECT_EQ(holds, 1) << "read before the call returns";
    RunFrames(3);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "a");
    // The file has been read, but its objects cannot be found in the world while the load is held.
    EXPECT_EQ(world().Find("InB"), nullptr);
    busy = false;
    // One frame is enough once the work is done: the scene is entered at its end and the old one
    // leaves with it.
    RunFrames(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "b");
    EXPECT_NE(world().Find("InB"), nullptr);
    EXPECT_EQ(world().Find("InA"), nullptr);

    // With nothing to wait for it enters at the end of the frame it was asked in.
    ASSERT_TRUE(SceneManager::LoadSceneReadNow("a"));
    // Even with no work to wait for, the call does not switch scenes itself; the old one stays
    // active until the frame ends.
    EXPECT_EQ(SceneManager::ActiveSceneName(), "b");
    RunFrames(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "a");
    SceneManager::ResetSceneSource();
}

// SendMessage finds methods by the names given to the registry and returns whether one took the
// message, so an unknown name gives false.
TEST_F(SceneTest, MethodsAreCallableByName) {
    SceneObject* o = world().CreateObject("M");
    auto* p = o->AddComponent<Probe>();
    EXPECT_TRUE(o->SendMessage("Ping"));
    // Built as a std::string to match the parameter of Say.
    EXPECT_TRUE(o->SendMessage("Say", std::string("hello")));
    EXPECT_TRUE(o->SendMessage("Add", 5));
    EXPECT_FALSE(o->SendMessage("Nope"));
    EXPECT_EQ(p->calls, 1);
    EXPECT_EQ(p->lastArg, "hello");
    EXPECT_EQ(p->count, 5);
}

}  // namespace
}  // namespace lh::test
