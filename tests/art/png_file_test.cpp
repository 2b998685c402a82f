// Atlas pages as PNG files: a page reads back as written, and reaches the disk before its name does.
#include <filesystem>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "PngFile.h"
#include "support/FileSyncRecorder.h"

namespace fs = std::filesystem;
using lh::atlas::Image;

TEST(AtlasPng, PageIsSyncedBeforeTheRenameAndReadsBackTheSame) {
    const fs::path dir = fs::temp_directory_path() / ("atlas_png_test_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path page = dir / "page.png";
    Image image(3, 2);
    for (int i = 0; i < 6; ++i) image.pixels[i] = 0xff000000u | (0x10203u * (i + 1));
    std::string error;
    {
        lh::test::FileSyncRecorder recorder;
        ASSERT_TRUE(lh::atlas::SavePng(page, image, error)) << error;
        EXPECT_EQ(recorder.steps, lh::test::FileSyncRecorder::DurableWriteOf(page));
    }
    EXPECT_FALSE(fs::exists(dir / "page.png.tmp"));
    Image back;
    ASSERT_TRUE(lh::atlas::LoadPng(page, back, error)) << error;
    EXPECT_EQ(back.w, 3);
    EXPECT_EQ(back.pixels, image.pixels);

    // A page that cannot be written keeps the old one.
    fs::create_directories(dir / "taken.png" / "inside");
    EXPECT_FALSE(lh::atlas::SavePng(dir / "taken.png", image, error));
    EXPECT_NE(error.find("cannot replace the file"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(dir / "taken.png.tmp"));
    fs::remove_all(dir);
}
