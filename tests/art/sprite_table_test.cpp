/*
 * Feeds literal JSON to ParseSpriteTable and checks both parts of the result, the problems found
 * and the sprites kept. The fixture supplies a directory with one existing source, so that rows
 * can name a file that is there or one that is not. The last test needs no directory, as it only
 * checks how Describe words a problem.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SpriteTable.h"

namespace fs = std::filesystem;
using lh::atlas::Describe;
using lh::atlas::ParseSpriteTable;
using lh::atlas::Problem;

namespace {

class SpriteTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so tests of this fixture that run side by side do
        // not remove each other's files.
        root_ = fs::temp_directory_path() /
            ("lh_sprite_table_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root_ / "g");
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a test looks for it.
        std::ofstream(root_ / "g" / "ok.svg") << "<svg/>";
    }
    void TearDown() override { fs::remove_all(root_); }

    // The sprite must match exactly but the reason only by a fragment, so the wording around the
    // fragment can change.
    static bool has(const std::vector<Problem>& problems, const std::string& sprite, const std::string& fragment) {
        for (const Problem& p : problems)
            if (p.sprite == sprite && p.reason.find(fragment) != std::string::npos) return true;
        return false;
    }

    fs::path root_;
};

TEST_F(SpriteTableTest, ReportsEveryProblemOfABrokenTable) {
    // The first row is valid, the last breaks three rules, and each row between breaks one. "huge"
    // is below 2048 by itself, but 2046 + 6 for extrusion and padding makes 2052. Rows that merely
    // leave out pivot or ppu are not at fault.
    const std::string text = R"({"sprites": [
      {"name": "good",     "source": "g/ok.svg", "size": [64, 32], "pivot": [0.5, 0],   "ppu": 100, "atlas": "a"},
      {"name": "good",     "source": "g/ok.svg", "size": [64, 32], "pivot": [0.5, 0.5], "ppu": 100, "atlas": "a"},
      {"name": "lost",     "source": "g/missing.svg", "size": [8, 8], "atlas": "a"},
      {"name": "flat",     "source": "g/ok.svg", "size": [16, 0], "atlas": "a"},
      {"name": "negative", "source": "g/ok.svg", "size": [-4, 8], "atlas": "a"},
      {"name": "pivoted",  "source": "g/ok.svg", "size": [8, 8], "pivot": [0.5, 1.5], "atlas": "a"},
      {"name": "huge",     "source": "g/ok.svg", "size": [2046, 64], "atlas": "a"},
      {"name": "homeless", "source": "g/ok.svg", "size": [8, 8]},
      {"name": "typo",     "source": "g/ok.svg", "size": [8, 8], "pviot": [0, 0], "atlas": "a"},
      {"name": "speed",    "source": "g/ok.svg", "size": [8, 8], "ppu": 0, "atlas": "a"},
      {"source": "g/ok.svg", "size": [8, 8], "atlas": "a"},
      {"name": "bad/name", "source": "g/ok.svg", "size": [8, 8], "atlas": "a"},
      {"name": "multi",    "source": "g/nothing.svg", "size": [0, 8], "pivot": [-1, 0], "atlas": "a"}
    ]})";
    // The second argument is only the name that problems carry; sources are looked up under root_.
    const auto table = ParseSpriteTable(text, "art/sprites.json", root_);

    struct Expected {
        std::string sprite;
        std::string fragment;
    };
    // A row without a name is reported by its position counted from 0, so the eleventh entry is
    // "#10".
    const std::vector<Expected> expected = {
        {"good", "duplicate name"},
        {"lost", "source 'g/missing.svg' does not exist"},
        {"flat", "size must be positive"},
        {"negative", "size must be positive"},
        {"pivoted", "pivot must lie within [0, 1]"},
        {"huge", "larger than a 2048 x 2048 atlas page"},
        {"homeless", "atlas must be"},
        {"typo", "unknown field \"pviot\""},
        {"speed", "ppu must be a positive number"},
        {"#10", "has no name"},
        {"bad/name", "name may only use"},
        // One entry with several faults reports each of them.
        {"multi", "does not exist"},
        {"multi", "size must be positive"},
        {"multi", "pivot must lie within"},
    };
    for (const Expected& e : expected)
        EXPECT_TRUE(has(table.problems, e.sprite, e.fragment)) << "missing: " << e.sprite << ": " << e.fragment;
    // has only proves that a problem is present. The equal count, 14 here, also rules out repeated
    // and unlisted ones.
    EXPECT_EQ(table.problems.size(), expected.size()) << "unexpected extra problems";
    for (const Problem& p : table.problems) EXPECT_EQ(p.file, "art/sprites.json");

    // Only the first "good" survives, with its values read as written.
    ASSERT_EQ(table.sprites.size(), 1u);
    EXPECT_EQ(table.sprites[0].name, "good");
    EXPECT_EQ(table.sprites[0].width, 64);
    EXPECT_EQ(table.sprites[0].height, 32);
    // This value tells the two "good" rows apart: the first has pivot y 0, the rejected duplicate
    // 0.5.
    EXPECT_DOUBLE_EQ(table.sprites[0].pivotY, 0.0);
    EXPECT_EQ(table.sprites[0].atlas, "a");
}

TEST_F(SpriteTableTest, LargestSpriteThatFitsAPageIsAccepted) {
    // 2048 less extrusion (1 + 1) and padding (2 + 2).
    const std::string text =
        R"({"sprites": [{"name": "edge", "source": "g/ok.svg", "size": [2042, 2042], "atlas": "a"}]})";
    const auto table = ParseSpriteTable(text, "t.json", root_);
    // Also shows that a row may leave out pivot and ppu without a problem.
    EXPECT_TRUE(table.problems.empty());
    ASSERT_EQ(table.sprites.size(), 1u);
    EXPECT_DOUBLE_EQ(table.sprites[0].pivotX, 0.5);  // defaults
    EXPECT_DOUBLE_EQ(table.sprites[0].ppu, 100.0);
}

TEST_F(SpriteTableTest, MalformedDocumentsNameTheFile) {
    // The three texts fail at different depths: JSON that breaks off, a top level that is not an
    // object, and a "sprites" that is not an array. Each must give exactly one problem.
    for (const std::string text : {"{\"sprites\": [", "[]", "{\"sprites\": {}}"}) {
        const auto table = ParseSpriteTable(text, "content/art/sprites.json", root_);
        ASSERT_EQ(table.problems.size(), 1u) << text;
        // A result of 0 means that the message starts with the file name.
        EXPECT_EQ(Describe(table.problems[0]).rfind("content/art/sprites.json: ", 0), 0u) << text;
    }
}

TEST(ProblemText, NamesFileSpriteAndReason) {
    EXPECT_EQ(Describe({"art/sprites.json", "wheel1", "source 'x.svg' does not exist"}),
              "art/sprites.json: sprite 'wheel1': source 'x.svg' does not exist");
    // An empty sprite name marks a problem of the whole file, and the sprite part is then dropped
    // from the message.
    EXPECT_EQ(Describe({"art/sprites.json", "", "cannot be read"}), "art/sprites.json: cannot be read");
}

}  // namespace
