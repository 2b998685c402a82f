// UIRoot: the top of a GUI tree. It scales its object so that the screen is always
// `ProjectSettings::guiHeight` virtual pixels high, whatever the window's size: widgets
// below it are laid out in virtual pixels and grow or shrink with the window. The camera
// that draws the GUI looks at the root (typically a child of it); its orthographic size
// sets the scale: one virtual pixel = 2 × orthographicSize / guiHeight world units.
#pragma once

#include "core/Component.h"

namespace lh {

class Camera;

class UIRoot : public Behaviour {
public:
    // The first enabled UIRoot on an active object, or null.
    static UIRoot* Find();
    // Virtual pixels per screen pixel: guiHeight / screen height (1 before the screen's
    // size is known).
    static float PixelSizeAdjustment();
    // The GUI's virtual height, from the project settings.
    static int ActiveHeight();

    // Copies original (a template or a live object) under parent, gives the copy the
    // parent's layer and resets its local position, rotation and scale. Returns the copy,
    // or null (logged) when either is null or dead.
    static SceneObject* AddChild(SceneObject* parent, const SceneObject* original);

    // The camera that draws this root: a camera on the root or below it, else the first
    // enabled camera that sees the root's layer; null when there is none.
    Camera* FindCamera() const;
    // Applies the scale for the current screen; the root does this itself every frame.
    void UpdateScale();

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    // The camera on the root or below it, as found when the counts were these: the search
    // is made again only after a change of components or of the tree.
    mutable Ref<Camera> m_OwnCamera;
    mutable uint64_t m_OwnCameraEdits = ~0ull, m_OwnCameraTrees = ~0ull;
};

}  // namespace lh
