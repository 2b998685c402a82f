// FadeScene: the white full-screen cover drawn over every camera while scenes change.
// One persistent fade object draws a 1 x 1 white texture stretched over the screen; its
// alpha moves by 3 per second of real time, so a cover or uncover takes 1/3 s even while
// the game's time is frozen.
#pragma once

#include <memory>

#include "core/Component.h"
#include "core/Math.h"

namespace lh {
class Texture;
}

namespace lh::game {

class FadeScene : public Behaviour {
public:
    std::shared_ptr<Texture> m_Tex;
    Color m_Color{1, 1, 1, 0};
    float m_Dir = -1;

    // The fade object; made (a "Fade Scene" object) when none lives.
    static FadeScene* Fade();
    // Covers the screen, starting from transparent.
    static void FadeOut();
    // Uncovers the screen, starting from full white.
    static void FadeIn();

    void Init(float startA, float dir);
    void OnGUI() override;

private:
    static Ref<FadeScene> _Fade;
};

}  // namespace lh::game
