// UIWidget: the base of the toolkit's visible pieces (UISprite, UILabel, UITexture). A
// widget is a rectangle of width × height in its object's own space (virtual pixels under
// a UIRoot) placed by its pivot, tinted by a colour whose alpha is the widget's alpha.
// Widgets are renderers: the camera that sees their layer draws them, ordered by depth
// (the renderer's sortingOrder) within their sorting layer. Enclosing UIPanels clip
// them and multiply their alpha. A plain UIWidget draws nothing; it sizes an area.
#pragma once

#include "core/Math.h"
#include "render/Renderer.h"

namespace lh {

class Texture;

class UIWidget : public Renderer {
public:
    Color color = Color::White();
    float width = 100, height = 100;  // virtual pixels
    Vec2 pivot{0.5f, 0.5f};  // fractions of the size from the bottom-left corner

    // Depth orders widgets within a sorting layer: higher draws in front and is hit first.
    int depth() const { return sortingOrder; }
    void SetDepth(int d) { sortingOrder = d; }
    float alpha() const { return color.a; }
    void SetAlpha(float a);  // clamped to [0, 1]; non-finite values are refused
    // alpha × the alpha of every enclosing panel.
    float finalAlpha() const;
    // Sizes below 0 and non-finite ones are refused with a log line.
    void SetSize(float w, float h);
    // The rectangle in the object's own space (min corner and size).
    Rect localRect() const;
    // Resizes the widget to its content's natural pixel size, where it has one (sprite
    // rect, texture size); a plain widget keeps its size.
    virtual void MakePixelPerfect() {}

    // A plain widget draws nothing.
    bool WorldBounds(Rect& out) const override;
    bool Emit(SpriteBatch& batch, const Affine2& worldToPixels) override;

protected:
    // Draws `local` (a rectangle in the widget's own space) with the given texture rect
    // (uv: x, y, w, h with v downwards), tinted, clipped by the enclosing panels.
    // False when nothing of it remains.
    bool EmitRect(SpriteBatch& batch, const Affine2& worldToPixels, const Texture* texture, Rect local, Rect uv,
                  Color tint) const;
    // The colour to draw with: color with the panels' alpha applied.
    Color DrawColor() const;
    // The world box of `local` (a rectangle in the widget's own space) cut to the enclosing
    // panels' clip rectangles, for WorldBounds; false when nothing of it is left, so a
    // widget scrolled out of its panel counts as invisible.
    bool ClippedBounds(Rect local, Rect& out) const;
};

}  // namespace lh
