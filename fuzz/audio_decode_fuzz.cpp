// Feeds arbitrary bytes to the audio decoder (clips also arrive inside downloaded bundles):
// it must refuse them with an error and never crash, whether the file is decoded whole at
// once, opened from its header and decoded later, or streamed in chunks.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioClip.h"
#include "audio/AudioStream.h"
#include "audio/AudioWorker.h"
#include "core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (lh::Log::SetQuiet(true), true);
    (void)quiet;
    std::string error;
    auto clip = lh::AudioClip::Decode(data, size, "fuzz", &error);
    if (clip && clip->length() < 0) __builtin_trap();

    auto bytes = std::make_shared<const std::vector<uint8_t>>(data, data + size);
    if (auto opened = lh::AudioClip::Open(bytes, "fuzz", &error)) {
        if (opened->frames() < 0) __builtin_trap();
        if (opened->streamed()) {
            lh::AudioStream stream(opened);
            const uint32_t gen = stream.Restart(0);
            stream.Fill();
            if (stream.Buffered(gen, 0) > 0 && !stream.Find(gen, 0)) __builtin_trap();
        } else if (opened->DecodeNow() && !opened->data() && opened->frames() > 0) {
            __builtin_trap();
        }
        lh::AudioWorker::TakeMessages();  // a failed decode's line, kept for the main thread
    }
    return 0;
}
