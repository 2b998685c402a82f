/*
 * Reads the drawn frame back from the renderer and writes it as a PNG, on a direct call or at set
 * times. Schedule adds a system whose EndFrame compares the unscaled time with a sorted list,
 * saves the pictures that have come due and records each saved one in the run report. Both forms
 * of Save lead to SaveCounting, which can also count edge pixels of one colour while it holds the
 * picture.
 */
#include "app/Screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "app/Engine.h"
#include "app/RunOptions.h"
#include "core/Log.h"
#include "core/Time.h"
#include "core/World.h"
#include "io/FileSync.h"

namespace lh {

namespace {
// Last in the frame: after drawing, before the run loop presents.
constexpr int kScreenshotOrder = 100000;

class ScreenshotScheduler final : public EngineSystem {
public:
    ScreenshotScheduler(std::vector<double> times, std::string folder)
        : m_Times(std::move(times)), m_Folder(std::move(folder)) {
        // EndFrame looks only at the next time, so in an unsorted list a late time would hold back
        // earlier ones behind it.
        std::sort(m_Times.begin(), m_Times.end());
    }
    void EndFrame() override {
        double now = Time::Current().realtime;
        // A loop, because one long frame can pass several times: with times 1 and 1.02 and frames
        // at 0.98 and 1.03, the second frame is saved twice under two names. m_Next moves on
        // before the save, so a failed picture is not tried again.
        while (m_Next < m_Times.size() && m_Times[m_Next] <= now + 1e-6) {
            double t = m_Times[m_Next++];
            std::string path = (std::filesystem::path(m_Folder) / Screenshot::FileName(t)).string();
            const std::string& probe = RunOptions::Current().clearColour;
            if (probe.empty()) {
                if (Screenshot::Save(Engine::Get().renderer(), path))
                    Engine::Get().report().AddEvent("screenshot", {{"path", path}, {"at", t}});
                continue;
            }
            Screenshot::EdgeBand band;
            // The option carries no alpha, so it is set to full: "FF8000" becomes 0xFFFF8000.
            const uint32_t argb = 0xFF000000u | static_cast<uint32_t>(std::stoul(probe, nullptr, 16));
            if (Screenshot::Save(Engine::Get().renderer(), path, argb, band))
                Engine::Get().report().AddEvent(
                    "screenshot",
                    {{"path", path},
                     {"at", t},
                     {"edgeBand",
                      {{"left", band.left}, {"right", band.right}, {"top", band.top}, {"height", band.height}}}});
        }
    }

private:
    std::vector<double> m_Times;
    std::string m_Folder;
    size_t m_Next = 0;
};
}  // namespace

std::string Screenshot::FileName(double t) {
    // %g keeps six significant digits and drops trailing zeros, so 12.3456789 gives
    // "shot-12.3457.png".
    char buf[64];
    std::snprintf(buf, sizeof buf, "shot-%g.png", t);
    return buf;
}

bool Screenshot::Save(SDL_Renderer* renderer, const std::string& path) {
    EdgeBand unused;
    return SaveCounting(renderer, path, nullptr, unused);
}

bool Screenshot::Save(SDL_Renderer* renderer, const std::string& path, uint32_t argb, EdgeBand& band) {
    return SaveCounting(renderer, path, &argb, band);
}

// A null argb means no counting, and band is then left untouched. Returns true only once the file
// is written.
bool Screenshot::SaveCounting(SDL_Renderer* renderer, const std::string& path, const uint32_t* argb, EdgeBand& band) {
    if (!renderer) {
        Log::Warning("Screenshot: no window renderer; " + path + " not written");
        return false;
    }
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
        Log::Error(std::string("Screenshot: the renderer has no size: ") + SDL_GetError());
        return false;
    }
    // Surface and readback share one format, so each pixel is a 0xAARRGGBB word that compares
    // directly with argb.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        Log::Error(std::string("Screenshot: no memory for a ") + std::to_string(w) + "x" + std::to_string(h) +
                   " picture");
        return false;
    }
    bool ok = false;
    // The whole target, whatever clip or viewport the last camera left.
    SDL_RenderSetClipRect(renderer, nullptr);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) != 0) {
        Log::Error(std::string("Screenshot: reading the frame failed: ") + SDL_GetError());
    } else {
        if (argb) {
            // The third value is the height, by the field order of EdgeBand; top starts from its
            // default of 0.
            band = {0, 0, h};
            const auto* top = static_cast<const uint32_t*>(s->pixels);
            for (int x = 0; x < w; ++x) band.top += (top[x] | 0xFF000000u) == (*argb | 0xFF000000u);
            for (int y = 0; y < h; ++y) {
                // Rows are stepped by pitch in bytes, since a surface row may be padded beyond w
                // pixels.
                const auto* row =
                    reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
                band.left += (row[0] | 0xFF000000u) == (*argb | 0xFF000000u);
                band.right += (row[w - 1] | 0xFF000000u) == (*argb | 0xFF000000u);
            }
        }
        std::error_code ec;
        auto parent = std::filesystem::path(path).parent_path();
        // ec is not checked here: if the folder cannot be made, the write below fails and logs the
        // reason.
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        FileWriteResult result = WriteFileDurably(path, [s](const std::filesystem::path& temp, std::string& error) {
            if (IMG_SavePNG(s, temp.string().c_str()) == 0) return true;
            error = IMG_GetError();
            return false;
        });
        if (!result) Log::Error("Screenshot: cannot write " + path + ": " + result.error);
        else ok = true;
    }
    SDL_FreeSurface(s);
    return ok;
}

void Screenshot::Schedule(World& world, std::vector<double> times, std::string folder, bool headless) {
    if (times.empty()) return;
    if (headless) {
        Log::Warning("Screenshots need a window: --screenshot is ignored in a headless run");
        return;
    }
    world.AddOwnedSystem(std::make_unique<ScreenshotScheduler>(std::move(times), std::move(folder)), kScreenshotOrder);
}

}  // namespace lh
