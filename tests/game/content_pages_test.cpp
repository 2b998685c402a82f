// The game's atlas pages decode on the texture workers (libpng) into the same pixels that
// SDL_image gave when they were decoded inside the load.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "render/PngDecode.h"

namespace lh::test {
namespace {

// Both surfaces are brought to one RGBA byte order, so the comparison is about pixels and not
// about the format a decoder chose. Rows are copied one by one because a surface's pitch may be
// wider than w * 4, and padding bytes must stay out of the result.
std::vector<Uint8> RgbaOf(SDL_Surface* s) {
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    std::vector<Uint8> out;
    for (int y = 0; c && y < c->h; ++y) {
        const Uint8* row = static_cast<const Uint8*>(c->pixels) + y * c->pitch;
        out.insert(out.end(), row, row + c->w * 4);
    }
    if (c) SDL_FreeSurface(c);
    return out;
}

TEST(ContentPages, EveryAtlasPageDecodesToSdlImagesPixels) {
    const std::filesystem::path dir = std::filesystem::path(LH_DATA_DIR) / "atlases";
    // A missing directory skips the test, but a directory without a single .png fails it at the
    // page count below.
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "the content is not built";
    int pages = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".png") continue;
        ++pages;
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        int w = 0, h = 0;
        std::vector<uint8_t> bgra;
        std::string error;
        ASSERT_TRUE(DecodePngBgra(bytes.data(), bytes.size(), w, h, bgra, error)) << entry.path() << ": " << error;
        // This surface borrows the memory of bgra with tightly packed rows of w * 4 bytes. The
        // vector has to outlive it, and SDL_FreeSurface leaves the pixels alone.
        SDL_Surface* ours = SDL_CreateRGBSurfaceWithFormatFrom(bgra.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_BGRA32);
        SDL_Surface* theirs = IMG_Load(entry.path().string().c_str());
        ASSERT_NE(theirs, nullptr) << IMG_GetError();
        EXPECT_EQ(w, theirs->w);
        EXPECT_EQ(h, theirs->h);
        EXPECT_TRUE(RgbaOf(ours) == RgbaOf(theirs)) << entry.path();
        SDL_FreeSurface(ours);
        SDL_FreeSurface(theirs);
    }
    EXPECT_GT(pages, 0);
}

}  // namespace
}  // namespace lh::test
