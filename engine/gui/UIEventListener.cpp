#include "gui/UIEventListener.h"

#include "core/Log.h"
#include "core/SceneObject.h"

namespace lh {

UIEventListener* UIEventListener::Get(SceneObject* obj) {
    if (!obj || !obj->IsAlive()) {
        Log::Warning("UIEventListener::Get: the object is null or destroyed");
        return nullptr;
    }
    if (auto* l = obj->GetComponent<UIEventListener>()) return l;
    return obj->AddComponent<UIEventListener>();
}

// Copies of the delegates are called: a handler may replace or clear its own delegate.
void UIEventListener::OnPress(bool isDown) {
    auto fn = onPress;
    Invoke(fn, gameObject(), isDown);
}

void UIEventListener::OnClick() {
    auto fn = onClick;
    Invoke(fn, gameObject());
}

void UIEventListener::OnDrag(Vec2 delta) {
    auto fn = onDrag;
    Invoke(fn, gameObject(), delta);
}

}  // namespace lh
