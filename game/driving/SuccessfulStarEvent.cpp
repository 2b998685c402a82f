/*
 * Turns the stars collected on the drive into reward stars and shows them with sound. StartPlay
 * has to run before IE_InitStar, because the routine loops up to the m_StarCount that StartPlay
 * sets; until then the count is 0 and no star appears.
 */
#include "game/driving/SuccessfulStarEvent.h"

#include "anim/Animator.h"
#include "app/Engine.h"
#include "core/Log.h"
#include "core/Transform.h"
#include "core/World.h"
#include "game/frame/App.h"
#include "game/frame/MgrAudio.h"
#include "game/frame/MgrData.h"

namespace lh::game {

// A count of 0 still earns one star. The limits belong to the lower step: 10 gives 1, 11 gives 2.
int SuccessfulStarEvent::RewardStars(int collected) {
    if (collected <= 10) return 1;
    if (collected <= 20) return 2;
    return 3;
}

void SuccessfulStarEvent::Awake() { m_Animator = GetComponent<Animator>(); }

void SuccessfulStarEvent::StartPlay() {
    if (m_Animator) m_Animator->Play("Successful", 0);
    MgrAudio* audio = App::MgrAudio();
    if (audio) audio->Stop("game_guilty_pleasure_loop");
    MgrData* data = App::MgrData();
    m_StarCount = RewardStars(data ? data->_StarCount : 0);
}

Routine SuccessfulStarEvent::IE_InitStar() {
    for (int i = 0; i < m_StarCount; ++i) {
        Transform* anchor = i < static_cast<int>(_StarPos.size()) ? _StarPos[i].Get() : nullptr;
        if (!_Star || !anchor) {
            Log::Warning("SuccessfulStarEvent: no reward star or anchor " + std::to_string(i) + " on \"" +
                         gameObject()->Path() + "\"");
            // Ends the whole routine, so the later stars are dropped too.
            co_return;
        }
        SceneObject* star = World::Get().Instantiate(_Star.Get(), anchor);
        star->transform()->SetLocalPosition({0, 0, 0});
        star->transform()->SetLocalRotation(0);
        m_StarAnimator = star->GetComponent<Animator>();
        if (m_StarAnimator) m_StarAnimator->Play("Successful_Star", 0);
        if (MgrAudio* audio = App::MgrAudio()) audio->MultPlay("coin_magic", 1, 1);
        Engine::Get().report().AddEvent("reward-star", {{"index", i}, {"of", m_StarCount}});
        // With three stars they appear at 0, 0.8 and 1.6 s.
        co_await Seconds(0.8f);
    }
}

void SuccessfulStarEvent::HeHeng() {
    if (MgrAudio* audio = App::MgrAudio()) audio->Play("heheng_2", false, 1, 1);
}

}  // namespace lh::game
