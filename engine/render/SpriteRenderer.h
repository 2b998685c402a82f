// SpriteRenderer: draws one sprite at its object, tinted by a colour, optionally
// mirrored about the sprite's pivot.
#pragma once

#include <memory>

#include "render/Renderer.h"
#include "render/Sprite.h"
#include "scene/AssetRef.h"

namespace lh {

class SpriteRenderer : public Renderer {
public:
    AssetRef<Sprite> sprite;  // empty draws nothing
    Color color = Color::White();
    bool flipX = false, flipY = false;

    // Replaces the sprite (null clears it).
    void SetSprite(std::shared_ptr<Sprite> s);
    // Sets the alpha of the colour of every sprite renderer on `root` and below it,
    // inactive ones included (a fading hint, a pointing hand). Null does nothing.
    static void SetAlphaInChildren(SceneObject* root, float alpha);

    bool WorldBounds(Rect& out) const override;
    bool Emit(SpriteBatch& batch, const Affine2& worldToPixels) override;

private:
    Rect FlippedLocalBounds() const;
    // The last world box and what it was made from: the mirrored sprite rect and the
    // transform's world version.
    mutable Rect m_BoundsLocal, m_BoundsWorld;
    mutable uint64_t m_BoundsVersion = ~0ull;
};

}  // namespace lh
