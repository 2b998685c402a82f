// UIEventListener: delegates for the GUI events of one object, for code that wants to
// react to a press, click or drag on an object without a behaviour of its own:
//
//   UIEventListener::Get(button)->onClick = [](SceneObject* go) { ... };
//
// Each delegate is one Action (assigning replaces it; an empty one does nothing). The
// listener receives what UICamera sends to its object, whether the listener is enabled
// or not, like every behaviour there.
#pragma once

#include "core/Component.h"
#include "core/Event.h"

namespace lh {

class UIEventListener : public Behaviour {
public:
    Action<SceneObject*, bool> onPress;  // the object, down (true) or up
    Action<SceneObject*> onClick;
    Action<SceneObject*, Vec2> onDrag;  // the object, finger movement in screen pixels

    // The listener on obj, added when it has none. Null (logged) for a null or dead object.
    static UIEventListener* Get(SceneObject* obj);

    void OnPress(bool isDown) override;
    void OnClick() override;
    void OnDrag(Vec2 delta) override;
};

}  // namespace lh
