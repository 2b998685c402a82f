// Outside data nested without limit: the scene and template loader and the JSON reader
// refuse it with one clear error instead of recursing off the stack.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/JsonInput.h"
#include "io/Bundles.h"
#include "scene/Loader.h"
#include "scene/Template.h"
#include "support/IoHelpers.h"

namespace lh::test {
namespace {

// An object with `levels` generations of children below it.
std::string NestedChildren(int levels) {
    // Loops instead of recursion, so 100000 levels cost memory but no stack. With levels 2 the
    // text is two objects named n around one leaf: three objects, two generations below the
    // outermost.
    std::string text;
    for (int i = 0; i < levels; ++i) text += "{\"name\": \"n\", \"children\": [";
    text += "{\"name\": \"leaf\"}";
    for (int i = 0; i < levels; ++i) text += "]}";
    return text;
}

// Follows the first child alone, so the result is the full height just for trees that do not
// branch, such as those from NestedChildren. A null pointer or a childless object gives 0.
int TreeHeight(const SceneObject* o) {
    int h = 0;
    while (o && o->childCount() > 0) {
        o = o->GetChild(0);
        ++h;
    }
    return h;
}

class LoaderLimitsTest : public IoFixture {};

TEST_F(LoaderLimitsTest, JsonNestingBeyondTheLimitIsRefused) {
    struct Case {
        const char* what;
        std::string text;
        bool ok;
    };
    // The first two rows sit on either side of kMaxJsonDepth, so a limit that is off by one fails
    // one of them. The last row also ends in a comment with open brackets, which must be accepted
    // and not counted.
    const Case cases[] = {
        {"at the limit", std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']'), true},
        {"one level more", std::string(kMaxJsonDepth + 1, '[') + std::string(kMaxJsonDepth + 1, ']'), false},
        {"a million open arrays", std::string(1000000, '['), false},
        {"deep inside a value", "{\"a\": " + std::string(200000, '[') + std::string(200000, ']') + "}", false},
        {"brackets inside strings do not count", "[\"" + std::string(5000, '[') + "\"] // [[[[", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nlohmann::json j;
        std::string error;
        EXPECT_EQ(ParseJsonInput(c.text, j, &error), c.ok) << error;
        if (!c.ok) {
            // A refusal may not leave a partly read value behind, and the caller must get a
            // reason.
            EXPECT_TRUE(j.is_null());
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST_F(LoaderLimitsTest, DeepChildrenAreCutAtTheObjectLimitWithOneError) {
    // 400 generations fit the JSON limit, so the object limit is what cuts them.
    LoadContext ctx("deep.scene.json");
    // Starts false, so the assertion below proves that the load set it.
    bool ok = false;
    // Each generation opens one object and one array. With the outer object, its array and the
    // leaf that makes 2 + 2 * 400 + 1 = 803 levels of JSON.
    auto roots = SceneLoader::LoadScene("{\"objects\": [" + NestedChildren(400) + "]}", ctx, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(roots.size(), 1u);
    // Cutting keeps the upper part of the tree and still counts as a successful load; the lost
    // children show up as the single error.
    EXPECT_EQ(TreeHeight(roots[0].get()), SceneLoader::kMaxObjectDepth);
    EXPECT_EQ(ctx.errorCount(), 1) << "one error for the whole file";

    LoadContext fits("fits.template.json");
    // Exactly at the limit nothing is cut and nothing is logged, which pins the boundary from the
    // other side.
    auto root = SceneLoader::LoadTemplate(NestedChildren(SceneLoader::kMaxObjectDepth), fits);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(TreeHeight(root.get()), SceneLoader::kMaxObjectDepth);
    EXPECT_EQ(fits.errorCount(), 0);
}

TEST_F(LoaderLimitsTest, HugelyNestedFilesAreRefusedWhole) {
    LoadContext scene("huge.scene.json");
    // Starts true, so only the load itself can have cleared it.
    bool ok = true;
    EXPECT_TRUE(SceneLoader::LoadScene("{\"objects\": [" + NestedChildren(100000) + "]}", scene, &ok).empty());
    EXPECT_FALSE(ok);
    EXPECT_EQ(scene.errorCount(), 1);
    LoadContext tmpl("huge.template.json");
    EXPECT_EQ(SceneLoader::LoadTemplate(NestedChildren(100000), tmpl), nullptr);
    EXPECT_TRUE(LoggedContaining("nested deeper than"));
}

TEST_F(LoaderLimitsTest, TemplateInstancesCannotNestPastTheLimit) {
    // A template 200 generations tall is fine alone but not placed 100 generations down.
    WriteContent("Resources/Tall.template.json", NestedChildren(200));
    std::string placed;
    for (int i = 0; i < 100; ++i) placed += "{\"name\": \"p\", \"children\": [";
    placed += "{\"template\": \"Tall\"}";
    for (int i = 0; i < 100; ++i) placed += "]}";
    LoadContext ctx("placed.template.json");
    // The template stands 100 generations down and would bring 200 more, 300 in all. The root
    // survives, and the check is an upper bound because where the cut falls is left open.
    auto root = SceneLoader::LoadTemplate(placed, ctx);
    ASSERT_NE(root, nullptr);
    EXPECT_LE(TreeHeight(root.get()), SceneLoader::kMaxObjectDepth);
    EXPECT_EQ(ctx.errorCount(), 1);

    // A chain of templates each holding the next is refused past a bounded length.
    for (int i = 0; i < 200; ++i)
        WriteContent("Resources/Chain" + std::to_string(i) + ".template.json",
                     "{\"name\": \"c\", \"children\": [{\"template\": \"Chain" + std::to_string(i + 1) + "\"}]}");
    WriteContent("Resources/Chain200.template.json", "{\"name\": \"end\"}");
    TemplateRef chain = Templates::Get("Chain0");
    ASSERT_TRUE(chain);
    // Chain0 to Chain200 would be 200 generations tall if every link were followed, so a smaller
    // height proves that the chain was broken off while Chain0 itself stayed usable.
    EXPECT_LT(TreeHeight(chain.Root()), 200);
    EXPECT_TRUE(LoggedContaining("templates nested more than"));
}

TEST_F(LoaderLimitsTest, SmallDeflatedBundleOfDeepChildrenIsRefused) {
    std::ifstream in(std::string(LH_FIXTURES_DIR) + "/deep_nesting.bundle", std::ios::binary);
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    EXPECT_LT(bytes.size(), 1024u) << "the fixture stays a small download";
    auto bundle = Bundles::Open("Prefabs/Deep", bytes);
    ASSERT_NE(bundle, nullptr);
    auto t = bundle->Load<Template>("Prefabs/Deep");
    // Either outcome is accepted, no template at all or one cut to the limit, but the log line is
    // required in both.
    if (t) EXPECT_LE(TreeHeight(t->root.get()), SceneLoader::kMaxObjectDepth);
    EXPECT_TRUE(LoggedContaining("nested deeper than"));
}

}  // namespace
}  // namespace lh::test
