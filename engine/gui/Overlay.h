// Overlay: immediate-mode drawing above every camera, for OnGUI handlers.
//
//   void OnGUI() override {
//       Overlay::DrawTexture({0, 0, Overlay::ScreenSize().x, Overlay::ScreenSize().y}, m_White.get(), fade);
//       m_Scroll = Overlay::BeginScrollView(view, m_Scroll, content);
//       Overlay::Label({0, y, w, h}, "<color=#A90404FF>error</color>", style);
//       Overlay::EndScrollView();
//   }
//
// Rectangles are screen pixels with the origin at the top-left and y growing downwards.
// The overlay pass runs once per drawn frame after the cameras (also headless, where the
// layout is computed and nothing reaches a screen) and goes on while the time scale is 0.
// The drawing calls act only inside that pass (OnGUI); elsewhere they do nothing. Main
// thread only.
#pragma once

#include <string_view>

#include "core/Math.h"
#include "gui/TextLayout.h"

namespace lh {

class RenderBackend;
class Texture;

struct OverlayStyle {
    int fontSize = 0;  // pixels; 0 or less: the default size, 16
    Color textColor{0.9f, 0.9f, 0.9f, 1};  // for text outside colour tags
    bool wordWrap = false;  // break lines to fit the width
    float fixedWidth = 0;  // > 0: lay out at this width instead of the rectangle's
    TextAlignment alignment = TextAlignment::Left;
    bool richText = true;  // read <color=#RRGGBBAA> tags
};

class Overlay {
public:
    // The screen's size in pixels.
    static Vec2 ScreenSize();
    // True while the overlay pass runs (inside OnGUI).
    static bool InPass();

    // Draws a texture stretched over the rectangle, tinted; a null texture fills the
    // rectangle with the tint.
    static void DrawTexture(Rect screenPixels, const Texture* texture, Color tint = Color::White());
    // Draws text in the rectangle: lines aligned across its width (or fixedWidth), from its
    // top; clipped only by an enclosing scroll view.
    static void Label(Rect screenPixels, std::string_view text, const OverlayStyle& style = {});
    // The height the text takes when laid out at that width with the style (one line
    // height for empty text). Works anywhere, headless too.
    static float TextHeight(std::string_view text, float width, const OverlayStyle& style = {});
    // The unwrapped size of the text with the style.
    static Vec2 TextSize(std::string_view text, const OverlayStyle& style = {});

    // Opens a scroll view: `position` is the visible area on the screen, `viewRect` the
    // area of the content, `scrollPosition` how far the content is scrolled (pixels from
    // its top-left). A finger that goes down inside the area and moves drags the content.
    // Returns the new scroll position, clamped so the content stays in view; the caller
    // keeps it for the next frame. Until EndScrollView, drawing is placed in content
    // coordinates and clipped to the area. Scroll views nest.
    static Vec2 BeginScrollView(Rect position, Vec2 scrollPosition, Rect viewRect);
    static void EndScrollView();

    // For the gui module only: opens and closes the pass around World::DispatchOnGUI.
    // The backend is owned by the caller and must outlive the pass.
    static void BeginPass(RenderBackend* backend);
    static void EndPass();
    // For the gui module only: forgets scroll views and cached text (a new world).
    static void Reset();
};

}  // namespace lh
