// Transform: an object's placement — local position, rotation about the view axis (degrees),
// local scale — and its place in the hierarchy. World values are computed on demand and
// cached with a dirty flag that a change of any ancestor sets.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"

namespace lh {

class Transform final : public Component {
public:
    Transform() = default;
    ~Transform() override;

    // Transforms live side by side in blocks of their own, apart from everything else on
    // the heap: a loop over many of them (the physics write-back after each step) touches
    // a few pages rather than one for each.
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size);

    Vec3 localPosition() const { return m_LocalPosition; }
    float localRotation() const { return m_LocalRotation; }  // degrees, counter-clockwise
    Vec3 localScale() const { return m_LocalScale; }
    // Non-finite values are refused with a log line; the transform keeps its last good pose.
    void SetLocalPosition(Vec3 p);
    void SetLocalRotation(float degrees);
    void SetLocalScale(Vec3 s);

    Vec3 position() const {
        UpdateWorld();
        return m_WorldPosition;
    }
    float rotation() const {  // world rotation, degrees
        UpdateWorld();
        return m_WorldRotation;
    }
    Vec3 lossyScale() const {  // product of the scales up the chain
        UpdateWorld();
        return m_WorldScale;
    }
    void SetPosition(Vec3 p);
    void SetRotation(float degrees);
    // Both at once, as SetPosition then SetRotation would set them, counted as one change.
    void SetPositionAndRotation(Vec3 p, float degrees);
    // SetPositionAndRotation keeping z, for a caller that knows the object has no parent
    // and no children as it stands (one that checks again after every change of the
    // tree): the pose goes straight into the world values, without a look at the object.
    // With noteMove false the move watchers are not told (the caller is the watcher and
    // has the move in hand). Returns WorldVersion after the change.
    uint64_t SetPoseOfLoneRoot(Vec2 p, float degrees, bool noteMove);

    // Moves by a delta in world space.
    void Translate(Vec3 delta) { SetPosition(position() + delta); }
    // Rotates the object about a world point by degrees (view axis).
    void RotateAround(Vec2 point, float degrees);

    Vec2 TransformPoint(Vec2 local) const;
    Vec2 InverseTransformPoint(Vec2 world) const;
    Vec2 TransformDirection(Vec2 local) const;  // rotation only

    Transform* parent() const;
    // Moves the object under a new parent (null: to the root of its scene). keepWorld keeps
    // its world pose; otherwise its local values stay as they are. Refused for a parent
    // inside the object's own subtree or in another realm (template vs. scene).
    void SetParent(Transform* newParent, bool keepWorld = true);
    size_t childCount() const;
    Transform* GetChild(size_t index) const;
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const;
    int GetSiblingIndex() const;

    // Increments whenever the world pose changes (also through an ancestor); physics uses
    // it to notice moves made outside the step.
    uint64_t WorldVersion() const {
        UpdateWorld();
        return m_Version;
    }
    // Increments whenever any transform's world pose changes; while it stands still, no
    // WorldVersion has moved (physics skips looking for moves then).
    static uint64_t AnyChangeCount();

    // Move watching, for a module that keeps components in step with their transforms (the
    // physics bodies and colliders): a watched transform whose world pose changes (also
    // through an ancestor or a new parent), or whose object changes layer, is noted once
    // until the watcher takes the notes. A transform destroyed meanwhile leaves no note.
    // kind is the watcher's own tag for the component. A component unwatches itself before
    // it goes (the transform holds a plain pointer).
    struct MoveWatch {
        Component* component;
        int kind;
    };
    void AddMoveWatch(Component* component, int kind);
    void RemoveMoveWatch(const Component* component);
    const std::vector<MoveWatch>& moveWatches() const { return m_MoveWatches; }
    // Appends the noted transforms, in the order first noted, to out and forgets them.
    static void TakeMoved(std::vector<Transform*>& out);
    // The number of notes so far, and forgetting the notes made after that number: for
    // moves the watcher made itself and has already accounted for.
    static size_t MovedCount();
    static void ForgetMovedFrom(size_t count);

private:
    friend class SceneObject;
    friend class World;
    void MarkDirty();
    void NoteMoved() {
        if (!m_MoveWatches.empty() && m_MovedSlot < 0) AddMovedNote();
    }
    void AddMovedNote();
    // The world pose is read far more often than it goes stale: the check is inline.
    void UpdateWorld() const {
        if (m_Dirty) ComputeWorld();
    }
    void ComputeWorld() const;
    static Vec3 LocalPositionFor(const Transform* parent, Vec3 p);

    Vec3 m_LocalPosition;
    float m_LocalRotation = 0;
    Vec3 m_LocalScale{1, 1, 1};

    mutable bool m_Dirty = true;
    mutable Vec3 m_WorldPosition;
    mutable float m_WorldRotation = 0;
    mutable Vec3 m_WorldScale{1, 1, 1};
    uint64_t m_Version = 0;
    std::vector<MoveWatch> m_MoveWatches;
    int m_MovedSlot = -1;  // index in the noted list, or -1
};

}  // namespace lh
