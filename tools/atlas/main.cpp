// lh-atlas SPRITES.json PNG_DIR OUT_DIR
//
// Packs the rendered sprites of each atlas named in the sprite table into one page:
// OUT_DIR/<atlas>.png and OUT_DIR/<atlas>.atlas.json. Every problem is reported before it exits
// non-zero, so one run shows everything wrong with the art.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include <SDL.h>
#include <SDL_image.h>
#include <nlohmann/json.hpp>

#include "Packer.h"
#include "Page.h"
#include "PngFile.h"
#include "SpriteTable.h"
#include "io/FileSync.h"

namespace fs = std::filesystem;
using namespace lh::atlas;

// Works in two stages. The first loads the images and packs every atlas in memory, gathering
// problems; the second writes files, and only if there were none. Returns 2 for wrong usage and 1
// for any other failure it reports.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: lh-atlas SPRITES.json PNG_DIR OUT_DIR\n";
        return 2;
    }
    const fs::path tableFile = argv[1], pngDir = argv[2], outDir = argv[3];
    const PageLimits limits;

    SpriteTable table = LoadSpriteTable(tableFile, limits);
    // Table problems do not stop the run here: the entries that passed still get their images
    // loaded and packed, so those problems show up in the same run.
    std::vector<Problem> problems = table.problems;

    // The map orders atlases by name, and sprites within one keep table order, so the output order
    // is repeatable. The pointers refer into table.sprites, which must not be changed from here
    // on.
    std::map<std::string, std::vector<const SpriteDef*>> atlases;
    for (const SpriteDef& s : table.sprites) atlases[s.atlas].push_back(&s);

    // IMG_Init returns the formats that are ready, so 0 means PNG is not among them.
    if (IMG_Init(IMG_INIT_PNG) == 0) {
        std::cerr << "lh-atlas: cannot start PNG support: " << IMG_GetError() << "\n";
        return 1;
    }

    // An atlas that packed successfully. sprites, images and packing.rects share one index: entry
    // i of each belongs to the same sprite.
    struct Page {
        std::string atlas;
        Packing packing;
        std::vector<const SpriteDef*> sprites;
        std::vector<Image> images;
    };
    std::vector<Page> pages;
    for (auto& [atlas, sprites] : atlases) {
        Page page{atlas, {}, sprites, {}};
        bool complete = true;
        for (const SpriteDef* s : sprites) {
            const fs::path png = pngDir / (s->name + ".png");
            Image image;
            std::string error;
            if (!LoadPng(png, image, error)) {
                problems.push_back({tableFile.string(), s->name, "cannot load " + png.string() + ": " + error});
                complete = false;
            } else if (image.w != s->width || image.h != s->height) {
                problems.push_back({tableFile.string(), s->name,
                                    png.string() + " is " + std::to_string(image.w) + " x " + std::to_string(image.h) +
                                        " px, the table says " + std::to_string(s->width) + " x " +
                                        std::to_string(s->height)});
                complete = false;
            }
            page.images.push_back(std::move(image));
        }
        // Packing uses the sizes from the table, so it goes ahead only when every image loaded and
        // matched them. BlitExtruded would throw on a mismatch.
        if (!complete) continue;
        std::vector<Size> sizes;
        // Built in the order of sprites, which is what lets rects[i] be matched to sprites[i]
        // later.
        for (const SpriteDef* s : sprites) sizes.push_back({s->width, s->height});
        page.packing = Pack(sizes, limits);
        if (!page.packing.ok) {
            problems.push_back({tableFile.string(), "",
                                "atlas '" + atlas + "': its " + std::to_string(sprites.size()) +
                                    " sprites do not fit on one " + std::to_string(limits.maxPage) + " x " +
                                    std::to_string(limits.maxPage) + " page; move some to another atlas"});
            continue;
        }
        pages.push_back(std::move(page));
    }

    // Nothing has been written to outDir yet, so a failure here leaves the atlases of an earlier
    // run as they were.
    if (!problems.empty()) {
        for (const Problem& p : problems) std::cerr << Describe(p) << "\n";
        std::cerr << "lh-atlas: " << problems.size() << " problem(s), no atlas written\n";
        IMG_Quit();
        return 1;
    }

    std::error_code ec;
    fs::create_directories(outDir, ec);
    int status = 0;
    for (const Page& page : pages) {
        // A new Image is all zero, so whatever no sprite covers stays transparent.
        Image sheet(page.packing.pageW, page.packing.pageH);
        // ordered_json keeps the keys in the order they are added, where plain json would sort
        // them by name.
        nlohmann::ordered_json sprites = nlohmann::ordered_json::array();
        for (std::size_t i = 0; i < page.sprites.size(); ++i) {
            // This rect covers the sprite's own pixels without the extruded edge, and is written
            // to the JSON as it is.
            const Rect& r = page.packing.rects[i];
            BlitExtruded(sheet, page.images[i], r, limits.extrude);
            const SpriteDef& s = *page.sprites[i];
            nlohmann::ordered_json entry = {
                {"name", s.name}, {"rect", {r.x, r.y, r.w, r.h}}, {"pivot", {s.pivotX, s.pivotY}}};
            // Whole values are stored as integers, so 100.0 is written as 100 and not 100.0.
            if (s.ppu == static_cast<int>(s.ppu)) entry["ppu"] = static_cast<int>(s.ppu);
            else entry["ppu"] = s.ppu;
            sprites.push_back(std::move(entry));
        }
        std::string error;
        const fs::path png = outDir / (page.atlas + ".png");
        // If the sheet cannot be written, its JSON is skipped too, so no new rects are paired with
        // an old texture. The other atlases are still written and the exit status becomes 1.
        if (!SavePng(png, sheet, error)) {
            std::cerr << "lh-atlas: cannot write " << png.string() << ": " << error << "\n";
            status = 1;
            continue;
        }
        // One sprite per line keeps the file readable and its diffs small.
        std::ostringstream text;
        // Going through dump adds the quotes and any escapes the file name needs.
        text << "{\n  \"texture\": " << nlohmann::json(page.atlas + ".png").dump() << ",\n  \"size\": [" << sheet.w
             << ", " << sheet.h << "],\n  \"sprites\": [";
        // The separator goes before each entry and has no comma for the first, so none trails
        // after the last.
        for (std::size_t i = 0; i < sprites.size(); ++i) text << (i ? ",\n    " : "\n    ") << sprites[i].dump();
        text << "\n  ]\n}\n";
        const fs::path jsonPath = outDir / (page.atlas + ".atlas.json");
        // Written after the PNG, so a new description appears only once its texture is in place. A
        // failure sets the status but lets the remaining atlases continue.
        if (lh::FileWriteResult result = lh::WriteFileDurably(jsonPath, text.str()); !result) {
            std::cerr << "lh-atlas: cannot write " << jsonPath.string() << ": " << result.error << "\n";
            status = 1;
        }
    }
    IMG_Quit();
    return status;
}
