/*
 * Every template request turns its PrefabFrom into a source number through SourceOf and branches
 * on it. The store branch looks the template up at once and calls the handle before the method
 * returns; the bundle branch starts a routine on this behaviour and calls the handle from that
 * routine's completion callback. A caller therefore does its work with the copy inside the handle,
 * not after the call. The unload methods pair destruction with a release of unused assets and hand
 * any wait to MgrTool. The gate view goes its own way: it takes its template from the store and
 * needs a GUI root to hang under.
 */
#include "game/frame/MgrPrefab.h"

#include "core/Log.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "core/World.h"
#include "game/frame/App.h"
#include "game/frame/MgrBundle.h"
#include "game/frame/MgrTool.h"
#include "gui/UIRoot.h"
#include "io/ResourceStore.h"
#include "render/SpriteRenderer.h"

namespace lh::game {

// Auto follows the app's configured asset type. With no configuration object the result is 0,
// which matches neither branch in the callers, so the request ends without a copy, a log line or a
// call of the handle.
int MgrPrefab::SourceOf(PrefabFrom from) {
    switch (from) {
        case PrefabFrom::Bundle: return 2;
        case PrefabFrom::Resources: return 1;
        case PrefabFrom::Auto: {
            App* app = App::MgrConfig();
            if (!app) return 0;
            if (app->_AssetType == App::AssetType::Bundle) return 2;
            if (app->_AssetType == App::AssetType::Resource) return 1;
            Log::Error("MgrPrefab: unknown asset type; using the built-in store");
            return 1;
        }
    }
    return 0;  // no such source: nothing happens
}

// The parent is set before the position because a local position counts from the parent. Under a
// parent at (10, 0, 0), unrotated and unscaled, localPos (1, 0, 0) ends at world x 11; with no
// parent it ends at world x 1.
void MgrPrefab::Place(SceneObject* copy, SceneObject* parent, Vec3 localPos) {
    if (parent) {
        copy->transform()->SetParent(parent->transform(), true);
        copy->transform()->SetLocalPosition(localPos);
    } else {
        copy->transform()->SetPosition(localPos);
    }
}

void MgrPrefab::Create(SceneObject* parent, const std::string& name, Handle handle, PrefabFrom from) {
    Create(parent, name, Vec3{0, 0, 0}, std::move(handle), from);
}

void MgrPrefab::Create(const std::string& name, Vec3 pos, Handle handle, PrefabFrom from) {
    Create(nullptr, name, pos, std::move(handle), from);
}

void MgrPrefab::Create(SceneObject* parent, const std::string& name, Vec3 localPos, Handle handle, PrefabFrom from) {
    int source = SourceOf(from);
    if (source == 1) {
        TemplateRef t = Templates::Get("Prefabs/" + name);
        if (!t) {
            Log::Error("MgrPrefab.Create: no template \"Prefabs/" + name + "\"");
            return;
        }
        SceneObject* copy = World::Get().Instantiate(t.Root());
        if (!copy) return;
        Place(copy, parent, localPos);
        // The handle runs only for a copy that was made and placed; a missing template leaves it
        // uncalled.
        if (handle) handle(copy);
    } else if (source == 2) {
        Ref<SceneObject> parentRef(parent);
        // An empty Ref alone cannot tell "no parent was asked for" from "the parent has died". The
        // first still yields a copy at a world position, the second yields none.
        bool hadParent = parent != nullptr;
        StartRoutine(App::MgrBundle()->IE_LoadAsset<Template>(
            Bundles::BundleName(name), name,
            [parentRef, hadParent, localPos, handle](std::shared_ptr<Template> t) {
                // The parent may have died while the bundle was loading: then there is
                // nothing to put the copy under, and it is not made.
                if (hadParent && !parentRef) return;
                if (!t || !t->root) return;
                SceneObject* copy = World::Get().Instantiate(t->root.get());
                if (!copy) return;
                SceneObject* p = parentRef.Get();
                if (p) {
                    copy->transform()->SetParent(p->transform(), true);
                    copy->transform()->SetLocalPosition(localPos);
                } else {
                    copy->transform()->SetPosition(localPos);
                }
                if (handle) handle(copy);
            },
            true));
    }
}

void MgrPrefab::CreateSprite(const std::string& name, SpriteHandle handle, PrefabFrom from) {
    int source = SourceOf(from);
    auto take = [handle](SceneObject* root) {
        // The template's own renderer: no copy is made, so none of its behaviours run.
        if (!root) return;
        // A template whose root object carries no SpriteRenderer leaves the handle uncalled, and
        // nothing is logged for it.
        auto* renderer = root->GetComponent<SpriteRenderer>();
        if (renderer && handle) handle(renderer->sprite.asset);
    };
    if (source == 1) {
        TemplateRef t = Templates::Get("Prefabs/" + name);
        if (!t) {
            Log::Error("MgrPrefab.CreateSprite: no template \"Prefabs/" + name + "\"");
            return;
        }
        take(t.Root());
    } else if (source == 2) {
        StartRoutine(App::MgrBundle()->IE_LoadAsset<Template>(
            Bundles::BundleName(name), name, [take](std::shared_ptr<Template> t) { take(t ? t->root.get() : nullptr); },
            true));
    }
}

void MgrPrefab::PreLoad(const std::string& name, TemplateHandle handle, PrefabFrom from) {
    int source = SourceOf(from);
    if (source == 1) {
        TemplateRef t = Templates::Get("Prefabs/" + name);
        // Unlike Create, this calls the handle for a missing template too, so the receiver must
        // test the reference it gets.
        if (handle) handle(t);
    } else if (source == 2) {
        StartRoutine(App::MgrBundle()->IE_LoadAsset<Template>(
            Bundles::BundleName(name), name,
            [handle, name](std::shared_ptr<Template> t) {
                TemplateRef ref;
                // The reference is put together by hand here, and its path is the bare name,
                // without the "Prefabs/" folder that the store branch asks for.
                ref.path = name;
                ref.asset = t;
                if (handle) handle(ref);
            },
            true));
    }
}

namespace {
void ReleaseUnused() { ResourceStore::ReleaseUnused(); }
}  // namespace

void MgrPrefab::Unload(SceneObject* go, float delay) {
    if (delay == 0) {
        World::Get().Destroy(go);
        ReleaseUnused();
        return;
    }
    // The object may be destroyed by other code during the wait, so a Ref is captured rather than
    // the raw pointer. The wait runs on MgrTool, so MgrTool::Clear cancels a pending unload.
    Ref<SceneObject> ref(go);
    App::MgrTool()->YieldMethod(delay, [ref] {
        World::Get().Destroy(ref.Get());
        ReleaseUnused();
    });
}

void MgrPrefab::UnloadImmediate(SceneObject* go, float delay) {
    if (delay == 0) {
        World::Get().DestroyImmediate(go);
        ReleaseUnused();
        return;
    }
    Ref<SceneObject> ref(go);
    App::MgrTool()->YieldMethod(delay, [ref] {
        World::Get().DestroyImmediate(ref.Get());
        ReleaseUnused();
    });
}

bool NumLockViewBase::MayOpen() {
    if (World::Get().FindObjectOfType<NumLockViewBase>(true)) return false;
    float now = Time::realtime();
    // A clock reading below the stored time is taken as having started afresh, so an old failure
    // does not block the gate. After a failure at 10.0, a reading of 10.4 refuses, 11.0 allows and
    // 3.0 allows.
    return s_LastFailTime < 0 || now < s_LastFailTime || now >= s_LastFailTime + kReopenDelay;
}

SceneObject* MgrPrefab::CreateNumLockView(Action<> successfulHandle) {
    // A tap meant for the gate must not stack a second one on it.
    if (!NumLockViewBase::MayOpen()) return nullptr;
    TemplateRef t = Templates::Get("Lock/NumLockView");
    if (!t) {
        Log::Error("MgrPrefab.CreateNumLockView: no template \"Lock/NumLockView\"");
        return nullptr;
    }
    UIRoot* root = World::Get().FindObjectOfType<UIRoot>();
    if (!root) {
        Log::Error("MgrPrefab.CreateNumLockView: the scene has no GUI root");
        return nullptr;
    }
    SceneObject* copy = UIRoot::AddChild(root->gameObject(), t.Root());
    if (!copy) return nullptr;
    // A copy without the behaviour is still returned, after the log line, and the handle is then
    // dropped.
    if (auto* view = copy->GetComponentInChildren<NumLockViewBase>(true)) view->Init(std::move(successfulHandle));
    else Log::Error("MgrPrefab.CreateNumLockView: \"Lock/NumLockView\" has no NumLockView");
    return copy;
}

}  // namespace lh::game
