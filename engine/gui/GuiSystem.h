// GuiSystem: the gui module's part in every World's frame. In FrameEvents it hands the
// frame's touches to the UICameras (press, click and drag events, before Update); it
// opens and closes the overlay pass around the render system's OnGUI step.
#pragma once

#include "core/World.h"
#include "gui/UICameraState.h"

namespace lh {

class RenderSystem;

class GuiSystem final : public EngineSystem {
public:
    // After the input system has read the frame's touches and sent its finger events.
    static constexpr int kOrder = 300;

    // The gui system of the current world, or null when none was added.
    static GuiSystem* Get();

    // A new world starts with no finger held and no overlay state.
    GuiSystem();

    // Puts the overlay pass around the render system's OnGUI step; done once per world.
    void HookOverlay(RenderSystem* renderSystem);

    void BeginFrame() override;
    void FrameEvents() override;

    // The GUI camera's touches and current event in this world (see UICamera).
    UICameraState& uiCamera() { return m_UICamera; }

private:
    bool m_OverlayHooked = false;
    UICameraState m_UICamera;
};

}  // namespace lh
