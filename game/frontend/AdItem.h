// AdItem: one picture of the promotion panel. It downloads its picture (retrying a failed
// download at most three times, 1, 2 and 4 s apart, then keeping its placeholder), and once
// the picture is in, a tap opens the app's store page behind the parental gate.
#pragma once

#include <optional>

#include "core/Component.h"
#include "core/Object.h"
#include "game/frontend/AdMessage.h"

namespace lh {
class UITexture;
}

namespace lh::game {

class AdItem : public Behaviour {
public:
    Ref<SceneObject> _Empty;  // placeholder widget, sized to the picture's height
    Ref<SceneObject> _Loading;  // loading indicator
    std::optional<AdItemMessage> m_Message;
    Ref<UITexture> m_Tex;

    static constexpr int kRetries = 3;

    void Awake() override;
    void Init(const AdItemMessage& message) { StartRoutine(IE_Init(message)); }
    Routine IE_Init(AdItemMessage message);
    void OnItemClick();

    bool loaded() const { return m_Loaded; }
    int attempts() const { return m_Attempts; }

private:
    bool m_Loaded = false;
    int m_Attempts = 0;
};

}  // namespace lh::game
