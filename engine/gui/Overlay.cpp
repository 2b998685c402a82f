/*
 * Draws immediate-mode textures, labels and scroll views on top of the frame. BeginPass creates a
 * sprite batch, the calls made during the pass add clipped quads to it, and EndPass flushes it.
 * One shared State carries a stack of frames, where an open scroll view pushes an offset and a
 * clip rectangle that apply to what is drawn inside it. It also keeps text textures and held
 * fingers between passes, and EndPass drops those the pass did not use.
 */
#include "gui/Overlay.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Log.h"
#include "core/Time.h"
#include "input/Input.h"
#include "render/Camera.h"
#include "render/RenderBackend.h"
#include "render/SpriteBatch.h"
#include "render/Texture.h"

namespace lh {

namespace {

struct ScrollState {
    int finger = -1;  // the finger dragging this view, -1 when none
    int64_t lastPass = -1;
};

struct Frame {
    Vec2 origin;  // added to every rectangle (content coordinates to screen)
    Rect clip;  // screen pixels
};

// A text rendered to a texture. A null texture is kept too, so a text that gave no surface is not
// laid out again in each pass.
struct CachedText {
    std::shared_ptr<Texture> texture;
    int64_t lastPass = 0;
};

// backend and batch are set for the length of a pass; scrolls and texts live on from one pass to
// the next.
struct State {
    RenderBackend* backend = nullptr;
    std::unique_ptr<SpriteBatch> batch;
    bool inPass = false;
    int64_t pass = 0;
    // Open scroll views, innermost last. Empty means the whole screen with no offset.
    std::vector<Frame> stack;
    int scrollIndex = 0;
    std::unordered_map<int, ScrollState> scrolls;  // by order of BeginScrollView in the pass
    std::unordered_map<std::string, CachedText> texts;
};

State& S() {
    static State s;
    return s;
}

// The frame that drawing goes through now. It is returned by value, since a later push may move
// the stack's elements.
Frame Top() {
    State& s = S();
    if (!s.stack.empty()) return s.stack.back();
    Vec2 screen = Overlay::ScreenSize();
    return {{0, 0}, {0, 0, screen.x, screen.y}};
}

// Overlap of two rectangles, with size 0 rather than a negative one when they are apart. {0, 0,
// 100, 100} and {80, 50, 40, 100} give {80, 50, 20, 50}.
Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Draws a screen rectangle clipped to the current frame, cutting the texture rect to match.
void EmitQuad(Rect r, const Texture* texture, Rect uv, Color tint) {
    State& s = S();
    if (!s.batch || tint.a <= 0 || r.w <= 0 || r.h <= 0) return;
    Frame f = Top();
    r.x += f.origin.x;
    r.y += f.origin.y;
    Rect c = Intersect(r, f.clip);
    if (c.w <= 0 || c.h <= 0) return;
    // The texture part shrinks in step with the quad. If a quad 100 wide loses its left 25 pixels,
    // u starts a quarter of the way in and covers three quarters of the width, so the picture is
    // cut and not squeezed.
    Rect cuv{uv.x + (c.x - r.x) / r.w * uv.w, uv.y + (c.y - r.y) / r.h * uv.h, c.w / r.w * uv.w, c.h / r.h * uv.h};
    // SpriteBatch corners: bottom-left, bottom-right, top-right, top-left (y grows down here).
    Vec2 corners[4] = {{c.x, c.y + c.h}, {c.x + c.w, c.y + c.h}, {c.x + c.w, c.y}, {c.x, c.y}};
    s.batch->AddQuad(texture, BlendMode::Alpha, corners, cuv, tint);
}

TextLayout::Settings LayoutSettings(const OverlayStyle& style, float width) {
    TextLayout::Settings t;
    t.pixelSize = style.fontSize;
    // A fixed width in the style wins over the width of the caller's rectangle.
    t.maxWidth = style.fixedWidth > 0 ? style.fixedWidth : width;
    t.wordWrap = style.wordWrap;
    t.richText = style.richText;
    t.color = style.textColor;
    return t;
}

// Cache key made of what shapes the pixels: size, wrap width, box, alignment, markup, colour and
// the text. A setting that changes the look must be added here, or a label would show an old
// texture.
std::string TextKey(std::string_view text, const TextLayout::Settings& t, TextAlignment align, float box) {
    // Colours are compared in 8-bit steps, so 0.5 becomes 128 and a tiny change does not cause a
    // new texture.
    auto ch = [](float v) { return std::to_string(static_cast<int>(std::lround(Mathf::Clamp01(v) * 255))); };
    std::string k = std::to_string(t.pixelSize) + '|' + std::to_string(t.wordWrap ? t.maxWidth : 0.0f) + '|' +
        std::to_string(box) + '|' + std::to_string(static_cast<int>(align)) + '|' + (t.richText ? 'r' : 'p') +
        ch(t.color.r) + ',' + ch(t.color.g) + ',' + ch(t.color.b) + ',' + ch(t.color.a) + '|';
    // The text goes last, so a '|' inside it cannot be taken for a field separator.
    k.append(text);
    return k;
}

}  // namespace

Vec2 Overlay::ScreenSize() { return Camera::ScreenSize(); }

bool Overlay::InPass() { return S().inPass; }

void Overlay::DrawTexture(Rect r, const Texture* texture, Color tint) {
    if (!S().inPass) return;
    EmitQuad(r, texture, {0, 0, 1, 1}, tint);
}

// Draws text from the cache, laying it out and rendering it when the key is new. A text that
// changes in each pass is therefore rendered in each pass.
void Overlay::Label(Rect r, std::string_view text, const OverlayStyle& style) {
    State& s = S();
    if (!s.inPass || text.empty()) return;
    // Only a backend with pixels can show glyphs; elsewhere the layout is all there is.
    if (!s.backend || !s.backend->HasPixels() || !Texture::PixelsWanted()) return;
    TextLayout::Settings t = LayoutSettings(style, r.w);
    float box = style.fixedWidth > 0 ? style.fixedWidth : r.w;
    std::string key = TextKey(text, t, style.alignment, box);
    auto it = s.texts.find(key);
    if (it == s.texts.end()) {
        TextLayout layout = TextLayout::Build(text, t);
        SDL_Surface* surface = layout.Rasterize(style.alignment, box);
        CachedText entry;
        if (surface) entry.texture = Texture::FromSurface(surface, "overlay text");
        it = s.texts.emplace(std::move(key), std::move(entry)).first;
    }
    // Stamped before the null test, so an entry without a texture also survives the sweep in
    // EndPass.
    it->second.lastPass = s.pass;
    const Texture* tex = it->second.texture.get();
    if (!tex) return;
    // Drawn at the texture's own size, so r gives the position and the layout width but does not
    // cut the text. The tint is white because the layout settings already carry the text colour.
    EmitQuad({r.x, r.y, static_cast<float>(tex->width()), static_cast<float>(tex->height())}, tex, {0, 0, 1, 1},
             Color::White());
}

// Needs no pass and no backend, but lays the text out anew at each call.
float Overlay::TextHeight(std::string_view text, float width, const OverlayStyle& style) {
    return TextLayout::Build(text, LayoutSettings(style, width)).height();
}

Vec2 Overlay::TextSize(std::string_view text, const OverlayStyle& style) {
    OverlayStyle unwrapped = style;
    // With wrapping off, the width is that of the text as written; the caller's style is left as
    // it was.
    unwrapped.wordWrap = false;
    TextLayout l = TextLayout::Build(text, LayoutSettings(unwrapped, 0));
    return {l.width(), l.height()};
}

// Opens a view and returns the new offset, which the caller keeps and hands in next time; only the
// held finger is stored here. Outside a pass nothing is pushed, and EndScrollView does nothing
// either, so the pair stays balanced.
Vec2 Overlay::BeginScrollView(Rect position, Vec2 scroll, Rect viewRect) {
    State& s = S();
    if (!s.inPass) return scroll;
    Frame outer = Top();
    Rect area{position.x + outer.origin.x, position.y + outer.origin.y, position.w, position.h};
    // The state is found by the view's place in the pass, so views have to be opened in the same
    // order from pass to pass for a drag to stay with its view.
    ScrollState& st = s.scrolls[s.scrollIndex++];
    st.lastPass = s.pass;

    float screenH = ScreenSize().y;
    for (const Touch& touch : Input::touches()) {
        // Touches count y from the bottom: on a screen 720 high, y 700 becomes 20 from the top.
        Vec2 p{touch.position.x, screenH - touch.position.y};  // to top-left pixels
        switch (touch.phase) {
            case TouchPhase::Began:
                // A view takes a finger when it holds none and the touch starts in its visible
                // part, so a touch on a portion clipped away by an outer view does not count.
                if (st.finger < 0 && area.Contains(p) && Intersect(area, outer.clip).Contains(p))
                    st.finger = touch.fingerId;
                break;
            case TouchPhase::Moved:
                // The content follows the finger: up on the screen scrolls further down it.
                if (touch.fingerId == st.finger) scroll += Vec2{-touch.deltaPosition.x, touch.deltaPosition.y};
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                if (touch.fingerId == st.finger) st.finger = -1;
                break;
            case TouchPhase::Stationary: break;
        }
    }
    // Caught before the clamp, which cannot be relied on to bring a NaN into range.
    if (!Mathf::IsFinite(scroll)) scroll = {};
    scroll.x = Mathf::Clamp(scroll.x, 0.0f, std::max(0.0f, viewRect.w - position.w));
    // Content 500 high in an area 200 high scrolls from 0 to 300; content that fits stays at 0.
    scroll.y = Mathf::Clamp(scroll.y, 0.0f, std::max(0.0f, viewRect.h - position.h));

    Frame inner;
    // Maps content to the screen. With the area at y 100, viewRect.y 0 and a scroll of 30, the
    // origin is 70, so content at y 30 lands on the area's top edge.
    inner.origin = {area.x - viewRect.x - scroll.x, area.y - viewRect.y - scroll.y};
    // Cut by the outer clip as well, so a nested view cannot draw outside its parent.
    inner.clip = Intersect(area, outer.clip);
    s.stack.push_back(inner);
    return scroll;
}

void Overlay::EndScrollView() {
    State& s = S();
    if (!s.inPass) return;
    if (s.stack.empty()) {
        Log::Warning("Overlay::EndScrollView without BeginScrollView");
        return;
    }
    s.stack.pop_back();
}

// Starts a pass. A null backend leaves no batch, so nothing is drawn while scrolling still works.
void Overlay::BeginPass(RenderBackend* backend) {
    State& s = S();
    s.backend = backend;
    s.batch = backend ? std::make_unique<SpriteBatch>(backend) : nullptr;
    s.inPass = true;
    ++s.pass;
    s.stack.clear();
    // Counting starts again, so the first view of this pass finds the state of the first view of
    // the last one.
    s.scrollIndex = 0;
}

void Overlay::EndPass() {
    State& s = S();
    if (!s.stack.empty()) {
        Log::Warning("Overlay: a scroll view was left open (BeginScrollView without EndScrollView)");
        s.stack.clear();
    }
    // Flushed while the batch and the cached textures its quads refer to still exist.
    if (s.batch) s.batch->Flush();
    s.batch.reset();
    s.backend = nullptr;
    s.inPass = false;
    // Text not drawn in this pass is dropped, and so are views no longer opened.
    std::erase_if(s.texts, [&](const auto& e) { return e.second.lastPass != s.pass; });
    std::erase_if(s.scrolls, [&](const auto& e) { return e.second.lastPass != s.pass; });
}

// Forgets held fingers, open views and cached text. The pass number is not reset and goes on
// counting.
void Overlay::Reset() {
    State& s = S();
    s.stack.clear();
    s.scrolls.clear();
    s.texts.clear();
}

}  // namespace lh
