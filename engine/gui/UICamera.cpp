#include "gui/UICamera.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <exception>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/HookCall.h"
#include "core/Log.h"
#include "core/Prefetch.h"
#include "core/SceneObject.h"
#include "core/Transform.h"
#include "core/World.h"
#include "gui/GuiSystem.h"
#include "gui/UIPanel.h"
#include "gui/UIRoot.h"
#include "gui/UIScrollView.h"
#include "input/Input.h"
#include "physics/Collider2D.h"
#include "physics/Physics2D.h"
#include "render/Camera.h"
#include "render/Renderer.h"

namespace lh {

namespace {

using TouchState = UICameraState::Touch;

// The current world's state; a world without the GUI system (or one being destroyed) gets
// a state of its own that no event reads.
UICameraState& State() {
    World* world = World::Existing();
    if (GuiSystem* gui = world ? world->GetSystem<GuiSystem>() : nullptr) return gui->uiCamera();
    static UICameraState detached;
    return detached;
}

// The drawing order of what an object shows: its own renderers, else its children's.
struct DrawKey {
    bool has = false;
    int layer = 0, order = 0;
    bool operator<(const DrawKey& o) const {
        if (has != o.has) return !has;
        if (layer != o.layer) return layer < o.layer;
        return order < o.order;
    }
};

// Hit tests look at every component of every candidate: whether a registered type is a
// renderer is worked out once per type rather than by a dynamic_cast each time. A small
// table keyed by the type's address holds the answers (the types of a scene are few).
Renderer* AsRenderer(Component* c) {
    const ComponentType* type = c->Type();
    if (!type) return dynamic_cast<Renderer*>(c);
    struct Slot {
        const ComponentType* type = nullptr;
        bool renderer = false;
    };
    static Slot slots[64];
    Slot& slot = slots[(reinterpret_cast<uintptr_t>(type) >> 4) % std::size(slots)];
    if (slot.type != type) slot = {type, dynamic_cast<Renderer*>(c) != nullptr};
    return slot.renderer ? static_cast<Renderer*>(c) : nullptr;
}

void Consider(const SceneObject* o, DrawKey& key) {
    for (auto& c : o->components()) {
        Renderer* r = AsRenderer(c.get());
        if (!r || !r->IsAlive() || !r->enabled()) continue;
        DrawKey k{true, r->sortingLayerIndex(), r->sortingOrder};
        if (key < k) key = k;
    }
}

void ConsiderChildren(const SceneObject* o, DrawKey& key) {
    for (auto& child : o->children()) {
        if (!child->IsAlive() || !child->activeInHierarchy()) continue;
        Consider(child.get(), key);
        ConsiderChildren(child.get(), key);
    }
}

// One point's hit test, fed the colliders under it one at a time.
class HitSearch {
public:
    explicit HitSearch(Vec2 point) : m_Point(point) {}

    // Takes the collider when it beats the best so far. Candidates may come in any order:
    // the front-most wins, by draw key, then smaller z, then the later-made collider.
    void Offer(Collider2D* c) {
        Candidate k;
        if (!Evaluate(c, k)) return;
        if (std::isnan(k.z)) m_Unordered = true;
        if (!m_Best.object || m_Best.key < k.key ||
            (!(k.key < m_Best.key) && (k.z < m_Best.z || (k.z == m_Best.z && k.id > m_Best.id))))
            m_Best = k;
    }
    // The same for candidates in creation order: a later one with the same key wins unless
    // it is farther. Unlike Offer it needs no total order on z, so a z that is not a number
    // gives what drawing in creation order would.
    void OfferInOrder(Collider2D* c) {
        Candidate k;
        if (!Evaluate(c, k)) return;
        if (!m_Best.object || m_Best.key < k.key || (!(k.key < m_Best.key) && k.z <= m_Best.z)) m_Best = k;
    }
    // True when Offer saw a z that orders with nothing: the search must be redone in order.
    bool unordered() const { return m_Unordered; }
    SceneObject* best() const { return m_Best.object; }
    float bestZ() const { return m_Best.z; }

private:
    struct Candidate {
        SceneObject* object = nullptr;
        DrawKey key;
        float z = 0;
        uint64_t id = 0;
    };

    bool Evaluate(Collider2D* c, Candidate& out) {
        if (!c || !c->IsAlive() || !c->isActiveAndEnabled()) return false;
        SceneObject* o = c->gameObject();
        // One walk of the object's own components finds its clipping panels and its
        // renderers; what lies above it is asked once per parent (siblings share it).
        DrawKey key;
        const Transform* t = o->transform();
        for (auto& comp : o->components()) {
            Component* x = comp.get();
            if (x == t || x == c) continue;  // neither is a panel nor a renderer
            if (UIPanel* p = UIPanel::Cast(x)) {
                if (p->IsAlive() && p->enabled() && !p->Contains(m_Point)) return false;
            } else if (Renderer* r = AsRenderer(x)) {
                if (!r->IsAlive() || !r->enabled()) continue;
                DrawKey k{true, r->sortingLayerIndex(), r->sortingOrder};
                if (key < k) key = k;
            }
        }
        if (!VisibleBelow(o->parent())) return false;
        if (!key.has) ConsiderChildren(o, key);
        out = {o, key, t->position().z, c->GetInstanceId()};
        return true;
    }

    bool VisibleBelow(const SceneObject* parent) {
        if (!parent) return true;
        if (parent != m_Parent) {
            m_Parent = parent;
            m_ParentVisible = UIPanel::IsVisibleThrough(parent, m_Point);
        }
        return m_ParentVisible;
    }

    Vec2 m_Point;
    Candidate m_Best;
    bool m_Unordered = false;
    const SceneObject* m_Parent = nullptr;
    bool m_ParentVisible = true;
};

template <class Fn>
void Send(SceneObject* target, const char* what, Fn&& fn) {
    if (!target || !target->IsAlive() || !target->activeInHierarchy()) return;
    SendToBehaviours(target, what, std::forward<Fn>(fn));
}

UIScrollView* ScrollViewAbove(SceneObject* o) {
    for (SceneObject* p = o; p; p = p->parent())
        if (auto* s = p->GetComponent<UIScrollView>())
            if (s->isActiveAndEnabled()) return s;
    return nullptr;
}

bool HandlerLive(const UICamera* h) {
    if (!h || !h->isActiveAndEnabled()) return false;
    Camera* cam = h->cachedCamera();
    return cam && cam->isActiveAndEnabled();
}

// Handlers able to send, highest camera depth first (later-made first on a tie, since it
// was made to sit on top).
std::vector<UICamera*> LiveHandlers() {
    std::vector<UICamera*> out;
    for (Camera* cam : Camera::allCameras())
        for (auto& c : cam->gameObject()->components())
            if (auto* h = dynamic_cast<UICamera*>(c.get()))
                if (h->IsAlive() && HandlerLive(h)) out.push_back(h);
    std::stable_sort(out.begin(), out.end(),
                     [](UICamera* a, UICamera* b) { return a->cachedCamera()->depth > b->cachedCamera()->depth; });
    return out;
}

void SetCurrent(int id, Vec2 position, UICamera* handler, TouchState* touch) {
    State().current = {id, position, handler, touch};
}

void ClearCurrent() { SetCurrent(-1, {}, nullptr, nullptr); }

void SendPress(TouchState& s, bool down) {
    SceneObject* o = s.pressed.Get();
    Send(o, "OnPress", [down](Behaviour* b) { b->OnPress(down); });
    if (o && o->IsAlive())
        if (UIScrollView* sv = ScrollViewAbove(o)) sv->Press(down);
}

void SendDrag(TouchState& s, Vec2 delta) {
    SceneObject* o = s.pressed.Get();
    Send(o, "OnDrag", [delta](Behaviour* b) { b->OnDrag(delta); });
    if (o && o->IsAlive())
        if (UIScrollView* sv = ScrollViewAbove(o)) sv->Drag(delta);
}

}  // namespace

Camera* UICamera::cachedCamera() const { return GetComponent<Camera>(); }

uint32_t UICamera::EffectiveMask() const {
    Camera* cam = cachedCamera();
    uint32_t mask = static_cast<uint32_t>(eventReceiverMask);
    return cam ? mask & static_cast<uint32_t>(cam->cullingMask) : 0u;
}

float UICamera::ThresholdPixels() const {
    float t = std::isfinite(dragThreshold) ? std::max(0.0f, dragThreshold) : 0.0f;
    return t / UIRoot::PixelSizeAdjustment();
}

SceneObject* UICamera::HitTest(Vec2 screen, Vec3* worldPoint) const {
    Camera* cam = cachedCamera();
    if (!cam) return nullptr;
    if (!cam->pixelRect().Contains(screen)) return nullptr;
    Vec2 p = cam->ScreenToWorldPoint({screen.x, screen.y, 0}).xy();
    // In front: drawn later, then nearer the camera (which looks down +z), then made later,
    // as drawing orders them.
    HitSearch search(p);
    uint32_t mask = EffectiveMask();
    static std::vector<Collider2D*> scratch;  // kept for its storage
    std::vector<Collider2D*> candidates = std::move(scratch);
    candidates.clear();
    Physics2D::ForEachOverlapPoint(p, mask, [&candidates](Collider2D* c) { candidates.push_back(c); });
    // What each candidate's test reads is fetched from memory a few candidates ahead, in
    // stages: each stage follows pointers that an earlier one brought in.
    const size_t n = candidates.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + 10 < n) Prefetch(candidates[i + 10]);
        if (i + 7 < n) {
            Collider2D* c = candidates[i + 7];
            Prefetch(c->Life().get());
            Prefetch(c->gameObject(), sizeof(SceneObject));
        }
        if (i + 4 < n) {
            SceneObject* o = candidates[i + 4]->gameObject();
            Prefetch(o->components().data(), o->components().size() * sizeof(void*));
            Prefetch(o->transform(), 128);
        }
        if (i + 2 < n)
            for (auto& comp : candidates[i + 2]->gameObject()->components()) Prefetch(comp.get(), 128);
        if (i + 1 < n)
            for (auto& comp : candidates[i + 1]->gameObject()->components()) Prefetch(comp->Life().get());
        search.Offer(candidates[i]);
    }
    if (search.unordered()) {
        search = HitSearch(p);
        for (Collider2D* c : Physics2D::OverlapPointAll(p, mask)) search.OfferInOrder(c);
    }
    scratch = std::move(candidates);
    SceneObject* best = search.best();
    if (best && worldPoint) *worldPoint = {p.x, p.y, search.bestZ()};
    return best;
}

SceneObject* UICamera::Raycast(Vec2 screen, Vec3* worldPoint, UICamera** by) {
    for (UICamera* h : LiveHandlers()) {
        Vec3 point;
        if (SceneObject* o = h->HitTest(screen, &point)) {
            State().lastHit = point;
            if (worldPoint) *worldPoint = point;
            if (by) *by = h;
            return o;
        }
    }
    if (by) *by = nullptr;
    return nullptr;
}

int UICamera::currentTouchID() { return State().current.touchId; }
Vec2 UICamera::currentTouchPosition() { return State().current.position; }
UICamera* UICamera::current() { return State().current.handler.Get(); }
Camera* UICamera::currentCamera() {
    UICamera* h = State().current.handler.Get();
    return h ? h->cachedCamera() : nullptr;
}
Vec3 UICamera::lastHit() { return State().lastHit; }

void UICamera::CancelClick() {
    if (TouchState* touch = State().current.touch) touch->clickAllowed = false;
}

bool UICamera::IsPressing(int fingerId) {
    auto& touches = State().touches;
    auto it = touches.find(fingerId);
    return it != touches.end() && it->second.pressed;
}

void UICamera::ResetTouches() {
    State().touches.clear();
    ClearCurrent();
    State().lastHit = {};
}

void UICamera::OnDisable() {
    // Its touches go quiet: no press up, no click.
    std::erase_if(State().touches, [this](const auto& e) { return e.second.handler.Get() == this; });
}

void UICamera::ProcessTouches() {
    auto& touches = State().touches;
    for (const Touch& t : Input::touches()) {
        switch (t.phase) {
            case TouchPhase::Began: {
                TouchState s;
                s.pressPosition = t.position;
                UICamera* by = nullptr;
                s.pressed = Raycast(t.position, nullptr, &by);
                s.handler = by;
                if (!by) {
                    touches.erase(t.fingerId);
                    break;
                }
                TouchState& stored = touches[t.fingerId] = s;
                SetCurrent(t.fingerId, t.position, by, &stored);
                SendPress(stored, true);
                ClearCurrent();
                break;
            }
            case TouchPhase::Moved:
            case TouchPhase::Stationary: {
                auto it = touches.find(t.fingerId);
                if (it == touches.end() || t.phase == TouchPhase::Stationary) break;
                TouchState& s = it->second;
                UICamera* h = s.handler.Get();
                if (!HandlerLive(h)) {
                    touches.erase(it);
                    break;
                }
                s.accumulated += t.deltaPosition;
                Vec2 delta = t.deltaPosition;
                if (!s.dragStarted) {
                    float limit = h->ThresholdPixels();
                    if ((t.position - s.pressPosition).LengthSquared() <= limit * limit) break;
                    s.dragStarted = true;
                    s.clickAllowed = false;
                    delta = s.accumulated;  // the way moved below the threshold counts too
                }
                if (delta.x == 0 && delta.y == 0) break;
                SetCurrent(t.fingerId, t.position, h, &s);
                SendDrag(s, delta);
                ClearCurrent();
                break;
            }
            case TouchPhase::Ended:
            case TouchPhase::Canceled: {
                auto it = touches.find(t.fingerId);
                if (it == touches.end()) break;
                TouchState s = it->second;
                touches.erase(it);
                UICamera* h = s.handler.Get();
                if (!HandlerLive(h)) break;
                SetCurrent(t.fingerId, t.position, h, &s);
                // A finger often moves and lifts within one frame: that last way is dragged
                // before the press up, so what follows the finger ends where the finger did.
                if (t.phase == TouchPhase::Ended && (t.deltaPosition.x != 0 || t.deltaPosition.y != 0)) {
                    s.accumulated += t.deltaPosition;
                    Vec2 delta = t.deltaPosition;
                    if (!s.dragStarted) {
                        float limit = h->ThresholdPixels();
                        if ((t.position - s.pressPosition).LengthSquared() > limit * limit) {
                            s.dragStarted = true;
                            s.clickAllowed = false;
                            delta = s.accumulated;
                        }
                    }
                    if (s.dragStarted) SendDrag(s, delta);
                }
                SendPress(s, false);
                if (t.phase == TouchPhase::Ended && s.clickAllowed && s.pressed) {
                    SceneObject* over = Raycast(t.position);
                    if (over && over == s.pressed.Get()) Send(over, "OnClick", [](Behaviour* b) { b->OnClick(); });
                }
                ClearCurrent();
                break;
            }
        }
    }
}

}  // namespace lh
