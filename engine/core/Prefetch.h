// Prefetch: asks the processor to start loading memory that a loop will read soon, for
// loops over scattered objects whose time goes in waiting for memory. A hint only: it
// never faults, whatever the address, and changes no result.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lh {

// Every cache line of the bytes [p, p + bytes).
inline void Prefetch(const void* p, size_t bytes = 1) {
    constexpr uintptr_t kLine = 64;
    uintptr_t at = reinterpret_cast<uintptr_t>(p) & ~(kLine - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(p) + bytes;
    for (; at < end; at += kLine) __builtin_prefetch(reinterpret_cast<const void*>(at));
}

}  // namespace lh
