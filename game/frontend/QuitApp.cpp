/*
 * Polls the back key each frame and lets _BackType choose what a press does. Update only detects
 * the key; Back holds the decision and can be called directly. The dialog branch passes its checks
 * in turn before it adds anything to the GUI root.
 */
#include "game/frontend/QuitApp.h"

#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/World.h"
#include "game/frame/App.h"
#include "game/frame/MgrLevel.h"
#include "game/frontend/ConfirmView.h"
#include "game/frontend/GuiRoot.h"
#include "gui/UICamera.h"
#include "gui/UIRoot.h"
#include "input/Input.h"
#include "io/Device.h"
#include "render/Camera.h"
#include "scene/Template.h"

namespace lh::game {

void QuitApp::Update() {
    if (Input::BackPressed()) Back();
}

void QuitApp::Back() {
    switch (_BackType) {
        case BackType::Quit: Device::Quit(); break;
        case BackType::EXP: {
            if (World::Get().FindObjectOfType<ConfirmView>(true)) return;
            Camera* main = Camera::main();
            UICamera* input = main ? main->gameObject()->GetComponent<UICamera>() : nullptr;
            // Only a UICamera that exists and is disabled blocks the dialog. With no main camera,
            // or none carrying a UICamera, the dialog still opens.
            if (input && !input->enabled()) return;
            TemplateRef t = Templates::Get(kConfirmView);
            if (!t) {
                App::LogError(std::string("QuitApp: no template \"") + kConfirmView + "\"");
                return;
            }
            SceneObject* root = GuiRoot::Ensure();
            if (root) UIRoot::AddChild(root, t.Root());
            break;
        }
        case BackType::Title:
        case BackType::Defult: App::MgrLevel()->Load(kTitle, 0, LoadType::LoadingCacheStreamFadeAsync); break;
    }
}

}  // namespace lh::game
