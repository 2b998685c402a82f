// The bundle build step: one bundle per template, scene and clip of the content tree.
//
//   templates  <templates>/**/<path>.template.json  -> asset "<path>" ("Lock/NumLockView"),
//              less templatePrefix where it starts with it ("Prefabs/Star" -> "Star")
//   scenes     <scenes>/<name>.scene.json            -> asset "<name>"
//   clips      <clips>/<name>.ogg|.wav|.flac         -> asset "<name>"
//
// Each asset becomes <out>/<Bundles::FileName(asset)> holding one entry, the source file
// under the asset name plus its extension, which is where Bundle::Load looks for it.
// A bundle whose bytes did not change is left alone, a bundle no source produces any more
// is deleted, and <out>/index.json lists what was packed. Two assets that would share a
// file name, or a JSON file that does not parse, fail the step.
//
// Header-only so that the engine tests run the same step on a tree of their own.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "ZipWriter.h"
#include "io/Bundles.h"
#include "io/FileSync.h"
#include "scene/LoadContext.h"
#include "scene/Loader.h"

namespace lh::bundle {

struct PackInput {
    std::filesystem::path templates, scenes, clips;  // an empty or missing folder has nothing to pack
    std::filesystem::path out;
    // Dropped from the front of template names: the game asks bundles for the templates of
    // "Resources/Prefabs/" by their bare name.
    std::string templatePrefix;
};

struct PackedBundle {
    std::string kind, name, file;
    bool written = false;  // false when the file on disk already had these bytes
};

struct PackResult {
    std::vector<PackedBundle> bundles;  // sorted by file name
    std::vector<std::string> removed;  // stale bundle files deleted
    std::vector<std::string> errors;
    bool ok() const { return errors.empty(); }
};

namespace detail {

inline std::string Utf8(const std::filesystem::path& p) {
    std::u8string s = p.generic_u8string();
    return std::string(s.begin(), s.end());
}

inline bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() > suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

inline std::optional<std::vector<uint8_t>> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

// Through a temporary file and a rename, so an interrupted build never leaves half a bundle.
inline bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return bool(lh::WriteFileDurably(path, content));
}

struct Source {
    std::string kind, name, entry;
    std::filesystem::path file;
    bool json = false;
};

// Files under dir whose name ends with one of suffixes; the asset name is the path below
// dir without the suffix and without a leading `prefix`. recursive=false looks at dir itself only.
inline void Collect(const std::filesystem::path& dir, const std::string& kind, const std::vector<std::string>& suffixes,
                    bool recursive, bool json, const std::string& prefix, std::vector<Source>& out,
                    std::vector<std::string>& errors) {
    std::error_code ec;
    // Content may not have every kind yet (no scenes in an early tree): nothing to pack.
    if (dir.empty() || !std::filesystem::is_directory(dir, ec)) return;
    auto visit = [&](const std::filesystem::directory_entry& e) {
        if (!e.is_regular_file()) return;
        std::string rel = Utf8(std::filesystem::relative(e.path(), dir));
        for (const auto& suffix : suffixes) {
            if (!EndsWith(rel, suffix)) continue;
            std::string name = rel.substr(0, rel.size() - suffix.size());
            if (!prefix.empty() && name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0)
                name.erase(0, prefix.size());
            out.push_back({kind, name, name + suffix, e.path(), json});
            return;
        }
    };
    if (recursive) {
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir, ec)) visit(e);
    } else {
        for (const auto& e : std::filesystem::directory_iterator(dir, ec)) visit(e);
    }
    if (ec) errors.push_back("cannot list \"" + Utf8(dir) + "\": " + ec.message());
}

}  // namespace detail

inline PackResult Pack(const PackInput& input) {
    namespace fs = std::filesystem;
    PackResult result;
    std::vector<detail::Source> sources;
    detail::Collect(input.templates, "template", {".template.json"}, true, true, input.templatePrefix, sources,
                    result.errors);
    detail::Collect(input.scenes, "scene", {".scene.json"}, false, true, "", sources, result.errors);
    detail::Collect(input.clips, "clip", {".ogg", ".wav", ".flac"}, false, false, "", sources, result.errors);

    std::map<std::string, const detail::Source*> byFile;
    for (const auto& s : sources) {
        std::string file = Bundles::FileName(s.name);
        auto [it, fresh] = byFile.emplace(file, &s);
        if (!fresh)
            result.errors.push_back(s.kind + " \"" + s.name + "\" and " + it->second->kind + " \"" + it->second->name +
                                    "\" would both be " + file);
    }
    std::error_code ec;
    fs::create_directories(input.out, ec);
    if (ec) result.errors.push_back("cannot create \"" + detail::Utf8(input.out) + "\": " + ec.message());
    if (!result.ok()) return result;

    nlohmann::json index = nlohmann::json::array();
    for (const auto& [file, s] : byFile) {
        auto bytes = detail::ReadFile(s->file);
        if (!bytes) {
            result.errors.push_back("cannot read \"" + detail::Utf8(s->file) + "\"");
            continue;
        }
        if (s->json) {
            nlohmann::json parsed;
            LoadContext ctx(detail::Utf8(s->file));
            if (!SceneLoader::Parse(std::string(bytes->begin(), bytes->end()), parsed, ctx)) {
                result.errors.push_back(ctx.errors().empty() ? "\"" + detail::Utf8(s->file) + "\" is not JSON"
                                                             : ctx.errors().front());
                continue;
            }
        }
        ZipWriter zip;
        zip.Add(s->entry, *bytes);
        std::vector<uint8_t> archive = zip.Finish();
        fs::path target = input.out / fs::path(std::u8string(file.begin(), file.end()));
        bool same = detail::ReadFile(target) == archive;
        if (!same && !detail::WriteFile(target, archive)) {
            result.errors.push_back("cannot write \"" + detail::Utf8(target) + "\"");
            continue;
        }
        result.bundles.push_back({s->kind, s->name, file, !same});
        index.push_back({{"name", s->name}, {"kind", s->kind}, {"file", file}, {"entry", s->entry}});
    }

    for (const auto& e : fs::directory_iterator(input.out, ec)) {
        std::string name = detail::Utf8(e.path().filename());
        if (e.is_regular_file() && detail::EndsWith(name, Bundles::kExtension) && !byFile.count(name)) {
            std::error_code removeError;
            fs::remove(e.path(), removeError);
            if (!removeError) result.removed.push_back(name);
        }
    }

    std::string text = index.dump(2) + "\n";
    if (!detail::WriteFile(input.out / "index.json", std::vector<uint8_t>(text.begin(), text.end())))
        result.errors.push_back("cannot write the index in \"" + detail::Utf8(input.out) + "\"");
    return result;
}

}  // namespace lh::bundle
