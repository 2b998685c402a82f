// The run report: what it counts and the frame-time figures it keeps in bounded memory.
#include <gtest/gtest.h>

#include <cmath>

#include "app/RunReport.h"
#include "core/Log.h"
#include "support/Fixture.h"

namespace lh::test {
namespace {

class RunReportTest : public EngineFixture {};

TEST_F(RunReportTest, CountsWhatWentWrongBeforeItBegan) {
    // A corrupt preference file or bad settings are logged before the run loop starts.
    const int errorsBefore = Log::ErrorCount(), warningsBefore = Log::WarningCount();
    Log::Error("prefs.json is not valid JSON; moved aside");
    Log::Warning("settings: unknown key");
    RunReport report;
    report.Begin();
    Log::Error("during the run");
    nlohmann::json j = report.ToJson();
    report.End();
    EXPECT_EQ(j["errors"].get<int>(), errorsBefore + 2);
    EXPECT_EQ(j["warnings"].get<int>(), warningsBefore + 1);
}

TEST_F(RunReportTest, FrameTimesAreSummedUpExactlyToOneBin) {
    RunReport report;
    report.Begin();
    // 1,000,000 frames: 94% of 2 ms, 5% of 10 ms, 1% of 250 ms (past the finest bins).
    for (int i = 0; i < 1000000; ++i) report.AddFrameTime(i % 100 < 94 ? 2.0 : i % 100 < 99 ? 10.0 : 250.0);
    report.AddFrameTime(std::nan(""));  // a broken clock reads as 0
    nlohmann::json ft = report.ToJson()["frameTime"];
    report.End();
    EXPECT_EQ(ft["count"].get<int>(), 1000001);
    EXPECT_NEAR(ft["p50Ms"].get<double>(), 2.0, 0.011);
    EXPECT_NEAR(ft["p95Ms"].get<double>(), 10.0, 0.011);
    EXPECT_DOUBLE_EQ(ft["maxMs"].get<double>(), 250.0);
    EXPECT_NEAR(ft["meanMs"].get<double>(), 0.94 * 2 + 0.05 * 10 + 0.01 * 250, 0.01);
}

}  // namespace
}  // namespace lh::test
