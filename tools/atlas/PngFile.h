// Reading and writing atlas pages and sprite renders as PNG files.
#pragma once

#include <filesystem>
#include <string>

#include "Page.h"

namespace lh::atlas {

// Loads a PNG as RGBA bytes in memory order (R, G, B, A). False with error set on failure.
bool LoadPng(const std::filesystem::path& path, Image& out, std::string& error);

// Writes image (RGBA in memory order) as a PNG through the durable writer, so an interrupted
// build never leaves half a page. False with error set on failure; the old file is kept.
bool SavePng(const std::filesystem::path& path, const Image& image, std::string& error);

}  // namespace lh::atlas
