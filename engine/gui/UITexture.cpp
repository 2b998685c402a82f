/*
 * Draws a texture over the widget's rectangle through the base class's clipping helpers; without a
 * texture it has no bounds and draws nothing.
 */
#include "gui/UITexture.h"

#include "render/Texture.h"

namespace lh {

void UITexture::SetTexture(std::shared_ptr<Texture> t) {
    // The name must be read before the next line moves t away.
    texture.name = t ? t->name() : std::string();
    texture.asset = std::move(t);
}

void UITexture::MakePixelPerfect() {
    if (texture) SetSize(static_cast<float>(texture->width()), static_cast<float>(texture->height()));
}

bool UITexture::WorldBounds(Rect& out) const {
    if (!texture) return false;
    return ClippedBounds(localRect(), out);
}

bool UITexture::Emit(SpriteBatch& batch, const Affine2& worldToPixels) {
    if (!texture) return false;
    return EmitRect(batch, worldToPixels, texture.get(), localRect(), uvRect, DrawColor());
}

}  // namespace lh
