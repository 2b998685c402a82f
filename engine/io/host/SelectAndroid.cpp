/*
 * Makes the host of an Android build by forwarding to MakeAndroidHost.
 */
#include "io/Host.h"

namespace lh {

std::unique_ptr<Host> MakeAndroidHost();

std::unique_ptr<Host> MakePlatformHost() { return MakeAndroidHost(); }

}  // namespace lh
