// The promotion configuration ("AdConfig.json" on the promotion server), read into plain
// records by the field names the server writes. Reading never trusts the text: anything
// that is not a JSON object of the expected shape is refused with a reason, and a refused
// text leaves the caller's record untouched.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "game/frame/App.h"

namespace lh::game {

struct AdItemMessage {
    int AppID = 0;
    std::string Name;
    int SortID = 0;
    bool RandomAd = false;
    std::string IcoName;
    std::string AppleAdd, GoogleAdd, AmazonAdd, HuaWeiAdd, OthersAdd;
    std::string TitleButtonTexNameEn, TitleButtonTexNameCn;
    std::string BigAdTexNameEn, BigAdTexNameCn;
    int BigAdTexHeightEn = 0, BigAdTexHeightCn = 0;  // GUI units, 0 .. kMaxPictureSide
};

struct AdMessage {
    int Type = 0;  // 0: fixed lists; otherwise random choice
    std::array<int, 4> BGColor{255, 255, 255, 255};  // red, green, blue, alpha, 0 .. 255
    int AppMaxNum = 0, GoogleMaxNum = 0, AmazonMaxNum = 0, HuaWeiMaxNum = 0, OthersMaxNum = 0;
    std::vector<int> GoogleList, AppleList, AmazonList, HuaWeiList, OthersList;
    std::vector<AdItemMessage> ADItemMessages;

    static constexpr size_t kMaxBytes = 64 * 1024;  // a longer configuration is refused
    static constexpr size_t kMaxItems = 256;
    static constexpr size_t kMaxList = 256;
    static constexpr int kMaxPictureSide = 2048;

    // Reads text into out. On any problem returns false with a one-line reason in error and
    // leaves out as it was. Missing keys keep their defaults (missing lists are empty);
    // BGColor is [r, g, b, a] or {"r":, "g":, "b":, "a":}; a key of the wrong type refuses
    // the whole text.
    static bool Parse(std::string_view text, AdMessage& out, std::string& error);

    // The store of an edition: its list, random-mode maximum and an entry's store address.
    enum class Store { Google, Amazon, HuaWei, Apple };
    static Store StoreOf(App::ExportType edition);
    const std::vector<int>& ListOf(Store store) const;
    int MaxNumOf(Store store) const;
    static const std::string& AddressOf(const AdItemMessage& item, Store store);

    // The first entry with that id, or null.
    const AdItemMessage* Find(int appId) const;
    // True when some entry has the id and a store address for the store.
    bool Promotable(int appId, Store store) const;
};

}  // namespace lh::game
