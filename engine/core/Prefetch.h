// Prefetch: asks the processor to start loading memory that a loop will read soon, for
// loops over scattered objects whose time goes in waiting for memory. A hint only: it
// never faults, whatever the address, and changes no result.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lh {

namespace detail {
template <int kForWriting>
inline void PrefetchLines(const void* p, size_t bytes) {
    constexpr uintptr_t kLine = 64;
    uintptr_t at = reinterpret_cast<uintptr_t>(p) & ~(kLine - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(p) + bytes;
    for (; at < end; at += kLine) __builtin_prefetch(reinterpret_cast<const void*>(at), kForWriting);
}
}  // namespace detail

// Every cache line of the bytes [p, p + bytes), to be read.
inline void Prefetch(const void* p, size_t bytes = 1) { detail::PrefetchLines<0>(p, bytes); }
// The same, for memory about to be written.
inline void PrefetchForWriting(const void* p, size_t bytes = 1) { detail::PrefetchLines<1>(p, bytes); }

}  // namespace lh
