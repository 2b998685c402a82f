// SuccessfulStarEvent: the success display of a level's end. Its own animation calls
// StartPlay (the display opens and the collected stars become one to three reward
// stars), IE_InitStar (the reward stars appear 0.8 s apart on their anchors) and HeHeng
// (a pleased little voice).
#pragma once

#include <vector>

#include "core/Component.h"
#include "core/Object.h"

namespace lh {
class Animator;
}

namespace lh::game {

class SuccessfulStarEvent : public Behaviour {
public:
    Ref<SceneObject> _Star;  // template of one reward star
    std::vector<Ref<Transform>> _StarPos;  // anchors for the reward stars, at least 3
    int m_StarCount = 0;
    Ref<Animator> m_StarAnimator;  // of the last reward star made
    Ref<Animator> m_Animator;  // the display's own

    // Reward stars for a collected count: 1 up to 10, 2 up to 20, 3 from 21.
    static int RewardStars(int collected);

    void Awake() override;
    void StartPlay();
    Routine IE_InitStar();
    void HeHeng();
};

}  // namespace lh::game
