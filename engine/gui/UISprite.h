// UISprite: a widget that shows one atlas sprite stretched over its rectangle.
#pragma once

#include <memory>
#include <string>

#include "gui/UIWidget.h"

namespace lh {

class Atlas;
class Sprite;

class UISprite : public UIWidget {
public:
    // The atlas to take the sprite from ("ui" for atlases/ui.atlas.json); empty searches
    // every atlas (an "atlas/sprite" name also picks the atlas).
    std::string atlas;
    std::string spriteName;

    // Shows another sprite of the atlas; the size stays unless MakePixelPerfect follows.
    void SetSpriteName(std::string name) { spriteName = std::move(name); }
    // The sprite shown now, or null when the name is empty or unknown (logged once per name).
    std::shared_ptr<Sprite> sprite() const;
    // The atlas the sprite comes from: the named one, else the one holding the current
    // sprite; null when there is none.
    std::shared_ptr<Atlas> GetAtlas() const;

    // Sets the size to the sprite's rectangle in pixels.
    void MakePixelPerfect() override;

    bool WorldBounds(Rect& out) const override;
    bool Emit(SpriteBatch& batch, const Affine2& worldToPixels) override;

private:
    mutable std::shared_ptr<Sprite> m_Sprite;
    mutable std::string m_ResolvedName, m_ResolvedAtlas;
    mutable bool m_Resolved = false;
};

}  // namespace lh
