/*
 * Hands out the override set by Use, or else one platform host, built on first need and kept.
 */
#include "io/Host.h"

namespace lh {

namespace {
Host* g_Override = nullptr;
}

Host& Host::Current() {
    if (g_Override) return *g_Override;
    static std::unique_ptr<Host> platform = MakePlatformHost();
    return *platform;
}

void Host::Use(Host* host) { g_Override = host; }

}  // namespace lh
