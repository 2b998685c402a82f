/*
 * Lays out text at the label's own font size for measuring, and again at screen resolution for
 * drawing. Both results are cached under string keys: layout() rebuilds when LayoutKey changes,
 * and Emit makes a new raster when that key, the pixel size or the alignment changes. TextRect
 * positions both the measured and the drawn size, so bounds and drawing follow the same rule.
 */
#include "gui/UILabel.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "render/Texture.h"

namespace lh {

std::string UILabel::LayoutKey() const {
    std::string k =
        std::to_string(fontSize) + '|' + std::to_string(wordWrap ? width : 0.0f) + '|' + (richText ? 'r' : 'p') + '|';
    // The text goes last, so a '|' inside it cannot be mistaken for a separator between the
    // earlier fields.
    return k + text;
}

const TextLayout& UILabel::layout() const {
    std::string key = LayoutKey();
    if (key != m_LayoutKey) {
        TextLayout::Settings s;
        s.pixelSize = fontSize;
        s.maxWidth = width;
        s.wordWrap = wordWrap;
        s.richText = richText;
        m_Layout = TextLayout::Build(text, s);
        m_LayoutKey = std::move(key);
    }
    return m_Layout;
}

Vec2 UILabel::printedSize() const {
    const TextLayout& l = layout();
    return {l.width(), l.height()};
}

void UILabel::MakePixelPerfect() {
    Vec2 size = printedSize();
    SetSize(wordWrap ? width : size.x, size.y);
}

Rect UILabel::TextRect(Vec2 size) const {
    Rect r = localRect();
    float align = alignment == TextAlignment::Center ? 0.5f : alignment == TextAlignment::Right ? 1.0f : 0.0f;
    float w = std::max(size.x, r.w);
    float x = r.x + (r.w - w) * align;
    // For a rectangle 100 high, text 40 high and pivot y 0.5, top is r.y + 100 - 30, which leaves
    // 30 above and below.
    float top = r.y + r.h - (r.h - size.y) * (1.0f - pivot.y);
    return {x, top - size.y, w, size.y};
}

bool UILabel::WorldBounds(Rect& out) const {
    if (text.empty()) return false;
    return ClippedBounds(TextRect(printedSize()), out);
}

bool UILabel::Emit(SpriteBatch& batch, const Affine2& worldToPixels) {
    if (text.empty() || !Texture::PixelsWanted()) return false;
    Affine2 m = Compose(worldToPixels, LocalToWorld());
    float pixelsPerUnit = std::sqrt(m.b * m.b + m.e * m.e);
    // The negated comparison also rejects NaN.
    if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) return false;
    int rasterSize = static_cast<int>(std::lround(static_cast<float>(fontSize) * pixelsPerUnit));
    if (rasterSize < 1) return false;
    std::string key =
        LayoutKey() + '|' + std::to_string(rasterSize) + '|' + std::to_string(static_cast<int>(alignment));
    if (key != m_RasterKey) {
        // Stored before rasterizing, so a null result is kept and not retried until the key
        // changes.
        m_RasterKey = key;
        TextLayout::Settings s;
        s.pixelSize = rasterSize;
        s.maxWidth = width * pixelsPerUnit;
        s.wordWrap = wordWrap;
        s.richText = richText;
        TextLayout big = TextLayout::Build(text, s);
        // Lines are aligned across the widget's width, as TextRect places the raster.
        SDL_Surface* surface = big.Rasterize(alignment, std::max(0.0f, width) * pixelsPerUnit);
        m_Raster = surface ? Texture::FromSurface(surface, "label:" + gameObject()->name()) : nullptr;
    }
    if (!m_Raster) return false;
    // Back to local units: at 1.5 pixels per unit, a raster 90 pixels wide covers 60.
    Vec2 size{static_cast<float>(m_Raster->width()) / pixelsPerUnit,
              static_cast<float>(m_Raster->height()) / pixelsPerUnit};
    return EmitRect(batch, worldToPixels, m_Raster.get(), TextRect(size), {0, 0, 1, 1}, DrawColor());
}

}  // namespace lh
