/*
 * Turns the downloaded configuration text into records and answers questions about them per store.
 * Parse builds a complete local record with the help of Reader and ReadColor and hands it over
 * only when its checks have passed. Afterwards StoreOf maps an edition to a store, and that store
 * selects the matching list, maximum and address field in ListOf, MaxNumOf and AddressOf;
 * Promotable combines the id and address tests.
 */
#include "game/frontend/AdMessage.h"

#include "core/JsonInput.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace lh::game {

namespace {

using json = nlohmann::json;

// Reads typed fields of one JSON object with a sticky failure: once ok is false every read returns
// at once, so callers can issue a whole run of reads and test ok at the end. An absent key leaves
// the target's default.
struct Reader {
    const json& j;
    std::string& error;
    bool ok = true;

    bool Fail(const std::string& key, const char* what) {
        // Only the first failure writes the text, so the reported reason is the earliest one.
        if (ok) error = "\"" + key + "\": " + what;
        ok = false;
        return false;
    }
    void Int(const char* key, int& out, int lo = INT32_MIN, int hi = INT32_MAX) {
        if (!ok || !j.contains(key)) return;
        const json& v = j[key];
        if (!v.is_number_integer()) {
            Fail(key, "expected an integer");
            return;
        }
        // An unsigned value above INT64_MAX would turn negative in the cast; 18446744073709551615
        // would become -1 and could pass the range test. Clamping it first makes it fail as out of
        // range.
        long long n = v.is_number_unsigned()
            ? static_cast<long long>(std::min<unsigned long long>(v.get<unsigned long long>(), INT64_MAX))
            : v.get<long long>();
        if (n < lo || n > hi) {
            Fail(key, "out of range");
            return;
        }
        out = static_cast<int>(n);
    }
    void Bool(const char* key, bool& out) {
        if (!ok || !j.contains(key)) return;
        if (!j[key].is_boolean()) {
            Fail(key, "expected true or false");
            return;
        }
        out = j[key].get<bool>();
    }
    void String(const char* key, std::string& out) {
        if (!ok || !j.contains(key)) return;
        // A null string counts as absent, whereas null for a number or boolean is refused as the
        // wrong type.
        if (j[key].is_null()) return;
        if (!j[key].is_string()) {
            Fail(key, "expected a string");
            return;
        }
        out = j[key].get<std::string>();
    }
    void IntList(const char* key, std::vector<int>& out) {
        if (!ok || !j.contains(key) || j[key].is_null()) return;
        const json& v = j[key];
        if (!v.is_array()) {
            Fail(key, "expected a list of integers");
            return;
        }
        if (v.size() > AdMessage::kMaxList) {
            Fail(key, "too many entries");
            return;
        }
        out.clear();
        for (const json& e : v) {
            // Signed and unsigned numbers are tested separately, because reading a huge unsigned
            // value as long long could wrap it into range.
            if (!e.is_number_integer() || (e.is_number_unsigned() && e.get<unsigned long long>() > INT32_MAX) ||
                (!e.is_number_unsigned() && (e.get<long long>() < INT32_MIN || e.get<long long>() > INT32_MAX))) {
                Fail(key, "expected a list of integers");
                return;
            }
            out.push_back(static_cast<int>(e.get<long long>()));
        }
    }
};

bool ReadColor(const json& j, std::array<int, 4>& out, std::string& error) {
    if (!j.contains("BGColor") || j["BGColor"].is_null()) return true;
    const json& c = j["BGColor"];
    // Starts from the caller's colour, so a channel left out keeps its value: [10, 20, 30] read
    // over the default gives alpha 255. The copy also keeps out unchanged when a later channel is
    // bad.
    std::array<int, 4> v = out;
    auto channel = [&](const json& x, int& to) {
        // Writing the lower test as a negated >= also rejects NaN, for which converting to int
        // would be undefined.
        if (!x.is_number() || !(x.get<double>() >= 0) || x.get<double>() > 255) return false;
        to = static_cast<int>(x.get<double>());
        return true;
    };
    bool good = true;
    if (c.is_array() && (c.size() == 3 || c.size() == 4)) {
        for (size_t i = 0; i < c.size() && good; ++i) good = channel(c[i], v[i]);
    } else if (c.is_object()) {
        const char* keys[] = {"r", "g", "b", "a"};
        for (int i = 0; i < 4 && good; ++i)
            if (c.contains(keys[i])) good = channel(c[keys[i]], v[i]);
    } else {
        good = false;
    }
    if (!good) {
        error = "\"BGColor\": expected [r, g, b, a] or {\"r\", \"g\", \"b\", \"a\"} with channels 0 to 255";
        return false;
    }
    out = v;
    return true;
}

}  // namespace

bool AdMessage::Parse(std::string_view text, AdMessage& out, std::string& error) {
    // The size is tested before parsing, so an oversized text costs no parsing work.
    if (text.size() > kMaxBytes) {
        error = "larger than " + std::to_string(kMaxBytes / 1024) + " KB";
        return false;
    }
    json j;
    if (std::string why; !ParseJsonInput(text, j, &why)) {
        // A reason starting with "nested" is passed on; any other parser message is reduced to a
        // fixed phrase.
        error = why.rfind("nested", 0) == 0 ? why : "not JSON";  // a downloaded file nests only so deep
        return false;
    }
    if (!j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    AdMessage m;
    Reader r{j, error};
    r.Int("Type", m.Type);
    r.Int("AppMaxNum", m.AppMaxNum);
    r.Int("GoogleMaxNum", m.GoogleMaxNum);
    r.Int("AmazonMaxNum", m.AmazonMaxNum);
    r.Int("HuaWeiMaxNum", m.HuaWeiMaxNum);
    r.Int("OthersMaxNum", m.OthersMaxNum);
    r.IntList("GoogleList", m.GoogleList);
    r.IntList("AppleList", m.AppleList);
    r.IntList("AmazonList", m.AmazonList);
    r.IntList("HuaWeiList", m.HuaWeiList);
    r.IntList("OthersList", m.OthersList);
    if (!r.ok) return false;
    if (!ReadColor(j, m.BGColor, error)) return false;
    if (j.contains("ADItemMessages") && !j["ADItemMessages"].is_null()) {
        const json& items = j["ADItemMessages"];
        if (!items.is_array()) {
            error = "\"ADItemMessages\": expected a list";
            return false;
        }
        if (items.size() > kMaxItems) {
            error = "\"ADItemMessages\": too many entries";
            return false;
        }
        for (size_t i = 0; i < items.size(); ++i) {
            const json& e = items[i];
            if (!e.is_object()) {
                error = "\"ADItemMessages\"[" + std::to_string(i) + "]: expected an object";
                return false;
            }
            AdItemMessage item;
            Reader ir{e, error};
            ir.Int("AppID", item.AppID);
            ir.String("Name", item.Name);
            ir.Int("SortID", item.SortID);
            ir.Bool("RandomAd", item.RandomAd);
            ir.String("IcoName", item.IcoName);
            ir.String("AppleAdd", item.AppleAdd);
            ir.String("GoogleAdd", item.GoogleAdd);
            ir.String("AmazonAdd", item.AmazonAdd);
            ir.String("HuaWeiAdd", item.HuaWeiAdd);
            ir.String("OthersAdd", item.OthersAdd);
            ir.String("TitleButtonTexNameEn", item.TitleButtonTexNameEn);
            ir.String("TitleButtonTexNameCn", item.TitleButtonTexNameCn);
            ir.String("BigAdTexNameEn", item.BigAdTexNameEn);
            ir.String("BigAdTexNameCn", item.BigAdTexNameCn);
            ir.Int("BigAdTexHeightEn", item.BigAdTexHeightEn, 0, kMaxPictureSide);
            ir.Int("BigAdTexHeightCn", item.BigAdTexHeightCn, 0, kMaxPictureSide);
            if (!ir.ok) {
                // The entry's index is put in front of the field's reason, for example
                // "ADItemMessages"[2]."SortID": expected an integer.
                error = "\"ADItemMessages\"[" + std::to_string(i) + "]." + error;
                return false;
            }
            m.ADItemMessages.push_back(std::move(item));
        }
    }
    out = std::move(m);
    return true;
}

AdMessage::Store AdMessage::StoreOf(App::ExportType edition) {
    switch (edition) {
        case App::ExportType::GoogleFree:
        case App::ExportType::GooglePaid: return Store::Google;
        case App::ExportType::AmazonFree:
        case App::ExportType::AmazonPaid: return Store::Amazon;
        case App::ExportType::HuaWeiFree:
        case App::ExportType::HuaWeiPaid: return Store::HuaWei;
        case App::ExportType::ApplePay: return Store::Apple;
    }
    // Covers a value outside the enumerators; listing them without a default lets a compiler warn
    // when a new one is left out.
    return Store::Google;
}

const std::vector<int>& AdMessage::ListOf(Store store) const {
    switch (store) {
        case Store::Google: return GoogleList;
        case Store::Amazon: return AmazonList;
        case Store::HuaWei: return HuaWeiList;
        case Store::Apple: return AppleList;
    }
    return GoogleList;
}

int AdMessage::MaxNumOf(Store store) const {
    switch (store) {
        case Store::Google: return GoogleMaxNum;
        case Store::Amazon: return AmazonMaxNum;
        case Store::HuaWei: return HuaWeiMaxNum;
        case Store::Apple: return AppMaxNum;
    }
    return 0;
}

// The result refers into item, so the item must outlive its use.
const std::string& AdMessage::AddressOf(const AdItemMessage& item, Store store) {
    switch (store) {
        case Store::Google: return item.GoogleAdd;
        case Store::Amazon: return item.AmazonAdd;
        case Store::HuaWei: return item.HuaWeiAdd;
        case Store::Apple: return item.AppleAdd;
    }
    return item.GoogleAdd;
}

// The pointer goes into ADItemMessages and is valid only while that vector is unchanged.
const AdItemMessage* AdMessage::Find(int appId) const {
    for (const auto& item : ADItemMessages)
        if (item.AppID == appId) return &item;
    return nullptr;
}

// Looks past entries without an address, unlike Find, which stops at the first with the id. If id
// 7 appears twice and only the second has an Apple address, Promotable is true for Apple although
// Find returns the entry without one.
bool AdMessage::Promotable(int appId, Store store) const {
    for (const auto& item : ADItemMessages)
        if (item.AppID == appId && !AddressOf(item, store).empty()) return true;
    return false;
}

}  // namespace lh::game
