// MgrPrefab: copies object templates into the scene, hands out the sprite a template shows,
// and unloads copies. Each request takes its template from the built-in resource store or
// from an asset bundle, following App._AssetType unless the caller forces a source.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/Component.h"
#include "core/Event.h"
#include "core/Math.h"
#include "scene/Template.h"

namespace lh {
class Sprite;
}

namespace lh::game {

enum class PrefabFrom { Auto = 0, Resources = 1, Bundle = 2 };

// The parental gate view's behaviour implements this, so the frame can start it without
// knowing the front end.
class NumLockViewBase : public Behaviour {
public:
    virtual void Init(Action<> successfulHandle) = 0;

    // Seconds after a failed gate before another can open, so a child hammering the
    // buttons meets a pause rather than a fresh question at once.
    static constexpr float kReopenDelay = 1.0f;
    // Unscaled time of the last failed gate in this world; negative: none yet.
    static inline float s_LastFailTime = -1;
    // False while a gate is open or within kReopenDelay of a failed one.
    static bool MayOpen();
};

class MgrPrefab : public Behaviour {
public:
    using Handle = std::function<void(SceneObject* copy)>;
    using SpriteHandle = std::function<void(std::shared_ptr<Sprite> sprite)>;
    using TemplateHandle = std::function<void(TemplateRef tmpl)>;

    // Copies template `name` under parent at local (0, 0, 0).
    void Create(SceneObject* parent, const std::string& name, Handle handle, PrefabFrom from = PrefabFrom::Auto);
    // Copies template `name` under parent at localPos (a world position when parent is null).
    void Create(SceneObject* parent, const std::string& name, Vec3 localPos, Handle handle,
                PrefabFrom from = PrefabFrom::Auto);
    void Create(const std::string& name, Vec3 pos, Handle handle, PrefabFrom from = PrefabFrom::Auto);
    // The sprite that template `name` shows; none of the template's behaviours run.
    void CreateSprite(const std::string& name, SpriteHandle handle, PrefabFrom from = PrefabFrom::Auto);
    // The template itself, not a copy (an empty TemplateRef when it is missing).
    void PreLoad(const std::string& name, TemplateHandle handle, PrefabFrom from = PrefabFrom::Auto);

    // Destroys go (at the end of the frame, or after delay seconds) and releases assets no
    // longer referenced.
    void Unload(SceneObject* go, float delay = 0);
    // The same with immediate destruction.
    void UnloadImmediate(SceneObject* go, float delay = 0);

    // Builds the parental gate view under the scene's GUI root. Null, with a log line, when
    // the template or the GUI root is missing, and null without one while another gate is
    // open or a failed one closed less than NumLockViewBase::kReopenDelay ago; the handle
    // is then never called.
    SceneObject* CreateNumLockView(Action<> successfulHandle);

    // The resource or bundle choice of a request: 1 built-in store, 2 bundle, 0 none.
    static int SourceOf(PrefabFrom from);

private:
    void Place(SceneObject* copy, SceneObject* parent, Vec3 localPos);
};

}  // namespace lh::game
