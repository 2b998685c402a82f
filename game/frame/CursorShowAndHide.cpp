/*
 * Each call of CursorEvent sets all three mounting points for the next step, destroys the arrow of
 * the step just done and shows the next arrow. The steps are meant to run 1, 2, 3, since a
 * destroyed arrow does not come back.
 */
#include "game/frame/CursorShowAndHide.h"

#include "core/World.h"
#include "physics/Collider2D.h"

namespace lh::game {

// Switches the collider and the InstallationEvent behaviour together; whichever the point lacks is
// skipped.
void CursorShowAndHide::SetPoint(SceneObject* point, bool on) {
    if (!point) return;
    if (auto* collider = point->GetComponent<Collider2D>()) collider->SetEnabled(on);  // the point's circle
    // The mounting point's behaviour belongs to the workshop; it is found by its name.
    if (auto* b = dynamic_cast<Behaviour*>(point->GetComponentByTypeName("InstallationEvent"))) b->SetEnabled(on);
}

void CursorShowAndHide::CursorEvent(int n) {
    World& world = World::Get();
    switch (n) {
        case 1:
            SetPoint(G_Wheel.Get(), false);
            SetPoint(G_Light.Get(), true);
            SetPoint(G_Exhaust.Get(), false);
            world.Destroy(G_WheelCursor.Get());
            if (G_LightCursor) G_LightCursor->SetActive(true);
            // The exhaust arrow is hidden, not destroyed, because step 2 shows it again.
            if (G_ExhaustCursor) G_ExhaustCursor->SetActive(false);
            break;
        case 2:
            SetPoint(G_Wheel.Get(), false);
            SetPoint(G_Light.Get(), false);
            SetPoint(G_Exhaust.Get(), true);
            world.Destroy(G_LightCursor.Get());
            if (G_ExhaustCursor) G_ExhaustCursor->SetActive(true);
            break;
        // Last step: every point is off and no arrow follows.
        case 3:
            SetPoint(G_Wheel.Get(), false);
            SetPoint(G_Light.Get(), false);
            SetPoint(G_Exhaust.Get(), false);
            world.Destroy(G_ExhaustCursor.Get());
            break;
        default: break;
    }
}

}  // namespace lh::game
