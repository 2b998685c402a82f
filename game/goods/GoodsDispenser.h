// GoodsDispenser: what the three dispensers (InitFood, InitFruit, InitToy) share. A
// dispenser above the conveyor keeps exactly one good waiting: whenever it is down to its
// one permanent child it makes a good of a random kind from the first `bound` templates,
// which pops out small, grows to full size after 0.5 s and drops. The good leaves the
// dispenser when it is picked up, flies off or is swallowed by a catch zone.
#pragma once

#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"

namespace lh {
class Animator;
}

namespace lh::game {

class GoodsItem;

class GoodsDispenser : public Behaviour {
public:
    Ref<Animator> _Animator;  // the dispenser's animator, with the state "Down"
    Vec3 m_ScaleMax{1, 1, 1};
    Vec3 m_ScaleMin{0.6f, 0.6f, 0.6f};

    void Update() override;
    Routine IE_StartDown();

    virtual std::vector<Ref<SceneObject>>& Templates() = 0;
    virtual Ref<SceneObject>& Made() = 0;

protected:
    // Kinds drawn from: [0, bound) of the templates.
    virtual int Bound() const = 0;
    // Registers the new good with the kind's registry (foods and fruits).
    virtual void Register(SceneObject* good) {}
    virtual bool LockRotation() const { return false; }
};

}  // namespace lh::game
