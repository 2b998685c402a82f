// IsDrag: the workshop's one class-wide drag flag. True while some part item is held or
// is still finishing its release; every item reads it each frame so that only one part is
// handled at a time.
#pragma once

namespace lh::game {

struct IsDrag {
    static inline bool IsDraging = false;
};

}  // namespace lh::game
