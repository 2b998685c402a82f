// UILabel: a widget that shows text in the toolkit's fonts (Comic Neue, with WenQuanYi
// Micro Hei for Chinese). Text may carry <color=#RRGGBBAA> tags; the widget's colour
// tints all of it. With word wrap the text breaks to fit the widget's width. Lines are
// aligned within the width by `alignment`; the block sits in the widget's rectangle by the
// pivot's height (top for pivot y 1, middle for 0.5, bottom for 0). The text is not clipped
// to the rectangle. Sizes are virtual pixels; the glyphs are drawn at the screen's
// resolution.
#pragma once

#include <memory>
#include <string>

#include "gui/TextLayout.h"
#include "gui/UIWidget.h"

namespace lh {

class UILabel : public UIWidget {
public:
    std::string text;
    int fontSize = 24;  // virtual pixels
    TextAlignment alignment = TextAlignment::Left;
    bool wordWrap = false;
    bool richText = true;

    void SetText(std::string t) { text = std::move(t); }
    // The size of the laid-out text in virtual pixels (headless too).
    Vec2 printedSize() const;
    // The layout at the label's own size, as printedSize measures it.
    const TextLayout& layout() const;

    // Sets the width to the text's unwrapped width (unless word wrap is on) and the height
    // to the text's height.
    void MakePixelPerfect() override;

    bool WorldBounds(Rect& out) const override;
    bool Emit(SpriteBatch& batch, const Affine2& worldToPixels) override;

private:
    std::string LayoutKey() const;
    Rect TextRect(Vec2 textSize) const;

    mutable TextLayout m_Layout;
    mutable std::string m_LayoutKey;
    std::shared_ptr<Texture> m_Raster;
    std::string m_RasterKey;
};

}  // namespace lh
