/*
 * Plays the atlas sprites whose names start with m_Prefix as frames of an animation. Play rebuilds
 * the name list, picks the first index and sets _Active; Update then adds up frame time and steps
 * _Index, and Show puts the frame on the sprite. _Index refers to the sorted name list, so it is
 * clamped again wherever that list may have changed.
 */
#include "game/frame/SpriteAnimation.h"

#include <algorithm>
#include <cstdlib>

#include "core/Time.h"
#include "game/frame/App.h"
#include "game/frame/MgrTool.h"
#include "gui/UISprite.h"
#include "render/Atlas.h"

namespace lh::game {

void SpriteAnimation::SetNamePrefix(const std::string& prefix) {
    if (prefix == m_Prefix) return;
    m_Prefix = prefix;
    RebuildSpriteList();
}

bool SpriteAnimation::m_IsHide() const { return _Sprite && _Sprite->alpha() == 0; }

void SpriteAnimation::RebuildSpriteList() {
    if (!_Sprite) _Sprite = GetComponent<UISprite>();
    _SpriteNames.clear();
    if (_Sprite)
        if (auto atlas = _Sprite->GetAtlas())
            for (auto& s : atlas->sprites())
                if (s && s->name.rfind(m_Prefix, 0) == 0) _SpriteNames.push_back(s->name);
    // The order is by text, so frame numbers need equal width: "run10" sorts before "run2".
    std::sort(_SpriteNames.begin(), _SpriteNames.end());
    // Durations already present are kept. If the list later grows past them, DeltaOf gives the
    // extra frames m_DefaultDelta.
    if (m_FixedDeltas.empty()) FixDeltas();
}

void SpriteAnimation::FixDeltas() { m_FixedDeltas.assign(_SpriteNames.size(), m_DefaultDelta); }

float SpriteAnimation::DeltaOf(int index) const {
    if (index >= 0 && index < static_cast<int>(m_FixedDeltas.size())) return m_FixedDeltas[static_cast<size_t>(index)];
    return m_DefaultDelta;
}

void SpriteAnimation::Show(int index) {
    if (!_Sprite || _SpriteNames.empty()) return;
    index = std::clamp(index, 0, static_cast<int>(_SpriteNames.size()) - 1);
    _Sprite->SetSpriteName(_SpriteNames[static_cast<size_t>(index)]);
    if (m_PixelPerfect) _Sprite->MakePixelPerfect();
}

void SpriteAnimation::Start() {
    RebuildSpriteList();
    // These two endings hide the sprite or return it to the first frame, so they rule out looping.
    if (m_LastFrameType == LastFrameType::Empty || m_LastFrameType == LastFrameType::FirstFrame) m_Loop = false;
    if (m_StartHide && _Sprite) _Sprite->SetAlpha(0);
    if (m_AutoPlay) Play(true);
}

void SpriteAnimation::Play(bool isForward) {
    _IsForward = isForward;
    RebuildSpriteList();
    // The delayed call waits on MgrTool and may outlast this component, hence the Ref.
    Ref<SpriteAnimation> self(this);
    App::MgrTool()->YieldMethod(m_Delay, [self] {
        if (self) self->Appear();
    });
    _Active = true;
    _TempDelta = -m_Delay;  // the first frame also lasts the delay longer
    // Backward play goes on from the current frame, except that 0 means the last one: with 8
    // frames, 0 becomes 7 while 3 stays 3.
    if (isForward) _Index = m_StartFrame;
    else if (_Index == 0) _Index = static_cast<int>(_SpriteNames.size()) - 1;
    _Index = std::clamp(_Index, 0, std::max(0, static_cast<int>(_SpriteNames.size()) - 1));
    Show(_Index);
}

void SpriteAnimation::Update() {
    if (!_Active || _SpriteNames.size() < 2) return;
    _TempDelta += Time::deltaTime();
    if (m_FixedDeltas.size() < 2) return;
    if (_TempDelta <= DeltaOf(_Index)) return;
    // The overshoot is dropped, so a long frame of game time advances the animation by one step at
    // most.
    _TempDelta = 0;
    _Index += _IsForward ? 1 : -1;
    if (_Index >= static_cast<int>(_SpriteNames.size()) || _Index < 0) {
        if (m_LastFrameType == LastFrameType::FirstFrame) Stop();
        else if (m_LastFrameType == LastFrameType::Empty && _Sprite) _Sprite->SetAlpha(0);
        // The index rewinds even when play ends, but the sprite is redrawn only for a loop.
        // Otherwise it keeps the last frame, or what Stop has just shown.
        _Index = std::clamp(m_StartFrame, 0, static_cast<int>(_SpriteNames.size()) - 1);
        _Active = m_Loop;
        if (m_Loop) Show(_Index);
        return;
    }
    Show(_Index);
}

void SpriteAnimation::Pause() { _Active = false; }
void SpriteAnimation::EndPause() { _Active = true; }

// This shows frame 0 rather than m_StartFrame and leaves the alpha alone, whereas Stop(int) also
// makes the sprite visible.
void SpriteAnimation::Stop() {
    _Active = false;
    _Index = 0;
    Show(0);
}

void SpriteAnimation::Stop(int frame) {
    _Active = false;
    _Index = _SpriteNames.empty() ? 0 : std::clamp(frame, 0, static_cast<int>(_SpriteNames.size()) - 1);
    Show(_Index);
    if (_Sprite) _Sprite->SetAlpha(1);
}

// Text that is not a number reads as 0 and so takes the Stop(int) path.
void SpriteAnimation::StopFromEvent(const std::string& frame) {
    if (frame.empty()) Stop();
    else Stop(std::atoi(frame.c_str()));
}

void SpriteAnimation::Appear() {
    if (_Sprite) _Sprite->SetAlpha(1);
}

void SpriteAnimation::Disappear() {
    if (_Sprite) _Sprite->SetAlpha(0);
}

}  // namespace lh::game
