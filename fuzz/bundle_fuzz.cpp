// Arbitrary bytes opened as an asset bundle: opening, listing, reading every entry and
// decoding templates must never crash, leak or read out of bounds, whatever the archive.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Log.h"
#include "io/Bundles.h"
#include "io/ResourceStore.h"
#include "scene/SceneTypes.h"
#include "scene/Template.h"

namespace {
// Entries the archive says are larger than this are skipped: inflating them is correct
// behaviour, just slow, and would hide real findings behind time-outs.
constexpr int64_t kMaxReadBytes = 1 << 20;
const std::string kTemplateSuffix = ".template.json";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        lh::Log::SetQuiet(true);
        if (!lh::ResourceStore::Init(nullptr)) return false;
        lh::RegisterSceneTypes();  // bundles decode templates through the scene module
        // PhysFS makes its error record on the first failure and keeps it until shutdown;
        // making it now keeps that one allocation out of the per-input leak check.
        lh::ResourceStore::Exists("fuzz-warm-up");
        return true;
    }();
    if (!ready) return 0;

    auto bundle = lh::Bundles::Open("fuzz", std::vector<uint8_t>(data, data + size));
    if (!bundle) return 0;
    for (const std::string& entry : bundle->Entries()) {
        if (bundle->EntrySize(entry) > kMaxReadBytes) continue;
        bundle->ReadBytes(entry);
        if (entry.size() > kTemplateSuffix.size() &&
            entry.compare(entry.size() - kTemplateSuffix.size(), kTemplateSuffix.size(), kTemplateSuffix) == 0)
            bundle->Load<lh::Template>(entry.substr(0, entry.size() - kTemplateSuffix.size()));
    }
    bundle->SceneNames();
    bundle->Unload(true);
    return 0;
}
