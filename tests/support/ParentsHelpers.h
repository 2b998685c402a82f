// The fixture of the parents' pieces (back key, home button, gate, rating prompts,
// promotion panel): the game fixture with the built content's GUI templates, the clips
// they play, a main camera with GUI input, and taps on objects wherever they are drawn.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/Time.h"
#include "core/Transform.h"
#include "game/frame/App.h"
#include "game/frame/MgrLevel.h"
#include "gui/UIRoot.h"
#include "input/Input.h"
#include "render/Camera.h"
#include "scene/SceneManager.h"
#include "support/GameFixture.h"

namespace lh::test {

// A main camera at the origin whose GUI input serves the UI layer, as in the game's scenes.
inline constexpr const char* kMainCamera = R"({"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
    "components": [{"type": "Camera", "orthographicSize": 3.6}, {"type": "UICamera", "eventReceiverMask": 32}]})";

class ParentsTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        for (const char* clip : {"button_press", "button_confirm"}) WriteClip(clip, 0.2);
        for (const char* path :
             {"Resources/Prefabs/UIRoot.template.json", "Resources/Confirm/ConfirmView.template.json",
              "Resources/Lock/NumLockView.template.json", "anim/numlock.controller.json"})
            CopyFromData(path);
        WriteScene("title");
        m_BeforeLoad =
            game::App::MgrLevel()->Event_BeforeLoad.Add([this](std::string name) { requests.push_back(name); });
    }
    void TearDown() override {
        Device::SetLanguageOverride("");
        GameFixture::TearDown();
    }
    // Copies a file of the built content into the test's content folder.
    void CopyFromData(const std::string& path) {
        std::ifstream in(std::filesystem::path(LH_DATA_DIR) / path, std::ios::binary);
        ASSERT_TRUE(in) << "the built content has no " << path;
        std::stringstream text;
        text << in.rdbuf();
        WriteContent(path, text.str());
    }
    void Load(const std::string& scene, const std::string& objects) {
        WriteContent("scenes/" + scene + ".scene.json", "{\"objects\": [" + objects + "]}");
        ASSERT_TRUE(SceneManager::LoadSceneNow(scene));
    }
    // The screen point (pixels, origin bottom-left) where obj's centre is drawn.
    static Vec2 ScreenOf(SceneObject* obj) {
        Camera* cam = nullptr;
        for (Transform* t = obj->transform(); t && !cam; t = t->parent())
            if (auto* root = t->gameObject()->GetComponent<UIRoot>()) cam = root->FindCamera();
        if (!cam) cam = Camera::main();
        Vec3 p = cam->WorldToScreenPoint(obj->transform()->position());
        return {p.x, p.y};
    }
    void TapObject(SceneObject* obj) {
        ASSERT_NE(obj, nullptr);
        Vec2 at = ScreenOf(obj);
        Input::TouchDown(0, at);
        RunFrames(1);
        Input::TouchUp(0, at);
        RunFrames(1);
    }
    int Requests(const std::string& scene) const {
        int n = 0;
        for (auto& r : requests) n += r == scene;
        return n;
    }
    std::vector<std::string> requests;

private:
    int m_BeforeLoad = 0;
};

}  // namespace lh::test
