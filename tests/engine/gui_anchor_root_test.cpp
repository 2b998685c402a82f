// UIAnchor below a GUI root pins to the root's own camera, not to a scene camera that
// happens to see the same layer.
#include <gtest/gtest.h>

#include "core/Transform.h"
#include "gui/UIAnchor.h"
#include "support/GuiHelpers.h"

namespace lh::test {
namespace {

TEST_F(GuiTest, AnchorBelowARootUsesTheRootsCamera) {
    SceneObject* sceneCam = world().CreateObject("Main Camera");
    sceneCam->AddComponent<Camera>()->orthographicSize = 3.6f;  // sees every layer, made first
    SceneObject* root = MakeRoot();
    root->transform()->SetPosition({0, -10000, 0});
    Camera* guiCam = root->Find("Camera")->GetComponent<Camera>();
    SceneObject* corner = world().CreateObject("Corner", root);
    auto* anchor = corner->AddComponent<UIAnchor>();
    anchor->side = UIAnchor::Side::TopLeft;
    RunFrames(1);
    Vec3 screen = guiCam->WorldToScreenPoint(corner->transform()->position());
    EXPECT_NEAR(screen.x, 0, 0.5f);
    EXPECT_NEAR(screen.y, 720, 0.5f);
    EXPECT_LT(corner->transform()->position().y, -9000) << "it stays with its root";
}

}  // namespace
}  // namespace lh::test
