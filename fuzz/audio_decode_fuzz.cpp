// Feeds arbitrary bytes to the audio decoder (clips also arrive inside downloaded bundles):
// it must refuse them with an error and never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "audio/AudioClip.h"
#include "core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (lh::Log::SetQuiet(true), true);
    (void)quiet;
    std::string error;
    auto clip = lh::AudioClip::Decode(data, size, "fuzz", &error);
    if (clip && clip->length() < 0) __builtin_trap();
    return 0;
}
