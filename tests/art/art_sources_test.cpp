// Checks on the committed art: the sprite table is valid and packs, and every SVG follows the house
// rules (colours from the palette, no bitmaps, text only in the title artwork, drawn at the table's
// aspect ratio).
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "Packer.h"
#include "SpriteTable.h"

namespace fs = std::filesystem;
using namespace lh::atlas;

namespace {

// The directory comes from the build as a macro. The source paths in the table are relative to it.
const fs::path kArt = LH_ART_DIR;

// Binary mode keeps line ends as they are. A file that cannot be opened reads as an empty string,
// so the failure shows up in the caller's own checks.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Upper(std::string s) {
    // toupper is undefined for negative values, which a plain char can hold, hence the cast.
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Loaded on first use and then shared by the tests below.
const SpriteTable& Table() {
    static const SpriteTable t = LoadSpriteTable(kArt / "sprites.json");
    return t;
}

// Takes the colour cell that follows a lower-case name cell: a row "| deep_sea | #0a1b2c |" yields
// "#0A1B2C". Upper case on both sides makes the later lookup ignore case.
std::set<std::string> Palette() {
    std::set<std::string> colours;
    const std::string text = Read(kArt / "palette.md");
    const std::regex row(R"(\|\s*[a-z_]+\s*\|\s*(#[0-9A-Fa-f]{6})\s*\|)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), row); it != std::sregex_iterator(); ++it)
        colours.insert(Upper((*it)[1]));
    return colours;
}

TEST(ArtTable, IsValidAndEverySourceExists) {
    for (const Problem& p : Table().problems) ADD_FAILURE() << Describe(p);
    // An empty table would let the loops over the sprites pass without checking anything.
    ASSERT_FALSE(Table().sprites.empty());
    for (const SpriteDef& s : Table().sprites)
        EXPECT_TRUE(fs::is_regular_file(kArt / s.source)) << s.name << ": " << s.source;
}

TEST(ArtTable, EveryAtlasFitsOnePage) {
    std::map<std::string, std::vector<Size>> atlases;
    for (const SpriteDef& s : Table().sprites) atlases[s.atlas].push_back({s.width, s.height});
    for (const auto& [name, sizes] : atlases) EXPECT_TRUE(Pack(sizes).ok) << "atlas " << name;
}

TEST(ArtSources, FollowTheHouseRules) {
    const std::set<std::string> colours = Palette();
    ASSERT_GT(colours.size(), 20u) << "palette.md lost its table";
    const std::regex hex(R"(#[0-9A-Fa-f]{6}\b)");
    const std::regex viewBox(R"(viewBox="\s*([-\d.]+)[\s,]+([-\d.]+)[\s,]+([\d.]+)[\s,]+([\d.]+)\s*")");
    // The backslash before the last quote keeps the raw string open: a bare bracket and quote
    // there would end the literal early.
    const std::regex font(R"(font-family="([^"]*)\")");
    const std::set<std::string> fonts = {"Comic Neue", "WenQuanYi Micro Hei"};

    std::set<std::string> checked;
    for (const SpriteDef& s : Table().sprites) {
        // Sprites may share a drawing. insert reports false for a repeat, so a source is checked
        // once, against the first row that names it.
        if (!checked.insert(s.source).second) continue;
        SCOPED_TRACE(s.source);
        const std::string svg = Read(kArt / s.source);
        // rfind with position 0 can only match at the start, which makes it a prefix test.
        const bool title = s.source.rfind("title/", 0) == 0;

        for (auto it = std::sregex_iterator(svg.begin(), svg.end(), hex); it != std::sregex_iterator(); ++it)
            EXPECT_TRUE(colours.contains(Upper(it->str()))) << it->str() << " is not in palette.md";

        EXPECT_EQ(svg.find("<image"), std::string::npos) << "embedded image";
        EXPECT_EQ(svg.find("data:"), std::string::npos) << "embedded data";
        EXPECT_NE(svg.find("<g id=\""), std::string::npos) << "no named group";

        if (title) {
            for (auto it = std::sregex_iterator(svg.begin(), svg.end(), font); it != std::sregex_iterator(); ++it)
                EXPECT_TRUE(fonts.contains((*it)[1])) << "font " << (*it)[1];
        } else {
            EXPECT_EQ(svg.find("<text"), std::string::npos) << "text outside the title artwork";
            EXPECT_EQ(svg.find("font-family"), std::string::npos);
        }

        std::smatch m;
        ASSERT_TRUE(std::regex_search(svg, m, viewBox)) << "no viewBox";
        // Groups 1 and 2 are the origin, 3 and 4 the width and height. The assertion before this
        // keeps stod from being given an empty match.
        const double vw = std::stod(m[3]), vh = std::stod(m[4]);
        // The tolerance is one per cent of the sprite's own ratio: a 200 x 100 sprite accepts 1.98
        // to 2.02.
        EXPECT_NEAR(vw / vh, double(s.width) / s.height, 0.01 * s.width / s.height)
            << "viewBox " << vw << " x " << vh << " but the sprite is " << s.width << " x " << s.height;
    }
}

}  // namespace
