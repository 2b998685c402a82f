// The sprite table (content/art/sprites.json): what each sprite is drawn from, its pixel size, pivot,
// pixels per world unit and the atlas page it goes to.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lh::atlas {

struct SpriteDef {
    std::string name;
    std::string source;  // relative to the table's folder
    int width = 0;
    int height = 0;
    double pivotX = 0.5;  // fractions of the size, measured from the bottom-left corner
    double pivotY = 0.5;
    double ppu = 100.0;
    std::string atlas;
};

struct Problem {
    std::string file;
    std::string sprite;  // the sprite's name, "#<index>" for an entry without one, empty for the table
    std::string reason;
};

// "file: sprite 'name': reason"
std::string Describe(const Problem& problem);

// Layout rules shared by validation and packing.
struct PageLimits {
    int maxPage = 2048;  // largest page side
    int padding = 2;  // transparent gap around every extruded sprite
    int extrude = 1;  // edge pixels repeated outwards against filtering bleed
};

struct SpriteTable {
    std::vector<SpriteDef> sprites;  // only the entries that passed every check
    std::vector<Problem> problems;  // every problem found, in table order
};

// Parses and checks a table given as text. `file` is the name used in problems; sources are looked up
// relative to `sourceRoot`.
SpriteTable ParseSpriteTable(std::string_view text, const std::string& file, const std::filesystem::path& sourceRoot,
                             const PageLimits& limits = {});

// Reads the table file; sources are relative to the file's folder.
SpriteTable LoadSpriteTable(const std::filesystem::path& file, const PageLimits& limits = {});

// Names double as file names (PNG_DIR/<name>.png, <atlas>.png), so they are kept to a portable set.
bool IsSafeName(std::string_view name);

}  // namespace lh::atlas
