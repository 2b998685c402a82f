// Durable writes: every writer syncs its temporary before renaming it over the file, and a
// failed write keeps the old file and leaves no temporary behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "app/RunReport.h"
#include "io/Analytics.h"
#include "io/FileSync.h"
#include "io/Prefs.h"
#include "support/FileSyncRecorder.h"
#include "support/Fixture.h"

namespace lh::test {
namespace {

namespace fs = std::filesystem;

// Reads in binary, so the bytes come back unchanged. A file that cannot be opened gives an empty
// string, which fails the comparisons that expect some content.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class FileSyncTest : public EngineFixture {
protected:
    fs::path dir() const { return prefsDir(); }
};

// The file field must name the same file that write creates in the folder, since the expected
// steps and the checks afterwards are built from it.
struct WriterCase {
    const char* name;
    const char* file;
    // Writes dir/file, returns whether the writer said it succeeded.
    std::function<bool(const fs::path& dir)> write;
    const char* mustContain;
};

TEST_F(FileSyncTest, EveryWriterSyncsTheTemporaryBeforeTheRenameAndLeavesNoTemporary) {
    const WriterCase cases[] = {
        {"bytes", "plain.txt", [](const fs::path& d) { return bool(WriteFileDurably(d / "plain.txt", "hello")); },
         "hello"},
        {"named temporary", "named.bin",
         [](const fs::path& d) {
             return bool(WriteFileDurably(d / "named.bin", [](const fs::path& temp, std::string&) {
                 std::ofstream(temp, std::ios::binary) << "encoded";
                 return true;
             }));
         },
         "encoded"},
        {"run report", "report.json", [](const fs::path& d) { return RunReport().Write((d / "report.json").string()); },
         "\"frameTime\""},
        {"analytics trim", "events.jsonl",
         [](const fs::path& d) {
             // The file already holds 91 bytes and the sink is given a limit of 100, so the next
             // event no longer fits. That makes the sink trim, which replaces the file instead of
             // just appending to it.
             std::ofstream(d / "events.jsonl", std::ios::binary) << std::string(90, 'x') << "\n";
             JsonLinesSink((d / "events.jsonl").string(), 100).Send("level_start", "2026-01-01T00:00:00Z");
             return true;
         },
         "level_start"},
        {"prefs", "prefs.json",
         [](const fs::path& d) {
             PrefStore store;
             return store.Open(d.string()) && store.SetInt("stars", 3);
         },
         "\"stars\": 3"},
    };
    for (const WriterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each case starts with no steps, and it has to exist before the write
        // to see it. The steps are compared as a whole, so an extra, missing or swapped step
        // fails.
        FileSyncRecorder recorder;
        ASSERT_TRUE(c.write(dir()));
        EXPECT_EQ(recorder.steps, FileSyncRecorder::DurableWriteOf(dir() / c.file));
        EXPECT_NE(ReadText(dir() / c.file).find(c.mustContain), std::string::npos);
        EXPECT_FALSE(fs::exists(DurableTempPath(dir() / c.file)));
    }
}

TEST_F(FileSyncTest, FailuresKeepTheOldFileLeaveNoTemporaryAndSayWhy) {
    struct Case {
        const char* name;
        std::function<FileWriteResult(const fs::path& target)> write;
        const char* error;
    };
    const Case cases[] = {
        {"encoder fails",
         [](const fs::path& target) {
             return WriteFileDurably(target, [](const fs::path& temp, std::string& error) {
                 std::ofstream(temp) << "half";
                 error = "encoder broke";
                 return false;
             });
         },
         "write failed: encoder broke"},
        {"encoder fails without a reason",
         [](const fs::path& target) {
             // When the callback fails without setting a message, the result still carries a
             // reason, "unknown error".
             return WriteFileDurably(target, [](const fs::path&, std::string&) { return false; });
         },
         "write failed: unknown error"},
        {"encoder writes nothing",
         [](const fs::path& target) {
             // The callback claims success but leaves no file. The writer notices when it reopens
             // the temporary to sync it, before anything is renamed.
             return WriteFileDurably(target, [](const fs::path&, std::string&) { return true; });
         },
         "cannot reopen the temporary file"},
        {"folder missing",
         [](const fs::path& target) { return WriteFileDurably(target.parent_path() / "gone" / "f", "x"); },
         "cannot create the temporary file"},
    };
    const fs::path target = dir() / "keep.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old content is written anew for each case, so a case that damaged it cannot affect
        // the next one.
        std::ofstream(target, std::ios::binary | std::ios::trunc) << "old";
        FileSyncRecorder recorder;
        FileWriteResult result = c.write(target);
        EXPECT_FALSE(result);
        // rfind with position 0 can match at the start alone, so this asks whether the message
        // begins with the expected text. System details may follow it.
        EXPECT_EQ(result.error.rfind(c.error, 0), 0u) << result.error;
        EXPECT_EQ(ReadText(target), "old");
        EXPECT_FALSE(fs::exists(DurableTempPath(target)));
        // These failures happen before the sync, so neither a sync nor a rename was recorded.
        EXPECT_TRUE(recorder.steps.empty());
    }

    // A folder standing where the file should go: synced, but the rename fails.
    fs::create_directories(dir() / "taken" / "inside");
    FileSyncRecorder recorder;
    FileWriteResult result = WriteFileDurably(dir() / "taken", "x");
    EXPECT_EQ(result.error.rfind("cannot replace the file", 0), 0u) << result.error;
    EXPECT_TRUE(fs::is_directory(dir() / "taken" / "inside"));
    EXPECT_FALSE(fs::exists(DurableTempPath(dir() / "taken")));
    // The sync was done and the rename failed, so one step is recorded, and the temporary is
    // removed all the same.
    EXPECT_EQ(recorder.steps,
              (std::vector<std::string>{"sync " + DurableTempPath(dir() / "taken").filename().string()}));
}

TEST_F(FileSyncTest, TheRunReportIsWrittenWhateverTheGameDataThrows) {
    RunReport report;
    // Throws an int, which a handler for std::exception would not catch. The report is still
    // written, with null in place of the game data.
    report.gameData = []() -> nlohmann::json { throw 42; };
    ASSERT_TRUE(report.Write((dir() / "report.json").string()));
    EXPECT_NE(ReadText(dir() / "report.json").find("\"gameData\": null"), std::string::npos);
    EXPECT_TRUE(LoggedContaining("run report: game data failed"));
}

TEST_F(FileSyncTest, WritersReportAFailedWriteInTheirOwnWords) {
    // A folder that is not empty stands at the report's path, so renaming a file over it fails
    // whatever rights the user has.
    fs::create_directories(dir() / "report.json" / "inside");
    EXPECT_FALSE(RunReport().Write((dir() / "report.json").string()));
    EXPECT_TRUE(
        LoggedContaining("run report: cannot write " + (dir() / "report.json").string() + ": cannot replace the file"));
}

}  // namespace
}  // namespace lh::test
