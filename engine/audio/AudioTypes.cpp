// Registration of the audio module's component types, loaders and systems.
#include "app/EngineTypes.h"

namespace lh {

void RegisterAudioTypes() {}

}  // namespace lh
