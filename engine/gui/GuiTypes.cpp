// Registration of the gui module's component types, loaders and systems.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gui/Ease.h"
#include "gui/GuiSystem.h"
#include "gui/GuiTypes.h"
#include "gui/Motion.h"
#include "gui/TweenAlpha.h"
#include "gui/TweenPosition.h"
#include "gui/TweenScale.h"
#include "gui/UIAnchor.h"
#include "gui/UICamera.h"
#include "gui/UIEventListener.h"
#include "gui/UILabel.h"
#include "gui/UIPanel.h"
#include "gui/UIRoot.h"
#include "gui/UIScrollView.h"
#include "gui/UISprite.h"
#include "gui/UITexture.h"
#include "gui/UIWidget.h"
#include "render/Camera.h"
#include "render/RenderSystem.h"
#include "scene/Registry.h"

namespace lh {

namespace {

// Builds the name and value pairs for an ease field from the table in Easing, so a curve added
// there can be chosen in content without a second list here.
std::vector<std::pair<std::string, int>> EaseNames() {
    int n = 0;
    const Easing::Entry* all = Easing::All(&n);
    std::vector<std::pair<std::string, int>> out;
    for (int i = 0; i < n; ++i) out.emplace_back(all[i].name, static_cast<int>(all[i].ease));
    return out;
}

// Registers what the three tweens have in common. It works by member name, so T must have all of
// these members, while from and to are taken with whatever type T gives them.
template <class T>
void TweenerFields(TypeBuilder<T>& b) {
    // The style numbers are written by hand and have to match the values of T's style type; the
    // ease numbers are cast from Ease itself.
    b.Field("duration", &T::duration)
        .Field("delay", &T::delay)
        .Enum("style", &T::style, {{"Once", 0}, {"Loop", 1}, {"PingPong", 2}})
        .Field("ignoreTimeScale", &T::ignoreTimeScale)
        .Enum("ease", &T::ease, EaseNames())
        .Field("from", &T::from)
        .Field("to", &T::to)
        .Method("PlayForward", &T::PlayForward)
        .Method("PlayReverse", &T::PlayReverse)
        .Method("ResetToBeginning", &T::ResetToBeginning);
}

// Registers T with UIWidget as its base and returns the builder, so the caller can chain the
// fields that T adds.
template <class T>
TypeBuilder<T> Widget(const std::string& name) {
    auto b = Registry::Register<T>(name);
    // The type of b depends on T, so the template keyword is needed for Base<UIWidget> to parse as
    // a template call.
    b.template Base<UIWidget>();
    return b;
}

}  // namespace

// Describes the gui components to the registry, then hooks world creation so that new worlds get
// the gui and motion systems. UIWidget comes first; the sprite, texture and label types name it as
// their base.
void RegisterGuiTypes() {
    // Content writes depth, and the value lands in sortingOrder.
    Registry::Register<UIWidget>("UIWidget")
        .Base<Renderer>()
        .Field("depth", &UIWidget::sortingOrder)
        .Field("color", &UIWidget::color)
        .Field("width", &UIWidget::width)
        .Field("height", &UIWidget::height)
        .Field("pivot", &UIWidget::pivot)
        .Method("MakePixelPerfect", &UIWidget::MakePixelPerfect);
    Widget<UISprite>("UISprite").Field("atlas", &UISprite::atlas).Field("spriteName", &UISprite::spriteName);
    Widget<UITexture>("UITexture").Field("texture", &UITexture::texture);
    Widget<UILabel>("UILabel")
        .Field("text", &UILabel::text)
        .Field("fontSize", &UILabel::fontSize)
        .Enum("alignment", &UILabel::alignment, {{"Left", 0}, {"Center", 1}, {"Right", 2}})
        .Field("wordWrap", &UILabel::wordWrap)
        .Field("richText", &UILabel::richText);
    Registry::Register<UIPanel>("UIPanel")
        .Base<Behaviour>()
        .Field("alpha", &UIPanel::alpha)
        .Field("clipping", &UIPanel::clipping)
        .Field("clipCenter", &UIPanel::clipCenter)
        .Field("clipSize", &UIPanel::clipSize);
    Registry::Register<UIRoot>("UIRoot").Base<Behaviour>();
    // The sides run clockwise from the bottom left corner, with Center last: TopLeft is 2, Right
    // is 5, Center is 8. The numbers have to match the values of UIAnchor's side type.
    Registry::Register<UIAnchor>("UIAnchor")
        .Base<Behaviour>()
        .Enum("side", &UIAnchor::side,
              {{"BottomLeft", 0},
               {"Left", 1},
               {"TopLeft", 2},
               {"Top", 3},
               {"TopRight", 4},
               {"Right", 5},
               {"BottomRight", 6},
               {"Bottom", 7},
               {"Center", 8}})
        .Field("pixelOffset", &UIAnchor::pixelOffset)
        .Field("uiCamera", &UIAnchor::uiCamera)
        .Field("runOnlyOnce", &UIAnchor::runOnlyOnce);
    Registry::Register<UIEventListener>("UIEventListener").Base<Behaviour>();
    Registry::Register<UICamera>("UICamera")
        .Base<Behaviour>()
        .Field("eventReceiverMask", &UICamera::eventReceiverMask)
        .Field("dragThreshold", &UICamera::dragThreshold);
    Registry::Register<UIScrollView>("UIScrollView")
        .Base<Behaviour>()
        .Enum("movement", &UIScrollView::movement, {{"Horizontal", 0}, {"Vertical", 1}, {"Unrestricted", 2}})
        .Field("content", &UIScrollView::content)
        .Field("momentumAmount", &UIScrollView::momentumAmount)
        .Field("dampenStrength", &UIScrollView::dampenStrength)
        .Method("ResetPosition", &UIScrollView::ResetPosition)
        .Method("RestrictWithinBounds", &UIScrollView::RestrictWithinBounds);

    // The builder is kept in a variable because TweenerFields takes it by reference. What a tween
    // has for itself, here worldSpace, is chained on before that.
    auto position = Registry::Register<TweenPosition>("TweenPosition");
    position.Base<Behaviour>().Field("worldSpace", &TweenPosition::worldSpace);
    TweenerFields(position);
    auto scale = Registry::Register<TweenScale>("TweenScale");
    scale.Base<Behaviour>();
    TweenerFields(scale);
    auto alpha = Registry::Register<TweenAlpha>("TweenAlpha");
    alpha.Base<Behaviour>();
    TweenerFields(alpha);

    // Runs for a world as it is created, so motions started later find their runner in place.
    World::AddCreationHook([](World& w) {
        auto* gui = w.AddOwnedSystem(std::make_unique<GuiSystem>(), GuiSystem::kOrder);
        // The render system may not be there yet. HookOverlay then does nothing with the null, and
        // GuiSystem::BeginFrame tries again.
        gui->HookOverlay(w.GetSystem<RenderSystem>());
        Motion::Install(w);
    });
}

}  // namespace lh
