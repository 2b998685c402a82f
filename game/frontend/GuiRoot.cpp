/*
 * Finds or creates the scene's single GUI root and moves loose views under it, and sorts the
 * system locale into simplified Chinese, traditional Chinese or neither.
 */
#include "game/frontend/GuiRoot.h"

#include <algorithm>
#include <cctype>

#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Transform.h"
#include "core/World.h"
#include "game/frontend/HomePage_TruckMove.h"
#include "gui/UIRoot.h"
#include "io/Device.h"
#include "scene/Template.h"

namespace lh::game {

SceneObject* GuiRoot::Ensure() {
    if (UIRoot* root = World::Get().FindObjectOfType<UIRoot>()) return root->gameObject();
    TemplateRef t = Templates::Get(kTemplate);
    if (!t) {
        Log::Error(std::string("GuiRoot: no template \"") + kTemplate + "\"");
        return nullptr;
    }
    SceneObject* copy = World::Get().Instantiate(t.Root());
    if (copy) copy->SetName("UI Root");
    return copy;
}

void GuiRoot::Adopt(SceneObject* obj) {
    if (!obj || !obj->IsAlive()) return;
    // The walk starts at the parent, so an obj that is itself the root passes it; the root == obj
    // test below keeps it from becoming its own parent.
    for (Transform* t = obj->transform()->parent(); t; t = t->parent())
        if (t->gameObject()->GetComponent<UIRoot>()) return;
    SceneObject* root = Ensure();
    if (!root || root == obj) return;
    obj->transform()->SetParent(root->transform(), false);
}

// Uses the title screen's own rule, so the views and the title agree on the language.
bool ViewLanguage::Chinese() { return HomePage_TruckMove::ShowsChinaTitle(Device::SystemLocale()); }

bool ViewLanguage::ChineseTraditional() {
    std::string tag;
    for (char c : Device::SystemLocale()) tag += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The separator keeps other codes that merely begin with "zh" out. "zh-TW" becomes "zh-tw" and
    // matches; it counts as traditional because Chinese() turns it down.
    bool zh = tag == "zh" || tag.starts_with("zh-") || tag.starts_with("zh_") || tag.starts_with("chinese");
    return zh && !Chinese();
}

}  // namespace lh::game
