/*
 * Makes the host of a desktop build by forwarding to MakeDesktopHost.
 */
#include "io/Host.h"

namespace lh {

std::unique_ptr<Host> MakePlatformHost() { return MakeDesktopHost(); }

}  // namespace lh
