// lh-scene-sheet SHOTS_DIR OUT.png
//
// Puts the screenshots SHOTS_DIR/<scene>/<W>x<H>.png on one labelled sheet: one row per scene,
// one column per screen shape, each shot scaled to the same width and outlined, so every scene
// can be checked at every screen shape in one picture (bands at the edges, a cut-off truck or
// hero, misplaced buttons). A missing shot leaves a red cell.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#ifndef LH_SCENE_SHEET_FONT
// Collects scene folders and the shapes named by their picture files, then draws the full grid of
// scenes by shapes. Shapes come from the union over the scenes, so a shot that only one scene has
// still opens a column for the others. ParseShape guards the set, since ordering shapes and
// computing CellHeight both divide by a dimension. The grid size is fixed from the collected lists
// before any shot is loaded, and the shots are then loaded, drawn and freed one at a time.
#define LH_SCENE_SHEET_FONT "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf"
#endif

namespace fs = std::filesystem;

namespace {

constexpr int kCellWidth = 420;
constexpr int kGap = 12;
constexpr int kLabelWidth = 190;
constexpr int kHeader = 44;

struct Shape {
    std::string name;  // "1280x720"
    int w = 0, h = 0;
    // Orders columns from tall to wide, then by width: 720x1280, 1024x768, 1280x720, 1920x1080.
    // The set also uses this to spot duplicates, so shapes of equal ratio and width share one
    // column. The heights must not be 0.
    bool operator<(const Shape& o) const {
        return double(w) / h != double(o.w) / o.h ? double(w) / h < double(o.w) / o.h : w < o.w;
    }
};

// Splits at the first 'x' and accepts only two positive numbers. A stem such as "box1" fails
// because "bo" reads as 0. The name keeps the stem as it was, because main builds the file path
// from it again.
bool ParseShape(const std::string& stem, Shape& s) {
    auto x = stem.find('x');
    if (x == std::string::npos) return false;
    s.name = stem;
    s.w = std::atoi(stem.substr(0, x).c_str());
    s.h = std::atoi(stem.substr(x + 1).c_str());
    return s.w > 0 && s.h > 0;
}

// Multiplies before dividing to keep the integer result useful: 1280x720 gives 420 * 720 / 1280 =
// 236, while 720 / 1280 alone would be 0.
int CellHeight(const Shape& s) { return kCellWidth * s.h / s.w; }

void Fill(SDL_Surface* s, SDL_Rect r, Uint8 red, Uint8 g, Uint8 b) {
    SDL_FillRect(s, &r, SDL_MapRGB(s->format, red, g, b));
}

void Text(SDL_Surface* sheet, TTF_Font* font, const std::string& s, int x, int y) {
    SDL_Surface* t = TTF_RenderUTF8_Blended(font, s.c_str(), SDL_Color{40, 30, 30, 255});
    if (!t) return;
    SDL_Rect dst{x, y, t->w, t->h};
    SDL_BlitSurface(t, nullptr, sheet, &dst);
    SDL_FreeSurface(t);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: lh-scene-sheet SHOTS_DIR OUT.png\n";
        return 2;
    }
    const fs::path dir = argv[1], out = argv[2];
    std::vector<std::string> scenes;
    std::set<Shape> shapes;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (!e.is_directory()) continue;
        // A folder without usable shots still gets a row, filled with red cells.
        scenes.push_back(e.path().filename().string());
        for (const auto& f : fs::directory_iterator(e.path(), ec)) {
            Shape s;
            if (f.path().extension() == ".png" && ParseShape(f.path().stem().string(), s)) shapes.insert(s);
        }
    }
    std::sort(scenes.begin(), scenes.end());
    if (scenes.empty() || shapes.empty()) {
        std::cerr << "lh-scene-sheet: no <scene>/<W>x<H>.png under " << dir.string() << "\n";
        return 1;
    }
    if (IMG_Init(IMG_INIT_PNG) == 0 || TTF_Init() != 0) {
        std::cerr << "lh-scene-sheet: cannot start SDL_image/SDL_ttf\n";
        return 1;
    }
    const char* fontPath = std::getenv("LH_CONTACT_SHEET_FONT");
    if (!fontPath) fontPath = LH_SCENE_SHEET_FONT;
    TTF_Font* font = TTF_OpenFont(fontPath, 22);
    if (!font) {
        std::cerr << "lh-scene-sheet: cannot open font " << fontPath << ": " << TTF_GetError() << "\n";
        return 1;
    }

    int rowHeight = 0;
    // Rows share the height of the tallest shape; shorter cells sit at the top of their row.
    for (const Shape& s : shapes) rowHeight = std::max(rowHeight, CellHeight(s));
    const int columns = static_cast<int>(shapes.size());
    // Three shapes give 190 + 3 * 432 + 12 = 1498 pixels. Headings and cells use the same column
    // step, so the first starts at x = 202 and the second at 634.
    const int width = kLabelWidth + columns * (kCellWidth + kGap) + kGap;
    const int height = kHeader + static_cast<int>(scenes.size()) * (rowHeight + kGap) + kGap;
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!sheet) return 1;
    Fill(sheet, {0, 0, width, height}, 246, 242, 232);

    int col = 0;
    for (const Shape& s : shapes) Text(sheet, font, s.name, kLabelWidth + col++ * (kCellWidth + kGap) + kGap, 10);
    int missing = 0;
    for (size_t row = 0; row < scenes.size(); ++row) {
        const int y = kHeader + static_cast<int>(row) * (rowHeight + kGap);
        Text(sheet, font, scenes[row], kGap, y + rowHeight / 2 - 12);
        col = 0;
        for (const Shape& s : shapes) {
            SDL_Rect cell{kLabelWidth + col++ * (kCellWidth + kGap) + kGap, y, kCellWidth, CellHeight(s)};
            // The outline is a rectangle 2 pixels larger on each side, so it has to be drawn
            // before the shot that covers its middle.
            Fill(sheet, {cell.x - 2, cell.y - 2, cell.w + 4, cell.h + 4}, 60, 50, 50);
            SDL_Surface* shot = IMG_Load((dir / scenes[row] / (s.name + ".png")).string().c_str());
            SDL_Surface* conv = shot ? SDL_ConvertSurface(shot, sheet->format, 0) : nullptr;
            // A file that is absent, cannot be decoded or cannot be converted ends up the same
            // way, as a red cell counted as missing.
            if (conv) {
                // The blit may change cell to the clipped area, so do not rely on its values
                // afterwards.
                SDL_BlitScaled(conv, nullptr, sheet, &cell);
            } else {
                Fill(sheet, cell, 220, 60, 60);
                ++missing;
            }
            if (conv) SDL_FreeSurface(conv);
            if (shot) SDL_FreeSurface(shot);
        }
    }
    const bool ok = IMG_SavePNG(sheet, out.string().c_str()) == 0;
    if (!ok) std::cerr << "lh-scene-sheet: cannot write " << out.string() << ": " << IMG_GetError() << "\n";
    SDL_FreeSurface(sheet);
    TTF_CloseFont(font);
    TTF_Quit();
    IMG_Quit();
    if (ok)
        std::cout << out.string() << ": " << scenes.size() << " scenes x " << columns << " shapes"
                  << (missing ? ", " + std::to_string(missing) + " missing" : "") << "\n";
    // Missing shots show up in the picture and the summary but do not change the exit status; only
    // a failed save does at this point.
    return ok ? 0 : 1;
}
