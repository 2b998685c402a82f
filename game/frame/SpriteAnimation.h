// SpriteAnimation: frame-by-frame animation of a GUI sprite over the atlas sprites whose
// names start with a prefix, sorted by name.
#pragma once

#include <string>
#include <vector>

#include "core/Component.h"

namespace lh {
class UISprite;
}

namespace lh::game {

class SpriteAnimation : public Behaviour {
public:
    enum class LastFrameType { Null = 0, Empty = 1, FirstFrame = 2 };

    float m_Delay = 0;
    std::string m_Prefix;
    bool m_Loop = true;
    bool m_AutoPlay = true;
    bool m_StartHide = false;
    bool m_PixelPerfect = false;
    LastFrameType m_LastFrameType = LastFrameType::Null;
    float m_DefaultDelta = 0.1f;
    int m_StartFrame = 0;
    std::vector<float> m_FixedDeltas;

    bool _Active = false;
    int _Index = 0;
    Ref<UISprite> _Sprite;
    std::vector<std::string> _SpriteNames;
    float _TempDelta = 0;
    bool _IsForward = true;

    const std::string& m_NamePrefix() const { return m_Prefix; }
    void SetNamePrefix(const std::string& prefix);
    bool m_IsPlaying() const { return _Active; }
    bool m_IsHide() const;

    void Play(bool isForward = true);
    // Forms callable by name from animation events and buttons.
    void PlayForward() { Play(true); }
    // "Stop" from an event: no argument stops at frame 0, a number stops at that frame.
    void StopFromEvent(const std::string& frame);
    void Pause();
    void EndPause();
    void Stop();
    void Stop(int frame);
    void Appear();
    void Disappear();
    void RebuildSpriteList();
    void FixDeltas();

    void Start() override;
    void Update() override;

private:
    void Show(int index);
    // The duration of a frame: its own entry, else the default (frames past the list).
    float DeltaOf(int index) const;
};

}  // namespace lh::game
