// lh-contact-sheet ATLAS_DIR OUT.png
// lh-contact-sheet --poses ATLAS_DIR ANIM_DIR OUT_DIR
//
// The first form draws every sprite of every atlas page in ATLAS_DIR (*.atlas.json) on one labelled
// grid, atlas by atlas, so the whole art set can be reviewed in a single picture. Each cell has a
// checkerboard to show transparency, the sprite scaled to fit, and its name and pixel size below.
//
// The second form writes OUT_DIR/<controller>.png for every animator controller in ANIM_DIR
// (*.controller.json): one row per state, showing the key poses of its clip (the sprites its sprite
// tracks show, in time order), so every mood and state can be checked at a glance.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <nlohmann/json.hpp>

#include "io/FileSync.h"

#ifndef LH_CONTACT_SHEET_FONT
// Draws labelled overview pictures of sprites into SDL surfaces in memory and saves them as PNG.
// LoadAtlas supplies the pages and sprite rects that both modes draw from. The plain mode lays out
// its grid in main, while PoseSheets handles the other mode and fills each row with what KeyPoses
// finds or, failing that, with the text from Motions. Both work out the sheet size before drawing,
// so the size formulas and the drawing steps must stay in agreement. SDL_image, SDL_ttf and the
// fonts must be ready before drawing starts, and the pages must stay loaded until the last cell is
// drawn.
#define LH_CONTACT_SHEET_FONT "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf"
#endif

namespace fs = std::filesystem;

namespace {

// Used both to count an atlas's rows and to place its sprites.
constexpr int kColumns = 8;
constexpr int kCell = 200;  // square picture area of a cell
constexpr int kLabel = 40;  // name and size below it
constexpr int kGap = 10;
constexpr int kHeading = 44;  // atlas name above its sprites
// Must divide kCell evenly, or the last squares of the checkerboard would spill past the cell.
constexpr int kChecker = 10;

struct Entry {
    std::string name;
    // Position and size in pixels on the atlas page, not on the sheet.
    SDL_Rect rect;
};

struct Atlas {
    std::string name;
    // Owned, but there is no destructor: copying or moving an Atlas copies just the pointer. The
    // loops at the end of PoseSheets and main free the pages, so free a page nowhere else.
    SDL_Surface* page = nullptr;
    std::vector<Entry> sprites;
};

void Fill(SDL_Surface* s, int x, int y, int w, int h, Uint8 r, Uint8 g, Uint8 b) {
    SDL_Rect rect{x, y, w, h};
    SDL_FillRect(s, &rect, SDL_MapRGB(s->format, r, g, b));
}

// Draws one line centred on cx with its top at y. Text wider than maxW loses its right end: at 300
// pixels with a maxW of 200, the first 200 pixels are drawn from cx - 100. Text that cannot be
// rendered is left out without a message.
void Text(SDL_Surface* sheet, TTF_Font* font, const std::string& s, int cx, int y, SDL_Color colour, int maxW) {
    SDL_Surface* t = TTF_RenderUTF8_Blended(font, s.c_str(), colour);
    if (!t) return;
    SDL_Rect dst{cx - std::min(t->w, maxW) / 2, y, std::min(t->w, maxW), t->h};
    SDL_Rect src{0, 0, dst.w, t->h};
    SDL_BlitSurface(t, &src, sheet, &dst);
    SDL_FreeSurface(t);
}

// A checkerboard cell with the page's rect scaled to fit and alpha-blended over it.
void DrawCell(SDL_Surface* sheet, SDL_Surface* page, SDL_Rect rect, int cx, int cy) {
    for (int ty = 0; ty < kCell; ty += kChecker)
        for (int tx = 0; tx < kCell; tx += kChecker) {
            const bool dark = ((tx / kChecker) + (ty / kChecker)) % 2;
            Fill(sheet, cx + tx, cy + ty, kChecker, kChecker, dark ? 204 : 232, dark ? 204 : 232, dark ? 210 : 236);
        }
    // Scale into a scratch surface of the page's format (linear filtering needs equal formats),
    // then alpha-blend it over the checkerboard.
    const double scale = std::min({1.0, double(kCell - 8) / rect.w, double(kCell - 8) / rect.h});
    // A very thin sprite would round down to nothing: 1000 x 2 scales by 0.192 to a height of
    // 0.384, which is raised to 1.
    const int w = std::max(1, int(rect.w * scale)), h = std::max(1, int(rect.h * scale));
    SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Rect src = rect;
    SDL_Rect dstScaled{0, 0, w, h};
    // Pixels must reach the scratch surface with their alpha unchanged. If the fallback blit
    // blended here, the colours would be multiplied by alpha now and again on the sheet, which
    // darkens soft edges.
    SDL_SetSurfaceBlendMode(page, SDL_BLENDMODE_NONE);
    // The linear stretch returns non-zero when it cannot do the job; the ordinary scaled blit then
    // takes over.
    if (SDL_SoftStretchLinear(page, &src, scaled, &dstScaled) != 0) SDL_BlitScaled(page, &src, scaled, &dstScaled);
    SDL_SetSurfaceBlendMode(scaled, SDL_BLENDMODE_BLEND);
    SDL_Rect dst{cx + (kCell - w) / 2, cy + (kCell - h) / 2, w, h};
    SDL_BlitSurface(scaled, nullptr, sheet, &dst);
    SDL_FreeSurface(scaled);
}

// Fills atlas from one JSON file and the picture it names. A file that cannot be opened fails in
// the parser, so it takes the same catch path as bad JSON or a missing key. The caller must pass a
// path ending in ".atlas.json", because the name is cut by that length without a check. On false
// the atlas may be partly filled and must not be used.
bool LoadAtlas(const fs::path& jsonPath, Atlas& atlas) {
    std::ifstream in(jsonPath);
    nlohmann::json doc;
    try {
        in >> doc;
        atlas.name = jsonPath.filename().string();
        atlas.name = atlas.name.substr(0, atlas.name.size() - std::string(".atlas.json").size());
        // The texture name is taken relative to the folder of the JSON file, not the working
        // directory.
        const fs::path texture = jsonPath.parent_path() / doc.at("texture").get<std::string>();
        SDL_Surface* loaded = IMG_Load(texture.string().c_str());
        if (!loaded) {
            std::cerr << texture.string() << ": " << IMG_GetError() << "\n";
            return false;
        }
        // One fixed pixel format for the pages matches the scratch surface in DrawCell, which the
        // linear stretch depends on.
        atlas.page = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        for (const auto& s : doc.at("sprites")) {
            const auto& r = s.at("rect");
            atlas.sprites.push_back({s.at("name").get<std::string>(),
                                     {r.at(0).get<int>(), r.at(1).get<int>(), r.at(2).get<int>(), r.at(3).get<int>()}});
        }
    } catch (const std::exception& e) {
        std::cerr << jsonPath.string() << ": " << e.what() << "\n";
        return false;
    }
    return atlas.page != nullptr;
}

// Through the durable writer, so an interrupted run never leaves half a sheet.
bool SavePng(SDL_Surface* sheet, const fs::path& out) {
    lh::FileWriteResult result = lh::WriteFileDurably(out, [sheet](const fs::path& temp, std::string& error) {
        // IMG_SavePNG returns 0 on success, the opposite of the bool this callback has to give.
        // The picture goes to the path the writer passes in, not to out.
        if (IMG_SavePNG(sheet, temp.string().c_str()) == 0) return true;
        error = IMG_GetError();
        return false;
    });
    if (!result) std::cerr << "lh-contact-sheet: cannot write " << out.string() << ": " << result.error << "\n";
    return bool(result);
}

// Throws on a missing or malformed file; PoseSheets catches it and skips that controller.
nlohmann::json ReadJson(const fs::path& path) {
    std::ifstream in(path);
    // Content JSON allows comments.
    return nlohmann::json::parse(in, nullptr, true, true);
}

// The sprite names a clip's sprite tracks show, in time order, without repeats.
std::vector<std::string> KeyPoses(const nlohmann::json& clip) {
    struct Key {
        double time;
        std::string sprite;
    };
    std::vector<Key> keys;
    // Only keys given by "frame" need the rate: frame 30 at the default 60 becomes time 0.5, on
    // the same scale as keys that carry a time.
    const double rate = clip.value("frameRate", 60.0);
    for (const auto& track : clip.value("tracks", nlohmann::json::array())) {
        if (track.value("property", "") != "sprite") continue;
        for (const auto& k : track.value("keys", nlohmann::json::array())) {
            // Two key forms are accepted, [time, "sprite"] and an object with "value" plus "frame"
            // or "time". In an object "frame" wins, and with neither the time is 0. Keys whose
            // value is not a string are passed over.
            if (k.is_array() && k.size() == 2 && k[1].is_string())
                keys.push_back({k[0].get<double>(), k[1].get<std::string>()});
            else if (k.is_object() && k.contains("value") && k["value"].is_string())
                keys.push_back({k.contains("frame") ? k["frame"].get<double>() / rate : k.value("time", 0.0),
                                k["value"].get<std::string>()});
        }
    }
    // Keys of several tracks are merged here. The stable sort keeps keys with equal times in file
    // order, so the same clip gives the same row.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    std::vector<std::string> out;
    // Only the first showing of a sprite counts: the keys A, B, A give the poses A, B.
    for (const Key& k : keys)
        if (std::find(out.begin(), out.end(), k.sprite) == out.end()) out.push_back(k.sprite);
    return out;
}

// What a clip without sprite keys animates, one "path: property" line per track ("own
// object" for the animator's own object), so such a state shows its motion instead of an
// empty cell.
std::vector<std::string> Motions(const nlohmann::json& clip) {
    std::vector<std::string> out;
    for (const auto& track : clip.value("tracks", nlohmann::json::array())) {
        const std::string path = track.value("path", "");
        out.push_back((path.empty() ? std::string("own object") : path) + ": " + track.value("property", "?"));
    }
    // The result is never empty, so a state without poses still gets some text in its row.
    if (out.empty()) out.push_back("holds still");
    return out;
}

// Makes one picture per controller file. The atlases are loaded once and shared by the
// controllers. A controller that fails to parse or save sets the returned status to 1, and the
// loop goes on with the next one.
int PoseSheets(const fs::path& atlasDir, const fs::path& animDir, const fs::path& outDir, TTF_Font* font,
               TTF_Font* headingFont) {
    std::vector<Atlas> atlases;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(atlasDir, ec)) {
        const std::string n = e.path().filename().string();
        Atlas a;
        if (n.ends_with(".atlas.json") && LoadAtlas(e.path(), a)) atlases.push_back(std::move(a));
    }
    // Searches the atlases in load order and takes the first sprite with that name. The page it
    // hands back is borrowed from atlases, and both outputs stay untouched when nothing matches.
    auto FindSprite = [&](const std::string& name, SDL_Surface*& page, SDL_Rect& rect) {
        for (const Atlas& a : atlases)
            for (const Entry& s : a.sprites)
                if (s.name == name) {
                    page = a.page;
                    rect = s.rect;
                    return true;
                }
        return false;
    };
    fs::create_directories(outDir, ec);
    int status = 0;
    const SDL_Color ink{59, 42, 32, 255};
    constexpr int kName = 220;  // the state-name column
    for (const auto& e : fs::directory_iterator(animDir, ec)) {
        const std::string file = e.path().filename().string();
        if (!file.ends_with(".controller.json")) continue;
        const std::string controller = file.substr(0, file.size() - std::string(".controller.json").size());
        // A row holds either poses or motions: motions are filled in only when poses is empty, so
        // the two never compete for the first cell.
        struct Row {
            std::string state;
            std::vector<std::string> poses;
            std::vector<std::string> motions;
        };
        std::vector<Row> rows;
        try {
            nlohmann::json doc = ReadJson(e.path());
            // A controller without "layers" is treated as a single layer itself, so its own
            // "states" go through the same loop.
            nlohmann::json layers = doc.contains("layers") ? doc["layers"] : nlohmann::json::array({doc});
            for (const auto& layer : layers)
                for (const auto& st : layer.value("states", nlohmann::json::array())) {
                    Row row{st.value("name", "?"), {}, {}};
                    // Stays null when the state has no clip or the clip file does not exist, and
                    // the row then says "no clip".
                    nlohmann::json clipJson;
                    if (st.contains("clip") && st["clip"].is_object()) clipJson = st["clip"];
                    else if (st.contains("clip") && st["clip"].is_string()) {
                        std::string clip = st["clip"].get<std::string>();
                        // Only the last part of the clip reference is used: "a/b/walk" is looked
                        // up as walk.clip.json directly in animDir.
                        fs::path path = animDir / (fs::path(clip).filename().string() + ".clip.json");
                        if (fs::exists(path)) clipJson = ReadJson(path);
                    }
                    if (clipJson.is_object()) row.poses = KeyPoses(clipJson);
                    if (row.poses.empty())
                        row.motions = clipJson.is_object() ? Motions(clipJson) : std::vector<std::string>{"no clip"};
                    rows.push_back(std::move(row));
                }
        } catch (const std::exception& ex) {
            std::cerr << e.path().string() << ": " << ex.what() << "\n";
            status = 1;
            // Rows gathered before the error are dropped, so no picture is written from a
            // half-read controller.
            continue;
        }
        // Starts at 1 so that a controller without any poses still has a cell for its motion text.
        size_t columns = 1;
        for (const Row& r : rows) columns = std::max(columns, r.poses.size());
        const int cellW = kCell + kGap, rowH = kCell + kGap;
        // With 3 poses at most and 4 states this gives 10 + 220 + 3 * 210 = 860 by 10 + 44 + 4 *
        // 210 = 894 pixels.
        const int width = kGap + kName + int(columns) * cellW, height = kGap + kHeading + int(rows.size()) * rowH;
        SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        Fill(sheet, 0, 0, width, height, 250, 246, 238);
        Text(sheet, headingFont, controller, width / 2, kGap + 6, ink, width);
        for (size_t r = 0; r < rows.size(); ++r) {
            const int y = kGap + kHeading + int(r) * rowH;
            Text(sheet, font, rows[r].state, kGap + kName / 2, y + kCell / 2 - 8, ink, kName - 8);
            // A state that changes no sprite: what it moves, in the first cell.
            const int lines = std::min<int>(static_cast<int>(rows[r].motions.size()), 8);
            for (int i = 0; i < lines; ++i)
                Text(sheet, font, rows[r].motions[i], kGap + kName + kCell / 2, y + kCell / 2 - lines * 10 + i * 20,
                     SDL_Color{110, 90, 70, 255}, kCell - 8);
            for (size_t c = 0; c < rows[r].poses.size(); ++c) {
                SDL_Surface* page = nullptr;
                SDL_Rect rect{};
                const int x = kGap + kName + int(c) * cellW;
                // A sprite that no loaded atlas holds is named in red in its place, which keeps
                // the later poses in their columns.
                if (FindSprite(rows[r].poses[c], page, rect)) DrawCell(sheet, page, rect, x, y);
                else
                    Text(sheet, font, "missing: " + rows[r].poses[c], x + kCell / 2, y + kCell / 2,
                         SDL_Color{170, 4, 4, 255}, kCell);
            }
        }
        const fs::path out = outDir / (controller + ".png");
        if (!SavePng(sheet, out)) status = 1;
        SDL_FreeSurface(sheet);
    }
    for (Atlas& a : atlases) SDL_FreeSurface(a.page);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // The argument count decides together with the flag, so "--poses" with too few or too many
    // folders ends in the usage text.
    const bool poses = argc == 5 && std::string(argv[1]) == "--poses";
    if (argc != 3 && !poses) {
        std::cerr << "usage: lh-contact-sheet ATLAS_DIR OUT.png\n"
                     "       lh-contact-sheet --poses ATLAS_DIR ANIM_DIR OUT_DIR\n";
        return 2;
    }
    const fs::path dir = argv[poses ? 2 : 1], out = argv[poses ? 4 : 2];
    // The two calls report failure in opposite ways: IMG_Init returns the formats it started, so 0
    // is a failure, while TTF_Init returns 0 on success. SDL_Init is not needed for work on
    // surfaces in memory.
    if (IMG_Init(IMG_INIT_PNG) == 0 || TTF_Init() != 0) {
        std::cerr << "lh-contact-sheet: cannot start SDL_image/SDL_ttf\n";
        return 1;
    }
    // The environment variable, when set, wins over the path fixed at build time.
    const char* fontPath = std::getenv("LH_CONTACT_SHEET_FONT");
    if (!fontPath) fontPath = LH_CONTACT_SHEET_FONT;
    TTF_Font* font = TTF_OpenFont(fontPath, 15);
    TTF_Font* headingFont = TTF_OpenFont(fontPath, 26);
    if (!font || !headingFont) {
        std::cerr << "lh-contact-sheet: cannot open font " << fontPath << ": " << TTF_GetError() << "\n";
        return 1;
    }

    if (poses) {
        const int status = PoseSheets(dir, argv[3], out, font, headingFont);
        // Fonts must be closed before TTF_Quit; the plain mode ends in the same order.
        TTF_CloseFont(font);
        TTF_CloseFont(headingFont);
        TTF_Quit();
        IMG_Quit();
        return status;
    }

    std::vector<fs::path> files;
    std::error_code ec;
    // With ec a folder that cannot be opened gives an empty loop instead of an exception, and the
    // check for no files reports it.
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        const std::string n = e.path().filename().string();
        if (n.size() > 11 && n.ends_with(".atlas.json")) files.push_back(e.path());
    }
    // Directory order is unspecified, so sorting keeps the layout the same from run to run.
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::cerr << "lh-contact-sheet: no *.atlas.json in " << dir.string() << "\n";
        return 1;
    }

    std::vector<Atlas> atlases;
    int status = 0;
    for (const fs::path& f : files) {
        Atlas a;
        // One bad atlas does not stop the sheet: the others are drawn, and the exit status tells
        // of the failure.
        if (LoadAtlas(f, a)) atlases.push_back(std::move(a));
        else status = 1;
    }

    const int cellW = kCell + kGap, cellH = kCell + kLabel + kGap;
    int height = kGap;
    // The division rounds up: 17 sprites need (17 + 7) / 8 = 3 rows, and an atlas without sprites
    // takes just its heading. The drawing loop moves y by the same sum, so change both together.
    for (const Atlas& a : atlases) height += kHeading + int((a.sprites.size() + kColumns - 1) / kColumns) * cellH;
    const int width = kGap + kColumns * cellW;

    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    Fill(sheet, 0, 0, width, height, 250, 246, 238);
    const SDL_Color ink{59, 42, 32, 255};

    int y = kGap;
    for (const Atlas& a : atlases) {
        Text(sheet, headingFont, a.name + " (" + std::to_string(a.page->w) + " x " + std::to_string(a.page->h) + ")",
             width / 2, y + 6, ink, width);
        y += kHeading;
        for (std::size_t i = 0; i < a.sprites.size(); ++i) {
            const Entry& s = a.sprites[i];
            // Sprite 10 falls in column 2 of row 1, which puts it at cx = 10 + 2 * 210 = 430 and
            // cy = y + 250.
            const int cx = kGap + int(i % kColumns) * cellW;
            const int cy = y + int(i / kColumns) * cellH;
            DrawCell(sheet, a.page, s.rect, cx, cy);
            Text(sheet, font, s.name, cx + kCell / 2, cy + kCell + 2, ink, kCell);
            Text(sheet, font, std::to_string(s.rect.w) + " x " + std::to_string(s.rect.h), cx + kCell / 2,
                 cy + kCell + 20, SDL_Color{120, 100, 90, 255}, kCell);
        }
        y += int((a.sprites.size() + kColumns - 1) / kColumns) * cellH;
    }

    if (!SavePng(sheet, out)) status = 1;
    SDL_FreeSurface(sheet);
    for (Atlas& a : atlases) SDL_FreeSurface(a.page);
    TTF_CloseFont(font);
    TTF_CloseFont(headingFont);
    TTF_Quit();
    IMG_Quit();
    return status;
}
