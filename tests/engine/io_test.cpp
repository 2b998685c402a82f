// Resource store (folders, zip archives, refused paths, the typed loader cache),
// preferences (types, restart, interrupted and failed writes, corrupt files) and the
// device layer (address checks, language override, run-loop settings).
#include "core/Log.h"
#include "io/Device.h"
#include "io/FileSync.h"
#include "io/Prefs.h"
#include "io/ResourceStore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace lh;

namespace {

// A fresh folder under the system temp folder, removed with everything in it.
class TempDir {
public:
    // mkdtemp writes the chosen name over the X's, so it needs a writable buffer ending in a zero
    // byte; the string is copied into one. If no folder can be made the constructor throws, and
    // the test stops before it touches any path.
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "lh-io-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp failed");
        m_path = buffer.data();
    }
    // Uses the overload that reports through an error code, because an exception leaving a
    // destructor would end the program.
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    const fs::path& Path() const { return m_path; }
    std::string Str() const { return m_path.string(); }

private:
    fs::path m_path;
};

// Makes missing parent folders and replaces old content. The stream closes on return, so the bytes
// can be read by whoever opens the file next.
void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A file that cannot be opened reads as an empty string. Where emptiness matters, the tests ask
// fs::exists as well.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Collects what the engine logs while it lives and keeps SDL's output quiet.
class LogCapture {
public:
    // The listener holds this object's address, so it must be removed before the object goes,
    // which the destructor does first. The quiet setting is shared by the process and is switched
    // off at the end rather than put back, so captures should not be nested.
    LogCapture() {
        Log::SetQuiet(true);
        m_id = Log::AddListener([this](const std::string& text, const std::string&, LogKind kind) {
            m_lines.push_back({kind, text});
        });
    }
    ~LogCapture() {
        Log::RemoveListener(m_id);
        Log::SetQuiet(false);
    }
    // Lines of at least warning level that contain needle.
    int Problems(const std::string& needle = "") const {
        // Info lines are skipped. The default needle is empty, and an empty string is found in
        // every line, so Problems() counts all warnings and errors.
        int count = 0;
        for (auto& line : m_lines) {
            if (line.kind != LogKind::Info && line.text.find(needle) != std::string::npos) ++count;
        }
        return count;
    }
    // Lets one capture serve a table of cases, with the count starting again at zero for each.
    void Clear() { m_lines.clear(); }

private:
    struct Line {
        LogKind kind;
        std::string text;
    };
    std::vector<Line> m_lines;
    int m_id = 0;
};

// A zip archive with stored (uncompressed) entries: enough for PhysFS to mount, and
// no dependence on an outside zip program.
std::string MakeStoredZip(const std::vector<std::pair<std::string, std::string>>& entries) {
    // The CRC-32 that zip uses, one bit at a time. 0u - (crc & 1u) is all ones when the low bit is
    // set and zero otherwise, so the polynomial is mixed in for set bits without a branch. The
    // value starts as all ones and is inverted at the end.
    auto crc32 = [](const std::string& data) {
        uint32_t crc = 0xFFFFFFFFu;
        for (unsigned char byte : data) {
            crc ^= byte;
            for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    };
    // Zip numbers are little-endian, so the low byte goes first: 0x21 becomes 21 00. Bits above
    // the sixteenth are dropped, which limits name lengths and the entry count to 65535.
    auto put16 = [](std::string& out, uint32_t v) {
        out += char(v & 0xFF);
        out += char((v >> 8) & 0xFF);
    };
    // The low half goes first, so the signature 0x04034b50 comes out as the bytes 50 4B 03 04, the
    // "PK" at the start of a zip file.
    auto put32 = [&](std::string& out, uint32_t v) {
        put16(out, v & 0xFFFF);
        put16(out, v >> 16);
    };

    // Both parts grow in the same loop. The body holds a header, name and data for each entry; the
    // directory holds one record per entry and is appended after the whole body.
    std::string body, directory;
    for (auto& [name, data] : entries) {
        uint32_t crc = crc32(data);
        // Must be taken before this entry's header is appended, because the directory record
        // points at the start of that header. The body opens the archive, so its size is the file
        // position. After an empty entry named "Scenes/" the next one starts at 30 + 7 = 37.
        uint32_t offset = static_cast<uint32_t>(body.size());
        uint32_t size = static_cast<uint32_t>(data.size());
        put32(body, 0x04034b50);  // local file header
        put16(body, 10);
        put16(body, 0);
        put16(body, 0);  // version, flags, method: stored
        put16(body, 0);
        put16(body, 0x21);  // time, date (1980-01-01)
        put32(body, crc);
        // Compressed and uncompressed size, equal because the data is stored as it is.
        put32(body, size);
        put32(body, size);
        put16(body, static_cast<uint32_t>(name.size()));
        put16(body, 0);
        body += name;
        body += data;

        put32(directory, 0x02014b50);  // central directory header
        put16(directory, 20);
        put16(directory, 10);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0x21);
        put32(directory, crc);
        put32(directory, size);
        put32(directory, size);
        put16(directory, static_cast<uint32_t>(name.size()));
        // Lengths of the extra field and comment, the disk number and two attribute fields, none
        // of them used here. The zeros still have to be written, since the reader finds later
        // fields by their fixed places.
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, offset);
        directory += name;
    }
    std::string zip = body + directory;
    put32(zip, 0x06054b50);  // end of central directory
    put16(zip, 0);
    put16(zip, 0);
    // The entry count appears twice, for this disk and for the whole archive. An archive in one
    // piece has the same number in both.
    put16(zip, static_cast<uint32_t>(entries.size()));
    put16(zip, static_cast<uint32_t>(entries.size()));
    put32(zip, static_cast<uint32_t>(directory.size()));
    // The directory starts where the body ends, so the body's size is its position in the file. A
    // reader goes from this closing record to the directory, and from there to the entries.
    put32(zip, static_cast<uint32_t>(body.size()));
    put16(zip, 0);
    return zip;
}

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Larger than one read chunk, with every byte value, to catch short or text-mode reads.
std::string BinaryBlob() {
    std::string blob;
    // 7 has no factor in common with 256, so i * 7 runs through every byte value once in each 256
    // steps, including zero, line ends and 0x1A.
    for (int i = 0; i < 40000; ++i) blob += char((i * 7) & 0xFF);
    return blob;
}

// ---------------------------------------------------------------------------------
// Resource store: files

class ResourceStoreTest : public ::testing::Test {
protected:
    // Starts the store and writes the files but mounts nothing, so each test chooses its own
    // mounts and their order.
    void SetUp() override {
        ASSERT_TRUE(ResourceStore::Init(nullptr));
        // The mounted folder is a child, so a real file sits just outside the tree.
        m_content = m_dir.Path() / "content";
        WriteFile(m_dir.Path() / "secret.txt", "outside the tree");
        WriteFile(m_content / "App.json", "{\"name\": \"app\"}");
        WriteFile(m_content / "Prefabs/Star.json", "star");
        WriteFile(m_content / "Prefabs/Box.json", "box");
        WriteFile(m_content / "blob.bin", BinaryBlob());
        // Starts with the three bytes of a UTF-8 byte order mark, which ReadText has to strip
        // before the text reaches a JSON parser.
        WriteFile(m_content / "bom.json", "\xEF\xBB\xBF{}");
    }
    // The store is shared by the whole process. Mounts are dropped and the store is shut down
    // here, so the next test does not see folders that are about to be deleted.
    void TearDown() override {
        ResourceStore::UnmountAll();
        ResourceStore::Shutdown();
    }

    TempDir m_dir;
    fs::path m_content;
    LogCapture m_log;
};

TEST_F(ResourceStoreTest, FolderMountReadsListsAndProbes) {
    ASSERT_TRUE(ResourceStore::Mount(m_content.string()));

    EXPECT_EQ(ResourceStore::ReadText("App.json"), "{\"name\": \"app\"}");
    EXPECT_EQ(ResourceStore::ReadBytes("blob.bin"), Bytes(BinaryBlob()));
    EXPECT_EQ(ResourceStore::ReadText("bom.json"), "{}");
    // Names are sorted by character code, so capitals come before small letters. Folders are
    // listed beside files, without a trailing slash.
    EXPECT_EQ(ResourceStore::List(""), (std::vector<std::string>{"App.json", "Prefabs", "blob.bin", "bom.json"}));
    EXPECT_EQ(ResourceStore::List("Prefabs/"), (std::vector<std::string>{"Box.json", "Star.json"}));
    EXPECT_TRUE(ResourceStore::Exists("Prefabs"));
    EXPECT_TRUE(ResourceStore::Exists("Prefabs/Star.json"));
    EXPECT_FALSE(ResourceStore::Exists("Prefabs/Moon.json"));
    EXPECT_TRUE(ResourceStore::List("Nothing").empty());

    // Probing for a missing file is normal and stays quiet; reading a folder is a mistake.
    EXPECT_EQ(ResourceStore::ReadBytes("Prefabs/Moon.json"), std::nullopt);
    EXPECT_EQ(m_log.Problems(), 0);
    EXPECT_EQ(ResourceStore::ReadBytes("Prefabs"), std::nullopt);
    EXPECT_EQ(m_log.Problems("Prefabs"), 1);
}

TEST_F(ResourceStoreTest, ZipArchiveMountsUnderAMountPoint) {
    fs::path pak = m_dir.Path() / "data.pak";
    // "Scenes/" is an explicit folder entry, a name ending in a slash with no data. "Audios" has
    // no entry of its own and must be worked out from the path of the file inside it.
    WriteFile(pak,
              MakeStoredZip({{"Scenes/", ""},
                             {"Scenes/Menu.json", "menu"},
                             {"Audios/button_press.wav", BinaryBlob()},
                             {"readme.txt", "hello"}}));
    ASSERT_TRUE(ResourceStore::Mount(pak.string(), "pak"));

    EXPECT_EQ(ResourceStore::ReadText("pak/Scenes/Menu.json"), "menu");
    EXPECT_EQ(ResourceStore::ReadBytes("pak/Audios/button_press.wav"), Bytes(BinaryBlob()));
    EXPECT_EQ(ResourceStore::List("pak"), (std::vector<std::string>{"Audios", "Scenes", "readme.txt"}));
    // Files of an archive mounted under "pak" are reached through that prefix and do not appear at
    // the root.
    EXPECT_FALSE(ResourceStore::Exists("readme.txt"));

    EXPECT_FALSE(ResourceStore::Mount((m_dir.Path() / "missing.pak").string()));
    EXPECT_EQ(m_log.Problems("missing.pak"), 1);
}

TEST_F(ResourceStoreTest, MountOrderDecidesWhichCopyWinsAndListsMerge) {
    fs::path base = m_dir.Path() / "base", patch = m_dir.Path() / "patch", late = m_dir.Path() / "late";
    WriteFile(base / "a.txt", "base");
    WriteFile(base / "only-base.txt", "");
    WriteFile(late / "a.txt", "late");
    WriteFile(patch / "a.txt", "patch");
    WriteFile(patch / "only-patch.txt", "");

    ASSERT_TRUE(ResourceStore::Mount(base.string()));
    ASSERT_TRUE(ResourceStore::Mount(late.string()));  // appended: searched after base
    EXPECT_EQ(ResourceStore::ReadText("a.txt"), "base");
    // The last argument false puts this mount in front of the others instead of behind them, so
    // its a.txt now hides the other two copies. In the merged list the name still appears once.
    ASSERT_TRUE(ResourceStore::Mount(patch.string(), "", false));  // searched first
    EXPECT_EQ(ResourceStore::ReadText("a.txt"), "patch");
    EXPECT_EQ(ResourceStore::List(""), (std::vector<std::string>{"a.txt", "only-base.txt", "only-patch.txt"}));

    ResourceStore::UnmountAll();
    EXPECT_FALSE(ResourceStore::Exists("a.txt"));
}

TEST_F(ResourceStoreTest, RefusesPathsThatCouldLeaveTheTree) {
    ASSERT_TRUE(ResourceStore::Mount(m_content.string()));
    // The last entry is given its length of 9, so the string keeps the zero byte in its middle. An
    // interface that takes C strings would stop there and see just "App".
    const std::vector<std::string> refused = {
        "../secret.txt",      "Prefabs/../../secret.txt", "/etc/passwd",        "/App.json",
        "./App.json",         "Prefabs/./Star.json",      "Prefabs//Star.json", "..",
        "Prefabs\\Star.json", "C:/Windows/win.ini",       "App.json\n",         std::string("App\0.json", 9)};
    for (const std::string& path : refused) {
        SCOPED_TRACE(path);
        m_log.Clear();
        EXPECT_FALSE(ResourceStore::IsValidPath(path));
        EXPECT_FALSE(ResourceStore::Exists(path));
        EXPECT_EQ(ResourceStore::ReadBytes(path), std::nullopt);
        EXPECT_TRUE(ResourceStore::List(path).empty());
        // Exists, ReadBytes and List each log one refusal. IsValidPath answers without logging, or
        // the count would be 4.
        EXPECT_EQ(m_log.Problems("refused"), 3);
    }
    // The empty path is the root, and one slash at the end is fine. Two dots are refused when they
    // form a whole path part, not when they sit inside a name.
    for (std::string path : {"", "App.json", "Prefabs/", "Prefabs/Star.json", "dots..in.name"}) {
        EXPECT_TRUE(ResourceStore::IsValidPath(path)) << path;
    }
    // The mount point is held to the same path rules as the files.
    EXPECT_FALSE(ResourceStore::Mount(m_content.string(), "../up"));
}

TEST_F(ResourceStoreTest, CallsBeforeInitFailWithALogLine) {
    ResourceStore::Shutdown();
    EXPECT_FALSE(ResourceStore::IsInitialized());
    EXPECT_FALSE(ResourceStore::Mount(m_content.string()));
    EXPECT_EQ(ResourceStore::ReadText("App.json"), std::nullopt);
    // Mount and ReadText log one line each; asking IsInitialized logs nothing. The store can then
    // be started again and used as before.
    EXPECT_EQ(m_log.Problems("before Init"), 2);
    ASSERT_TRUE(ResourceStore::Init(nullptr));
    EXPECT_TRUE(ResourceStore::Mount(m_content.string()));
}

// ---------------------------------------------------------------------------------
// Resource store: typed loaders

struct Note {
    // Note and Shout hold the same data, so the type is the one thing that separates their loaders
    // and cache entries when the path is the same.
    std::string text;
};
struct Shout {
    std::string text;
};
// No loader is registered for this type, which is what the "no loader" case needs.
struct Unregistered {};

class LoaderTest : public ResourceStoreTest {
protected:
    void SetUp() override {
        ResourceStoreTest::SetUp();
        WriteFile(m_content / "Notes/hello.txt", "hello");
        WriteFile(m_content / "Notes/bye.txt", "bye");
        ASSERT_TRUE(ResourceStore::Mount(m_content.string()));
        // The loader counts its calls, which is how the tests tell a cached result from a fresh
        // load. It reaches the three outcomes a loader can have: an object, null for a missing
        // file, and an exception when the note's text is "throw".
        ResourceStore::RegisterLoader<Note>([this](const std::string& path) -> std::shared_ptr<Note> {
            ++m_noteCalls;
            auto text = ResourceStore::ReadText("Notes/" + path + ".txt");
            if (!text) return nullptr;
            if (*text == "throw") throw std::runtime_error("bad note");
            return std::make_shared<Note>(Note{*text});
        });
    }
    void TearDown() override {
        // The Note loader points at this fixture's counter, so it must not stay registered after
        // the test. Shout is taken off too, including in tests that did not register it.
        ResourceStore::UnregisterLoader<Note>();
        ResourceStore::UnregisterLoader<Shout>();
        ResourceStoreTest::TearDown();
    }
    int m_noteCalls = 0;
};

TEST_F(LoaderTest, LoadsOncePerTypeAndPathUntilTheCacheIsCleared) {
    ResourceStore::RegisterLoader<Shout>(
        [](const std::string& path) { return std::make_shared<Shout>(Shout{"loud " + path}); });

    std::shared_ptr<Note> hello = ResourceStore::Load<Note>("hello");
    ASSERT_NE(hello, nullptr);
    EXPECT_EQ(hello->text, "hello");
    EXPECT_EQ(ResourceStore::Load<Note>("hello"), hello);
    EXPECT_EQ(ResourceStore::Load<Note>("bye")->text, "bye");
    // Three loads but two calls: "hello" once and "bye" once, with the repeated "hello" served
    // from the cache.
    EXPECT_EQ(m_noteCalls, 2);

    // Same path, other type: its own loader and its own cache entry.
    EXPECT_EQ(ResourceStore::Load<Shout>("hello")->text, "loud hello");
    EXPECT_EQ(ResourceStore::Load<Note>("hello"), hello);
    EXPECT_TRUE(ResourceStore::IsCached<Shout>("hello"));

    ResourceStore::ClearCache();
    EXPECT_FALSE(ResourceStore::IsCached<Note>("hello"));
    std::shared_ptr<Note> again = ResourceStore::Load<Note>("hello");
    // The old object is still held here, so the new one cannot have the same address by chance,
    // and different pointers do mean a new load.
    EXPECT_NE(again, hello);
    EXPECT_EQ(hello->text, "hello");  // the caller's copy outlives the cache entry
    EXPECT_EQ(m_noteCalls, 3);

    // A new loader for a type replaces the old one and what it had loaded.
    ResourceStore::RegisterLoader<Note>([](const std::string&) { return std::make_shared<Note>(Note{"v2"}); });
    EXPECT_EQ(ResourceStore::Load<Note>("hello")->text, "v2");
}

TEST_F(LoaderTest, FailuresReturnNullAndAreLoggedOncePerPath) {
    WriteFile(m_content / "Notes/broken.txt", "throw");
    struct Case {
        const char* name;
        // Every shared_ptr converts to shared_ptr<void>, so loads of different types fit into one
        // table.
        std::function<std::shared_ptr<void>()> load;
        int expectedNoteCalls;
    };
    const Case cases[] = {
        {"no loader", [] { return ResourceStore::Load<Unregistered>("hello"); }, 0},
        {"missing file", [] { return ResourceStore::Load<Note>("absent"); }, 1},
        {"loader throws", [] { return ResourceStore::Load<Note>("broken"); }, 1},
        {"bad game path", [] { return ResourceStore::Load<Note>("../hello"); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_noteCalls = 0;
        m_log.Clear();
        EXPECT_EQ(c.load(), nullptr);
        // The second attempt must be answered from the remembered failure. One loader call and one
        // log line over both attempts show that, and a refused path or a type without a loader
        // does not reach the Note loader at all.
        EXPECT_EQ(c.load(), nullptr);
        EXPECT_EQ(m_noteCalls, c.expectedNoteCalls);
        EXPECT_EQ(m_log.Problems(), 1);
    }
}

TEST_F(LoaderTest, MountingAgainRetriesRememberedFailures) {
    EXPECT_EQ(ResourceStore::Load<Note>("late"), nullptr);
    std::shared_ptr<Note> hello = ResourceStore::Load<Note>("hello");

    fs::path extra = m_dir.Path() / "extra";
    WriteFile(extra / "Notes/late.txt", "late");
    // A new mount may supply files that were missing before, so it makes the store forget its
    // failures. The test mounts after "late" has failed once and expects the next load to run the
    // loader again.
    ASSERT_TRUE(ResourceStore::Mount(extra.string()));
    ASSERT_NE(ResourceStore::Load<Note>("late"), nullptr);
    EXPECT_EQ(ResourceStore::Load<Note>("late")->text, "late");
    EXPECT_EQ(ResourceStore::Load<Note>("hello"), hello);  // successes stay cached
}

TEST_F(LoaderTest, LoadersMayLoadOthersButNotThemselves) {
    // A shout is its note's text, or, for a note "see X", the shout of X.
    WriteFile(m_content / "Notes/ref.txt", "see hello");
    WriteFile(m_content / "Notes/self.txt", "see self");
    ResourceStore::RegisterLoader<Shout>([](const std::string& path) -> std::shared_ptr<Shout> {
        auto note = ResourceStore::Load<Note>(path);
        if (!note) return nullptr;
        if (note->text.rfind("see ", 0) != 0) return std::make_shared<Shout>(Shout{note->text});
        // substr(4) skips "see ". For "ref" this loads the shout of "hello" from inside a running
        // loader. For "self" it asks for the shout that is still being made, which gives null, and
        // the result becomes "(missing)".
        auto target = ResourceStore::Load<Shout>(note->text.substr(4));
        return std::make_shared<Shout>(Shout{target ? target->text : "(missing)"});
    });
    EXPECT_EQ(ResourceStore::Load<Shout>("ref")->text, "hello");
    EXPECT_TRUE(ResourceStore::IsCached<Shout>("hello"));
    EXPECT_TRUE(ResourceStore::IsCached<Note>("hello"));
    ASSERT_NE(ResourceStore::Load<Shout>("self"), nullptr);
    EXPECT_EQ(ResourceStore::Load<Shout>("self")->text, "(missing)");
    // "self" was loaded twice but warned once, because the finished "(missing)" shout is cached
    // like any other.
    EXPECT_EQ(m_log.Problems("needs itself"), 1);
}

// ---------------------------------------------------------------------------------
// Preferences

class PrefsTest : public ::testing::Test {
protected:
    fs::path File() const { return m_dir.Path() / "prefs.json"; }
    fs::path Temp() const { return DurableTempPath(File()); }
    // Damaged files are set aside under numbered names, counting from 1.
    fs::path Corrupt(int n) const { return m_dir.Path() / ("prefs.json.corrupt-" + std::to_string(n)); }

    TempDir m_dir;
    LogCapture m_log;
};

TEST_F(PrefsTest, EachKeyKeepsTheTypeOfItsLastSetAcrossRestart) {
    // Both getters are called with a fallback no case stores, -7 and "def". Reading a key as the
    // wrong type must give the fallback and must not convert: the string "42" read as an int is
    // -7.
    struct Case {
        const char* name;
        std::function<void(PrefStore&)> act;
        bool has;
        int asInt;  // GetInt(key, -7)
        std::string asString;  // GetString(key, "def")
    };
    const Case cases[] = {
        {"missing", [](PrefStore&) {}, false, -7, "def"},
        {"int", [](PrefStore& p) { p.SetInt("k", 3); }, true, 3, "def"},
        {"zero int", [](PrefStore& p) { p.SetInt("k", 0); }, true, 0, "def"},
        {"int min", [](PrefStore& p) { p.SetInt("k", INT_MIN); }, true, INT_MIN, "def"},
        {"int max", [](PrefStore& p) { p.SetInt("k", INT_MAX); }, true, INT_MAX, "def"},
        {"string", [](PrefStore& p) { p.SetString("k", "Rex"); }, true, -7, "Rex"},
        {"digit string", [](PrefStore& p) { p.SetString("k", "42"); }, true, -7, "42"},
        {"empty string", [](PrefStore& p) { p.SetString("k", ""); }, true, -7, ""},
        {"unicode", [](PrefStore& p) { p.SetString("k", "恐龙 \"quoted\"\n"); }, true, -7, "恐龙 \"quoted\"\n"},
        {"string over int",
         [](PrefStore& p) {
             p.SetInt("k", 5);
             p.SetString("k", "five");
         },
         true, -7, "five"},
        {"int over string",
         [](PrefStore& p) {
             p.SetString("k", "five");
             p.SetInt("k", 5);
         },
         true, 5, "def"},
        {"deleted",
         [](PrefStore& p) {
             p.SetInt("k", 5);
             p.DeleteKey("k");
         },
         false, -7, "def"},
        {"delete all",
         [](PrefStore& p) {
             p.SetString("k", "x");
             p.SetInt("o", 1);
             p.DeleteAll();
         },
         false, -7, "def"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder, so the file left by the previous case has to go before the
        // store is opened.
        fs::remove(File());
        PrefStore store;
        ASSERT_TRUE(store.Open(m_dir.Str()));
        c.act(store);
        PrefStore reopened;
        ASSERT_TRUE(reopened.Open(m_dir.Str()));
        // The same checks run on the store that made the changes and on one that has just read the
        // file, so a value that is right in memory but wrong on disk is noticed.
        for (PrefStore* p : {&store, &reopened}) {
            EXPECT_EQ(p->HasKey("k"), c.has);
            EXPECT_EQ(p->GetInt("k", -7), c.asInt);
            EXPECT_EQ(p->GetString("k", "def"), c.asString);
        }
        EXPECT_EQ(store.Keys(), reopened.Keys());
    }
    EXPECT_EQ(m_log.Problems(), 0);
}

TEST_F(PrefsTest, RefusesStringsJsonCannotHold) {
    PrefStore store;
    ASSERT_TRUE(store.Open(m_dir.Str()));
    ASSERT_TRUE(store.SetString("name", "Rex"));
    // The bytes FF and FE cannot occur in UTF-8, and C3 below starts a two-byte character that has
    // no second byte. Values and keys are both checked, and a refused set leaves the earlier value
    // in place.
    EXPECT_FALSE(store.SetString("name", "\xff\xfe"));
    EXPECT_FALSE(store.SetInt("\xc3", 1));
    EXPECT_EQ(store.GetString("name"), "Rex");
    EXPECT_EQ(store.Keys(), std::vector<std::string>{"name"});
    EXPECT_EQ(m_log.Problems("UTF-8"), 2);
}

TEST_F(PrefsTest, EveryWriteReplacesTheFileInsteadOfRewritingIt) {
    PrefStore store;
    ASSERT_TRUE(store.Open(m_dir.Str()));
    ASSERT_TRUE(store.SetInt("level", 1));
    // A second name for the file as it is now: rewriting in place would change it too,
    // and a crash midway would then leave a half-written file behind.
    fs::path snapshot = m_dir.Path() / "snapshot";
    // A hard link is a second name for the same file. Renaming a new file over prefs.json moves
    // that name to the new file, so the snapshot still holds level 1.
    fs::create_hard_link(File(), snapshot);

    ASSERT_TRUE(store.SetInt("level", 2));
    EXPECT_EQ(nlohmann::json::parse(ReadFile(snapshot)), nlohmann::json({{"level", 1}}));
    EXPECT_EQ(nlohmann::json::parse(ReadFile(File())), nlohmann::json({{"level", 2}}));
    EXPECT_FALSE(fs::exists(Temp()));
}

TEST_F(PrefsTest, AnInterruptedWriteKeepsTheLastCompleteValues) {
    {
        PrefStore store;
        ASSERT_TRUE(store.Open(m_dir.Str()));
        store.SetInt("level", 4);
        store.SetString("truck", "red");
    }
    // What a crash between writing the temporary file and renaming it leaves: the
    // start of the next version.
    // Another process's, and the one name older builds used, go the same way.
    std::string next = nlohmann::json({{"level", 5}, {"truck", "blue"}}).dump(2);
    const fs::path leftovers[] = {Temp(), m_dir.Path() / "prefs.json.tmp-999999", m_dir.Path() / "prefs.json.tmp"};
    // Half of the text is not valid JSON, so a store that took up a leftover could not read it as
    // a complete set of values.
    for (const fs::path& t : leftovers) WriteFile(t, next.substr(0, next.size() / 2));
    // A name that merely begins like a temporary. The clean-up must match temporary names exactly
    // and leave this file where it is.
    WriteFile(m_dir.Path() / "prefs.json.tmpfile", "not ours");

    PrefStore store;
    ASSERT_TRUE(store.Open(m_dir.Str()));
    EXPECT_EQ(store.GetInt("level"), 4);
    EXPECT_EQ(store.GetString("truck"), "red");
    for (const fs::path& t : leftovers) EXPECT_FALSE(fs::exists(t)) << t;
    EXPECT_TRUE(fs::exists(m_dir.Path() / "prefs.json.tmpfile"));
    EXPECT_EQ(m_log.Problems(), 0);
    EXPECT_TRUE(store.SetInt("level", 6));
    PrefStore reopened;
    reopened.Open(m_dir.Str());
    EXPECT_EQ(reopened.GetInt("level"), 6);
}

TEST_F(PrefsTest, AFailedWriteKeepsTheFileAndTheNextWriteCatchesUp) {
    PrefStore store;
    ASSERT_TRUE(store.Open(m_dir.Str()));
    ASSERT_TRUE(store.SetInt("level", 1));

    // A folder where the temporary file should go makes the write fail (even as root).
    fs::create_directory(Temp());
    EXPECT_FALSE(store.SetInt("level", 2));
    // The new value stays in memory although saving failed, so the running program goes on with 2
    // while the file still says 1.
    EXPECT_EQ(store.GetInt("level"), 2);
    EXPECT_EQ(m_log.Problems("cannot save"), 1);
    {
        PrefStore other;
        other.Open(m_dir.Str());
        EXPECT_EQ(other.GetInt("level"), 1);
    }

    // Setting the value it already holds must still write, since the file lags behind.
    fs::remove_all(Temp());
    // An unchanged value would normally need no write. After a failed save the store has to
    // remember that the file is behind, or this call would report success and leave 1 on disk.
    EXPECT_TRUE(store.SetInt("level", 2));
    PrefStore reopened;
    reopened.Open(m_dir.Str());
    EXPECT_EQ(reopened.GetInt("level"), 2);
}

// Two processes saving into one folder at once (two windows of the game): each writes its
// own temporary, so no save fails and the file is always one whole version.
TEST_F(PrefsTest, TwoProcessesSavingAtOnceNeverMixTheirWrites) {
    // Opened once before the fork: opening clears leftover temporaries, the other's too.
    PrefStore store;
    ASSERT_TRUE(store.Open(m_dir.Str()));
    const std::string pad(2000, 'x');
    // Returns how many of the 150 saves failed. The 2000 characters of padding make each version
    // long enough for a mixture of two writes to show up as broken JSON or a wrong ending.
    auto saveMany = [&](const std::string& who) {
        int failed = 0;
        for (int i = 0; i < 150; ++i) failed += !store.SetString("who", who + std::to_string(i) + pad);
        return failed;
    };
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // _exit ends the child without running destructors or the rest of the test program, so the
    // child does not delete the folder the parent is still using. An exit status keeps 8 bits, so
    // the count is capped at 100 and a failure cannot wrap round to 0.
    if (child == 0) _exit(std::min(saveMany("child "), 100));
    int failedHere = saveMany("parent "), status = 0;
    // Waits for the child before the file is read, so that no save is still on its way.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "saves that failed in the other process";
    EXPECT_EQ(failedHere, 0);
    nlohmann::json saved = nlohmann::json::parse(ReadFile(File()));
    ASSERT_TRUE(saved.contains("who"));
    const std::string who = saved["who"].get<std::string>();
    // Either process may have saved last. What counts is that the file is one process's final save
    // in full, not a mixture or an earlier version.
    EXPECT_TRUE(who == "child 149" + pad || who == "parent 149" + pad) << who.substr(0, 20);
}

TEST_F(PrefsTest, AFileThatIsNotAnObjectIsKeptAsideAndTheStoreStartsEmpty) {
    struct Case {
        const char* name;
        std::string contents;
    };
    // The cases cover text that does not parse, valid JSON whose top level is not an object, and
    // two extremes. The 100000 open brackets try how the reader copes with deep nesting, and the
    // last file is valid JSON but 9 bytes over the size limit.
    const Case cases[] = {
        {"not json", "{\"a\": 1"},
        {"empty file", ""},
        {"binary", std::string("\x00\xff\x10", 3)},
        {"array", "[1, 2]"},
        {"bare string", "\"text\""},
        {"nested without end", std::string(100000, '[')},
        {"larger than 1 MB", "{\"a\": \"" + std::string(PrefStore::kMaxFileBytes, 'x') + "\"}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so the copy set aside is number 1 every time.
        TempDir dir;
        WriteFile(dir.Path() / "prefs.json", c.contents);
        m_log.Clear();
        PrefStore store;
        ASSERT_TRUE(store.Open(dir.Str()));
        fs::path aside = dir.Path() / "prefs.json.corrupt-1";
        EXPECT_TRUE(store.Keys().empty());
        // The copy keeps the bytes exactly, so whatever the player had can still be recovered from
        // it.
        EXPECT_EQ(ReadFile(aside), c.contents);
        EXPECT_FALSE(fs::exists(dir.Path() / "prefs.json"));
        EXPECT_EQ(m_log.Problems("prefs.json"), 1);

        EXPECT_TRUE(store.SetInt("a", 9));
        PrefStore reopened;
        reopened.Open(dir.Str());
        EXPECT_EQ(reopened.GetInt("a"), 9);
        // Still the one warning from the first open: after the save, the file is a normal one and
        // opens quietly.
        EXPECT_EQ(m_log.Problems(), 1);
    }
}

TEST_F(PrefsTest, AValueOfAnotherTypeIsDroppedAloneAndTheRestKept) {
    struct Case {
        const char* name;
        std::string badValue;
    };
    // The integer cases lie one past INT_MAX, one below INT_MIN, and at 2 to the power of 64,
    // which no 64-bit integer can hold. They must be dropped, not cut down to fit.
    const Case cases[] = {
        {"float", "1.5"},
        {"bool", "true"},
        {"null", "null"},
        {"object", "{\"b\": 1}"},
        {"array", "[1]"},
        {"above int", "2147483648"},
        {"below int", "-2147483649"},
        {"beyond 64 bits", "18446744073709551616"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // The bad value stands between good ones, so the test shows that values after it are read
        // as well. The neighbours include both int limits, which must be kept.
        WriteFile(
            dir.Path() / "prefs.json",
            R"({"FirstRun": "false", "RateInterval": 2147483647, "bad": )" + c.badValue + R"(, "low": -2147483648})");
        m_log.Clear();
        PrefStore store;
        ASSERT_TRUE(store.Open(dir.Str()));
        EXPECT_EQ(store.Keys(), (std::vector<std::string>{"FirstRun", "RateInterval", "low"}));
        EXPECT_EQ(store.GetString("FirstRun"), "false");
        EXPECT_EQ(store.GetInt("RateInterval"), INT_MAX);
        EXPECT_EQ(store.GetInt("low"), INT_MIN);
        EXPECT_EQ(m_log.Problems("\"bad\""), 1) << "one warning naming the key";
        EXPECT_FALSE(fs::exists(dir.Path() / "prefs.json.corrupt-1"));
        EXPECT_EQ(nlohmann::json::parse(ReadFile(dir.Path() / "prefs.json")),
                  nlohmann::json({{"FirstRun", "false"}, {"RateInterval", INT_MAX}, {"low", INT_MIN}}))
            << "the file is written again without the bad value";
        m_log.Clear();
        // The first open already saved the file without the bad key, so the second one has nothing
        // to warn about.
        PrefStore reopened;
        reopened.Open(dir.Str());
        EXPECT_EQ(reopened.Keys(), store.Keys());
        EXPECT_EQ(m_log.Problems(), 0);
    }
}

TEST_F(PrefsTest, AnUnreadableFileIsLeftAloneAndTheStoreLivesInMemory) {
    struct Case {
        const char* name;
        std::function<bool(const fs::path&)> make;
    };
    const Case cases[] = {
        {"a folder", [](const fs::path& f) { return fs::create_directory(f); }},
        {"a pipe nobody writes to", [](const fs::path& f) { return mkfifo(f.c_str(), 0600) == 0; }},
        {"no permission",
         [](const fs::path& f) {
             if (geteuid() == 0) return false;  // root reads anything
             WriteFile(f, R"({"a": 1})");
             fs::permissions(f, fs::perms::none);
             return true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::path file = dir.Path() / "prefs.json";
        // A case that cannot be set up is skipped, such as missing permission when the tests run
        // as root.
        if (!c.make(file)) continue;
        m_log.Clear();
        PrefStore store;
        EXPECT_FALSE(store.Open(dir.Str()));
        EXPECT_FALSE(store.IsOpen());
        EXPECT_EQ(m_log.Problems("in memory"), 1) << "says why";
        // With no usable file the store still takes values, and the set succeeds because it holds
        // in memory. Nothing may be written, moved or left beside the file that could not be read.
        EXPECT_TRUE(store.SetInt("a", 2));
        EXPECT_EQ(store.GetInt("a"), 2);
        EXPECT_TRUE(fs::exists(file));
        EXPECT_FALSE(fs::exists(dir.Path() / "prefs.json.corrupt-1")) << "never moved aside";
        EXPECT_FALSE(fs::exists(DurableTempPath(file)));
        fs::permissions(file, fs::perms::owner_all, fs::perm_options::add);
    }
}

TEST_F(PrefsTest, IntLimitsAndEmptyStringsReadBack) {
    PrefStore edges;
    WriteFile(File(), R"({"a": 2147483647, "b": -2147483648, "c": ""})");
    edges.Open(m_dir.Str());
    EXPECT_EQ(edges.GetInt("a"), INT_MAX);
    EXPECT_EQ(edges.GetInt("b"), INT_MIN);
    // An empty string is a stored value and not a missing one, so the fallback is not used.
    EXPECT_EQ(edges.GetString("c", "def"), "");
    EXPECT_EQ(m_log.Problems(), 0);
}

TEST_F(PrefsTest, EarlierCorruptCopiesAreNeverOverwritten) {
    WriteFile(File(), "first");
    PrefStore store;
    store.Open(m_dir.Str());
    WriteFile(File(), "second");
    // Opening the same store again reads the folder afresh. The first copy already has number 1,
    // so this one takes number 2.
    store.Open(m_dir.Str());
    EXPECT_EQ(ReadFile(Corrupt(1)), "first");
    EXPECT_EQ(ReadFile(Corrupt(2)), "second");
}

TEST_F(PrefsTest, TheStaticFaceUsesTheChosenStoreAndFolder) {
    PrefStore mine;
    mine.Open(m_dir.Str());
    // Prefs keeps a pointer to a store owned by this test, so it is set back to null before that
    // store goes out of scope.
    Prefs::Use(&mine);
    Prefs::SetInt("stars", 3);
    EXPECT_EQ(mine.GetInt("stars"), 3);
    Prefs::Use(nullptr);
    EXPECT_NE(&Prefs::Current(), &mine);

    TempDir other;
    Prefs::SetFolderOverride(other.Str());
    EXPECT_EQ(Prefs::DefaultFolder(), other.Str());
    // With no store chosen, Open works on the default one in the override folder. Closing it
    // before the check means the values are read from disk by a separate store.
    ASSERT_TRUE(Prefs::Open());
    Prefs::SetString("name", "Rex");
    Prefs::Close();
    Prefs::SetFolderOverride("");

    PrefStore check;
    check.Open(other.Str());
    EXPECT_EQ(check.GetString("name"), "Rex");
    // "stars" was saved while the other store was in use, so it must not turn up in this folder.
    EXPECT_FALSE(check.HasKey("stars"));
}

// ---------------------------------------------------------------------------------
// Device

class DeviceTest : public ::testing::Test {
protected:
    // Device settings belong to the whole process, so each test begins and ends with a reset. The
    // opener here notes the address and reports success, so no browser is started.
    void SetUp() override {
        Device::Reset();
        Device::SetUrlOpener([this](const std::string& url) {
            m_opened.push_back(url);
            return true;
        });
    }
    void TearDown() override { Device::Reset(); }

    std::vector<std::string> m_opened;
    LogCapture m_log;
};

TEST_F(DeviceTest, OpensOnlyWellFormedAddressesOfAllowedSchemes) {
    ASSERT_TRUE(Device::AllowUrlScheme("market"));
    struct Case {
        // A std::string and not a C string, because one case has a zero byte in the middle: 20
        // characters of address, the zero and an x make the given length of 22.
        std::string url;
        bool opens;
    };
    const Case cases[] = {
        {"https://example.com", true},
        {"http://example.com/path?q=1&r=%20#top", true},
        {"HTTPS://Example.COM/", true},
        {"https://example.com:8080/x", true},
        {"http://[::1]:8000/", true},
        {"market://details?id=com.example.game", true},
        {"MARKET://details?id=x", true},
        {"", false},
        {"example.com", false},
        {"//example.com", false},
        {"ftp://example.com/file", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"intent://scan/#Intent;end", false},
        {"itms-apps://itunes.example.com/app", false},
        {"https:example.com", false},
        {"https://", false},
        {"https:///path", false},
        {"https://user@example.com/", false},
        {"https://example.com@evil.test/", false},
        {"https://example.com:/", false},
        {"https://example.com:80a/", false},
        {"https://[::1/", false},
        {"https://exa mple.com", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n", false},
        {"https://example.com/\t", false},
        {std::string("https://example.com/\0x", 22), false},
        {"https://example.com/\x7f", false},
        {"https://exämple.com", false},
        {"https://example.com/\"><script>", false},
        {"https://example.com/a\\b", false},
        {"market:", false},
        {"https://example.com/" + std::string(5000, 'a'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        m_opened.clear();
        m_log.Clear();
        EXPECT_EQ(Device::OpenURL(c.url), c.opens);
        // An accepted address reaches the opener exactly as it was given, capitals included. For a
        // refused one the opener is not called, so the list stays empty.
        EXPECT_EQ(m_opened, c.opens ? std::vector<std::string>{c.url} : std::vector<std::string>{});
        EXPECT_EQ(m_log.Problems("refused"), c.opens ? 0 : 1);
    }
}

TEST_F(DeviceTest, ExtraSchemesMustBeAllowedAndSomeNeverAre) {
    EXPECT_FALSE(Device::OpenURL("market://details?id=x"));
    // These stay refused even on request. "JavaScript" shows that capitals make no difference, and
    // the last three are not scheme names at all, since a scheme needs at least one character and
    // must begin with a letter.
    for (const char* scheme : {"file", "JavaScript", "data", "intent", "not a scheme", "", "1abc"}) {
        EXPECT_FALSE(Device::AllowUrlScheme(scheme)) << scheme;
    }
    EXPECT_TRUE(Device::AllowUrlScheme("Market"));
    EXPECT_TRUE(Device::OpenURL("market://details?id=x"));
    // Takes away the schemes added since the start and keeps the built-in ones, so https still
    // opens.
    Device::ResetUrlSchemes();
    EXPECT_FALSE(Device::OpenURL("market://details?id=x"));
    EXPECT_TRUE(Device::OpenURL("https://example.com"));
    EXPECT_EQ(m_opened.size(), 2u);
}

TEST_F(DeviceTest, OpenerDecidesTheResultAndLogOnlyOpenerOpensNothing) {
    Device::SetUrlOpener([](const std::string&) { return false; });
    // The address is fine, so this false is the opener's own answer passed on.
    EXPECT_FALSE(Device::OpenURL("https://example.com"));
    Device::SetUrlOpener(Device::LogOnlyUrlOpener());
    m_log.Clear();
    EXPECT_TRUE(Device::OpenURL("https://example.com/x"));
    EXPECT_EQ(m_log.Problems(), 0);
}

TEST_F(DeviceTest, LanguageComesFromTheOverrideOrTheUsersLocale) {
    if (Device::Platform() != "Linux") GTEST_SKIP() << "locale comes from environment variables on Linux only";
    struct Env {
        std::string name, saved;
        bool had;
    };
    // Remembers the four variables and clears them, since the first three can outrank LANG and
    // would hide the values set below. Whether a variable existed is kept apart from its text,
    // because an empty variable and an unset one are restored differently.
    std::vector<Env> saved;
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        saved.push_back({name, value ? value : "", value != nullptr});
        unsetenv(name);
    }
    // The language is the part before the underscore in small letters, so "EN_us" gives "en". "C",
    // "POSIX" and a lone letter name no language and fall back to "en".
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE.UTF-8", "de"}, {"zh_CN.UTF-8", "zh"}, {"EN_us", "en"}, {"C", "en"}, {"POSIX", "en"}, {"x", "en"},
    };
    for (auto [lang, expected] : cases) {
        setenv("LANG", lang, 1);
        EXPECT_EQ(Device::SystemLanguage(), expected) << lang;
    }
    // The locale keeps the region, joined with a hyphen, and loses the encoding: "zh_TW.UTF-8"
    // becomes "zh-TW". This is what separates the two kinds of Chinese, which share the language
    // "zh".
    const std::pair<const char*, const char*> locales[] = {
        {"zh_TW.UTF-8", "zh-TW"},
        {"zh_CN.UTF-8", "zh-CN"},
        {"de", "de"},
        {"C", "en"},
    };
    for (auto [lang, expected] : locales) {
        setenv("LANG", lang, 1);
        EXPECT_EQ(Device::SystemLocale(), expected) << lang;
    }
    setenv("LANG", "de_DE.UTF-8", 1);
    Device::SetLanguageOverride("zh");
    EXPECT_EQ(Device::SystemLanguage(), "zh");
    // An empty override removes it, and the language comes from LANG again.
    Device::SetLanguageOverride("");
    EXPECT_EQ(Device::SystemLanguage(), "de");

    for (const Env& env : saved) {
        if (env.had) setenv(env.name.c_str(), env.saved.c_str(), 1);
        else unsetenv(env.name.c_str());
    }
}

TEST_F(DeviceTest, RunLoopSettingsHoldUntilReset) {
    EXPECT_TRUE(Device::NetworkReachable());
    Device::SetReachabilityOverride(false);
    EXPECT_FALSE(Device::NetworkReachable());
    // A negative size is raised to 0, while the valid width beside it is kept.
    Device::SetScreenSize(1280, -5);
    EXPECT_EQ(Device::ScreenWidth(), 1280);
    EXPECT_EQ(Device::ScreenHeight(), 0);
    EXPECT_EQ(Device::TargetFrameRate(), 60);
    Device::SetTargetFrameRate(30);
    EXPECT_FALSE(Device::QuitRequested());
    Device::Quit();
    EXPECT_TRUE(Device::QuitRequested());
    Device::ResetQuit();
    EXPECT_FALSE(Device::QuitRequested());
    // Quit, the language and the extra scheme are set once more right before the reset, so the
    // checks after it do not pass merely because a setting was never changed.
    Device::Quit();
    Device::SetLanguageOverride("zh");
    Device::AllowUrlScheme("market");

    Device::Reset();
    EXPECT_TRUE(Device::NetworkReachable());
    EXPECT_EQ(Device::ScreenWidth(), 0);
    EXPECT_EQ(Device::TargetFrameRate(), 60);
    EXPECT_FALSE(Device::QuitRequested());
    // Shows that the reset also withdrew the scheme allowed above.
    EXPECT_FALSE(Device::OpenURL("market://details?id=x"));
    EXPECT_FALSE(Device::Platform().empty());
}

}  // namespace
