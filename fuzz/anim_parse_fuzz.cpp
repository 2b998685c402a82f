// Feeds arbitrary text to the animation clip and animator controller parsers: broken data
// must give an error, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "anim/AnimationClip.h"
#include "anim/AnimatorController.h"
#include "core/Log.h"
#include "io/ResourceStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (lh::Log::SetQuiet(true), lh::ResourceStore::Init(nullptr), true);
    (void)ready;
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto clip = lh::AnimationClip::FromText(text, "fuzz", &error);
    if (clip) {
        float out[4];
        for (const auto& track : clip->tracks()) track.Sample(0.5f, out);
    }
    auto controller = lh::AnimatorController::FromText(text, "fuzz", "anim", &error);
    (void)controller;
    return 0;
}
