// The command line: the program's own options beside the engine's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/RunOptions.h"

namespace lh::test {
namespace {

// Checks how program-supplied options are parsed beside built-in ones, by turning a list of
// strings into an argv for Parse. The result is Parse's exit code, or -1 when it returns none and
// the run may go on.
int ParseArgs(std::vector<std::string> args, RunOptions& out, const std::vector<RunOptions::ExtraOption>& extra) {
    std::vector<char*> argv;
    // The pointers refer into args, a by-value copy, so they are writable and stay valid until the
    // return.
    for (auto& a : args) argv.push_back(a.data());
    auto code = RunOptions::Parse(static_cast<int>(argv.size()), argv.data(), out, extra);
    return code ? *code : -1;
}

TEST(RunOptions, ProgramOptionsAreKeptByNameOnlyWhenGiven) {
    const std::vector<RunOptions::ExtraOption> extra{{"truck", "the truck"}, {"mood", "the driver's mood"}};
    RunOptions o;
    ASSERT_EQ(
        ParseArgs({"game", "--headless", "--truck", "车身3,轮胎2,灯4,排气管5", "--scene", "foodfactory"}, o, extra),
        -1);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.scene, "foodfactory");
    // Count first: operator[] below would insert an empty entry for a missing key.
    ASSERT_EQ(o.extra.count("truck"), 1u);
    EXPECT_EQ(o.extra["truck"], "车身3,轮胎2,灯4,排气管5");
    EXPECT_EQ(o.extra.count("mood"), 0u) << "an option not given is absent, not empty";

    RunOptions plain;
    EXPECT_NE(ParseArgs({"game", "--truck", "x"}, plain, {}), -1) << "unknown unless the program adds it";
    EXPECT_NE(ParseArgs({"game", "--truck"}, plain, extra), -1) << "it needs a value";
}

}  // namespace
}  // namespace lh::test
