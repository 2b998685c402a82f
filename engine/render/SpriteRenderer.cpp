/*
 * Places a sprite's rectangle through the object's transform: WorldBounds gives its box in world
 * units, and Emit turns its corners into pixels and adds one quad to the batch. Both mirror about
 * the pivot, which is the local origin, by negating coordinates. Only the box is cached; Emit
 * computes its corners anew on each call that needs vertices.
 */
#include "render/SpriteRenderer.h"

#include "core/HookCall.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Transform.h"

namespace lh {

void SpriteRenderer::SetSprite(std::shared_ptr<Sprite> s) {
    // The name is read before s is moved from on the next line.
    sprite.name = s ? s->name : std::string();
    sprite.asset = std::move(s);
}

Rect SpriteRenderer::FlippedLocalBounds() const {
    Rect r = sprite->LocalBounds();
    // The mirrored right edge becomes the new left one: a rect from -1 to 2 gets x = -(-1 + 3) =
    // -2 and then spans -2 to 1.
    if (flipX) r.x = -(r.x + r.w);
    if (flipY) r.y = -(r.y + r.h);
    return r;
}

bool SpriteRenderer::WorldBounds(Rect& out) const {
    if (!sprite) return false;
    const Rect local = FlippedLocalBounds();
    const uint64_t version = transform()->WorldVersion();
    // The local rect is compared too, since a flip or another sprite changes the box without
    // touching the transform.
    if (!geometryReuse() || version != m_BoundsVersion || local.x != m_BoundsLocal.x || local.y != m_BoundsLocal.y ||
        local.w != m_BoundsLocal.w || local.h != m_BoundsLocal.h) {
        m_BoundsWorld = TransformRect(LocalToWorld(), local);
        m_BoundsLocal = local;
        m_BoundsVersion = version;
    }
    out = m_BoundsWorld;
    return true;
}

bool SpriteRenderer::Emit(SpriteBatch& batch, const Affine2& worldToPixels) {
    if (!sprite) return false;
    if (!sprite->texture) {
        if (!sprite->warnedNoTexture)
            Log::Warning(Describe(this) + ": sprite \"" + sprite->name + "\" has no texture; it draws nothing");
        sprite->warnedNoTexture = true;
        return false;
    }
    if (!batch.wantsVertices()) {
        batch.AddQuad(sprite->texture.get(), BlendMode::Alpha, nullptr, {}, color);
        return true;
    }
    Affine2 m = Compose(worldToPixels, LocalToWorld());
    Rect r = sprite->LocalBounds();
    float l = r.x, rt = r.x + r.w, b = r.y, t = r.y + r.h;
    // Mirroring the corners (not the uvs) keeps the pivot in place.
    if (flipX) {
        l = -l;
        rt = -rt;
    }
    if (flipY) {
        b = -b;
        t = -t;
    }
    Vec2 corners[4] = {m.Apply({l, b}), m.Apply({rt, b}), m.Apply({rt, t}), m.Apply({l, t})};
    batch.AddQuad(sprite->texture.get(), BlendMode::Alpha, corners, sprite->UvRect(), color);
    return true;
}

void SpriteRenderer::SetAlphaInChildren(SceneObject* root, float alpha) {
    if (!root) return;
    for (SpriteRenderer* r : root->GetComponentsInChildren<SpriteRenderer>(true)) r->color.a = alpha;
}

}  // namespace lh
