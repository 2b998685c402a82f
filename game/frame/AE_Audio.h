// AE_Audio: lets animation events play, stop and loop sounds through MgrAudio. The
// AE_PlayAudio family plays only while the object's sprite is visible; the AE_Default
// family always plays.
#pragma once

#include <string>

#include "core/Component.h"
#include "core/Object.h"

namespace lh {
class SpriteRenderer;
}  // namespace lh

namespace lh::game {

class AE_Audio : public Behaviour {
public:
    Ref<SpriteRenderer> m_Sprite;

    void Start() override;
    void AE_DefaultPlayAudio(const std::string& audioName);
    void AE_DefaultMultPlayAudio(const std::string& audioName);
    void AE_PlayAudio(const std::string& audioName);
    void AE_MultPlayAudio(const std::string& audioName);
    void AE_StopAudio(const std::string& audioName);
    void AE_PlayLoopAudio(const std::string& audioName);
    void AE_PlayRandomAudio(const std::string& audioNames);

private:
    bool Visible() const;
};

}  // namespace lh::game
