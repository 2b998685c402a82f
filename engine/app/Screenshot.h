// PNG screenshots of the drawn frame, for --screenshot T,T --shots DIR and visual checks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Renderer;

namespace lh {

class World;

class Screenshot {
public:
    // Writes what the renderer has drawn so far this frame (call before it is presented)
    // to a PNG at path, making its folder. False, with a log line, on failure.
    static bool Save(SDL_Renderer* renderer, const std::string& path);
    // Pixels of one colour in the first and last column and the top row of the picture: a
    // band of the clear colour at an edge is screen that nothing in the scene covers.
    struct EdgeBand {
        long left = 0, right = 0, height = 0, top = 0;
    };
    // As Save, and counts the pixels of argb (0xAARRGGBB) at the edges into band.
    static bool Save(SDL_Renderer* renderer, const std::string& path, uint32_t argb, EdgeBand& band);
    // The file name of the screenshot at time t: "shot-3.png", "shot-1.5.png".
    static std::string FileName(double t);
    // Takes a screenshot in the first frame whose unscaled time reaches each of `times`,
    // into folder/FileName(t), from the engine's window renderer. A headless run has no
    // pixels: it logs that screenshots need a window and takes none. The world owns the
    // scheduler; it is recorded in the run report as "screenshot" events.
    // With --clear-colour, each "screenshot" event also gives its "edgeBand": the pixels of
    // that colour in the first and last column and the top row, and the picture's height.
    static void Schedule(World& world, std::vector<double> times, std::string folder, bool headless);

private:
    static bool SaveCounting(SDL_Renderer* renderer, const std::string& path, const uint32_t* argb, EdgeBand& band);
};

}  // namespace lh
