// Asset bundles (naming, opening, taking assets at once and asynchronously, unloading
// with and without destroying what was taken, damaged archives, scenes read from
// bundles) and the bundle cache (by version, cache hits, failures, Clear).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "../../tools/bundle/BundlePacker.h"
#include "audio/AudioClip.h"
#include "render/Texture.h"
#include "scene/SceneManager.h"
#include "scene/Template.h"
#include "support/HttpServer.h"
#include "support/IoHelpers.h"

namespace lh::test {
namespace {

const std::string kStar = R"({"name": "Star", "children": [{"name": "Glow"}]})";

// The entry order matters: OpenListAndTake compares Entries() with exactly this sequence. The
// three entries cover a template inside a folder, a raw text file and a scene, so one archive
// serves the template, raw, scene, download and cache tests.
std::vector<uint8_t> StarBundle() {
    return MakeZip({{"Prefabs/Star.template.json", kStar},
                    {"notes.txt", "twinkle"},
                    {"title.scene.json", R"({"objects": [{"name": "FromBundle"}]})"}});
}

// Made by another zip tool, with its entry deflated (a stored one has no stream to damage).
const std::vector<uint8_t> kDeflatedMoon = {
    0x50, 0x4b, 0x03, 0x04, 0x14, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x21, 0x00, 0xf0, 0x30, 0xd0, 0x80,
    0x30, 0x00, 0x00, 0x00, 0x5a, 0x00, 0x00, 0x00, 0x1a, 0x00, 0x00, 0x00, 0x50, 0x72, 0x65, 0x66, 0x61, 0x62,
    0x73, 0x2f, 0x4d, 0x6f, 0x6f, 0x6e, 0x2e, 0x74, 0x65, 0x6d, 0x70, 0x6c, 0x61, 0x74, 0x65, 0x2e, 0x6a, 0x73,
    0x6f, 0x6e, 0xab, 0x56, 0xca, 0x4b, 0xcc, 0x4d, 0x55, 0xb2, 0x52, 0x50, 0xf2, 0xcd, 0xcf, 0xcf, 0x53, 0xd2,
    0x51, 0x50, 0x4a, 0xce, 0xc8, 0xcc, 0x49, 0x29, 0x4a, 0xcd, 0x03, 0x8a, 0x45, 0x57, 0xc3, 0x65, 0x9d, 0x8b,
    0x12, 0x4b, 0x52, 0x8b, 0x94, 0x6a, 0x75, 0x14, 0x88, 0x13, 0x8b, 0xad, 0x05, 0x00, 0x50, 0x4b, 0x01, 0x02,
    0x14, 0x03, 0x14, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x21, 0x00, 0xf0, 0x30, 0xd0, 0x80, 0x30, 0x00,
    0x00, 0x00, 0x5a, 0x00, 0x00, 0x00, 0x1a, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x80, 0x01, 0x00, 0x00, 0x00, 0x00, 0x50, 0x72, 0x65, 0x66, 0x61, 0x62, 0x73, 0x2f, 0x4d, 0x6f, 0x6f, 0x6e,
    0x2e, 0x74, 0x65, 0x6d, 0x70, 0x6c, 0x61, 0x74, 0x65, 0x2e, 0x6a, 0x73, 0x6f, 0x6e, 0x50, 0x4b, 0x05, 0x06,
    0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x48, 0x00, 0x00, 0x00, 0x68, 0x00, 0x00, 0x00, 0x00, 0x00};
// A zip local header is 30 bytes and is followed by the entry name; "Prefabs/Moon.template.json"
// has 26 characters, so the compressed stream starts at 30 + 26 = 56. It ends at 56 + 48 = 104,
// where the central directory begins, so damage kept inside this range leaves the directory
// intact.
constexpr size_t kMoonStreamOffset = 56, kMoonStreamSize = 48;

// Serves only as a type argument that Load has no decoder for. MissingAssetsAndUnknownTypes
// expects a null result and a logged message for it.
struct NotAnAssetType {};

using BundleTest = IoFixture;

// Letters, digits and underscores pass through; every other byte in these cases becomes two
// uppercase hex digits with no marker around them. A slash gives 2F and each of the Chinese
// characters gives three pairs, one per UTF-8 byte, so "排" becomes E68E92. Without a marker two
// names can escape alike: "a b" and "a20b" both give "a20b", which the packer test at the end
// expects to be refused.
TEST_F(BundleTest, BundleNames) {
    struct Case {
        std::string asset, bundle;
    };
    for (const Case& c : std::vector<Case>{{"Star", "Star"},
                                           {"Car_01", "Car_01"},
                                           {"Prefabs/Star", "Prefabs2FStar"},
                                           {"排气管1", "E68E92E6B094E7AEA11"},
                                           {"排气管5", "E68E92E6B094E7AEA15"},
                                           {"a b%c", "a20b25c"}}) {
        EXPECT_EQ(Bundles::BundleName(c.asset), c.bundle) << c.asset;
        EXPECT_EQ(Bundles::FileName(c.asset), c.bundle + ".bundle");
    }
}

TEST_F(BundleTest, OpenListAndTake) {
    auto bundle = Bundles::Open("Prefabs/Star", StarBundle());
    ASSERT_NE(bundle, nullptr);
    EXPECT_TRUE(Bundles::IsOpen("Prefabs/Star"));
    EXPECT_EQ(bundle->Entries(),
              (std::vector<std::string>{"Prefabs/Star.template.json", "notes.txt", "title.scene.json"}));
    EXPECT_EQ(bundle->SceneNames(), std::vector<std::string>{"title"});
    // The size is the uncompressed length: "twinkle" has 7 characters. The value -1 means no such
    // entry, which keeps it distinct from an entry of zero bytes.
    EXPECT_EQ(bundle->EntrySize("notes.txt"), 7);
    EXPECT_EQ(bundle->EntrySize("Prefabs"), -1) << "a folder is not an entry";
    EXPECT_TRUE(bundle->HasAsset<Template>("Prefabs/Star"));
    // The entry exists but is no template, so HasAsset depends on the requested type as well as on
    // the name.
    EXPECT_FALSE(bundle->HasAsset<Template>("notes.txt"));

    auto star = bundle->Load<Template>("Prefabs/Star");
    ASSERT_NE(star, nullptr);
    ASSERT_NE(star->root, nullptr);
    EXPECT_EQ(star->path, "Prefabs/Star");
    // Pointer equality is the point here: while the first result is held, a repeated take must
    // return that same object.
    EXPECT_EQ(bundle->Load<Template>("Prefabs/Star"), star) << "a second take decodes a second copy";
    SceneObject* copy = world().Instantiate(star->root.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Star(Clone)");
    EXPECT_NE(world().Find("Star(Clone)/Glow"), nullptr);

    auto notes = bundle->Load<RawAsset>("notes.txt");
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->text(), "twinkle");
    EXPECT_EQ(bundle->ReadText("notes.txt"), std::optional<std::string>("twinkle"));

    // The bundle's template does not shadow the resource store's one of the same path.
    WriteContent("Resources/Prefabs/Star.template.json", R"({"name": "StoreStar"})");
    // The lookup through Templates comes after the bundle's template of the same path was already
    // taken, so a cache shared by both sources would return "Star" here instead of "StoreStar".
    auto fromStore = Templates::Get("Prefabs/Star");
    ASSERT_TRUE(fromStore);
    EXPECT_EQ(fromStore.Root()->name(), "StoreStar");
}

TEST_F(BundleTest, MissingAssetsAndUnknownTypes) {
    auto bundle = Bundles::Open("Prefabs/Star", StarBundle());
    ASSERT_NE(bundle, nullptr);
    // Templates are asked for by path without ".template.json", while raw assets need the full
    // entry name. That is why "Prefabs/Star" works as a Template at the end of this test but fails
    // as a RawAsset.
    EXPECT_EQ(bundle->Load<Template>("Prefabs/Moon"), nullptr);
    EXPECT_TRUE(LoggedContaining("has no Template \"Prefabs/Moon\""));
    EXPECT_EQ(bundle->Load<RawAsset>("Prefabs/Star"), nullptr) << "a raw asset is named with its extension";
    EXPECT_EQ(bundle->Load<Template>(""), nullptr);
    EXPECT_EQ(bundle->Load<NotAnAssetType>("notes.txt"), nullptr);
    EXPECT_TRUE(LoggedContaining("is not a bundle asset type"));
    EXPECT_EQ(bundle->ReadBytes("nope"), std::nullopt);
    // Still usable after every refusal.
    EXPECT_NE(bundle->Load<Template>("Prefabs/Star"), nullptr);
}

// Each case spoils the archive in a different way, and all must end alike: a null bundle, no name
// registered and exactly one error logged.
TEST_F(BundleTest, DamagedArchivesAreRefused) {
    auto good = StarBundle();
    // Keeps the first bytes of the good archive. The argument must not exceed good.size(), or the
    // end iterator would run past the vector.
    auto cut = [&](size_t keep) { return std::vector<uint8_t>(good.begin(), good.begin() + keep); };
    std::vector<uint8_t> noise(4000);
    // The fixed seed gives the same 4000 bytes on every run, so a failure can be reproduced.
    std::mt19937 rng(7);
    for (auto& b : noise) b = static_cast<uint8_t>(rng());
    auto badDirectory = good;
    // This is the signature that starts each central directory header. The search stops at the
    // first one, and only its first byte is overwritten, so the end record still points to a
    // directory whose first header is no longer recognisable.
    const uint8_t directory[] = {'P', 'K', 1, 2};
    *std::search(badDirectory.begin(), badDirectory.end(), std::begin(directory), std::end(directory)) = 'X';
    auto badCount = good;
    // An end record without a comment is 22 bytes long and holds its total entry count at offset
    // 10, which is 12 bytes before the end of the file. The count is little-endian, so adding to
    // the low byte turns 3 into 8.
    badCount[badCount.size() - 12] += 5;  // more entries announced than the directory holds
    auto fakeEnd = noise;
    const uint8_t end[] = {'P', 'K', 5, 6};
    // Places the end signature exactly where a 22-byte end record would start. A reader finds the
    // record, but the offsets and counts behind it are random bytes that it has to check before
    // using them.
    std::copy(std::begin(end), std::end(end), fakeEnd.end() - 22);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"noise", noise},
        {"noise ending like a zip", fakeEnd},
        {"first half", cut(good.size() / 2)},
        {"last byte missing", cut(good.size() - 1)},
        {"central directory damaged", badDirectory},
        {"entry count too high", badCount},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The log keeps growing across the cases, so each one measures the difference rather than
        // the total.
        int errorsBefore = CountLogged(LogKind::Error);
        EXPECT_EQ(Bundles::Open("broken", c.bytes), nullptr);
        EXPECT_FALSE(Bundles::IsOpen("broken"));
        EXPECT_EQ(CountLogged(LogKind::Error), errorsBefore + 1);
    }
}

// The three entries carry different extensions and are taken without them, so the requested type
// decides which entry a bare name can match.
TEST_F(BundleTest, ClipsAndPicturesDecodeThroughTheirModules) {
    bundle::ZipWriter zip;
    zip.Add("beep.wav", MakeWav(800));
    zip.Add("icon.png", kTinyPng);
    zip.Add("hiss.ogg", std::string("OggS but not really"));
    auto bundle = Bundles::Open("media", zip.Finish());
    ASSERT_NE(bundle, nullptr);
    auto beep = bundle->Load<AudioClip>("beep");
    ASSERT_NE(beep, nullptr);
    EXPECT_EQ(beep->frames(), 800);
    // 800 frames lasting 0.1 s means the clip plays at 8000 frames per second.
    EXPECT_DOUBLE_EQ(beep->length(), 0.1);
    auto icon = bundle->Load<Texture>("icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->width(), 3);
    // The entry is found by its name and extension, but its contents fail to decode. The result is
    // null just as for a missing asset, and only the log tells the two apart.
    EXPECT_EQ(bundle->Load<AudioClip>("hiss"), nullptr);
    EXPECT_TRUE(LoggedContaining("bundle media: hiss.ogg")) << "the failure names the bundle and entry";
    // The only "beep" is a .wav entry, so asking for a Texture of that name finds nothing, even
    // though the clip was taken a moment ago.
    EXPECT_EQ(bundle->Load<Texture>("beep"), nullptr);

    bundle->Unload(true);
    EXPECT_EQ(beep->frames(), 800) << "a clip in use outlives a destroying unload";
}

// The first half proves that deflated entries can be read at all. Without it, the failure in the
// second half could come from missing deflate support rather than from the damage.
TEST_F(BundleTest, DamagedEntryFailsAloneAndDeflatedEntriesRead) {
    auto moon = Bundles::Open("Prefabs/Moon", kDeflatedMoon);
    ASSERT_NE(moon, nullptr);
    auto t = moon->Load<Template>("Prefabs/Moon");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->root->name(), "Moon");
    EXPECT_EQ(t->root->childCount(), 3u);

    auto damaged = kDeflatedMoon;
    // The first 8 bytes of the stream stay as they were and the other 40, offsets 64 to 103,
    // change. XOR with a non-zero constant alters every byte it touches, so none can keep its
    // value by chance.
    for (size_t i = kMoonStreamOffset + 8; i < kMoonStreamOffset + kMoonStreamSize; ++i) damaged[i] ^= 0x5a;
    auto bad = Bundles::Open("Prefabs/BadMoon", damaged);
    ASSERT_NE(bad, nullptr) << "the directory is intact, so the archive opens";
    EXPECT_EQ(bad->Entries(), std::vector<std::string>{"Prefabs/Moon.template.json"});
    // The damage only shows when the entry is read. Open and Entries work from the directory and
    // do not notice it.
    EXPECT_EQ(bad->Load<Template>("Prefabs/Moon"), nullptr);
    EXPECT_GE(CountLogged(LogKind::Error), 1);
}

// Opening a name that is already open returns the existing bundle and ignores the new bytes, so
// the entries stay those of the first archive. To replace the contents, a caller has to unload
// first.
TEST_F(BundleTest, ANameIsNeverOpenTwice) {
    auto first = Bundles::Open("shared", MakeZip({{"a.txt", "first"}}));
    auto again = Bundles::Open("shared", MakeZip({{"b.txt", "second"}}));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(again, first);
    EXPECT_EQ(first->Entries(), std::vector<std::string>{"a.txt"});
    EXPECT_EQ(Bundles::OpenNames(), std::vector<std::string>{"shared"});

    first->Unload(false);
    auto reopened = Bundles::Open("shared", MakeZip({{"b.txt", "second"}}));
    ASSERT_NE(reopened, nullptr);
    // The old bundle is still held by first, so its address cannot be reused and differing
    // pointers prove that a new object was made. The old handle stays unloaded and does not turn
    // into the reopened bundle.
    EXPECT_NE(reopened, first);
    EXPECT_EQ(reopened->Entries(), std::vector<std::string>{"b.txt"});
    EXPECT_FALSE(first->IsLoaded());
}

// Both rounds open the same name, which works only because Unload frees it. Everything taken is
// held across the unload, so the checks show what happens to objects that callers still own.
TEST_F(BundleTest, UnloadKeepsOrDestroysWhatWasTaken) {
    for (bool destroyTaken : {false, true}) {
        SCOPED_TRACE(destroyTaken ? "destroyTaken" : "keep");
        auto bundle = Bundles::Open("Prefabs/Star", StarBundle());
        ASSERT_NE(bundle, nullptr);
        TemplateRef star{"Prefabs/Star", bundle->Load<Template>("Prefabs/Star")};
        auto notes = bundle->Load<RawAsset>("notes.txt");
        ASSERT_TRUE(star);
        ASSERT_NE(notes, nullptr);

        bundle->Unload(destroyTaken);
        EXPECT_FALSE(bundle->IsLoaded());
        EXPECT_FALSE(Bundles::IsOpen("Prefabs/Star"));
        // After a destroying unload the reference tests false although it still holds its pointer.
        // Its truth therefore depends on the template's content being alive, not merely on the
        // pointer being set.
        EXPECT_EQ(static_cast<bool>(star), !destroyTaken);
        // The raw asset object itself remains valid through the shared pointer; destroying empties
        // its contents, so text() returns an empty string rather than reading freed memory.
        EXPECT_EQ(notes->text(), destroyTaken ? "" : "twinkle");
        if (!destroyTaken) EXPECT_NE(world().Instantiate(star.Root()), nullptr);

        int errorsBefore = CountLogged(LogKind::Error);
        EXPECT_EQ(bundle->Load<Template>("Prefabs/Star"), nullptr);
        EXPECT_EQ(bundle->ReadBytes("notes.txt"), std::nullopt);
        // The two refused reads, Load and ReadBytes, log one error each.
        EXPECT_EQ(CountLogged(LogKind::Error), errorsBefore + 2);
        bundle->Unload(true);  // again: nothing happens
        // The list of entries can still be read after unloading; only access to the contents is
        // refused.
        EXPECT_EQ(bundle->Entries().size(), 3u);
    }
}

// Unloading right after asking stops new loads at once, but the archive stays readable internally
// until the three loads already queued are finished.
TEST_F(BundleTest, AsyncLoadsOfOneFrameShareTheOpenBundle) {
    auto bundle = Bundles::Open("Prefabs/Star", StarBundle());
    ASSERT_NE(bundle, nullptr);
    auto star = bundle->LoadAsync<Template>("Prefabs/Star");
    auto notes = bundle->LoadAsync<RawAsset>("notes.txt");
    auto missing = bundle->LoadAsync<Template>("Prefabs/Moon");
    EXPECT_FALSE(star->IsDone());
    // The load of the missing template counts too. Its failure comes out when the queue is
    // processed, not at the moment of asking.
    EXPECT_EQ(bundle->inFlight(), 3);
    // What an auto-unloading caller does right after asking: the loads still finish.
    bundle->Unload(false);
    EXPECT_FALSE(Bundles::IsOpen("Prefabs/Star"));
    EXPECT_EQ(bundle->Load<Template>("Prefabs/Star"), nullptr) << "unloaded for new loads";

    RunFrames(1);
    // One frame is enough for all three, since these entries are far smaller than the per-frame
    // budget.
    ASSERT_TRUE(star->IsDone() && notes->IsDone() && missing->IsDone());
    ASSERT_NE(star->asset(), nullptr);
    EXPECT_EQ(star->asset()->root->name(), "Star");
    EXPECT_EQ(notes->asset()->text(), "twinkle");
    EXPECT_EQ(missing->asset(), nullptr);
    EXPECT_EQ(star->bundleName(), "Prefabs/Star");
    EXPECT_EQ(bundle->inFlight(), 0);
    EXPECT_EQ(Bundles::PendingCount(), 0u);
    EXPECT_EQ(bundle->ReadBytes("notes.txt"), std::nullopt) << "the archive closed after its last load";
    EXPECT_TRUE(star->asset()->root) << "kept: unloaded without destroyTaken";
}

TEST_F(BundleTest, LargeEntriesLoadAcrossFramesWithinTheFrameBudget) {
    std::string big(5 * 1024 * 1024 + 123, '\0');
    // 7919 leaves 15 when divided by 26, and 15 shares no factor with 26, so the text runs through
    // all 26 letters before repeating. A piece of 2 MB is not a multiple of 26 bytes, so pieces
    // that were swapped or read twice would not match the original.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + (i * 7919 % 26));
    auto bundle = Bundles::Open("Big", MakeZip({{"big.txt", big}, {"notes.txt", "twinkle"}}));
    ASSERT_NE(bundle, nullptr);
    auto bigLoad = bundle->LoadAsync<RawAsset>("big.txt");
    auto small = bundle->LoadAsync<RawAsset>("notes.txt");
    int frames = 0;
    // The limit of 20 frames turns a load that never finishes into a failed check instead of an
    // endless loop.
    while (!bigLoad->IsDone() && frames < 20) {
        RunFrames(1);
        ++frames;
    }
    // 5 MB at 2 MB a frame: three frames, never all of it in the first.
    EXPECT_EQ(frames, 3);
    ASSERT_NE(bigLoad->asset(), nullptr);
    EXPECT_TRUE(bigLoad->asset()->bytes == std::vector<uint8_t>(big.begin(), big.end()));
    // The small load was queued behind the big one and may have to wait for what is left of the
    // budget, so it gets one more frame before it is checked.
    RunFrames(1);
    ASSERT_TRUE(small->IsDone());
    ASSERT_NE(small->asset(), nullptr);
    EXPECT_EQ(small->asset()->text(), "twinkle");
    EXPECT_EQ(bundle->inFlight(), 0);
    EXPECT_EQ(Bundles::PendingCount(), 0u);

    // Unloading with destroyTaken ends a load that is half read, and the archive closes.
    auto again = Bundles::Open("Big2", MakeZip({{"big.txt", big}}));
    auto half = again->LoadAsync<RawAsset>("big.txt");
    RunFrames(1);
    ASSERT_FALSE(half->IsDone());
    again->Unload(true);
    EXPECT_TRUE(half->IsDone());
    EXPECT_EQ(half->asset(), nullptr);
    EXPECT_EQ(Bundles::PendingCount(), 0u);
    // Cancelling a half-read load is silent: it ends with a null asset and logs no error, unlike a
    // read from an unloaded bundle.
    EXPECT_EQ(CountLogged(LogKind::Error), 0);
}

// No frame runs in this test. Each load has to be done as soon as the unload returns, so nobody
// waiting on one is left hanging.
TEST_F(BundleTest, DestroyingUnloadEndsLoadsInFlight) {
    auto bundle = Bundles::Open("Prefabs/Star", StarBundle());
    auto star = bundle->LoadAsync<Template>("Prefabs/Star");
    bundle->Unload(true);
    EXPECT_TRUE(star->IsDone());
    EXPECT_EQ(star->asset(), nullptr);
    EXPECT_EQ(Bundles::PendingCount(), 0u);
    // Asking an unloaded bundle still returns an operation, already done and with a null asset.
    // Callers can therefore await the result without testing the operation itself for null.
    auto late = bundle->LoadAsync<Template>("Prefabs/Star");
    EXPECT_TRUE(late->IsDone());
    EXPECT_EQ(late->asset(), nullptr);

    // A bundle unloaded gently earlier still goes when everything is destroyed.
    auto other = Bundles::Open("Prefabs/Star", StarBundle());
    auto waiting = other->LoadAsync<RawAsset>("notes.txt");
    other->Unload(false);
    // The gentle unload has already freed the name, so UnloadAll must also reach bundles that are
    // no longer listed as open but still have loads waiting.
    Bundles::UnloadAll(true);
    EXPECT_TRUE(waiting->IsDone());
    EXPECT_EQ(waiting->asset(), nullptr);
    EXPECT_EQ(Bundles::PendingCount(), 0u);
}

class BundleUser : public Behaviour {
public:
    std::string got;
    // The bundle is passed by value because a coroutine keeps its own copy of such parameters.
    // That copy holds the bundle for as long as the routine is suspended; a reference could dangle
    // once the caller moves on.
    Routine Take(std::shared_ptr<Bundle> bundle) {
        auto op = bundle->LoadAsync<Template>("Prefabs/Star");
        co_await op;
        // "nothing" marks a load that ended without an asset, whereas an empty string would mean
        // that the routine never resumed.
        got = op->asset() ? op->asset()->root->name() : "nothing";
    }
};

// Two routines ask for the same template in the same frame, and both must be resumed within that
// one frame.
TEST_F(BundleTest, RoutinesAwaitLoads) {
    auto bundle = Bundles::Open("Prefabs/Star", StarBundle());
    auto* a = world().CreateObject("A")->AddComponent<BundleUser>();
    auto* b = world().CreateObject("B")->AddComponent<BundleUser>();
    a->StartRoutine(a->Take(bundle));
    b->StartRoutine(b->Take(bundle));
    RunFrames(1);
    EXPECT_EQ(a->got, "Star");
    EXPECT_EQ(b->got, "Star");
}

TEST_F(BundleTest, ScenesComeFromOpenBundlesThenTheStore) {
    WriteContent("scenes/menu.scene.json", R"({"objects": [{"name": "FromStore"}]})");
    SceneManager::ReadScenesFromBundles();
    // Switching the source does not create the scene; "title" appears only once a bundle
    // containing it is open.
    EXPECT_FALSE(SceneManager::Exists("title"));
    auto bundle = Bundles::Open("title", StarBundle());
    ASSERT_NE(bundle, nullptr);
    EXPECT_TRUE(SceneManager::Exists("title"));
    ASSERT_TRUE(SceneManager::LoadSceneNow("title"));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "title");
    EXPECT_NE(world().Find("FromBundle"), nullptr);
    // The bundle is still open but has no "menu", so the lookup falls through to the content
    // store.
    ASSERT_TRUE(SceneManager::LoadSceneNow("menu"));
    EXPECT_NE(world().Find("FromStore"), nullptr);

    bundle->Unload(false);
    // Scene lookup follows the bundles open at that moment, so the name disappears as soon as the
    // bundle is unloaded.
    EXPECT_FALSE(SceneManager::Exists("title"));
    SceneManager::ResetSceneSource();
    EXPECT_TRUE(SceneManager::Exists("menu"));
}

TEST_F(BundleTest, DownloadedBundleOpens) {
    HttpServer server;
    server.Serve("/" + Bundles::FileName("Prefabs/Star"), StarBundle());
    // The address is spelled out while the server path comes from FileName, so the request
    // succeeds only if the escaping still gives "Prefabs2FStar.bundle".
    auto request = Web::Get(server.Url("/Prefabs2FStar.bundle"));
    ASSERT_TRUE(RunUntil([&] { return request->IsDone(); }));
    ASSERT_TRUE(request->succeeded()) << request->error();
    auto bundle = Bundles::Open("Prefabs/Star", request->bytes());
    ASSERT_NE(bundle, nullptr);
    EXPECT_NE(bundle->Load<Template>("Prefabs/Star"), nullptr);
}

TEST_F(BundleTest, CacheKeepsOneVersionPerName) {
    HttpServer server;
    server.Serve("/b/title.bundle", StarBundle());
    const std::string url = server.Url("/b/title.bundle");
    // Uses EXPECT rather than ASSERT because a fatal assertion returns without a value, which a
    // lambda that returns the request cannot do.
    auto fetch = [&](uint32_t version) {
        auto r = BundleCache::Get(url, version);
        EXPECT_TRUE(RunUntil([&] { return r->IsDone(); }));
        EXPECT_TRUE(r->succeeded()) << r->error();
        EXPECT_EQ(r->bytes(), StarBundle());
        return r;
    };

    EXPECT_FALSE(BundleCache::IsCached("title.bundle", 0));
    EXPECT_FALSE(fetch(0)->fromCache());
    EXPECT_TRUE(BundleCache::IsCached("title.bundle", 0));
    // Each bundle has a folder named after it. The version is the file name of the data, and a
    // check file lies beside it.
    EXPECT_EQ(CacheFiles(), (std::vector<std::string>{"title.bundle/0", "title.bundle/0.check"}))
        << "a temporary file was left behind";

    // No frames are run between asking and checking, so the bytes must have been read from disk
    // within the call itself. The request count below confirms that the server was not contacted.
    auto hit = BundleCache::Get(url, 0);
    EXPECT_TRUE(hit->IsDone()) << "a cache hit is done at once";
    EXPECT_TRUE(hit->fromCache());
    EXPECT_EQ(hit->bytes(), StarBundle());
    EXPECT_EQ(server.RequestCount("/b/title.bundle"), 1);

    // Version 1 of the same address is a miss and is downloaded. Storing it replaces version 0, so
    // a caller going back to the older version has to download again.
    EXPECT_FALSE(fetch(1)->fromCache());
    EXPECT_EQ(server.RequestCount("/b/title.bundle"), 2);
    EXPECT_TRUE(BundleCache::IsCached("title.bundle", 1));
    EXPECT_FALSE(BundleCache::IsCached("title.bundle", 0));

    EXPECT_TRUE(BundleCache::Clear());
    EXPECT_FALSE(BundleCache::IsCached("title.bundle", 1));
    EXPECT_TRUE(CacheFiles().empty());
    EXPECT_FALSE(fetch(1)->fromCache());
    EXPECT_EQ(server.RequestCount("/b/title.bundle"), 3);
}

TEST_F(BundleTest, DamagedCacheEntriesAreEvictedAndDownloadedAgain) {
    HttpServer server;
    server.Serve("/b/title.bundle", StarBundle());
    const std::string url = server.Url("/b/title.bundle");
    namespace fs = std::filesystem;
    // These paths repeat the layout checked in CacheKeepsOneVersionPerName and have to change
    // together with it.
    const fs::path file = m_Cache / "title.bundle" / "0";
    const fs::path check = m_Cache / "title.bundle" / "0.check";
    struct Case {
        const char* what;
        std::function<void()> damage;
    };
    const Case cases[] = {
        {"a flipped byte",
         [&] {
             // Opening for both input and output keeps the rest of the file; an output-only stream
             // would truncate it. The length stays the same and just byte 10 changes, so comparing
             // sizes cannot reveal this damage.
             std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(10);
             f.put('\x5a' ^ static_cast<char>(StarBundle()[10]));
         }},
        {"cut short", [&] { fs::resize_file(file, fs::file_size(file) / 2); }},
        {"grown", [&] { std::ofstream(file, std::ios::app | std::ios::binary) << "extra"; }},
        {"no check line", [&] { fs::remove(check); }},
        {"a garbled check line", [&] { std::ofstream(check) << "garbage"; }},
    };
    int downloads = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto first = BundleCache::Get(url, 0);
        ASSERT_TRUE(RunUntil([&] { return first->IsDone(); }));
        // The count is taken after the first fetch, so the later comparison sees only the download
        // caused by the damage.
        downloads = server.RequestCount("/b/title.bundle");
        c.damage();
        auto again = BundleCache::Get(url, 0);
        ASSERT_TRUE(RunUntil([&] { return again->IsDone(); }));
        ASSERT_TRUE(again->succeeded()) << again->error();
        EXPECT_FALSE(again->fromCache()) << "the damaged copy is not handed out";
        EXPECT_EQ(again->bytes(), StarBundle());
        EXPECT_EQ(server.RequestCount("/b/title.bundle"), downloads + 1);
        auto hit = BundleCache::Get(url, 0);
        EXPECT_TRUE(hit->fromCache()) << "the fresh download is kept";
        EXPECT_EQ(hit->bytes(), StarBundle());
        // Leaves the cache empty so that the next case starts with a fresh, undamaged copy.
        EXPECT_TRUE(BundleCache::Clear());
    }
}

TEST_F(BundleTest, CacheStoresNothingOnFailure) {
    HttpServer server;
    // The body of 3000 bytes exceeds the limit of 100 given below, so this request fails even
    // though the server answers with status 200.
    server.Serve("/big.bundle", HttpResponse{.status = 200, .body = std::string(3000, 'b')});
    auto missing = BundleCache::Get(server.Url("/missing.bundle"), 0);
    auto tooBig = BundleCache::Get(server.Url("/big.bundle"), 0, {.maxBytes = 100});
    // An address ending in a slash gives no file name to store under, so the request fails at
    // once, before any frame runs.
    auto noName = BundleCache::Get(server.Url("/"), 0);
    EXPECT_TRUE(noName->IsDone());
    EXPECT_FALSE(noName->succeeded());
    ASSERT_TRUE(RunUntil([&] { return missing->IsDone() && tooBig->IsDone(); }));
    EXPECT_FALSE(missing->succeeded());
    EXPECT_FALSE(tooBig->succeeded());
    EXPECT_FALSE(BundleCache::IsCached("missing.bundle", 0));
    EXPECT_FALSE(BundleCache::IsCached("big.bundle", 0));
    EXPECT_TRUE(CacheFiles().empty());
}

// The name is the last path segment without query or fragment, and percent escapes are decoded
// after the split: "a%2Fb" becomes "a/b" and is refused rather than shortened to "b". An empty
// result means the address has no usable name, which also covers "..", plain or escaped.
TEST_F(BundleTest, CacheNames) {
    struct Case {
        std::string url, name;
    };
    for (const Case& c : std::vector<Case>{{"http://h/a/b.bundle?x=1#f", "b.bundle"},
                                           {"file:///data/bundles/E68E92.bundle", "E68E92.bundle"},
                                           {"http://h/a%20b.bundle", "a b.bundle"},
                                           {"http://h/a%2Fb", ""},
                                           {"http://h/", ""},
                                           {"http://h/..", ""},
                                           {"http://h/%2E%2E", ""}}) {
        EXPECT_EQ(BundleCache::NameOfUrl(c.url), c.name) << c.url;
    }
    // A name that escapes to odd characters still stays inside the cache folder.
    EXPECT_FALSE(BundleCache::IsCached("../prefs", 0));
}

// Runs the packer on a small source tree under the content folder and reads its output back
// through Bundles, so the packer and the engine have to agree on file and entry names.
class BundleBuildTest : public IoFixture {
protected:
    void Write(const std::string& rel, const std::string& text) {
        // The name is UTF-8. Going through u8string makes the path interpret it that way on every
        // platform, where a plain string would be read in the system's narrow encoding on Windows
        // and garble the Chinese file names.
        std::filesystem::path p = contentDir() / "src" / std::filesystem::path(std::u8string(rel.begin(), rel.end()));
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    bundle::PackResult Pack() {
        std::filesystem::path src = contentDir() / "src";
        // The last argument is the folder prefix dropped from template names: "Prefabs/Star" is
        // packed as "Star", while "Lock/NumLockView" keeps its folder.
        return bundle::Pack({src / "Resources", src / "scenes", src / "clips", out, "Prefabs/"});
    }
    // If the file is missing, the stream yields no bytes and Open refuses the empty archive, so a
    // bundle that was not built shows up as a null result.
    std::shared_ptr<Bundle> OpenBuilt(const std::string& asset) {
        std::ifstream in(out / Bundles::FileName(asset), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return Bundles::Open(asset, bytes);
    }
    // Computed once SetUp has made the content folder: a member initialiser would run
    // before it and point every test process at the same relative folder.
    std::filesystem::path out;
    void SetUp() override {
        IoFixture::SetUp();
        out = contentDir() / "data" / "bundles";
    }
};

TEST_F(BundleBuildTest, PacksOneBundlePerAsset) {
    // The leading comment line is not strict JSON. The packer has to accept it, and the template
    // must still load from the finished bundle.
    Write("Resources/Prefabs/Star.template.json", "// a comment\n" + kStar);
    Write("Resources/Prefabs/排气管1.template.json", R"({"name": "排气管1"})");
    Write("Resources/App.template.json", R"({"name": "App"})");
    Write("Resources/Lock/NumLockView.template.json", R"({"name": "NumLockView"})");
    Write("Resources/readme.txt", "not packed");
    Write("scenes/title.scene.json", R"({"objects": [{"name": "Title"}]})");
    Write("clips/beep.wav", MakeWav(80));

    auto result = Pack();
    ASSERT_TRUE(result.ok()) << result.errors.front();
    std::vector<std::string> files;
    for (auto& b : result.bundles) files.push_back(b.file);
    // The order is by character code, so names beginning with a capital come before "beep" and
    // "title". The text file in Resources yields no bundle.
    EXPECT_EQ(files,
              (std::vector<std::string>{"App.bundle", "E68E92E6B094E7AEA11.bundle", "Lock2FNumLockView.bundle",
                                        "Star.bundle", "beep.bundle", "title.bundle"}));

    // As MgrPrefab asks for them: the bundle and the asset by the bare template name.
    auto star = OpenBuilt("Star");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->Entries(), std::vector<std::string>{"Star.template.json"});
    ASSERT_NE(star->Load<Template>("Star"), nullptr);
    auto exhaust = OpenBuilt("排气管1");
    ASSERT_NE(exhaust, nullptr);
    EXPECT_EQ(exhaust->Load<Template>("排气管1")->root->name(), "排气管1");
    auto lock = OpenBuilt("Lock/NumLockView");
    ASSERT_NE(lock, nullptr);
    EXPECT_NE(lock->Load<Template>("Lock/NumLockView"), nullptr);
    auto beep = OpenBuilt("beep");
    ASSERT_NE(beep, nullptr);
    EXPECT_EQ(beep->Load<AudioClip>("beep")->frames(), 80);
    auto title = OpenBuilt("title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->SceneNames(), std::vector<std::string>{"title"});
    EXPECT_TRUE(std::filesystem::exists(out / "index.json"));

    // Unchanged content rewrites nothing; a removed source takes its bundle with it.
    std::filesystem::remove(contentDir() / "src" / "Resources" / "App.template.json");
    // The output folder still holds the first run's files. Five of the six sources remain, none of
    // their bundles is rewritten, and the bundle whose source has gone is reported and deleted.
    auto again = Pack();
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.bundles.size(), 5u);
    for (auto& b : again.bundles) EXPECT_FALSE(b.written) << b.file;
    EXPECT_EQ(again.removed, std::vector<std::string>{"App.bundle"});
    EXPECT_FALSE(std::filesystem::exists(out / "App.bundle"));
}

// All kinds of source share one output folder, so two of them must not arrive at the same file
// name. The second case collides only after escaping, where a space becomes 20, and the third only
// after the "Prefabs/" prefix is dropped.
TEST_F(BundleBuildTest, RefusesCollisionsAndBrokenJson) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        std::string errorPart;
    };
    std::vector<Case> cases = {
        {"a template and a scene of one name",
         {{"Resources/title.template.json", "{}"}, {"scenes/title.scene.json", R"({"objects": []})"}},
         "would both be title.bundle"},
        {"names that escape alike",
         {{"Resources/a b.template.json", "{}"}, {"scenes/a20b.scene.json", "{}"}},
         "would both be a20b.bundle"},
        {"a prefab and a top-level template of one bare name",
         {{"Resources/Prefabs/Star.template.json", "{}"}, {"Resources/Star.template.json", "{}"}},
         "would both be Star.bundle"},
        {"broken JSON", {{"Resources/Prefabs/Bad.template.json", R"({"name": )"}}, "Bad.template.json"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the previous case's sources, which could otherwise cause a collision of their
        // own and hide the error expected here.
        std::filesystem::remove_all(contentDir() / "src");
        for (auto& [rel, text] : c.files) Write(rel, text);
        // Not every case writes a scene and none writes a clip, so both folders are created to
        // keep a missing input folder from being the reason for the failure.
        std::filesystem::create_directories(contentDir() / "src" / "scenes");
        std::filesystem::create_directories(contentDir() / "src" / "clips");
        auto result = Pack();
        // Must stop the test on failure, because the next line reads the first error and front()
        // on an empty list is undefined.
        ASSERT_FALSE(result.ok());
        EXPECT_NE(result.errors.front().find(c.errorPart), std::string::npos) << result.errors.front();
    }
}

}  // namespace
}  // namespace lh::test
