// Arbitrary bytes as an input script (--script): a clear refusal or a valid script, never a
// crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/Script.h"
#include "core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (lh::Log::SetQuiet(true), true);
    (void)ready;
    std::string error;
    auto script = lh::Script::Parse(std::string(reinterpret_cast<const char*>(data), size), error);
    if (!script && error.empty()) __builtin_trap();  // a refusal always says why
    return 0;
}
