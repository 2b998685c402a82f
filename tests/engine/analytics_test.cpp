// The analytics client: the bounded local file, the unavailable client, and batched uploads
// with retries against a loopback server.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "io/Analytics.h"
#include "support/HttpServer.h"
#include "support/IoHelpers.h"

namespace lh::test {
namespace {

// Checks the analytics client by logging events and reading the results back from a size-limited
// local file, from the requests a server inside the test received, and from the upload sink's
// counters. The client is reached through static functions, so its state outlives a test body.
// Tests that need it running start it with their own config, and the teardown shuts it down before
// the base fixture cleans up.
class AnalyticsTest : public IoFixture {
protected:
    void TearDown() override {
        Analytics::Shutdown();
        // The file test's observer holds a reference to a local vector, so left in place it would
        // write through a dangling reference on a later event.
        Analytics::SetObserver(nullptr);
        IoFixture::TearDown();
    }
    // Each line must be a whole JSON object: a line cut in half by trimming would make the parser
    // throw and fail the test.
    std::vector<std::string> FileEvents() {
        std::vector<std::string> names;
        std::ifstream in(Analytics::fileSink()->path());
        for (std::string line; std::getline(in, line);) names.push_back(nlohmann::json::parse(line).at("event"));
        return names;
    }
};

TEST_F(AnalyticsTest, UnstartedClientRefusesWithItsOwnError) {
    EXPECT_THROW(Analytics::LogEvent("Enter_title"), AnalyticsUnavailable);
}

TEST_F(AnalyticsTest, LocalFileKeepsTheNewestLinesWithinItsBound) {
    AnalyticsConfig config;
    config.folder = (prefsDir() / "data").string();
    // The 200 names alone take 2690 characters, so the file cannot hold them all and has to drop
    // some.
    config.maxFileBytes = 2000;
    Analytics::Start(config);
    std::vector<std::string> seen;
    Analytics::SetObserver([&](const std::string& n) { seen.push_back(n); });
    for (int i = 0; i < 200; ++i) Analytics::LogEvent("Enter_scene" + std::to_string(i));
    EXPECT_LE(std::filesystem::file_size(Analytics::fileSink()->path()), 2000u);
    std::vector<std::string> names = FileEvents();
    ASSERT_GT(names.size(), 10u);
    EXPECT_EQ(names.back(), "Enter_scene199");
    for (size_t i = 1; i < names.size(); ++i)  // the oldest went, the order stayed
        EXPECT_EQ(std::stoi(names[i].substr(11)), std::stoi(names[i - 1].substr(11)) + 1);
    // The observer hears of each event, including those whose lines have since left the file.
    EXPECT_EQ(seen.size(), 200u);
    std::ifstream in(Analytics::fileSink()->path());
    std::string line;
    std::getline(in, line);
    auto j = nlohmann::json::parse(line);
    EXPECT_EQ(j.size(), 2u) << "a name and a time, nothing about the device: " << line;
}

TEST_F(AnalyticsTest, UploadsOnlyToHttpsOrALoopbackAddress) {
    struct Case {
        const char* url;
        bool ok;
    };
    // The fifth address only begins like a loopback one, so comparing a prefix of the host would
    // wrongly accept it.
    const Case cases[] = {
        {"https://stats.example/v1", true}, {"http://127.0.0.1:8080/e", true},         {"http://localhost/e", true},
        {"http://stats.example/v1", false}, {"http://127.0.0.1.evil.example/", false}, {"ftp://stats.example/", false}};
    for (const Case& c : cases) EXPECT_EQ(UploadSink::AcceptedUrl(c.url), c.ok) << c.url;
    AnalyticsConfig config;
    config.uploadUrl = "http://stats.example/v1";
    Analytics::Start(config);
    EXPECT_EQ(Analytics::uploadSink(), nullptr);
}

TEST_F(AnalyticsTest, BatchesGoUpAndAFailedOneIsRetriedAfterAPause) {
    HttpServer server;
    server.Serve("/events", HttpResponse{.status = 503, .body = "busy"});
    AnalyticsConfig config;
    config.uploadUrl = server.Url("/events");
    config.batchSize = 3;
    config.retrySeconds = 1;
    config.maxQueue = 5;
    Analytics::Start(config);
    UploadSink* sink = Analytics::uploadSink();
    ASSERT_NE(sink, nullptr);
    Analytics::LogEvent("a");
    Analytics::LogEvent("b");
    RunFrames(3);
    EXPECT_EQ(server.RequestCount("/events"), 0) << "a batch waits until it is full";
    Analytics::LogEvent("c");
    ASSERT_TRUE(RunUntil([&] { return sink->failures() == 1; }));
    EXPECT_EQ(sink->queued(), 3u) << "a failed batch stays queued";
    RunSeconds(0.5);
    EXPECT_EQ(server.RequestCount("/events"), 1) << "no retry before the pause";
    // Three queued plus four new make seven against a limit of five, so a and b go.
    for (const char* n : {"d", "e", "f", "g"}) Analytics::LogEvent(n);
    EXPECT_EQ(sink->queued(), 5u);
    EXPECT_EQ(sink->dropped(), 2u) << "the queue is bounded";

    server.Serve("/events", HttpResponse{.status = 204, .body = ""});
    ASSERT_TRUE(RunUntil([&] { return sink->queued() < 5 && !sink->uploading(); }));
    // One batch takes c, d and e; f and g stay, being fewer than a batch of three.
    ASSERT_TRUE(RunUntil([&] { return sink->queued() == 2 && !sink->uploading(); }));
    std::vector<std::string> bodies = server.Bodies();
    ASSERT_GE(bodies.size(), 2u);
    auto batch = nlohmann::json::parse(bodies.back()).at("events");
    ASSERT_EQ(batch.size(), 3u);
    EXPECT_EQ(batch[0].at("event"), "c") << "the two oldest were dropped from the full queue";
    EXPECT_EQ(batch[2].at("event"), "e");
    // A successful upload sets the failure count back to zero.
    EXPECT_EQ(sink->failures(), 0);
}

}  // namespace
}  // namespace lh::test
