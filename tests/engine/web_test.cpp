// Downloads: outcomes over http against a loopback server, refused addresses, file
// addresses, abort, priority under the transfer limit, progress, routines waiting for a
// download, and a world reset with transfers still running.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "core/Time.h"
#include "core/World.h"
#include "render/Texture.h"
#include "support/HttpServer.h"
#include "support/IoHelpers.h"

namespace lh::test {
namespace {

namespace fs = std::filesystem;

// Starts downloads with Web::Get, steps the world's frames until they end, and reads the outcome
// from the shared request handle. Over http the loopback server supplies prepared responses and
// records what reached it, so a test can also show that a request was never sent or in which order
// requests arrived. File addresses go through the same handle but read files written to the
// content folder. WebSystem, which belongs to the world, holds the queued and running transfers,
// so a world reset ends them.
class WebTest : public IoFixture {
protected:
    // gtest builds a new fixture object for each test, so the exact request lists and counts
    // compared below start from a server of the test's own.
    HttpServer server;
};

TEST_F(WebTest, OutcomesOverHttp) {
    std::string big(5000, 'x');
    struct Case {
        const char* what;
        std::string path;
        HttpResponse response;
        WebOptions options;
        bool ok;
        long status;
        std::string errorPart;  // for failures
        std::string body;  // for successes
    };
    // The limit is inclusive: 1000 bytes pass with maxBytes 1000. The 5000-byte body fails whether
    // its length is announced or not; unannounced, it comes 600 bytes at a time, so the second
    // portion brings the total to 1200 and crosses the limit. The status is kept apart from
    // success: an oversized body still reports 200, a refused redirect reports the 302 that
    // carried it, and a time-out reports 0.
    std::vector<Case> cases = {
        {"ok", "/hello", {.status = 200, .body = "hello world"}, {}, true, 200, "", "hello world"},
        {"not found", "/missing", {.status = 404, .body = "no such page"}, {}, false, 404, "HTTP 404", ""},
        {"server error with a body", "/broken", {.status = 500, .body = "stack trace"}, {}, false, 500, "HTTP 500", ""},
        {"time-out", "/slow", {.body = "late", .delaySeconds = 5}, {.timeoutSeconds = 0.3f}, false, 0, "timed out", ""},
        {"announced body over the limit",
         "/big",
         {.status = 200, .body = big},
         {.maxBytes = 1000},
         false,
         200,
         "larger than the limit",
         ""},
        {"unannounced body over the limit",
         "/stream",
         {.body = big, .announceLength = false, .dripBytes = 600, .dripIntervalSeconds = 0.01},
         {.maxBytes = 1000},
         false,
         200,
         "larger than the limit",
         ""},
        {"body exactly at the limit",
         "/exact",
         {.status = 200, .body = std::string(1000, 'y')},
         {.maxBytes = 1000},
         true,
         200,
         "",
         std::string(1000, 'y')},
        {"slow body within the time-out",
         "/drip",
         {.body = "0123456789", .dripBytes = 3, .dripIntervalSeconds = 0.02},
         {.timeoutSeconds = 5},
         true,
         200,
         "",
         "0123456789"},
        {"redirect over http",
         "/moved",
         {.status = 302, .headers = {{"Location", "/hello"}}},
         {},
         true,
         200,
         "",
         "hello world"},
        {"redirect to a file address",
         "/sneaky",
         {.status = 302, .headers = {{"Location", "file:///etc/hostname"}}},
         {},
         false,
         302,
         "",
         ""},
    };
    std::vector<std::shared_ptr<WebRequest>> requests;
    // Each path is registered before its request starts. All the requests are then pending
    // together, so the wait below lasts about as long as the slowest one and not the sum.
    for (auto& c : cases) {
        server.Serve(c.path, c.response);
        requests.push_back(Web::Get(server.Url(c.path), c.options));
    }
    ASSERT_TRUE(RunUntil([&] {
        for (auto& r : requests)
            if (!r->IsDone()) return false;
        return true;
    }));
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const WebRequest& r = *requests[i];
        SCOPED_TRACE(c.what);
        EXPECT_EQ(r.succeeded(), c.ok) << r.error();
        EXPECT_EQ(r.statusCode(), c.status);
        // Progress reaches 1 for failures as well, so it tells that a request has ended and not
        // that it worked.
        EXPECT_EQ(r.Progress(), 1.0f);
        if (c.ok) {
            EXPECT_EQ(r.error(), "");
            EXPECT_EQ(r.text(), c.body);
        } else {
            EXPECT_NE(r.error(), "");
            EXPECT_NE(r.error().find(c.errorPart), std::string::npos) << r.error();
            EXPECT_TRUE(r.bytes().empty()) << "a failed request hands out part of a body";
        }
    }
}

TEST_F(WebTest, RefusesOtherAddressesAtOnce) {
    server.Serve("/hello", HttpResponse{.status = 200, .body = "hello"});
    // Several of the addresses point at the live server on a path it does serve, so a request that
    // slipped through would show up in its log.
    const std::string hostPort = "127.0.0.1:" + std::to_string(server.port());
    for (const std::string& url :
         std::vector<std::string>{"ftp://" + hostPort + "/hello", "gopher://" + hostPort + "/hello",
                                  "dict://" + hostPort + "/hello", "javascript:alert(1)", "data:text/plain,hello",
                                  hostPort + "/hello", std::string("/etc/hostname"), std::string()}) {
        SCOPED_TRACE(url);
        auto r = Web::Get(url);
        EXPECT_TRUE(r->IsDone());
        EXPECT_NE(r->error().find("refused"), std::string::npos) << r->error();
        EXPECT_TRUE(r->bytes().empty());
    }
    // Gives a wrongly queued transfer some frames in which to start before the log and the counts
    // are checked.
    RunFrames(3);
    EXPECT_TRUE(server.Requests().empty());
    auto* system = world().GetSystem<WebSystem>();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->QueuedCount() + system->RunningCount(), 0u);
}

TEST_F(WebTest, FileAddresses) {
    fs::path dir = contentDir() / "downloads";
    fs::create_directories(dir);
    // The explicit length is needed because the text holds a zero byte, at which construction from
    // a plain C string would stop.
    std::string binary("PK\0\x01\xff payload", 12);
    // An unescaped # would start the fragment and cut the name short, so this file is found only
    // if FileUrl escapes the path and the request decodes it again.
    fs::path odd = dir / fs::path(u8"clip 排 #1.bin");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before any request reads it.
    std::ofstream(odd, std::ios::binary) << binary;
    fs::path plain = dir / "plain.txt";
    std::ofstream(plain, std::ios::binary) << std::string(5000, 'z');

    struct Case {
        const char* what;
        std::string url;
        WebOptions options;
        bool ok;
    };
    std::vector<Case> cases = {
        {"name with space, hash and non-ASCII", Web::FileUrl(odd.string()), {}, true},
        {"missing file", Web::FileUrl((dir / "nope.bin").string()), {}, false},
        {"over the limit", Web::FileUrl(plain.string()), {.maxBytes = 100}, false},
    };
    std::vector<std::shared_ptr<WebRequest>> requests;
    for (auto& c : cases) requests.push_back(Web::Get(c.url, c.options));
    ASSERT_TRUE(RunUntil([&] { return requests[0]->IsDone() && requests[1]->IsDone() && requests[2]->IsDone(); }));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(requests[i]->succeeded(), cases[i].ok) << requests[i]->error();
        // There is no HTTP response behind a file address, so the status stays 0 even on success.
        EXPECT_EQ(requests[i]->statusCode(), 0);
    }
    EXPECT_EQ(requests[0]->text(), binary);
    EXPECT_TRUE(requests[1]->bytes().empty());
    EXPECT_TRUE(requests[2]->bytes().empty());
}

TEST_F(WebTest, FileAddressesReadRegularFilesOnlyAndAcrossFrames) {
    fs::path dir = contentDir() / "downloads";
    fs::create_directories(dir);
    fs::path fifo = dir / "pipe";
    // Opening a pipe for reading normally blocks until a writer appears, and none does here, so
    // the kind of file has to be checked without such an open.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* what;
        std::string url;
        std::string errorPart;
    };
    const Case refused[] = {
        {"a pipe nobody writes to", Web::FileUrl(fifo.string()), "not a regular file"},
        {"an endless device", "file:///dev/zero", "not a regular file"},
        {"a folder", Web::FileUrl(dir.string()), "not a regular file"},
        {"another machine", "file://elsewhere/etc/hostname", "on this machine"},
    };
    std::vector<std::shared_ptr<WebRequest>> requests;
    for (const Case& c : refused) requests.push_back(Web::Get(c.url));
    // A fixed two frames instead of RunUntil, so a request that waits for data fails the test
    // rather than being given more time.
    RunFrames(2);
    for (size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(refused[i].what);
        ASSERT_TRUE(requests[i]->IsDone()) << "refused at once, without blocking";
        EXPECT_NE(requests[i]->error().find(refused[i].errorPart), std::string::npos) << requests[i]->error();
    }

    // A file of several frame budgets arrives whole, over several frames.
    std::string big(Web::kFileBytesPerFrame * 3 + 123, '\0');
    // i * 7 alone repeats every 256 bytes, which would make all 4096-byte blocks equal. Adding i /
    // 4096 shifts each block by one: byte 0 is 0 while byte 4096 is 28672 + 1, which is 1 modulo
    // 256. A block that is dropped, repeated or swapped therefore shows in the comparison.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 4096);
    fs::path large = dir / "large.bin";
    std::ofstream(large, std::ios::binary) << big;
    auto request = Web::Get(Web::FileUrl(large.string()));
    int frames = 0;
    // The cap of 100 frames ends the loop if the request never finishes; the succeeded check after
    // it then fails.
    while (!request->IsDone() && frames < 100) {
        RunFrames(1);
        ++frames;
        // Progress has to stay short of 1 while the request is open, even when nearly all bytes
        // are in.
        if (!request->IsDone()) EXPECT_LE(request->Progress(), 0.99f);
    }
    ASSERT_TRUE(request->succeeded()) << request->error();
    // Three full budgets plus 123 bytes cannot fit in three frames, so a fourth is the least
    // possible.
    EXPECT_GE(frames, 4) << "no frame reads more than the budget";
    EXPECT_EQ(request->text(), big);
}

TEST_F(WebTest, EveryDownloadHasASizeAndTimeLimit) {
    fs::path file = contentDir() / "small.txt";
    std::ofstream(file) << "small";
    struct Case {
        const char* what;
        WebOptions options;
    };
    // Zero does not mean unlimited. Not-a-number compares false with everything, so a test for
    // values at or below zero would not catch it, and infinity is positive, so it needs a check of
    // its own too.
    const Case cases[] = {
        {"size limit 0", {.maxBytes = 0}},
        {"time limit 0", {.timeoutSeconds = 0}},
        {"negative time limit", {.timeoutSeconds = -1}},
        {"time limit not a number", {.timeoutSeconds = std::numeric_limits<float>::quiet_NaN()}},
        {"endless time limit", {.timeoutSeconds = std::numeric_limits<float>::infinity()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file exists and holds five bytes, so the options are the only reason left to refuse
        // it.
        auto request = Web::Get(Web::FileUrl(file.string()), c.options);
        EXPECT_TRUE(request->IsDone());
        EXPECT_NE(request->error().find("refused"), std::string::npos) << request->error();
    }
}

TEST_F(WebTest, FilePathsOfFileAddresses) {
    struct Case {
        std::string url;
        std::string path;
    };
    // A plus sign stays a plus in a path, unlike in UnescapeURL, and the query and fragment are
    // cut off. Only localhost or no host at all counts as this machine. An encoded zero byte is
    // rejected, as it would end the path early in C file calls.
    const Case cases[] = {
        {"file:///tmp/a%20b/%E6%8E%92.bundle", "/tmp/a b/排.bundle"},
        {"file://localhost/tmp/x", "/tmp/x"},
        {"file:///tmp/a+b", "/tmp/a+b"},
        {"file:///tmp/x?query#part", "/tmp/x"},
        {"file://elsewhere/tmp/x", ""},
        {"file:tmp/x", ""},
        {"file:///tmp/a%00b", ""},
        {"https://x/y", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Web::FilePath(c.url), c.path) << c.url;
}

TEST_F(WebTest, EscapingAndSchemes) {
    EXPECT_EQ(Web::EscapeURL("Star_1-a.b~c"), "Star_1-a.b~c");
    EXPECT_EQ(Web::EscapeURL("a b/c?d=e&f"), "a%20b%2Fc%3Fd%3De%26f");
    // Escaping works on UTF-8 bytes, so each of the three characters becomes three escapes while
    // the digit stays as it is.
    EXPECT_EQ(Web::EscapeURL("排气管1"), "%E6%8E%92%E6%B0%94%E7%AE%A11");
    for (const std::string& text :
         std::vector<std::string>{"", "plain", "a b/c?d=e&f%", "排气管1", std::string("\0\x7f\xff", 3)})
        EXPECT_EQ(Web::UnescapeURL(Web::EscapeURL(text)), text);
    // Plus becomes a space and lower-case hex digits are accepted. %zz is not hex and %4 lacks a
    // digit, so both are left as they were instead of failing the whole text.
    EXPECT_EQ(Web::UnescapeURL("a+b%2f%zz%4"), "a b/%zz%4");
    EXPECT_EQ(Web::FileUrl("/tmp/a b/排.bundle"), "file:///tmp/a%20b/%E6%8E%92.bundle");
    EXPECT_EQ(Web::Scheme("HTTPS://x"), "https");
    EXPECT_EQ(Web::Scheme("file:///x"), "file");
    // A drive letter has the form of a scheme, so callers with Windows paths cannot take a scheme
    // to mean a web address.
    EXPECT_EQ(Web::Scheme("c:\\x"), "c");
    EXPECT_EQ(Web::Scheme("1http://x"), "");
    EXPECT_EQ(Web::Scheme("/no/scheme:here"), "");
}

TEST_F(WebTest, AbortRunningAndQueued) {
    Web::SetMaxConcurrent(1);
    server.Serve("/slow", HttpResponse{.body = "late", .delaySeconds = 5});
    server.Serve("/fast", HttpResponse{.status = 200, .body = "fast"});
    auto running = Web::Get(server.Url("/slow"));
    auto queued = Web::Get(server.Url("/fast"));
    // Waits until the server has seen the request, so the later abort hits a transfer that is
    // really under way.
    ASSERT_TRUE(RunUntil([&] { return server.RequestCount("/slow") == 1; }));
    auto* system = world().GetSystem<WebSystem>();
    EXPECT_EQ(system->RunningCount(), 1u);
    EXPECT_EQ(system->QueuedCount(), 1u);

    // Aborted first, while the only slot is still taken, so that it ends without ever having run.
    // Both aborts take effect inside the call: no frame runs before the checks.
    queued->Abort();
    EXPECT_TRUE(queued->IsDone());
    EXPECT_EQ(queued->error(), "aborted");
    running->Abort();
    EXPECT_TRUE(running->IsDone());
    EXPECT_EQ(running->error(), "aborted");
    EXPECT_TRUE(running->bytes().empty());
    EXPECT_EQ(system->RunningCount() + system->QueuedCount(), 0u);

    // The slot is free again, and aborting a finished request changes nothing.
    auto next = Web::Get(server.Url("/fast"));
    ASSERT_TRUE(RunUntil([&] { return next->IsDone(); }));
    next->Abort();
    EXPECT_TRUE(next->succeeded());
    EXPECT_EQ(next->text(), "fast");
    // The single hit belongs to the last request.
    EXPECT_EQ(server.RequestCount("/fast"), 1) << "the aborted queued request reached the server";
}

TEST_F(WebTest, HighPriorityGoesAheadOfQueuedOnes) {
    Web::SetMaxConcurrent(1);
    // The delay holds the only slot long enough for both later requests to be waiting when it
    // frees up.
    server.Serve("/first", HttpResponse{.body = "1", .delaySeconds = 0.1});
    server.Serve("/normal", HttpResponse{.status = 200, .body = "n"});
    server.Serve("/urgent", HttpResponse{.status = 200, .body = "u"});
    auto first = Web::Get(server.Url("/first"));
    RunFrames(1);  // /first takes the only slot
    auto normal = Web::Get(server.Url("/normal"));
    auto urgent = Web::Get(server.Url("/urgent"), {.highPriority = true});
    ASSERT_TRUE(RunUntil([&] { return first->IsDone() && normal->IsDone() && urgent->IsDone(); }));
    EXPECT_TRUE(first->succeeded() && normal->succeeded() && urgent->succeeded());
    // The urgent request was made last yet arrives second: it passes the queued one but does not
    // interrupt the running one.
    EXPECT_EQ(server.Requests(), (std::vector<std::string>{"/first", "/urgent", "/normal"}));
}

TEST_F(WebTest, ProgressRisesWhileTheBodyArrives) {
    // Ten portions of 100 bytes with 0.03 seconds between them spread the body over roughly 0.3
    // seconds, leaving time for frames to see it partly arrived.
    server.Serve("/drip", HttpResponse{.body = std::string(1000, 'd'), .dripBytes = 100, .dripIntervalSeconds = 0.03});
    auto r = Web::Get(server.Url("/drip"));
    float seenBetween = 0;
    ASSERT_TRUE(RunUntil([&] {
        // Samples only open requests, since a finished one reports 1 and would hide whether a
        // value in between was ever seen.
        if (!r->IsDone() && r->Progress() > 0) seenBetween = r->Progress();
        return r->IsDone();
    }));
    EXPECT_GT(seenBetween, 0.0f);
    EXPECT_LT(seenBetween, 1.0f);
    EXPECT_EQ(r->Progress(), 1.0f);
    EXPECT_EQ(r->bytes().size(), 1000u);
}

TEST_F(WebTest, PicturesFromDownloads) {
    server.Serve("/icon.png", kTinyPng);
    server.Serve("/notes.txt", HttpResponse{.status = 200, .body = "not a picture"});
    auto icon = Web::Get(server.Url("/icon.png"));
    auto notes = Web::Get(server.Url("/notes.txt"));
    auto missing = Web::Get(server.Url("/missing.png"));
    EXPECT_EQ(icon->texture(), nullptr) << "a picture before the download is done";
    ASSERT_TRUE(RunUntil([&] { return icon->IsDone() && notes->IsDone() && missing->IsDone(); }));
    auto texture = icon->texture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 3);
    EXPECT_EQ(texture->height(), 2);
    // Compares pointers, so the second call has to return the same texture object.
    EXPECT_EQ(icon->texture(), texture) << "decoded again";
    // The download itself works here; only the decoding fails, and that gives null rather than an
    // error.
    EXPECT_EQ(notes->texture(), nullptr);
    EXPECT_EQ(missing->texture(), nullptr);
}

class Downloader : public Behaviour {
public:
    std::string got;
    // Stays -1 until the routine has passed its wait, which is what the test polls for.
    int64_t resumedFrame = -1;
    // The pointer is taken by value so that the coroutine keeps its own share of the request
    // across the wait. The test passes a temporary, which a reference parameter would leave
    // dangling once the routine suspends.
    Routine Fetch(std::shared_ptr<WebRequest> request) {
        co_await request;
        got = request->succeeded() ? request->text() : "error: " + request->error();
        resumedFrame = Time::frameCount();
    }
};

TEST_F(WebTest, RoutineResumesWhenTheDownloadEnds) {
    server.Serve("/hello", HttpResponse{.status = 200, .body = "hello"});
    auto* host = world().CreateObject("Host")->AddComponent<Downloader>();
    auto ok = Web::Get(server.Url("/hello"));
    host->StartRoutine(host->Fetch(ok));
    auto* other = world().CreateObject("Other")->AddComponent<Downloader>();
    other->StartRoutine(other->Fetch(Web::Get("ftp://127.0.0.1/x")));

    ASSERT_TRUE(RunUntil([&] { return host->resumedFrame >= 0 && other->resumedFrame >= 0; }));
    EXPECT_EQ(host->got, "hello");
    // rfind with position 0 matches only at the start, so this checks the prefix.
    EXPECT_EQ(other->got.rfind("error: refused", 0), 0u) << other->got;
    // Refused at once, yet a wait still resumes on a later frame, never inside Get.
    EXPECT_GE(other->resumedFrame, 1);
}

TEST_F(WebTest, WorldResetAbortsTransfers) {
    server.Serve("/slow", HttpResponse{.body = "late", .delaySeconds = 5});
    auto running = Web::Get(server.Url("/slow"));
    auto queued = Web::Get(server.Url("/slow"));
    // With room for one transfer, the frame that follows should leave one request running and one
    // waiting, so the reset meets both states.
    Web::SetMaxConcurrent(1);
    RunFrames(1);
    World::Reset();
    // No frame runs after the reset, so the requests have to be finished by the reset itself; the
    // handles held here outlive the old world.
    EXPECT_TRUE(running->IsDone());
    EXPECT_TRUE(queued->IsDone());
    EXPECT_NE(running->error().find("aborted"), std::string::npos);
    EXPECT_NE(queued->error().find("aborted"), std::string::npos);
    running->Abort();  // its system is gone: must not touch it
    ASSERT_NE(world().GetSystem<WebSystem>(), nullptr) << "the new world has no download pump";
}

}  // namespace
}  // namespace lh::test
