// Shared pieces of the GUI toolkit's tests: a headless world with a 1280 × 720 screen, a
// GUI root whose virtual pixels are screen pixels, a backend that keeps what was drawn,
// and a behaviour that writes down the GUI events it gets.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui/UICamera.h"
#include "gui/UIRoot.h"
#include "gui/UITexture.h"
#include "input/Input.h"
#include "io/Device.h"
#include "physics/BoxCollider2D.h"
#include "render/Camera.h"
#include "render/RenderBackend.h"
#include "render/Texture.h"
#include "support/Fixture.h"

namespace lh::test {

// Keeps every vertex of the frame's draw calls.
class CaptureBackend final : public RenderBackend {
public:
    std::vector<std::vector<RenderVertex>> draws;
    std::vector<const Texture*> textures;  // one per draw
    void BeginFrame(int, int) override {
        draws.clear();
        textures.clear();
    }
    void BeginCamera(const PixelRect&, CameraClearFlags, Color) override {}
    void DrawTriangles(const Texture* t, BlendMode, const RenderVertex* v, int n, const int*, int) override {
        draws.emplace_back(v, v + n);
        textures.push_back(t);
    }
    void EndFrame() override {}
};

class GuiTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Device::SetScreenSize(1280, 720);
    }
    // A UI root with its camera: one virtual pixel is one screen pixel at 720 rows, and the
    // root's origin is the screen's centre.
    SceneObject* MakeRoot() {
        SceneObject* root = world().CreateObject("UI Root");
        root->AddComponent<UIRoot>();
        SceneObject* camObj = world().CreateObject("Camera", root);
        auto* cam = camObj->AddComponent<Camera>();
        cam->orthographicSize = 1;
        root->GetComponent<UIRoot>()->UpdateScale();
        return root;
    }
    UITexture* MakeTextureWidget(SceneObject* parent, const std::string& name, float w, float h) {
        SceneObject* o = world().CreateObject(name, parent);
        auto* t = o->AddComponent<UITexture>();
        t->SetTexture(Texture::FromSize(64, 64, name));
        t->SetSize(w, h);
        return t;
    }
};

// Writes down every GUI event it gets, with the finger and camera that sent it.
class EventProbe : public Behaviour {
public:
    std::vector<std::string> events;
    std::vector<Vec2> drags;
    std::vector<Vec2> dragPositions;
    Camera* camera = nullptr;
    void OnPress(bool down) override { Note(down ? "down" : "up"); }
    void OnClick() override { Note("click"); }
    void OnDrag(Vec2 delta) override {
        Note("drag");
        drags.push_back(delta);
        dragPositions.push_back(UICamera::currentTouchPosition());
    }
    std::string Joined() const {
        std::string out;
        for (auto& e : events) out += (out.empty() ? "" : " ") + e;
        return out;
    }

private:
    void Note(const char* what) {
        events.push_back(std::string(what) + std::to_string(UICamera::currentTouchID()));
        camera = UICamera::currentCamera();
    }
};

class GuiEventTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        root = MakeRoot();
        uiCamera = root->Find("Camera")->AddComponent<UICamera>();
    }
    // A texture widget with a collider of its size, at a point in virtual pixels from the
    // screen's centre.
    EventProbe* MakeButton(const std::string& name, Vec2 at, Vec2 size = {100, 100}, SceneObject* parent = nullptr) {
        UITexture* w = MakeTextureWidget(parent ? parent : root, name, size.x, size.y);
        w->transform()->SetLocalPosition({at.x, at.y, 0});
        w->gameObject()->AddComponent<BoxCollider2D>()->SetSize(size);
        return w->gameObject()->AddComponent<EventProbe>();
    }
    // Screen pixels (origin bottom-left) of a point in virtual pixels from the centre.
    static Vec2 Screen(Vec2 v) { return {640 + v.x, 360 + v.y}; }
    void Tap(int finger, Vec2 at) {
        Input::TouchDown(finger, Screen(at));
        RunFrames(1);
        Input::TouchUp(finger, Screen(at));
        RunFrames(1);
    }
    SceneObject* root = nullptr;
    UICamera* uiCamera = nullptr;
};

}  // namespace lh::test
