// lh-contact-sheet ATLAS_DIR OUT.png
//
// Draws every sprite of every atlas page in ATLAS_DIR (*.atlas.json) on one labelled grid, atlas by
// atlas, so the whole art set can be reviewed in a single picture. Each cell has a checkerboard to show
// transparency, the sprite scaled to fit, and its name and pixel size below.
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

#ifndef LH_CONTACT_SHEET_FONT
#define LH_CONTACT_SHEET_FONT "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf"
#endif

namespace fs = std::filesystem;

namespace {

constexpr int kColumns = 8;
constexpr int kCell = 200;       // square picture area of a cell
constexpr int kLabel = 40;       // name and size below it
constexpr int kGap = 10;
constexpr int kHeading = 44;     // atlas name above its sprites
constexpr int kChecker = 10;

struct Entry {
    std::string name;
    SDL_Rect rect;
};

struct Atlas {
    std::string name;
    SDL_Surface* page = nullptr;
    std::vector<Entry> sprites;
};

void fill(SDL_Surface* s, int x, int y, int w, int h, Uint8 r, Uint8 g, Uint8 b) {
    SDL_Rect rect{x, y, w, h};
    SDL_FillRect(s, &rect, SDL_MapRGB(s->format, r, g, b));
}

void text(SDL_Surface* sheet, TTF_Font* font, const std::string& s, int cx, int y, SDL_Color colour, int max_w) {
    SDL_Surface* t = TTF_RenderUTF8_Blended(font, s.c_str(), colour);
    if (!t) return;
    SDL_Rect dst{cx - std::min(t->w, max_w) / 2, y, std::min(t->w, max_w), t->h};
    SDL_Rect src{0, 0, dst.w, t->h};
    SDL_BlitSurface(t, &src, sheet, &dst);
    SDL_FreeSurface(t);
}

bool load_atlas(const fs::path& json_path, Atlas& atlas) {
    std::ifstream in(json_path);
    nlohmann::json doc;
    try {
        in >> doc;
        atlas.name = json_path.filename().string();
        atlas.name = atlas.name.substr(0, atlas.name.size() - std::string(".atlas.json").size());
        const fs::path texture = json_path.parent_path() / doc.at("texture").get<std::string>();
        SDL_Surface* loaded = IMG_Load(texture.string().c_str());
        if (!loaded) {
            std::cerr << texture.string() << ": " << IMG_GetError() << "\n";
            return false;
        }
        atlas.page = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        for (const auto& s : doc.at("sprites")) {
            const auto& r = s.at("rect");
            atlas.sprites.push_back({s.at("name").get<std::string>(),
                                     {r.at(0).get<int>(), r.at(1).get<int>(), r.at(2).get<int>(), r.at(3).get<int>()}});
        }
    } catch (const std::exception& e) {
        std::cerr << json_path.string() << ": " << e.what() << "\n";
        return false;
    }
    return atlas.page != nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: lh-contact-sheet ATLAS_DIR OUT.png\n";
        return 2;
    }
    const fs::path dir = argv[1], out = argv[2];
    if (IMG_Init(IMG_INIT_PNG) == 0 || TTF_Init() != 0) {
        std::cerr << "lh-contact-sheet: cannot start SDL_image/SDL_ttf\n";
        return 1;
    }
    const char* font_path = std::getenv("LH_CONTACT_SHEET_FONT");
    if (!font_path) font_path = LH_CONTACT_SHEET_FONT;
    TTF_Font* font = TTF_OpenFont(font_path, 15);
    TTF_Font* heading_font = TTF_OpenFont(font_path, 26);
    if (!font || !heading_font) {
        std::cerr << "lh-contact-sheet: cannot open font " << font_path << ": " << TTF_GetError() << "\n";
        return 1;
    }

    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        const std::string n = e.path().filename().string();
        if (n.size() > 11 && n.ends_with(".atlas.json")) files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::cerr << "lh-contact-sheet: no *.atlas.json in " << dir.string() << "\n";
        return 1;
    }

    std::vector<Atlas> atlases;
    int status = 0;
    for (const fs::path& f : files) {
        Atlas a;
        if (load_atlas(f, a))
            atlases.push_back(std::move(a));
        else
            status = 1;
    }

    const int cell_w = kCell + kGap, cell_h = kCell + kLabel + kGap;
    int height = kGap;
    for (const Atlas& a : atlases)
        height += kHeading + int((a.sprites.size() + kColumns - 1) / kColumns) * cell_h;
    const int width = kGap + kColumns * cell_w;

    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    fill(sheet, 0, 0, width, height, 250, 246, 238);
    const SDL_Color ink{59, 42, 32, 255};

    int y = kGap;
    for (const Atlas& a : atlases) {
        text(sheet, heading_font, a.name + " (" + std::to_string(a.page->w) + " x " + std::to_string(a.page->h) + ")",
             width / 2, y + 6, ink, width);
        y += kHeading;
        for (std::size_t i = 0; i < a.sprites.size(); ++i) {
            const Entry& s = a.sprites[i];
            const int cx = kGap + int(i % kColumns) * cell_w;
            const int cy = y + int(i / kColumns) * cell_h;
            for (int ty = 0; ty < kCell; ty += kChecker)
                for (int tx = 0; tx < kCell; tx += kChecker) {
                    const bool dark = ((tx / kChecker) + (ty / kChecker)) % 2;
                    fill(sheet, cx + tx, cy + ty, kChecker, kChecker, dark ? 204 : 232, dark ? 204 : 232,
                         dark ? 210 : 236);
                }
            // Scale into a scratch surface of the page's format (linear filtering needs equal formats),
            // then alpha-blend it over the checkerboard.
            const double scale = std::min({1.0, double(kCell - 8) / s.rect.w, double(kCell - 8) / s.rect.h});
            const int w = std::max(1, int(s.rect.w * scale)), h = std::max(1, int(s.rect.h * scale));
            SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
            SDL_Rect src = s.rect;
            SDL_Rect dst_scaled{0, 0, w, h};
            SDL_SetSurfaceBlendMode(a.page, SDL_BLENDMODE_NONE);
            if (SDL_SoftStretchLinear(a.page, &src, scaled, &dst_scaled) != 0)
                SDL_BlitScaled(a.page, &src, scaled, &dst_scaled);
            SDL_SetSurfaceBlendMode(scaled, SDL_BLENDMODE_BLEND);
            SDL_Rect dst{cx + (kCell - w) / 2, cy + (kCell - h) / 2, w, h};
            SDL_BlitSurface(scaled, nullptr, sheet, &dst);
            SDL_FreeSurface(scaled);
            text(sheet, font, s.name, cx + kCell / 2, cy + kCell + 2, ink, kCell);
            text(sheet, font, std::to_string(s.rect.w) + " x " + std::to_string(s.rect.h), cx + kCell / 2,
                 cy + kCell + 20, SDL_Color{120, 100, 90, 255}, kCell);
        }
        y += int((a.sprites.size() + kColumns - 1) / kColumns) * cell_h;
    }

    if (IMG_SavePNG(sheet, out.string().c_str()) != 0) {
        std::cerr << "lh-contact-sheet: cannot write " << out.string() << ": " << IMG_GetError() << "\n";
        status = 1;
    }
    SDL_FreeSurface(sheet);
    for (Atlas& a : atlases) SDL_FreeSurface(a.page);
    TTF_CloseFont(font);
    TTF_CloseFont(heading_font);
    TTF_Quit();
    IMG_Quit();
    return status;
}
