// Home: the on-screen home button. It needs two taps, the second between 0.5 s and 2 s
// after the first, so a stray touch of a small child does not leave the scene: the first
// tap swaps the resting sprite for _UnlockSprite, the second loads _NextLevel; without a
// second tap the button locks again after 2 s. Taps within 0.5 s of the last counted one
// are ignored.
#pragma once

#include <string>

#include "core/Component.h"
#include "core/Object.h"

namespace lh::game {

class Home : public Behaviour {
public:
    Ref<SceneObject> _LockSprite;  // shown while waiting for the first tap
    Ref<SceneObject> _UnlockSprite;  // shown while waiting for the confirming tap
    std::string _NextLevel = "title";

    bool m_Lock = true;  // waiting for the first tap
    bool m_PressLock = false;  // taps are ignored while set

    static constexpr float kPressLockSeconds = 0.5f;
    static constexpr float kReLockSeconds = 2.0f;
    static constexpr float kLoadDelay = 0.3f;
    static constexpr float kSwapSeconds = 0.3f;

    bool _Lock() const { return m_Lock; }
    // Shows the sprite for the state (the resting one for true) and hides the other.
    void SetLock(bool value);

    void Awake() override;
    void Start() override;
    void OnPress(bool isDown) override;
    void OnClick() override;

    Routine IE_ReLock();

private:
    SceneObject* Shown() const { return m_Lock ? _LockSprite.Get() : _UnlockSprite.Get(); }
};

}  // namespace lh::game
