/*
 * Turns the JSON sprite table into SpriteDef records and a list of problems. LoadSpriteTable reads
 * the file and hands its text to ParseSpriteTable, which gives up early only when the text is not
 * JSON or has no sprites array. After that it checks entries one by one through EntryCheck and
 * carries on after a failure, so one entry can report several problems. An entry with a problem is
 * left out of the sprites.
 */
#include "SpriteTable.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace lh::atlas {
namespace {

using nlohmann::json;

// Optional fields fall back to defaults, so without this list a misspelt "pivot" or "ppu" would go
// unnoticed.
const std::set<std::string> kKnownKeys = {"name", "source", "size", "pivot", "ppu", "atlas"};

// Collects problems for one entry; `label` is fixed once the name is known.
struct EntryCheck {
    const std::string& file;
    std::string label;
    std::vector<Problem>& out;
    // Cleared by the first fail and not set again; it decides whether the entry is kept.
    bool ok = true;

    void fail(std::string reason) {
        out.push_back({file, label, std::move(reason)});
        ok = false;
    }
};

// Writes a and b only when the value is an array of exactly two numbers, so a caller's defaults
// survive a malformed pair.
bool ReadPair(const json& value, double& a, double& b) {
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) return false;
    a = value[0].get<double>();
    b = value[1].get<double>();
    return true;
}

}  // namespace

std::string Describe(const Problem& problem) {
    std::ostringstream s;
    s << problem.file << ": ";
    if (!problem.sprite.empty()) s << "sprite '" << problem.sprite << "': ";
    s << problem.reason;
    return s.str();
}

// Explicit ASCII ranges keep the result independent of the locale. Dots and slashes are refused,
// so a name cannot carry a folder or an extension.
bool IsSafeName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

SpriteTable ParseSpriteTable(std::string_view text, const std::string& file, const std::filesystem::path& sourceRoot,
                             const PageLimits& limits) {
    SpriteTable table;
    json root;
    try {
        // The fourth argument turns exceptions on, which the catch below relies on.
        root = json::parse(text.begin(), text.end(), nullptr, true, /*ignore_comments=*/true);
    } catch (const json::parse_error& e) {
        table.problems.push_back({file, "", std::string("not valid JSON: ") + e.what()});
        return table;
    }
    if (!root.is_object() || !root.contains("sprites") || !root["sprites"].is_array()) {
        table.problems.push_back({file, "", "expected an object with a \"sprites\" array"});
        return table;
    }

    std::map<std::string, std::size_t> firstIndex;  // name -> index of its first entry
    const json& entries = root["sprites"];
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const json& e = entries[i];
        // Until a name has been read, problems carry the entry's index, such as "#3".
        EntryCheck check{file, "#" + std::to_string(i), table.problems};
        if (!e.is_object()) {
            check.fail("entry is not an object");
            continue;
        }

        SpriteDef def;
        if (!e.contains("name") || !e["name"].is_string() || e["name"].get<std::string>().empty()) {
            check.fail("has no name");
        } else {
            def.name = e["name"].get<std::string>();
            check.label = def.name;
            if (!IsSafeName(def.name)) check.fail("name may only use letters, digits, '_' and '-'");
            // emplace keeps the existing index, so if entries 0, 2 and 5 share a name, both 2 and
            // 5 point to #0. The name is recorded even when its entry fails other checks.
            auto [it, inserted] = firstIndex.emplace(def.name, i);
            if (!inserted) check.fail("duplicate name (first used by entry #" + std::to_string(it->second) + ")");
        }

        for (const auto& item : e.items()) {
            if (!kKnownKeys.contains(item.key())) check.fail("unknown field \"" + item.key() + "\"");
        }

        if (!e.contains("source") || !e["source"].is_string() || e["source"].get<std::string>().empty()) {
            check.fail("has no source");
        } else {
            def.source = e["source"].get<std::string>();
            std::error_code ec;
            // The error_code overload returns false instead of throwing, so a path that cannot be
            // examined is reported like a missing one.
            if (!std::filesystem::is_regular_file(sourceRoot / def.source, ec))
                check.fail("source '" + def.source + "' does not exist");
        }

        double w = 0, h = 0;
        if (!e.contains("size") || !ReadPair(e["size"], w, h)) {
            // The casts catch fractions: 32.5 becomes 32 and no longer compares equal.
            check.fail("size must be [width, height] in pixels");
        } else if (w <= 0 || h <= 0 || w != static_cast<int>(w) || h != static_cast<int>(h)) {
            check.fail("size must be positive whole pixels");
        } else {
            def.width = static_cast<int>(w);
            def.height = static_cast<int>(h);
            // The same total that Pack demands: its border of 2 * extrude + padding plus one more
            // padding. With the default limits that is 6, so 2042 is the longest side a 2048 page
            // accepts.
            const int border = 2 * (limits.extrude + limits.padding);
            if (def.width + border > limits.maxPage || def.height + border > limits.maxPage)
                check.fail("is " + std::to_string(def.width) + " x " + std::to_string(def.height) +
                           " px, larger than a " + std::to_string(limits.maxPage) + " x " +
                           std::to_string(limits.maxPage) + " atlas page with its padding");
        }

        // Optional: without it the pivot stays at the centre, 0.5 on both axes.
        if (e.contains("pivot")) {
            if (!ReadPair(e["pivot"], def.pivotX, def.pivotY)) check.fail("pivot must be [x, y]");
            else if (def.pivotX < 0 || def.pivotX > 1 || def.pivotY < 0 || def.pivotY > 1)
                check.fail("pivot must lie within [0, 1] on both axes");
        }

        if (e.contains("ppu")) {
            if (!e["ppu"].is_number() || e["ppu"].get<double>() <= 0) check.fail("ppu must be a positive number");
            else def.ppu = e["ppu"].get<double>();
        }

        // Unlike pivot and ppu, the atlas has no default, so a missing one is a problem.
        if (!e.contains("atlas") || !e["atlas"].is_string() || !IsSafeName(e["atlas"].get<std::string>()))
            check.fail("atlas must be a name of letters, digits, '_' and '-'");
        else def.atlas = e["atlas"].get<std::string>();

        if (check.ok) table.sprites.push_back(std::move(def));
    }
    return table;
}

// An unreadable file gives a table with one problem, and an empty file is reported as invalid JSON
// by the parser. The string made by text.str() lives until the call returns, which is long enough
// for the string_view parameter because each SpriteDef holds its own copies.
SpriteTable LoadSpriteTable(const std::filesystem::path& file, const PageLimits& limits) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        SpriteTable table;
        table.problems.push_back({file.string(), "", "cannot be read"});
        return table;
    }
    std::stringstream text;
    text << in.rdbuf();
    return ParseSpriteTable(text.str(), file.string(), file.parent_path(), limits);
}

}  // namespace lh::atlas
