/*
 * Opens zip archives held in memory as bundles, mounts each in PhysFS and turns their entries into
 * typed assets, at once or spread over frames. One table holds the open bundles by name and the
 * queue of unfinished loads. A queued load waits for Poll in a later frame, which steps its reader
 * within a shared byte budget, decodes the finished bytes through the type registry and marks the
 * operation done. Bundles keep only weak references to assets they hand out, so an asset still
 * held is shared and not decoded twice. A bundle unloaded with loads in flight stays mounted until
 * the last one ends.
 */
#include "io/Bundles.h"

#include <physfs.h>

#include <algorithm>
#include <cstring>
#include <exception>

#include "core/Log.h"
#include "core/Time.h"
#include "io/ResourceStore.h"
#include "io/Web.h"

namespace lh {

// One archive entry read in pieces: each Step reads and inflates at most `budget` bytes,
// so a large entry can be spread over frames. The entry's stated length decides whether
// what came out is whole (a damaged deflate stream can end early without an error).
class EntryReader {
public:
    // Takes ownership of file: Step closes it on success, the destructor in the other cases. A
    // negative length means PhysFS could not tell the size, so nothing is reserved and Step skips
    // its length check.
    EntryReader(PHYSFS_File* file, std::string where, std::string entry, int64_t length)
        : m_File(file), m_Where(std::move(where)), m_Entry(std::move(entry)), m_Length(length) {
        if (length > 0) m_Bytes.reserve(static_cast<size_t>(length));
    }
    ~EntryReader() {
        if (m_File) PHYSFS_close(m_File);
    }
    // A copy would close the same PhysFS handle twice.
    EntryReader(const EntryReader&) = delete;
    EntryReader& operator=(const EntryReader&) = delete;

    enum class Status { More, Done, Failed };
    // Reads up to `budget` bytes (at least one piece); subtracts what it read from it.
    Status Step(size_t& budget) {
        // Reading goes in whole pieces, so a step can overshoot its budget by less than one piece:
        // with 20000 left, the first read leaves 3616, the second brings the budget to 0 and the
        // step ends after 32768 bytes.
        uint8_t chunk[16384];
        do {
            PHYSFS_sint64 got = PHYSFS_readBytes(m_File, chunk, sizeof chunk);
            if (got < 0) return Fail();
            m_Bytes.insert(m_Bytes.end(), chunk, chunk + got);
            // Stops at 0: with 5000 left and 16384 read, a plain subtraction on size_t would wrap
            // to a huge budget.
            budget -= std::min(budget, static_cast<size_t>(got));
            // Counts the bytes that really came out, since the stated length may be unknown or
            // smaller than what the stream yields.
            if (m_Bytes.size() > Bundle::kMaxEntryBytes) return Fail();
            // A short read must be the end of the entry. An entry of exactly 16384 bytes fills the
            // first piece, and only the following read, which returns 0, finishes it.
            if (got < static_cast<PHYSFS_sint64>(sizeof chunk)) {
                if (!PHYSFS_eof(m_File)) return Fail();
                if (m_Length >= 0 && m_Bytes.size() != static_cast<size_t>(m_Length)) return Fail();
                PHYSFS_close(m_File);
                m_File = nullptr;
                return Status::Done;
            }
        } while (budget > 0);
        return Status::More;
    }
    // Not const, so that ReadEntry can move the bytes out without copying them. They are complete
    // only after Step has returned Done.
    std::vector<uint8_t>& bytes() { return m_Bytes; }
    const std::string& entry() const { return m_Entry; }

private:
    Status Fail() {
        Log::Error(m_Where + "\"" + m_Entry + "\" is damaged: " + PhysfsErrorText());
        return Status::Failed;
    }
    // Reading the last error code also clears it in PhysFS, so ask once for each failure and
    // before any other PhysFS call.
    static std::string PhysfsErrorText() {
        const char* text = PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode());
        return text ? text : "unknown error";
    }

    PHYSFS_File* m_File;
    std::string m_Where, m_Entry;
    int64_t m_Length;
    std::vector<uint8_t> m_Bytes;
};

// One queued load. Poll moves it out of the queue, steps it and puts it back if it has not ended,
// so the reader keeps its place in the entry between frames.
struct PendingLoad {
    std::shared_ptr<Bundle> bundle;  // keeps a closing bundle alive until its loads end
    std::shared_ptr<BundleLoadOperation> op;
    std::unique_ptr<EntryReader> reader;  // once the load has started reading its entry
};

namespace {

// Every bundle is mounted below this folder of the virtual file system, one numbered
// folder each, so that no bundle file can shadow the game's own content.
constexpr const char* kMountRoot = "__bundles__";
// Deeper folders than this in an archive are not listed (a guard for hostile archives).
constexpr int kMaxDepth = 32;

// A bundle leaves open as soon as it is unloaded, even if it still has loads in pending; those
// loads then keep it alive. Mount numbers only go up, so a name opened again while its old bundle
// is closing gets its own folder.
struct TableState {
    std::map<std::string, std::shared_ptr<Bundle>> open;
    std::vector<PendingLoad> pending;
    uint64_t nextMountId = 1;
};

// Built on first use, so code that runs during static initialisation can call it too.
TableState& Table() {
    static TableState state;
    return state;
}

std::string PhysfsError() {
    const char* text = PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode());
    return text ? text : "unknown error";
}

// A zip archive ends with an end-of-central-directory record ("PK\5\6"), at most 64 KiB
// of comment before the end. Checking for it first keeps PhysFS from opening other kinds
// of archive it knows (it tries all of them on bytes it does not recognise).
bool LooksLikeZip(const std::vector<uint8_t>& bytes) {
    // The record is 22 bytes without its comment, and the comment length is a 16-bit field, hence
    // 65535. In a file of 100000 bytes the search covers offsets 99978 down to 34443.
    constexpr size_t kRecord = 22, kMaxComment = 65535;
    if (bytes.size() < kRecord) return false;
    size_t lowest = bytes.size() > kRecord + kMaxComment ? bytes.size() - kRecord - kMaxComment : 0;
    // The test compares i before lowering it, so the loop visits size - 22 first and lowest last,
    // and an unsigned i still works when lowest is 0. A file of exactly 22 bytes gets one check,
    // at offset 0.
    for (size_t i = bytes.size() - kRecord + 1; i-- > lowest;) {
        if (bytes[i] == 'P' && bytes[i + 1] == 'K' && bytes[i + 2] == 5 && bytes[i + 3] == 6) return true;
    }
    return false;
}

// Appends each file below dir with its path relative to mountPoint, which is the form entries are
// asked for later. Folders are walked but not listed themselves, and an item that PHYSFS_stat
// cannot describe is skipped.
void ListTree(const std::string& mountPoint, const std::string& dir, int depth,
              std::vector<std::pair<std::string, int64_t>>& out) {
    std::string full = dir.empty() ? mountPoint : mountPoint + "/" + dir;
    char** list = PHYSFS_enumerateFiles(full.c_str());
    if (!list) return;
    for (char** e = list; *e; ++e) {
        std::string rel = dir.empty() ? std::string(*e) : dir + "/" + *e;
        PHYSFS_Stat stat{};
        if (!PHYSFS_stat((mountPoint + "/" + rel).c_str(), &stat)) continue;
        if (stat.filetype == PHYSFS_FILETYPE_DIRECTORY) {
            if (depth < kMaxDepth) ListTree(mountPoint, rel, depth + 1, out);
        } else {
            out.emplace_back(rel, stat.filesize);
        }
    }
    PHYSFS_freeList(list);
}

// Drops a leading UTF-8 byte order mark, which many text parsers would take for content. Shorter
// text and text without the mark come back unchanged.
std::string StripBom(std::string text) {
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
        text.erase(0, 3);
    return text;
}

// A read-only PhysFS stream over shared bytes. PhysFS 3.0's own memory stream
// (PHYSFS_mountMemory) leaks 128 bytes per mount, which a game that opens a bundle for
// every template it makes cannot afford.
struct MemoryStream {
    std::shared_ptr<const std::vector<uint8_t>> data;
    PHYSFS_uint64 pos = 0;
};

PHYSFS_Io* MakeStream(std::shared_ptr<const std::vector<uint8_t>> data);

// Near the end it returns what is left: with 10 bytes, position 8 and len 4 it copies 2. The
// subtraction cannot wrap because StreamSeek and this function keep pos at or below the size.
PHYSFS_sint64 StreamRead(PHYSFS_Io* io, void* buffer, PHYSFS_uint64 len) {
    auto* s = static_cast<MemoryStream*>(io->opaque);
    PHYSFS_uint64 left = s->data->size() - s->pos;
    PHYSFS_uint64 n = std::min(len, left);
    if (n > 0) std::memcpy(buffer, s->data->data() + s->pos, static_cast<size_t>(n));
    s->pos += n;
    return static_cast<PHYSFS_sint64>(n);
}
PHYSFS_sint64 StreamWrite(PHYSFS_Io*, const void*, PHYSFS_uint64) {
    PHYSFS_setErrorCode(PHYSFS_ERR_READ_ONLY);
    return -1;
}
// An offset equal to the size is allowed, and the next read then returns 0. A refused seek leaves
// the position as it was.
int StreamSeek(PHYSFS_Io* io, PHYSFS_uint64 offset) {
    auto* s = static_cast<MemoryStream*>(io->opaque);
    if (offset > s->data->size()) {
        PHYSFS_setErrorCode(PHYSFS_ERR_PAST_EOF);
        return 0;
    }
    s->pos = offset;
    return 1;
}
PHYSFS_sint64 StreamTell(PHYSFS_Io* io) {
    return static_cast<PHYSFS_sint64>(static_cast<MemoryStream*>(io->opaque)->pos);
}
PHYSFS_sint64 StreamLength(PHYSFS_Io* io) {
    return static_cast<PHYSFS_sint64>(static_cast<MemoryStream*>(io->opaque)->data->size());
}
// The copy shares the bytes but has its own position, starting at 0, so several readers of one
// archive do not disturb each other.
PHYSFS_Io* StreamDuplicate(PHYSFS_Io* io) { return MakeStream(static_cast<MemoryStream*>(io->opaque)->data); }
int StreamFlush(PHYSFS_Io*) { return 1; }
// Frees the stream and its reference to the bytes. The bytes themselves live on while the bundle
// or another stream holds them.
void StreamDestroy(PHYSFS_Io* io) {
    delete static_cast<MemoryStream*>(io->opaque);
    delete io;
}

// The caller owns the result until PhysFS accepts it in a mount; after that PhysFS calls destroy.
PHYSFS_Io* MakeStream(std::shared_ptr<const std::vector<uint8_t>> data) {
    auto* io = new PHYSFS_Io{};
    io->version = 0;
    io->opaque = new MemoryStream{std::move(data), 0};
    io->read = StreamRead;
    io->write = StreamWrite;
    io->seek = StreamSeek;
    io->tell = StreamTell;
    io->length = StreamLength;
    io->duplicate = StreamDuplicate;
    io->flush = StreamFlush;
    io->destroy = StreamDestroy;
    return io;
}

std::optional<std::string> ReadSceneFromStore(const std::string& name) {
    // The same rule as the scene manager's own reader.
    if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
    std::string path = "scenes/" + name + ".scene.json";
    if (!ResourceStore::IsValidPath(path) || !ResourceStore::Exists(path)) return std::nullopt;
    return ResourceStore::ReadText(path);
}

}  // namespace

// --- Bundle ----------------------------------------------------------------------------

Bundle::~Bundle() { Close(); }

// Needs m_Entries sorted, which Bundles::Open sees to before it hands the bundle out.
bool Bundle::Contains(const std::string& entry) const {
    return std::binary_search(m_Entries.begin(), m_Entries.end(), entry);
}

// m_Sizes runs parallel to m_Entries, so the position found in one is the index into the other. An
// unknown entry gives -1.
int64_t Bundle::EntrySize(const std::string& entry) const {
    auto it = std::lower_bound(m_Entries.begin(), m_Entries.end(), entry);
    if (it == m_Entries.end() || *it != entry) return -1;
    return m_Sizes[static_cast<size_t>(it - m_Entries.begin())];
}

// Takes only files at the top level with something before the suffix: "town.scene.json" gives
// "town", while "maps/town.scene.json" and a bare ".scene.json" are left out.
std::vector<std::string> Bundle::SceneNames() const {
    static const std::string suffix = ".scene.json";
    std::vector<std::string> names;
    for (const auto& e : m_Entries) {
        if (e.size() > suffix.size() && e.find('/') == std::string::npos &&
            e.compare(e.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(e.substr(0, e.size() - suffix.size()));
    }
    return names;
}

// Stricter than OpenEntry: a closing bundle refuses new direct reads, though its queued loads may
// still read.
std::optional<std::vector<uint8_t>> Bundle::ReadBytes(const std::string& entry) const {
    if (m_State != State::Open) {
        Log::Error("bundle \"" + m_Name + "\": cannot read \"" + entry + "\": the bundle is unloaded");
        return std::nullopt;
    }
    return ReadEntry(entry);
}

// Refuses only a closed bundle, so that loads queued before an unload can still open their entries
// while it is closing. Each failure is logged here and gives null.
std::unique_ptr<EntryReader> Bundle::OpenEntry(const std::string& entry) const {
    const std::string where = "bundle \"" + m_Name + "\": ";
    if (m_State == State::Closed) {
        Log::Error(where + "cannot read \"" + entry + "\": the bundle is unloaded");
        return nullptr;
    }
    if (!Contains(entry)) {
        Log::Error(where + "has no entry \"" + entry + "\"");
        return nullptr;
    }
    PHYSFS_File* file = PHYSFS_openRead((m_MountPoint + "/" + entry).c_str());
    if (!file) {
        Log::Error(where + "cannot open \"" + entry + "\": " + PhysfsError());
        return nullptr;
    }
    // PhysFS returns -1 when it cannot tell the length. That passes this check, and the reader's
    // own limit on the bytes read applies instead.
    PHYSFS_sint64 length = PHYSFS_fileLength(file);
    if (length > static_cast<PHYSFS_sint64>(kMaxEntryBytes)) {
        PHYSFS_close(file);
        Log::Error(where + "\"" + entry + "\" is larger than " + std::to_string(kMaxEntryBytes) + " bytes");
        return nullptr;
    }
    return std::make_unique<EntryReader>(file, where, entry, static_cast<int64_t>(length));
}

std::optional<std::vector<uint8_t>> Bundle::ReadEntry(const std::string& entry) const {
    auto reader = OpenEntry(entry);
    if (!reader) return std::nullopt;
    for (;;) {
        // One byte more than an entry may have, so the reader ends with Done or Failed before the
        // budget runs out.
        size_t unlimited = kMaxEntryBytes + 1;
        switch (reader->Step(unlimited)) {
            case EntryReader::Status::Done: return std::move(reader->bytes());
            case EntryReader::Status::Failed: return std::nullopt;
            case EntryReader::Status::More: break;
        }
    }
}

std::optional<std::string> Bundle::ReadText(const std::string& entry) const {
    auto bytes = ReadBytes(entry);
    if (!bytes) return std::nullopt;
    return StripBom(std::string(bytes->begin(), bytes->end()));
}

// Tries the type's extensions in their registered order, and the first match wins. RawAsset has
// the empty extension, so its asset name is the full entry path. Returns "" for an unknown type,
// an empty name or no match.
std::string Bundle::FindEntry(std::type_index type, const std::string& assetName) const {
    const Bundles::AssetType* def = Bundles::FindType(type);
    if (!def || assetName.empty()) return {};
    for (const auto& ext : def->extensions) {
        std::string entry = assetName + ext;
        if (Contains(entry)) return entry;
    }
    return {};
}

// Loads at once and returns an asset of the given type, or null with a log line. closingToo is for
// StepAsync, whose loads were asked for before the unload; other loads on a closing bundle are
// refused.
std::shared_ptr<void> Bundle::LoadErased(std::type_index type, const std::string& assetName, bool closingToo) {
    const std::string where = "bundle \"" + m_Name + "\": ";
    if (m_State == State::Closed || (m_State == State::Closing && !closingToo)) {
        Log::Error(where + "cannot load \"" + assetName + "\": the bundle is unloaded");
        return nullptr;
    }
    const Bundles::AssetType* def = Bundles::FindType(type);
    if (!def) {
        Log::Error(where + "cannot load \"" + assetName + "\": " + type.name() + " is not a bundle asset type");
        return nullptr;
    }
    std::string entry = FindEntry(type, assetName);
    if (entry.empty()) {
        Log::Warning(where + "has no " + def->name + " \"" + assetName + "\"");
        return nullptr;
    }
    // The type is part of the match, so one entry loaded as two types gives two separate assets.
    // If the last holder has let go, lock fails and the entry is read again.
    for (const auto& t : m_Taken) {
        if (t.type == type && t.entry == entry)
            if (auto alive = t.asset.lock()) return alive;
    }
    auto bytes = ReadEntry(entry);
    if (!bytes) return nullptr;
    auto asset = Bundles::DecodeErased(type, *bytes, assetName, "bundle " + m_Name + ": " + entry);
    if (!asset) return nullptr;
    // Clears out dead references whenever one is added, so the list does not grow with each load
    // and release.
    std::erase_if(m_Taken, [](const Taken& t) { return t.asset.expired(); });
    m_Taken.push_back({type, entry, asset});
    return asset;
}

// Queues the load; the entry is not looked up until Poll steps it. The frame recorded here keeps
// it from running in the frame it was asked for. On an unloaded bundle the operation is done at
// once and does not enter the queue.
void Bundle::StartAsync(std::shared_ptr<BundleLoadOperation> op, std::type_index type, const std::string& assetName) {
    op->m_Type = type;
    op->m_BundleName = m_Name;
    op->m_AssetName = assetName;
    op->m_RequestFrame = Time::frameCount();
    if (m_State != State::Open) {
        Log::Error("bundle \"" + m_Name + "\": cannot load \"" + assetName + "\": the bundle is unloaded");
        op->m_Done = true;
        return;
    }
    // Must be matched by one FinishAsync, because a closing bundle unmounts when this count
    // reaches 0.
    ++m_InFlight;
    Table().pending.push_back({shared_from_this(), std::move(op), nullptr});
}

// Returns true once the load has ended, with or without an asset, and false if it needs another
// frame. The budget is shared with the other loads of the same Poll.
bool Bundle::StepAsync(PendingLoad& load, size_t& budget) {
    BundleLoadOperation& op = *load.op;
    if (!load.reader) {
        // First turn: an asset someone still holds is handed out again, anything that
        // cannot be read ends the load now; otherwise the entry opens for reading.
        const Bundles::AssetType* def = Bundles::FindType(op.m_Type);
        std::string entry = def ? FindEntry(op.m_Type, op.m_AssetName) : std::string();
        bool taken = false;
        for (const auto& t : m_Taken) taken = taken || (t.type == op.m_Type && t.entry == entry && !t.asset.expired());
        // These cases need no spread reading: LoadErased hands out the asset still held, or logs
        // why there is none.
        if (!def || entry.empty() || taken || m_State == State::Closed) {
            FinishAsync(op, LoadErased(op.m_Type, op.m_AssetName, true));
            return true;
        }
        load.reader = OpenEntry(entry);
        if (!load.reader) {
            FinishAsync(op, nullptr);
            return true;
        }
    }
    switch (load.reader->Step(budget)) {
        case EntryReader::Status::More: return false;
        case EntryReader::Status::Failed: FinishAsync(op, nullptr); return true;
        case EntryReader::Status::Done: break;
    }
    // A copy, because the name is used after the reader that owns it is gone.
    const std::string entry = load.reader->entry();
    auto asset =
        Bundles::DecodeErased(op.m_Type, load.reader->bytes(), op.m_AssetName, "bundle " + m_Name + ": " + entry);
    load.reader.reset();
    if (asset) {
        std::erase_if(m_Taken, [](const Taken& t) { return t.asset.expired(); });
        m_Taken.push_back({op.m_Type, entry, asset});
    }
    FinishAsync(op, std::move(asset));
    return true;
}

// The asset is set before the done flag, so an operation marked done already has its result. The
// last load of a closing bundle also closes it: with two in flight at the unload, the second call
// here unmounts.
void Bundle::FinishAsync(BundleLoadOperation& op, std::shared_ptr<void> asset) {
    op.m_Asset = std::move(asset);
    op.m_Done = true;
    --m_InFlight;
    if (m_State == State::Closing && m_InFlight == 0) Close();
}

// Without destroyTaken, assets already handed out stay usable and queued loads still finish. With
// it, those loads end without an asset and assets still alive are destroyed. A second call on a
// closing bundle can still pass true to cut its loads short.
void Bundle::Unload(bool destroyTaken) {
    if (m_State == State::Closed) return;
    auto& table = Table();
    std::shared_ptr<Bundle> keep;  // the table may hold the last reference
    // The name may by now belong to a newer bundle, opened after this one was first unloaded, so
    // the entry goes only if it is this very object.
    if (auto it = table.open.find(m_Name); it != table.open.end() && it->second.get() == this) {
        keep = it->second;
        table.open.erase(it);
    }
    if (destroyTaken) {
        for (auto& p : table.pending) {
            if (p.bundle.get() == this && !p.op->m_Done) p.op->m_Done = true;
        }
        // Dropping the loads destroys their readers, which closes their files. This has to come
        // before Close, since PhysFS refuses to unmount an archive that has open files.
        std::erase_if(table.pending, [this](const PendingLoad& p) { return p.bundle.get() == this; });
        m_InFlight = 0;
        // Before Close, which empties the list of assets this works from.
        DestroyTaken();
        Close();
        return;
    }
    // With nothing in flight the state stays Open just long enough for Close to do its work, since
    // Close returns early only on Closed.
    m_State = m_InFlight > 0 ? State::Closing : State::Open;
    if (m_InFlight == 0) Close();
}

// Calls the type's destroy function, if it has one, on each asset somebody still holds. The
// holders keep their pointers, so destroy must empty the object and not free it.
void Bundle::DestroyTaken() {
    for (auto& t : m_Taken) {
        auto asset = t.asset.lock();
        if (!asset) continue;
        const Bundles::AssetType* def = Bundles::FindType(t.type);
        if (def && def->destroy) def->destroy(asset.get());
    }
    m_Taken.clear();
}

void Bundle::Close() {
    if (m_State == State::Closed) return;
    // Set first, so a later call, such as the one from the destructor, does nothing.
    m_State = State::Closed;
    // The resource store's UnmountAll may have removed the mount already.
    if (!m_MountName.empty() && PHYSFS_isInit() && PHYSFS_getMountPoint(m_MountName.c_str())) {
        if (!PHYSFS_unmount(m_MountName.c_str()))
            Log::Warning("bundle \"" + m_Name + "\": cannot unmount: " + PhysfsError());
    }
    // Releases only the bundle's own reference; a stream PhysFS still uses holds another.
    m_Archive.reset();
    m_Taken.clear();
}

// --- Bundles ---------------------------------------------------------------------------

std::string Bundles::BundleName(const std::string& assetName) {
    std::string escaped = Web::EscapeURL(assetName);
    std::erase(escaped, '%');
    return escaped;
}

std::string Bundles::FileName(const std::string& assetName) { return BundleName(assetName) + kExtension; }

// A name that is already open returns the existing bundle and ignores the new bytes. Otherwise the
// archive is checked, mounted and listed, and it enters the table only when its entry list is
// complete.
std::shared_ptr<Bundle> Bundles::Open(const std::string& name, std::vector<uint8_t> bytes) {
    if (name.empty()) {
        Log::Error("Bundles: cannot open a bundle without a name");
        return nullptr;
    }
    auto& table = Table();
    if (auto it = table.open.find(name); it != table.open.end()) return it->second;
    const std::string where = "bundle \"" + name + "\": ";
    if (!LooksLikeZip(bytes)) {
        Log::Error(where + "not a zip archive (" + std::to_string(bytes.size()) + " bytes)");
        return nullptr;
    }
    if (!ResourceStore::Init(nullptr)) return nullptr;

    std::shared_ptr<Bundle> bundle(new Bundle(name));
    uint64_t id = table.nextMountId++;
    bundle->m_Archive = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    // PhysFS looks at the extension to choose which archive reader to try first, and the name is
    // also the key Close unmounts by, so it must be unique.
    bundle->m_MountName = "lh-bundle-" + std::to_string(id) + ".zip";
    bundle->m_MountPoint = std::string(kMountRoot) + "/" + std::to_string(id);
    PHYSFS_Io* stream = MakeStream(bundle->m_Archive);
    if (!PHYSFS_mountIo(stream, bundle->m_MountName.c_str(), bundle->m_MountPoint.c_str(), 1)) {
        // A failed mount leaves the stream with the caller.
        std::string error = PhysfsError();
        stream->destroy(stream);
        Log::Error(where + "cannot be opened: " + error);
        // With no mount name and the state already closed, the destructor will not try to unmount
        // anything.
        bundle->m_MountName.clear();
        bundle->m_State = Bundle::State::Closed;
        return nullptr;
    }
    std::vector<std::pair<std::string, int64_t>> files;
    ListTree(bundle->m_MountPoint, "", 0, files);
    // Contains and EntrySize search by halving and depend on this order. Equal paths are ordered
    // by size, so of ("a", 3) and ("a", 7) the next step keeps the first.
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end(), [](auto& a, auto& b) { return a.first == b.first; }),
                files.end());
    for (auto& [path, size] : files) {
        bundle->m_Entries.push_back(std::move(path));
        bundle->m_Sizes.push_back(size);
    }
    table.open[name] = bundle;
    return bundle;
}

// Finds open bundles only; one that is closing has already left the table, so its name is free to
// be opened again.
std::shared_ptr<Bundle> Bundles::Find(const std::string& name) {
    auto& open = Table().open;
    auto it = open.find(name);
    return it == open.end() ? nullptr : it->second;
}

std::vector<std::string> Bundles::OpenNames() {
    std::vector<std::string> names;
    for (const auto& [name, bundle] : Table().open) names.push_back(name);
    return names;
}

void Bundles::UnloadAll(bool destroyTaken) {
    // Unload erases from the table, so the loop must run over a separate map, which also keeps the
    // bundles alive meanwhile.
    auto open = std::move(Table().open);
    Table().open.clear();
    for (auto& [name, bundle] : open) bundle->Unload(destroyTaken);
    if (!destroyTaken) return;
    // Bundles unloaded earlier that still wait for their loads go too.
    std::vector<std::shared_ptr<Bundle>> closing;
    // Copied first because Unload(true) removes loads from this queue. A bundle with several loads
    // appears several times, and the repeats return at once as closed.
    for (auto& p : Table().pending) closing.push_back(p.bundle);
    for (auto& bundle : closing) bundle->Unload(true);
}

// Looks in the bundle named after the scene, then in the other open bundles in name order, then in
// the resource store. The first bundle that has the entry decides: if reading it fails, the search
// does not go on.
std::optional<std::string> Bundles::ReadScene(const std::string& name) {
    if (name.empty()) return std::nullopt;
    const std::string entry = name + ".scene.json";
    if (auto own = Find(BundleName(name)); own && own->Contains(entry)) return own->ReadText(entry);
    for (const auto& [bundleName, bundle] : Table().open)
        if (bundle->Contains(entry)) return bundle->ReadText(entry);
    return ReadSceneFromStore(name);
}

// RawAsset is entered when the map is first used, so it is there before any other type is
// registered.
std::map<std::type_index, Bundles::AssetType>& Bundles::Types() {
    static std::map<std::type_index, AssetType> types = [] {
        std::map<std::type_index, AssetType> t;
        AssetType raw;
        raw.name = "RawAsset";
        raw.extensions = {""};
        raw.decode = [](const std::vector<uint8_t>& bytes, const std::string& name,
                        const std::string&) -> std::shared_ptr<void> {
            auto asset = std::make_shared<RawAsset>();
            asset->name = name;
            asset->bytes = bytes;
            return asset;
        };
        // Swapping out the storage matters here: clear alone would keep the memory while someone
        // holds the asset.
        raw.destroy = [](void* p) {
            auto* asset = static_cast<RawAsset*>(p);
            asset->bytes.clear();
            asset->bytes.shrink_to_fit();
        };
        t.emplace(typeid(RawAsset), std::move(raw));
        return t;
    }();
    return types;
}

// Registering a type again replaces its earlier definition.
void Bundles::RegisterErased(std::type_index type, AssetType def) { Types()[type] = std::move(def); }

// The pointer stays valid when more types are added, since std::map does not move its elements.
const Bundles::AssetType* Bundles::FindType(std::type_index type) {
    auto& types = Types();
    auto it = types.find(type);
    return it == types.end() ? nullptr : &it->second;
}

// Runs the type's decoder and turns exceptions and null results into a log line and null, so one
// bad entry cannot break off Poll halfway. what only labels the source in messages and is passed
// on to the decoder.
std::shared_ptr<void> Bundles::DecodeErased(std::type_index type, const std::vector<uint8_t>& bytes,
                                            const std::string& assetName, const std::string& what) {
    const AssetType* def = FindType(type);
    if (!def) {
        Log::Error("cannot decode \"" + what + "\": " + type.name() + " is not a bundle asset type");
        return nullptr;
    }
    std::shared_ptr<void> asset;
    try {
        asset = def->decode(bytes, assetName, what);
    } catch (const std::exception& e) {
        Log::Error("cannot decode \"" + what + "\" as " + def->name + ": " + e.what());
        return nullptr;
    } catch (...) {
        Log::Error("cannot decode \"" + what + "\" as " + def->name);
        return nullptr;
    }
    if (!asset) Log::Error("cannot decode \"" + what + "\" as " + def->name);
    return asset;
}

void Bundles::Poll() {
    auto& table = Table();
    int64_t frame = Time::frameCount();
    // Loads finishing here may start new ones (a routine does not run here, but a decoder
    // could); those wait for the next frame, like every load. The loads due share one
    // frame's reading budget in the order they were asked for; what does not fit goes on
    // in the next frame.
    std::vector<PendingLoad> due;
    // A load asked for in frame 10 stays queued during that frame and is first due in frame 11.
    // The due ones move to their own list, so decoders may add to the queue while they are worked
    // through.
    std::erase_if(table.pending, [&](PendingLoad& p) {
        if (p.op->m_RequestFrame >= frame) return false;
        due.push_back(std::move(p));
        return true;
    });
    size_t budget = Bundle::kAsyncBytesPerFrame;
    std::vector<PendingLoad> later;
    for (auto& p : due) {
        if (p.op->m_Done) continue;  // ended by a destroying unload
        // Once the budget is used up, the remaining loads are carried over without being stepped,
        // and they keep their order.
        if (budget == 0 || !p.bundle->StepAsync(p, budget)) later.push_back(std::move(p));
    }
    // Keep the ones still reading ahead of loads asked for during this poll.
    table.pending.insert(table.pending.begin(), std::make_move_iterator(later.begin()),
                         std::make_move_iterator(later.end()));
}

// Counts queued loads, including those of closing bundles. While Poll is working, the loads it has
// taken out are not counted.
size_t Bundles::PendingCount() { return Table().pending.size(); }

}  // namespace lh
