// UITexture: a widget that shows a whole texture (or a part of it, uvRect) stretched over
// its rectangle, e.g. a picture from a download.
#pragma once

#include <memory>

#include "gui/UIWidget.h"
#include "scene/AssetRef.h"

namespace lh {

class Texture;

class UITexture : public UIWidget {
public:
    AssetRef<Texture> texture;  // empty draws nothing
    Rect uvRect{0, 0, 1, 1};  // part of the texture shown, fractions, v downwards

    // Shows another texture (null clears it); the widget shares ownership.
    void SetTexture(std::shared_ptr<Texture> t);
    Texture* mainTexture() const { return texture.get(); }

    // Sets the size to the texture's size in pixels.
    void MakePixelPerfect() override;

    bool WorldBounds(Rect& out) const override;
    bool Emit(SpriteBatch& batch, const Affine2& worldToPixels) override;
};

}  // namespace lh
