/*
 * Turns the pair of atlas and sprite names into a sprite and draws it over the widget's rectangle.
 * Sizing, bounds and drawing all ask sprite(), which looks the names up once and keeps the result
 * in mutable fields. Clipping and tinting are left to the base class.
 */
#include "gui/UISprite.h"

#include "core/HookCall.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "io/ResourceStore.h"
#include "render/Atlas.h"
#include "render/Sprite.h"

namespace lh {

std::shared_ptr<Sprite> UISprite::sprite() const {
    // Both names are public fields that can be assigned directly, so the cache compares them on
    // each call. A failed lookup is kept as null too and is not repeated until one of the names
    // changes.
    if (m_Resolved && m_ResolvedName == spriteName && m_ResolvedAtlas == atlas) return m_Sprite;
    m_Resolved = true;
    m_ResolvedName = spriteName;
    m_ResolvedAtlas = atlas;
    m_Sprite = nullptr;
    if (spriteName.empty()) return nullptr;
    if (!atlas.empty()) {
        auto a = Atlas::Get(atlas);
        if (!a) Log::Warning(Describe(this) + ": atlas \"" + atlas + "\" not found");
        else m_Sprite = a->Find(spriteName);
    } else {
        m_Sprite = Atlas::FindSprite(spriteName);
    }
    // When the named atlas itself is not found, the warning above has already said so, and this
    // one stays quiet.
    if (!m_Sprite && (atlas.empty() || Atlas::Get(atlas)))
        Log::Warning(Describe(this) + ": no sprite \"" + spriteName + "\"" +
                     (atlas.empty() ? std::string() : " in atlas \"" + atlas + "\""));
    return m_Sprite;
}

std::shared_ptr<Atlas> UISprite::GetAtlas() const {
    if (!atlas.empty()) return Atlas::Get(atlas);
    size_t slash = spriteName.find('/');
    if (slash != std::string::npos) return Atlas::Get(spriteName.substr(0, slash));
    auto s = sprite();
    if (!s) return nullptr;
    for (const std::string& entry : ResourceStore::List("atlases")) {
        const std::string suffix = ".atlas.json";
        // The entry "ui.atlas.json" has 13 characters and the suffix 11, which leaves "ui". An
        // entry that is nothing but the suffix is skipped.
        if (entry.size() <= suffix.size() || entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        auto a = Atlas::Get(entry.substr(0, entry.size() - suffix.size()));
        // Compares the sprite object, not just its name, since two atlases may hold sprites of the
        // same name.
        if (a && a->Find(s->name) == s) return a;
    }
    return nullptr;
}

void UISprite::MakePixelPerfect() {
    if (auto s = sprite()) SetSize(s->rect.w, s->rect.h);
}

bool UISprite::WorldBounds(Rect& out) const {
    if (!sprite()) return false;
    return ClippedBounds(localRect(), out);
}

bool UISprite::Emit(SpriteBatch& batch, const Affine2& worldToPixels) {
    auto s = sprite();
    if (!s || !s->texture) return false;
    return EmitRect(batch, worldToPixels, s->texture.get(), localRect(), s->UvRect(), DrawColor());
}

}  // namespace lh
