// Arbitrary bytes as the preference file: opening the store must keep the good values or
// start empty, never crash or hang, and whatever it keeps must write back and read again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/Log.h"
#include "io/Prefs.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path folder = [] {
        lh::Log::SetQuiet(true);
        fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path dir = base / ("lh-prefs-fuzz-" + std::to_string(getpid()));
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(fs::path(fs::exists("/dev/shm") ? "/dev/shm" : fs::temp_directory_path()) /
                               ("lh-prefs-fuzz-" + std::to_string(getpid())),
                           ignored);
        });
        return dir;
    }();
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    if (std::FILE* f = std::fopen((folder / lh::PrefStore::kFileName).c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    lh::PrefStore store;
    store.Open(folder.string());
    // What the store kept is what the file now says: reading it again gives the same.
    if (store.IsOpen()) {
        lh::PrefStore again;
        again.Open(folder.string());
        if (again.Keys() != store.Keys()) std::abort();
        for (const std::string& key : store.Keys())
            if (again.GetInt(key, -1) != store.GetInt(key, -1) ||
                again.GetString(key, "\x01") != store.GetString(key, "\x01"))
                std::abort();
    }
    return 0;
}
