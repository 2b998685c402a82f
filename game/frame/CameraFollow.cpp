/*
 * Awake turns the two limit corners into the range the camera centre may cover on this screen, and
 * LateUpdate then moves the camera towards the target and clamps it to that range.
 */
#include "game/frame/CameraFollow.h"

#include <algorithm>

#include "core/Time.h"
#include "core/Transform.h"
#include "render/Camera.h"

namespace lh::game {

void CameraFollow::Awake() {
    // Both corners left at zero mean no limits; _Limit is overwritten here either way.
    if (m_MaxXAndY != Vec2{0, 0} || m_MinXAndY != Vec2{0, 0}) {
        _Limit = true;
        Camera* cam = GetComponent<Camera>();
        float aspect = cam ? cam->aspect() : m_DefaultResolution.x / m_DefaultResolution.y;
        float size = cam ? cam->orthographicSize : 0;
        // With size 5 and a 16:9 screen, d = (1.778 - 1.333) * 5 = 2.22, so limits of -10 and 10
        // become -7.78 and 7.78. A narrower screen gives a negative d and widens them.
        float d = (aspect - m_DefaultResolution.x / m_DefaultResolution.y) * size;
        m_MaxXAndY.x -= d;
        m_MinXAndY.x += d;
    } else {
        _Limit = false;
    }
}

void CameraFollow::LateUpdate() {
    if (!m_Target) return;
    Vec3 cam = transform()->position();
    Vec3 target = m_Target->position();
    float x = Mathf::Lerp(cam.x, target.x, Time::time() * m_XSmooth) + m_XOffset;
    float y = Mathf::Lerp(cam.y, target.y, Time::time() * m_YSmooth) + m_YOffset;
    if (_Limit) {
        // The offset is already in x, so the limits hold for the final position. The minimum is
        // applied last and wins if the limits cross.
        x = std::max(std::min(x, m_MaxXAndY.x), m_MinXAndY.x);
        y = std::max(std::min(y, m_MaxXAndY.y), m_MinXAndY.y);
    }
    transform()->SetPosition({x, y, cam.z});
}

}  // namespace lh::game
