/*
 * Turns atlas JSON into sprites that share one texture page, and finds sprites by name.
 * InstallLoaders ties the steps together: a Sprite request runs FindSprite, which gets atlases
 * from the resource store; the Atlas loader reads the text and calls Parse, which loads the page
 * through the Texture loader. Parse raises g_LoadingPage around that load, and the Texture loader
 * reads it to leave a PNG page undecoded until Find hands out one of its sprites.
 */
#include "render/Atlas.h"
#include "core/JsonInput.h"

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "io/ResourceStore.h"
#include "render/PngDecode.h"

namespace lh {

using nlohmann::json;

namespace {
constexpr const char* kAtlasDir = "atlases";
constexpr const char* kAtlasSuffix = ".atlas.json";

// Demands exactly n finite numbers, so a list that is too long fails just like one that is too
// short.
bool ReadNumbers(const json& j, float* out, size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
        double d = j[i].get<double>();
        if (!std::isfinite(d)) return false;
        out[i] = static_cast<float>(d);
    }
    return true;
}

std::string DirectoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    // The slash stays on, so the result can be put straight before a page name:
    // "atlases/truck.atlas.json" gives "atlases/", and a bare file name gives an empty prefix.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool EndsWith(const std::string& s, const std::string& suffix) {
    // The size test must come first: for an s shorter than the suffix the unsigned subtraction
    // would wrap round.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Above 0 while an atlas loads its page: the page's decode waits until a sprite of it is
// handed out (FindSprite looks through every atlas, most of which a scene never draws).
int g_LoadingPage = 0;
}  // namespace

std::shared_ptr<Sprite> Atlas::Find(const std::string& spriteName) const {
    auto it = m_Index.find(spriteName);
    if (it == m_Index.end()) return nullptr;
    // Reached only when this atlas has the name, so FindSprite can probe many atlases without
    // starting the decode of their pages.
    if (m_Texture) m_Texture->RequestPixels();
    return m_Sprites[it->second];
}

std::shared_ptr<Atlas> Atlas::Parse(const std::string& text, const std::string& file) {
    json j;
    if (!ParseJsonInput(text, j) || !j.is_object()) {
        Log::Error("Atlas: " + file + " is not JSON");
        return nullptr;
    }
    if (!j.contains("sprites") || !j["sprites"].is_array()) {
        Log::Error("Atlas: " + file + " has no \"sprites\" array");
        return nullptr;
    }
    auto atlas = std::make_shared<Atlas>();
    std::string base = file;
    size_t slash = base.rfind('/');
    if (slash != std::string::npos) base = base.substr(slash + 1);
    // "atlases/truck.atlas.json" has become "truck.atlas.json" by now and ends up as "truck".
    if (EndsWith(base, kAtlasSuffix)) base.resize(base.size() - std::string(kAtlasSuffix).size());
    atlas->m_Name = base;

    if (j.contains("texture") && j["texture"].is_string()) {
        std::string page = DirectoryOf(file) + j["texture"].get<std::string>();
        // The Texture loader runs inside this load if the page is not cached yet, sees the count
        // above 0 and does not request the pixels.
        ++g_LoadingPage;
        atlas->m_Texture = ResourceStore::Load<Texture>(page);
        --g_LoadingPage;
        if (!atlas->m_Texture)
            Log::Error("Atlas: " + file + ": page \"" + page + "\" is missing; its sprites draw nothing");
    } else {
        Log::Error("Atlas: " + file + " has no \"texture\" name");
    }

    const json& list = j["sprites"];
    for (size_t i = 0; i < list.size(); ++i) {
        const json& e = list[i];
        // Skipped entries count too, so "#3" in a log line is the fourth entry of the file's list.
        std::string where = file + ": sprite #" + std::to_string(i);
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || e["name"].get<std::string>().empty()) {
            Log::Error("Atlas: " + where + " has no name");
            continue;
        }
        auto s = std::make_shared<Sprite>();
        s->name = e["name"].get<std::string>();
        float r[4];
        // The order of the tests matters: r is uninitialised until ReadNumbers succeeds, and the
        // size tests run only after that.
        if (!e.contains("rect") || !ReadNumbers(e["rect"], r, 4) || r[2] <= 0 || r[3] <= 0) {
            Log::Error("Atlas: " + where + " (\"" + s->name + "\") needs \"rect\": [x, y, w, h] with a positive size");
            continue;
        }
        s->rect = {r[0], r[1], r[2], r[3]};
        float p[2] = {0.5f, 0.5f};
        if (e.contains("pivot") && !ReadNumbers(e["pivot"], p, 2))
            Log::Error("Atlas: " + where + " (\"" + s->name + "\"): \"pivot\" must be [px, py]; using the centre");
        s->pivot = {p[0], p[1]};
        if (e.contains("ppu")) {
            if (e["ppu"].is_number() && e["ppu"].get<double>() > 0) s->pixelsPerUnit = e["ppu"].get<float>();
            else Log::Error("Atlas: " + where + " (\"" + s->name + "\"): \"ppu\" must be a positive number; using 100");
        }
        // Null when the page failed to load; the sprite is still listed and can be found.
        s->texture = atlas->m_Texture;
        if (atlas->m_Index.count(s->name)) {
            Log::Warning("Atlas: " + where + ": \"" + s->name + "\" appears twice; the first one stays");
            continue;
        }
        // The size before push_back is the position this sprite is about to take. Only accepted
        // entries reach this point, which keeps m_Index and m_Sprites in step; the name is used as
        // key before s is moved away.
        atlas->m_Index[s->name] = atlas->m_Sprites.size();
        atlas->m_Sprites.push_back(std::move(s));
    }
    return atlas;
}

std::shared_ptr<Atlas> Atlas::Get(const std::string& name) {
    return ResourceStore::Load<Atlas>(std::string(kAtlasDir) + "/" + name);
}

std::shared_ptr<Sprite> Atlas::FindSprite(const std::string& spriteName) {
    // The first slash splits the name: "truck/wheel1" asks atlas "truck" for "wheel1", and "a/b/c"
    // asks "a" for "b/c".
    size_t slash = spriteName.find('/');
    if (slash != std::string::npos) {
        std::string atlasName = spriteName.substr(0, slash);
        // Looks for the file before loading, so a prefix that names no atlas ends here without a
        // load.
        if (!ResourceStore::Exists(std::string(kAtlasDir) + "/" + atlasName + kAtlasSuffix)) return nullptr;
        auto atlas = Get(atlasName);
        return atlas ? atlas->Find(spriteName.substr(slash + 1)) : nullptr;
    }
    for (const std::string& entry : ResourceStore::List(kAtlasDir)) {
        if (!EndsWith(entry, kAtlasSuffix)) continue;
        // Stripping the suffix gives Get the same name an "atlas/sprite" lookup uses, so both ask
        // the store for the same path, "atlases/truck" for instance.
        auto atlas = Get(entry.substr(0, entry.size() - std::string(kAtlasSuffix).size()));
        // An atlas that fails to load does not end the search; the next ones are still tried.
        if (!atlas) continue;
        if (auto s = atlas->Find(spriteName)) return s;
    }
    return nullptr;
}

void Atlas::InstallLoaders() {
    ResourceStore::RegisterLoader<Texture>([](const std::string& path) -> std::shared_ptr<Texture> {
        auto bytes = ResourceStore::ReadBytes(path);
        // The path as written wins; ".png" is added only when nothing could be read there.
        if (!bytes && !EndsWith(path, ".png")) bytes = ResourceStore::ReadBytes(path + ".png");
        if (!bytes) return nullptr;
        int w = 0, h = 0;
        // Only a PNG with a readable header, at a time when pixels are wanted, takes the deferred
        // way below. Other bytes become a texture right here.
        if (!Texture::PixelsWanted() || !PngHeaderSize(bytes->data(), bytes->size(), w, h))
            return Texture::FromBytes(*bytes, path, Texture::PixelsWanted());
        // PNG pages decode on the texture workers.
        auto texture = Texture::FromPngDeferred(std::move(*bytes), path);
        // A texture loaded for its own sake asks for its pixels now; an atlas page leaves that to
        // Find.
        if (texture && g_LoadingPage == 0) texture->RequestPixels();
        return texture;
    });
    ResourceStore::RegisterLoader<Atlas>([](const std::string& path) -> std::shared_ptr<Atlas> {
        std::string file = EndsWith(path, kAtlasSuffix) ? path : path + kAtlasSuffix;
        auto text = ResourceStore::ReadText(file);
        if (!text) return nullptr;
        return Parse(*text, file);
    });
    ResourceStore::RegisterLoader<Sprite>([](const std::string& name) { return FindSprite(name); });
}

}  // namespace lh
