// Feeds arbitrary bytes to the promotion configuration reader: each input gives either a
// clear refusal that leaves the record alone, or a record within its limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/frontend/AdMessage.h"

using lh::game::AdMessage;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    AdMessage record;
    record.Type = 12345;  // a marker: a refusal must leave it
    std::string error;
    if (!AdMessage::Parse(text, record, error)) {
        if (error.empty() || record.Type != 12345 || !record.ADItemMessages.empty()) std::abort();
        return 0;
    }
    for (int c : record.BGColor)
        if (c < 0 || c > 255) std::abort();
    if (record.ADItemMessages.size() > AdMessage::kMaxItems || record.GoogleList.size() > AdMessage::kMaxList)
        std::abort();
    for (const auto& item : record.ADItemMessages) {
        if (item.BigAdTexHeightEn < 0 || item.BigAdTexHeightEn > AdMessage::kMaxPictureSide) std::abort();
        if (item.BigAdTexHeightCn < 0 || item.BigAdTexHeightCn > AdMessage::kMaxPictureSide) std::abort();
    }
    for (auto store :
         {AdMessage::Store::Google, AdMessage::Store::Amazon, AdMessage::Store::HuaWei, AdMessage::Store::Apple})
        for (int id : record.ListOf(store)) (void)record.Promotable(id, store);
    return 0;
}
