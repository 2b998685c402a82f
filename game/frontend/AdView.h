// AdView: the promotion panel the title's promotion button opens: a scrolling list of large
// pictures of other apps of ours, each leading, behind the parental gate, to that app's
// page in the build's store. What it lists comes from the configuration AdButton last
// downloaded; the shared state below lives for the whole run.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "game/frontend/AdMessage.h"
#include "scene/Template.h"

namespace lh {
class UIWidget;
}

namespace lh::game {

class AdView : public Behaviour {
public:
    TemplateRef _AdItem;  // one picture
    TemplateRef _AdSpace;  // the gap below a picture
    Ref<SceneObject> _Close;
    Ref<SceneObject> _MoveView;  // the clipping, scrolling list
    Ref<UIWidget> _BG;  // the background (a texture or sprite widget), tinted by the configuration
    int pos = 0;  // the next free vertical position in the list

    // --- shared state of the run -------------------------------------------------------
    static inline std::string AdUrlRoot;  // the promotion server's base address
    static inline std::optional<AdMessage> Message;  // the last configuration read successfully
    static inline std::vector<int> RandomList;  // random mode: the apps chosen
    static inline int _MaxNum = 0;  // random mode: the store's maximum, clamped

    static constexpr const char* kResource = "Ad/AdView";
    static constexpr size_t kMaxPictureBytes = 2u * 1024u * 1024u;

    // Picks the base address for the build's edition from the App's settings (or the
    // --promo-url of a development run) into AdUrlRoot. False, with a log line, when the
    // address is missing or not https (http is accepted only for a loopback --promo-url).
    static bool SwithAdress();
    // The configuration's address with a fresh random query, so no cache can answer.
    static std::string ConfigUrl();
    // B + "Texture/" + name + ext, the name escaped as one path segment. Empty for a name
    // that is empty, holds "/", "\", "..", "?", "#" or a control character.
    static std::string PictureUrl(const std::string& name, const std::string& ext);
    // True when url's scheme and host are on the build's store allow-list (App setting).
    static bool AllowedStoreUrl(const std::string& url);
    // The random draw of random mode: fills RandomList and _MaxNum from message.
    static void ChooseRandom(const AdMessage& message, AdMessage::Store store, int ownId);
    // The apps shown for the build's store: RandomList in random mode, else the store's
    // list; the game's own id and ids without a store address are left out.
    static std::vector<int> ShownList(const AdMessage& message, AdMessage::Store store, int ownId);
    // The store of the build's edition.
    static AdMessage::Store BuildStore();
    static int OwnId();
    // Forgets the shared state (tests start each case from nothing).
    static void ResetShared();

    void Start() override;
    void InitAdItems(const std::vector<int>& list);
    Routine IE_LoadingList(std::vector<int> list);

private:
    SceneObject* Content() const;
    SceneObject* MakeItem(const AdItemMessage& entry, Vec3 at);
};

// FixAdView: sizes the panel's scrolling area to the screen, below its title bar.
class FixAdView : public Behaviour {
public:
    float m_TitleHeight = 60;  // GUI units
    void Start() override;
};

}  // namespace lh::game
