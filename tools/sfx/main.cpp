// lh-sfx: builds a sound clip from its recipe, or reports the levels of sound files.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "Synth.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: lh-sfx RECIPE.json OUT.ogg    build a clip\n"
                 "       lh-sfx --info FILE...          length, peak, RMS, gated loudness, share above 5 kHz\n");
    return 2;
}

// Each file gets its own try block, so one that can't be read is reported on stderr and the rest
// are still measured.
int Info(int count, char** files) {
    int failures = 0;
    for (int i = 0; i < count; ++i) {
        try {
            int rate = 0;
            const std::vector<float> s = lh::sfx::ReadAudioFile(files[i], &rate);
            // The file's own rate must be passed, because the default argument would assume
            // kSampleRate whatever the file holds.
            const lh::sfx::Levels l = lh::sfx::Measure(s, rate);
            const lh::sfx::Seam seam = lh::sfx::MeasureSeam(s);
            std::printf(
                "%s: %.3f s, peak %.1f dBFS, RMS %.1f dBFS, loudness %.1f dBFS, above 5 kHz %.1f dB, "
                "wrap step %.4f (typical %.4f)\n",
                files[i], l.seconds, l.peakDb, l.rmsDb, l.loudnessDb, l.highDb, seam.wrapStep, seam.typicalStep);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "lh-sfx: %s\n", e.what());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Tested before the dash check below, which would reject --info. With `--info a.ogg b.ogg`
    // argc is 4, so Info gets 2 files starting at argv[2].
    if (argc >= 3 && std::strcmp(argv[1], "--info") == 0) return Info(argc - 2, argv + 2);
    // The count is compared first, so argv[1] exists when its first character is read.
    if (argc != 3 || argv[1][0] == '-') return Usage();
    try {
        lh::sfx::BuildFile(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lh-sfx: %s\n", e.what());
        return 1;
    }
    return 0;
}
