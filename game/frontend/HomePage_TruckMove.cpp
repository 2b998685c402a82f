/*
 * Runs the title screen in engine order. Awake picks the title artwork from the device locale, and
 * Start begins the music, caches the animators, camera and button collider and hooks up the
 * button. Update then drives the wheels through physics while LateUpdate moves the camera. A press
 * ends in OnPlayPress, which asks the level loader for the next scene.
 */
#include "game/frontend/HomePage_TruckMove.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "anim/Animator.h"
#include "core/SceneObject.h"
#include "core/Transform.h"
#include "core/World.h"
#include "game/frame/App.h"
#include "game/frame/MgrAudio.h"
#include "game/frame/MgrLevel.h"
#include "game/frame/MgrTool.h"
#include "gui/UIEventListener.h"
#include "io/Device.h"
#include "physics/Collider2D.h"
#include "physics/Rigidbody2D.h"
#include "render/Camera.h"

namespace lh::game {

bool HomePage_TruckMove::ShowsChinaTitle(const std::string& language) {
    std::string tag;
    // Lower case and dashes make "zh_Hans" and "zh-hans" compare alike. The cast to unsigned char
    // is needed because tolower is undefined for negative char values.
    for (char c : language) tag += c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Language names such as "ChineseSimplified" have no separators to split at, so they are
    // decided whole.
    if (tag.starts_with("chinese")) return tag != "chinesetraditional";
    std::vector<std::string> subtags;
    // Splits at the dashes: "zh-Hant-TW" has become "zh-hant-tw" and gives "zh", "hant" and "tw".
    // The <= lets an empty tag through once, so front() below has an entry to read.
    for (size_t at = 0; at <= tag.size();) {
        size_t end = std::min(tag.find('-', at), tag.size());
        subtags.push_back(tag.substr(at, end - at));
        at = end + 1;
    }
    if (subtags.front() != "zh") return false;
    auto has = [&](const char* s) { return std::find(subtags.begin() + 1, subtags.end(), s) != subtags.end(); };
    // The script decides; without one, the regions that write Traditional Chinese do.
    if (has("hans")) return true;
    // Tested before the regions, so "zh-Hans-HK" has already returned true above even though "hk"
    // is in the list below.
    if (has("hant")) return false;
    return !has("tw") && !has("hk") && !has("mo");
}

void HomePage_TruckMove::Awake() {
    bool china = ShowsChinaTitle(Device::SystemLocale());
    if (_ChinaTitle) _ChinaTitle->SetActive(china);
    if (_EnglishTitle) _EnglishTitle->SetActive(!china);
}

void HomePage_TruckMove::Start() {
    App::MgrAudio()->Play(kMusic, true, 1, 1);
    if (_Light) m_LightAni = _Light->GetComponent<Animator>();
    if (m_LightAni) m_LightAni->Play("Light05");
    else App::LogWarning("HomePage_TruckMove: _Light has no Animator");
    if (_Player) m_PlayerAni = _Player->GetComponent<Animator>();
    m_Camera = Camera::main();
    if (_Button) {
        m_ButtonCollider = _Button->GetComponent<Collider2D>();
        Ref<HomePage_TruckMove> self(this);
        UIEventListener::Get(_Button.Get())->onPress = [self](SceneObject*, bool isDown) {
            if (isDown && self) self->OnPlayPress();
        };
    } else {
        App::LogWarning("HomePage_TruckMove: no _Button; the title cannot be left");
    }
}

void HomePage_TruckMove::Update() {
    if (m_PlayerAni) m_PlayerAni->Play("Player_Driving");
    for (const Ref<SceneObject>& wheel : _Wheels) {
        if (!wheel) continue;
        // Only x is forced each frame; y is handed back as it was, so falls and bumps stay with
        // the physics.
        if (auto* body = wheel->GetComponent<Rigidbody2D>()) body->SetVelocity({m_Speed, body->velocity().y});
        // Per frame, not per second: the turn is a look, the velocity does the driving.
        Transform* t = wheel->transform();
        // At the default m_Speed of 6 this is 6 * -0.05 = -0.3 degrees a frame.
        t->SetLocalRotation(t->localRotation() + kWheelTurn * m_Speed);
    }
}

void HomePage_TruckMove::LateUpdate() {
    if (!m_Camera || !_TruckBody) return;
    Transform* cam = m_Camera->transform();
    Vec3 at = cam->position();
    // Only x follows the body, so the truck's bouncing does not shake the picture.
    at.x = _TruckBody->transform()->position().x + kCameraLead;
    cam->SetPosition(at);
}

void HomePage_TruckMove::OnPlayPress() {
    App::MgrAudio()->Play("play_press", false, 1, 1);
    App::MgrTool()->TweenPress(_Button.Get(), 0.2f, 1.2f);
    // The sound and the tween have run by now, so a refused press still gets its feedback.
    if (!App::MgrLevel()->Load(kNextScene, kLoadDelay, LoadType::LoadingCacheStreamFadeAsync)) return;
    if (m_ButtonCollider) {
        // Off at once, so a second finger in this frame finds nothing to press either.
        m_ButtonCollider->SetEnabled(false);
        World::Get().Destroy(m_ButtonCollider.Get());
    }
}

}  // namespace lh::game
