/*
 * FadeOut and FadeIn find or make the one fade object and hand Init a starting alpha and a
 * direction. OnGUI then moves the alpha and draws the cover, which stays at full white after a
 * FadeOut until FadeIn is called.
 */
#include "game/frame/FadeScene.h"

#include <SDL.h>

#include "core/Time.h"
#include "core/World.h"
#include "gui/Overlay.h"
#include "io/Device.h"
#include "render/Texture.h"

namespace lh::game {

Ref<FadeScene> FadeScene::_Fade;

FadeScene* FadeScene::Fade() {
    // The reference turns false once the object is destroyed, and a new one is then made.
    if (_Fade) return _Fade.Get();
    SceneObject* o = World::Get().CreateObject("Fade Scene");
    _Fade = o->AddComponent<FadeScene>();
    return _Fade.Get();
}

void FadeScene::FadeOut() { Fade()->Init(0, +1); }
void FadeScene::FadeIn() { Fade()->Init(1, -1); }

void FadeScene::Init(float startA, float dir) {
    World::Get().MarkPersistent(gameObject());
    m_Color = Color(1, 1, 1, startA);
    // If the surface cannot be made, m_Tex stays null and the next Init tries again.
    m_Dir = dir;
    // One white pixel, made once for the whole run.
    if (!m_Tex) {
        SDL_Surface* pixel = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
        if (pixel) {
            SDL_FillRect(pixel, nullptr, SDL_MapRGBA(pixel->format, 255, 255, 255, 255));
            m_Tex = Texture::FromSurface(pixel, "Fade Scene");  // takes the surface
        }
    }
}

void FadeScene::OnGUI() {
    // At a step of 1/60 s the alpha changes by 0.05, so 20 steps complete a fade. It moves even
    // without a texture.
    m_Color.a = Mathf::Clamp01(m_Color.a + m_Dir * 3.0f * Time::unscaledDeltaTime());
    if (!m_Tex) return;
    Overlay::DrawTexture(
        Rect{0, 0, static_cast<float>(Device::ScreenWidth()), static_cast<float>(Device::ScreenHeight())}, m_Tex.get(),
        m_Color);
}

}  // namespace lh::game
