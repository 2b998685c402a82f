/*
 * Writes sampled clip values to scene objects through a table with one binding per track. Apply
 * rebuilds the table when it is given another clip, then walks tracks and bindings by the same
 * index, so both must keep the same length and order. Resolve fills one binding, both on that
 * rebuild and later for an object that was found once and has since gone. The root is not part of
 * the rebuild test, so moving a pose to another root with the same clip needs a Reset first.
 */
#include "anim/ClipPose.h"

#include "anim/AnimationTarget.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Transform.h"
#include "render/SpriteRenderer.h"

namespace lh {

namespace {
bool NeedsRenderer(AnimProperty p) {
    return p == AnimProperty::Color || p == AnimProperty::Alpha || p == AnimProperty::Sprite;
}
}  // namespace

// Leaves m_Warned alone, so binding the same clip again does not repeat warnings already logged.
void ClipPose::Reset() {
    m_Clip.reset();
    m_Bindings.clear();
}

// A failed lookup leaves everFound as it was. An object that once existed is therefore searched
// for on each Apply until it returns, while a path never found is not tried again until the next
// Bind.
void ClipPose::Resolve(SceneObject* root, const AnimTrack& track, Binding& b, const char* owner) {
    SceneObject* o = track.path.empty() ? root : root->Find(track.path);
    b.object = o;
    b.target = nullptr;
    b.renderer = nullptr;
    b.animated = nullptr;
    if (o && NeedsRenderer(track.property)) {
        // A SpriteRenderer wins over an AnimationTarget; without one, the first live component
        // that implements AnimationTarget is taken.
        Component* target = b.renderer = o->GetComponent<SpriteRenderer>();
        if (!target)
            for (auto& c : o->components())
                if (c->IsAlive())
                    if ((b.animated = dynamic_cast<AnimationTarget*>(c.get()))) {
                        target = c.get();
                        break;
                    }
        b.target = target;
        // insert().second is true only when the key is new. The "renderer:" and "path:" prefixes
        // let one path be warned about once for each kind of problem.
        if (!target && m_Warned.insert("renderer:" + track.path).second)
            Log::Warning(std::string(owner) + " on \"" + root->Path() + "\": clip \"" + m_Clip->name() +
                         "\" animates the colour or sprite of \"" + o->Path() + "\", which has no SpriteRenderer");
    }
    if (o) b.everFound = true;
    else if (m_Warned.insert("path:" + track.path).second)
        Log::Warning(std::string(owner) + " on \"" + root->Path() + "\": clip \"" + m_Clip->name() + "\" animates \"" +
                     track.path + "\", which is not there");
}

void ClipPose::Bind(SceneObject* root, const char* owner) {
    m_Bindings.assign(m_Clip->tracks().size(), Binding{});
    for (size_t i = 0; i < m_Bindings.size(); ++i) Resolve(root, m_Clip->tracks()[i], m_Bindings[i], owner);
}

void ClipPose::Apply(SceneObject* root, const std::shared_ptr<const AnimationClip>& clip, float time,
                     const char* owner) {
    if (!root || !clip) return;
    // Clips are compared by address; holding the shared_ptr keeps a freed clip's address from
    // being reused by a new one.
    if (clip != m_Clip) {
        m_Clip = clip;
        Bind(root, owner);
    }
    const auto& tracks = clip->tracks();
    for (size_t i = 0; i < tracks.size(); ++i) {
        const AnimTrack& track = tracks[i];
        Binding& b = m_Bindings[i];
        // An object that went (and perhaps came back under the same path) is looked up again.
        if (!b.object && b.everFound) Resolve(root, track, b, owner);
        SceneObject* o = b.object.Get();
        if (!o) continue;
        float v[4];
        int key = track.Sample(time, v);
        Transform* t = o->transform();
        switch (track.property) {
            case AnimProperty::Position: {
                Vec3 p = t->localPosition();
                if (p.x != v[0] || p.y != v[1]) t->SetLocalPosition({v[0], v[1], p.z});
                break;
            }
            case AnimProperty::Rotation:
                if (t->localRotation() != v[0]) t->SetLocalRotation(v[0]);
                break;
            case AnimProperty::Scale: {
                Vec3 s = t->localScale();
                if (s.x != v[0] || s.y != v[1]) t->SetLocalScale({v[0], v[1], s.z});
                break;
            }
            case AnimProperty::Active: {
                // Sampled values are floats, so the switch is at the middle: 0.5 is still off,
                // 0.51 is on.
                bool on = v[0] > 0.5f;
                if (o->activeSelf() != on) o->SetActive(on);
                break;
            }
            case AnimProperty::Color:
            case AnimProperty::Alpha: {
                // The raw renderer and animated pointers may dangle once the component dies, so
                // target must be tested before either is used.
                if (!b.target) break;
                SpriteRenderer* sr = b.renderer;
                AnimationTarget* at = b.animated;
                Color now = sr ? sr->color : at->AnimatedColor();
                Color want = track.property == AnimProperty::Color ? Color{v[0], v[1], v[2], v[3]}
                                                                   : Color{now.r, now.g, now.b, v[0]};
                if (want == now) break;
                if (sr) sr->color = want;
                else at->SetAnimatedColor(want);
                break;
            }
            case AnimProperty::Sprite: {
                if (!b.target) break;
                if (SpriteRenderer* sr = b.renderer) {
                    const auto& sprite = track.SpriteAt(key);
                    // An unknown sprite name (logged by the store) leaves the last good one.
                    if (sprite && sr->sprite.asset != sprite) sr->SetSprite(sprite);
                } else if (key != b.lastKey) {
                    // The shown sprite is not read back from an AnimationTarget, so lastKey
                    // decides: keys 0, 0, 1 on successive calls give two writes, the first because
                    // lastKey starts at -1.
                    b.animated->SetAnimatedSprite(track.keys[key].sprite);
                }
                b.lastKey = key;
                break;
            }
        }
    }
}

}  // namespace lh
