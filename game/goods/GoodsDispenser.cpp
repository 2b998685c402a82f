/*
 * Refills the dispenser by polling its child count each frame: parenting a new good raises the
 * count to two, which stops Update until the good is moved to another parent. Update then leaves
 * the growing and dropping to IE_StartDown, which picks the good up through Made().
 */
#include "game/goods/GoodsDispenser.h"

#include <algorithm>

#include "anim/Animator.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Transform.h"
#include "core/World.h"
#include "game/frame/App.h"
#include "game/frame/MgrAudio.h"
#include "gui/TweenScale.h"
#include "physics/Rigidbody2D.h"

namespace lh::game {

void GoodsDispenser::Update() {
    if (gameObject()->childCount() != 1) return;
    auto& templates = Templates();
    // Clamped so that a bound of 8 with 5 templates draws from 0 to 4.
    int bound = std::min(Bound(), static_cast<int>(templates.size()));
    if (bound <= 0) return;
    int r = Random::Range(0, bound);
    if (!templates[r]) {
        Log::Warning("GoodsDispenser: \"" + gameObject()->Path() + "\" has no template at " + std::to_string(r));
        return;
    }
    SceneObject* good = World::Get().Instantiate(templates[r].Get(), transform()->position(), 0);
    Made() = good;
    if (LockRotation())
        if (auto* body = good->GetComponent<Rigidbody2D>()) body->SetFreezeRotation(true);
    Register(good);
    good->transform()->SetParent(transform(), true);
    // Read after SetParent, because the local scale depends on the parent. A full scale of 1
    // starts at 0.6.
    m_ScaleMax = good->transform()->localScale();
    m_ScaleMin = m_ScaleMax * 0.6f;
    good->transform()->SetLocalScale(m_ScaleMin);
    StartRoutine(IE_StartDown());
    if (_Animator) _Animator->Play("Down", 0);
    if (MgrAudio* audio = App::MgrAudio()) audio->MultPlay("pop_up", 1, 1);
}

Routine GoodsDispenser::IE_StartDown() {
    // The good and its scale are copied before the wait, so a later good in the same members
    // cannot replace them.
    Ref<SceneObject> good = Made();
    Vec3 full = m_ScaleMax;
    co_await Seconds(0.5f);
    if (!good) co_return;
    good->SetActive(true);
    TweenScale::Begin(good.Get(), 0.5f, full);
    // A good picked up meanwhile stays as the finger holds it.
    if (good->parent() != gameObject()) co_return;
    if (auto* body = good->GetComponent<Rigidbody2D>())
        if (body->bodyType() == RigidbodyType2D::Kinematic) body->SetBodyType(RigidbodyType2D::Dynamic);
}

}  // namespace lh::game
