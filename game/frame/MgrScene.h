// MgrScene: base of an optional per-scene controller that registers itself with App for
// as long as its scene lives.
#pragma once

#include "core/Component.h"

namespace lh::game {

class MgrScene : public Behaviour {
public:
    void Awake() override;
    virtual void Lock() {}
    virtual void Unlock() {}
};

}  // namespace lh::game
