/*
 * Keeps each object's local pose, works out its world pose on demand and moves objects about the
 * tree. A local setter that changes something ends in MarkDirty, which counts the change, notes
 * watched transforms and marks the subtree stale; the next world read climbs through the parents
 * and stores the result. Setters that take world values first convert them into the parent's
 * space. The change count and the list of noted transforms are shared by all transforms and have
 * no lock, unlike the slot pool behind operator new.
 */
#include "core/Transform.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <mutex>
#include <new>

#include "core/HookCall.h"
#include "core/Log.h"
#include "core/World.h"

namespace lh {

namespace {
bool Refuse(const Transform* t, const char* what) {
    RefuseValue(t, std::string("refusing a non-finite ") + what);
    return false;
}
}  // namespace

void Transform::SetLocalPosition(Vec3 p) {
    if (!Mathf::IsFinite(p)) {
        Refuse(this, "position");
        return;
    }
    // Writing the same value again must not count as a move: it would raise the versions and leave
    // a note for the watcher though nothing changed.
    if (p == m_LocalPosition) return;
    m_LocalPosition = p;
    MarkDirty();
}

void Transform::SetLocalRotation(float degrees) {
    if (!std::isfinite(degrees)) {
        Refuse(this, "rotation");
        return;
    }
    if (degrees == m_LocalRotation) return;
    m_LocalRotation = degrees;
    MarkDirty();
}

void Transform::SetLocalScale(Vec3 s) {
    if (!Mathf::IsFinite(s)) {
        Refuse(this, "scale");
        return;
    }
    if (s == m_LocalScale) return;
    m_LocalScale = s;
    MarkDirty();
}

namespace {
uint64_t g_AnyChangeCount = 0;
}  // namespace

uint64_t Transform::AnyChangeCount() { return g_AnyChangeCount; }

namespace {
// Never freed: transforms destroyed during static destruction still clear their note.
std::vector<Transform*>& MovedList() {
    static auto* list = new std::vector<Transform*>();
    return *list;
}
}  // namespace

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnBlocks = false;  // the sanitizer's heap sees every use of a freed one
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kOwnBlocks = false;
#else
constexpr bool kOwnBlocks = true;
#endif
#else
constexpr bool kOwnBlocks = true;
#endif

// Slots for transforms, taken from blocks that are never given back (a scene's transforms
// come back with the next scene); freed slots are used again, the last freed first.
class TransformSlots {
public:
    // Rounds the size up to a multiple of the strictest standard alignment, so that every slot in
    // a block is aligned: with an alignment of 16, a size of 200 gives (200 + 15) & ~15 = 208.
    static constexpr size_t kSlot =
        (sizeof(Transform) + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
    static constexpr size_t kPerBlock = 512;

    void* Take() {
        std::lock_guard lock(m_Mutex);
        if (!m_Free) {
            auto* block = static_cast<char*>(::operator new(kSlot* kPerBlock));
            // Pushed from the last slot to the first, so the block's lowest address ends up at the
            // head and a new block is handed out in rising order.
            for (size_t i = kPerBlock; i-- > 0;) Give(block + i * kSlot);
        }
        Node* n = m_Free;
        m_Free = n->next;
        return n;
    }
    void Put(void* p) {
        std::lock_guard lock(m_Mutex);
        Give(p);
    }

private:
    struct Node {
        Node* next;
    };
    // The free slot itself holds the link, so the list needs no memory of its own. Both callers
    // hold m_Mutex, which Give does not take again.
    void Give(void* p) { m_Free = new (p) Node{m_Free}; }
    std::mutex m_Mutex;
    Node* m_Free = nullptr;
};

// Never destroyed: transforms are still freed during static destruction.
TransformSlots& Slots() {
    static auto* slots = new TransformSlots();
    return *slots;
}

}  // namespace

void* Transform::operator new(size_t size) {
    if (!kOwnBlocks || size != sizeof(Transform)) return ::operator new(size);
    return Slots().Take();
}

void Transform::operator delete(void* p, size_t size) {
    if (!p) return;
    // Must make the same choice as operator new, or a heap pointer would land in the slot list or
    // a slot would go to the heap.
    if (!kOwnBlocks || size != sizeof(Transform)) return ::operator delete(p);
    Slots().Put(p);
}

Transform::~Transform() {
    // The entry is blanked rather than erased, because the other noted transforms remember their
    // index in this list.
    if (m_MovedSlot >= 0) MovedList()[static_cast<size_t>(m_MovedSlot)] = nullptr;
}

void Transform::AddMoveWatch(Component* component, int kind) {
    // A component is watched once; adding it again keeps the first entry and its kind.
    for (const MoveWatch& w : m_MoveWatches)
        if (w.component == component) return;
    m_MoveWatches.push_back({component, kind});
    UpdateWorld();  // the next move of an ancestor then reaches it (see MarkDirty)
}

void Transform::RemoveMoveWatch(const Component* component) {
    std::erase_if(m_MoveWatches, [component](const MoveWatch& w) { return w.component == component; });
}

// Call only while m_MovedSlot is negative, as NoteMoved checks. A second entry would overwrite the
// remembered index, and the destructor could then blank only one of the two.
void Transform::AddMovedNote() {
    std::vector<Transform*>& list = MovedList();
    m_MovedSlot = static_cast<int>(list.size());
    list.push_back(this);
}

void Transform::TakeMoved(std::vector<Transform*>& out) {
    std::vector<Transform*>& list = MovedList();
    for (Transform* t : list) {
        if (!t) continue;
        // The list is emptied below, so an index left here would later make the destructor blank
        // some other transform's note.
        t->m_MovedSlot = -1;
        t->UpdateWorld();  // so that its next move is noted again (see MarkDirty)
        out.push_back(t);
    }
    list.clear();
}

// Counts blanked entries too, which is what makes the number usable as a position for
// ForgetMovedFrom.
size_t Transform::MovedCount() { return MovedList().size(); }

void Transform::ForgetMovedFrom(size_t count) {
    std::vector<Transform*>& list = MovedList();
    if (count >= list.size()) return;
    // If MovedCount gave 3 before the watcher's own moves and the list now has 5 entries, entries
    // 3 and 4 are dropped. A transform already noted among the first three keeps its note, even if
    // the watcher moved it as well.
    for (size_t i = count; i < list.size(); ++i)
        if (list[i]) {
            list[i]->m_MovedSlot = -1;
            list[i]->UpdateWorld();
        }
    list.resize(count);
}

// A transform whose world pose is stale has stale descendants too (a world pose is only
// worked out after its parent's), and none of them has been looked at since they went
// stale: WorldVersion, AddMoveWatch and the watcher's taking of notes all work the pose out
// first. So a second move before anyone looks needs no walk below: the versions the
// descendants got with the first one are still unseen, and their notes are still there.
void Transform::MarkDirty() {
    // Counted even when the pose is already stale, since the local values did change; only the
    // walk over the children is skipped.
    ++m_Version;
    ++g_AnyChangeCount;
    NoteMoved();
    if (m_Dirty) return;
    m_Dirty = true;
    if (SceneObject* o = gameObject())
        for (auto& child : o->children()) child->transform()->MarkDirty();
}

void Transform::ComputeWorld() const {
    Transform* p = parent();
    if (!p) {
        m_WorldPosition = m_LocalPosition;
        m_WorldRotation = m_LocalRotation;
        m_WorldScale = m_LocalScale;
    } else {
        // Reading the parent's pose brings the parent up to date first, and so on up to the root.
        // Scale is applied before rotation: under a parent at (10, 0), turned 90 degrees with
        // scale 2, a local (1, 0) becomes (2, 0), then (0, 2), and ends at (10, 2).
        Vec3 pp = p->position();
        float pr = p->rotation();
        Vec3 ps = p->lossyScale();
        Vec2 local{m_LocalPosition.x * ps.x, m_LocalPosition.y * ps.y};
        Vec2 w = Rotate(local, pr);
        m_WorldPosition = {pp.x + w.x, pp.y + w.y, pp.z + m_LocalPosition.z * ps.z};
        m_WorldRotation = pr + m_LocalRotation;
        m_WorldScale = Vec3::Scale(ps, m_LocalScale);
    }
    m_Dirty = false;
}

// Undoes ComputeWorld step by step in reverse: subtract the parent's position, turn back, divide
// by its scale. For a parent at (10, 0), turned 90 degrees with scale 2, world (10, 2) gives (0,
// 2), then (2, 0), then (1, 0). An axis with parent scale 0 has no inverse and yields 0.
Vec3 Transform::LocalPositionFor(const Transform* par, Vec3 p) {
    Vec3 pp = par->position();
    Vec3 ps = par->lossyScale();
    Vec2 d = Rotate(Vec2{p.x - pp.x, p.y - pp.y}, -par->rotation());
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safeDiv(d.x, ps.x), safeDiv(d.y, ps.y), safeDiv(p.z - pp.z, ps.z)};
}

void Transform::SetPosition(Vec3 p) {
    if (!Mathf::IsFinite(p)) {
        Refuse(this, "position");
        return;
    }
    Transform* par = parent();
    // The converted value is checked once more in SetLocalPosition, since dividing by a tiny
    // parent scale can overflow to infinity.
    SetLocalPosition(par ? LocalPositionFor(par, p) : p);
}

void Transform::SetRotation(float degrees) {
    if (!std::isfinite(degrees)) {
        Refuse(this, "rotation");
        return;
    }
    Transform* par = parent();
    SetLocalRotation(par ? degrees - par->rotation() : degrees);
}

// Position and rotation are judged separately: if one is refused, the other is still applied. The
// single MarkDirty at the end raises the version by one even when both change.
void Transform::SetPositionAndRotation(Vec3 p, float degrees) {
    Transform* par = parent();
    bool changed = false;
    if (!Mathf::IsFinite(p)) {
        Refuse(this, "position");
    } else if (Vec3 local = par ? LocalPositionFor(par, p) : p; !Mathf::IsFinite(local)) {
        Refuse(this, "position");
    } else if (local != m_LocalPosition) {
        m_LocalPosition = local;
        changed = true;
    }
    if (!std::isfinite(degrees)) {
        Refuse(this, "rotation");
    } else if (float local = par ? degrees - par->rotation() : degrees; !std::isfinite(local)) {
        Refuse(this, "rotation");
    } else if (local != m_LocalRotation) {
        m_LocalRotation = local;
        changed = true;
    }
    if (changed) MarkDirty();
}

uint64_t Transform::SetPoseOfLoneRoot(Vec2 p, float degrees, bool noteMove) {
    // Checked in debug builds only. With a parent the world values written below would be wrong,
    // and children would keep their old cached pose because nothing here marks them stale.
    assert(!gameObject() || (!gameObject()->parent() && gameObject()->children().empty()));
    // A stale pose or a refused value takes the long way (which also logs the refusal).
    if (m_Dirty || !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(degrees)) {
        SetPositionAndRotation({p.x, p.y, m_LocalPosition.z}, degrees);
        return WorldVersion();
    }
    const bool moved = p.x != m_LocalPosition.x || p.y != m_LocalPosition.y;
    const bool turned = degrees != m_LocalRotation;
    // The pose is known to be up to date here, so m_Version can be returned without going through
    // WorldVersion.
    if (!moved && !turned) return m_Version;
    // What MarkDirty and UpdateWorld make of it at the root: world values equal to the
    // local ones (the scale is unchanged and already in step).
    if (moved) {
        m_LocalPosition.x = m_WorldPosition.x = p.x;
        m_LocalPosition.y = m_WorldPosition.y = p.y;
    }
    if (turned) m_LocalRotation = m_WorldRotation = degrees;
    ++m_Version;
    ++g_AnyChangeCount;
    if (noteMove) NoteMoved();
    return m_Version;
}

void Transform::RotateAround(Vec2 point, float degrees) {
    Vec3 p = position();
    Vec2 d = Rotate(Vec2{p.x - point.x, p.y - point.y}, degrees);
    // The position turns about the point, then the object turns by the same angle. Around (1, 0)
    // by 90 degrees, an object at (3, 0) has offset (2, 0), which becomes (0, 2), so it lands at
    // (1, 2).
    SetPosition({point.x + d.x, point.y + d.y, p.z});
    SetRotation(rotation() + degrees);
}

Vec2 Transform::TransformPoint(Vec2 local) const {
    Vec3 s = lossyScale();
    Vec2 w = Rotate({local.x * s.x, local.y * s.y}, rotation());
    Vec3 p = position();
    return {p.x + w.x, p.y + w.y};
}

Vec2 Transform::InverseTransformPoint(Vec2 world) const {
    Vec3 p = position();
    Vec3 s = lossyScale();
    Vec2 d = Rotate({world.x - p.x, world.y - p.y}, -rotation());
    return {s.x != 0 ? d.x / s.x : 0, s.y != 0 ? d.y / s.y : 0};
}

Vec2 Transform::TransformDirection(Vec2 local) const { return Rotate(local, rotation()); }

Transform* Transform::parent() const {
    SceneObject* o = gameObject();
    return (o && o->parent()) ? o->parent()->transform() : nullptr;
}

size_t Transform::childCount() const { return gameObject() ? gameObject()->childCount() : 0; }

Transform* Transform::GetChild(size_t index) const {
    SceneObject* c = gameObject() ? gameObject()->GetChild(index) : nullptr;
    return c ? c->transform() : nullptr;
}

Transform* Transform::Find(std::string_view path) const {
    SceneObject* c = gameObject() ? gameObject()->Find(path) : nullptr;
    return c ? c->transform() : nullptr;
}

// A transform counts as its own child here. SetParent relies on that to refuse an object as its
// own parent.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == ancestor) return true;
    return false;
}

// Found by a linear search through the parent's children, or through the scene's roots for a root.
// 0 also stands for "no object" and "not in any list".
int Transform::GetSiblingIndex() const {
    SceneObject* o = gameObject();
    if (!o) return 0;
    if (SceneObject* p = o->parent()) {
        for (size_t i = 0; i < p->children().size(); ++i)
            if (p->children()[i].get() == o) return static_cast<int>(i);
        return 0;
    }
    if (Scene* s = o->scene())
        for (size_t i = 0; i < s->roots().size(); ++i)
            if (s->roots()[i].get() == o) return static_cast<int>(i);
    return 0;
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
    SceneObject* o = gameObject();
    if (!o || !o->IsAlive()) return;
    SceneObject* np = newParent ? newParent->gameObject() : nullptr;
    if (np == o->parent()) return;
    if (np && (newParent->IsChildOf(this) || !np->IsAlive())) {
        Log::Error("Transform::SetParent: \"" + np->Path() + "\" is inside \"" + o->Path() + "\" or dead");
        return;
    }
    if (np && np->IsTemplate() != o->IsTemplate()) {
        Log::Error("Transform::SetParent: cannot mix template and scene objects (\"" + o->Path() + "\")");
        return;
    }
    if (!np && o->IsTemplate() && !o->parent()) return;

    // The world pose has to be read before the links change; afterwards the same getters would
    // answer relative to the new parent.
    Vec3 worldPos = position();
    float worldRot = rotation();
    Vec3 worldScale = lossyScale();

    // Take the owning pointer out of the current owner.
    std::unique_ptr<SceneObject> owned;
    std::vector<std::unique_ptr<SceneObject>>* from = nullptr;
    if (SceneObject* op = o->parent()) from = &op->m_Children;
    else if (Scene* s = o->scene()) from = &s->m_Roots;
    if (!from) return;
    auto it = std::find_if(from->begin(), from->end(), [o](auto& p) { return p.get() == o; });
    if (it == from->end()) return;
    owned = std::move(*it);
    from->erase(it);

    Scene* targetScene = np ? np->scene() : o->scene();
    if (np) {
        np->m_Children.push_back(std::move(owned));
    } else if (targetScene) {
        targetScene->m_Roots.push_back(std::move(owned));
    }
    o->m_Parent = np;
    SceneObject::NoteTreeEdit();
    if (targetScene != o->scene()) {
        // Every object carries its own scene pointer, so the whole subtree is updated. The
        // explicit stack spares a recursion on deep trees.
        std::vector<SceneObject*> stack{o};
        while (!stack.empty()) {
            SceneObject* x = stack.back();
            stack.pop_back();
            x->m_Scene = targetScene;
            for (auto& c : x->m_Children) stack.push_back(c.get());
        }
    }
    MarkDirty();  // under its new parent, with everything below it
    if (keepWorld) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vec3 ps = newParent ? newParent->lossyScale() : Vec3::One();
        auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
        // World scale 2 under a parent of scale 4 becomes local 0.5. Where the parent's scale is 0
        // the local scale becomes 0, and the old world scale is lost.
        SetLocalScale({safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)});
    }
    MarkDirty();
    // Active state is inherited, so it follows the new parent; a root counts as lying under
    // something active.
    if (!o->IsTemplate()) o->RecomputeActive(np ? np->activeInHierarchy() : true);
}

}  // namespace lh
