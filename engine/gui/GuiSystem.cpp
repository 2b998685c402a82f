/*
 * Runs the overlay pass around OnGUI and passes the frame's touches to the cameras. The hook goes
 * in at world creation or, failing that, in the first BeginFrame that finds a render system.
 */
#include "gui/GuiSystem.h"

#include "gui/Overlay.h"
#include "gui/UICamera.h"
#include "render/RenderSystem.h"

namespace lh {

GuiSystem* GuiSystem::Get() { return World::Get().GetSystem<GuiSystem>(); }

GuiSystem::GuiSystem() { Overlay::Reset(); }

void GuiSystem::HookOverlay(RenderSystem* rs) {
    if (!rs || m_OverlayHooked) return;
    rs->SetOverlayHook([rs] {
        Overlay::BeginPass(rs->backend());
        World::Get().DispatchOnGUI();
        Overlay::EndPass();
    });
    m_OverlayHooked = true;
}

void GuiSystem::BeginFrame() {
    // The render system may have joined the world after this one.
    if (!m_OverlayHooked) HookOverlay(World::Get().GetSystem<RenderSystem>());
}

void GuiSystem::FrameEvents() { UICamera::ProcessTouches(); }

}  // namespace lh
