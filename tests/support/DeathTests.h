// The death-test style for tests whose process has other threads: "threadsafe", which starts
// the test program again for the dying statement. Under user-mode emulation (LH_EMULATOR is
// set for a cross-built suite) the program cannot start a foreign binary again, so there it
// is "fast", which forks without starting anew.
#pragma once

#include <cstdlib>

namespace lh::test {

inline const char* DeathTestStyle() {
    const char* emulator = std::getenv("LH_EMULATOR");
    return emulator && *emulator ? "fast" : "threadsafe";
}

}  // namespace lh::test
