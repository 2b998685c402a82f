// Registration of the physics module's component types, loaders and systems.
#include "physics/PhysicsTypes.h"
#include "physics/BoxCollider2D.h"
#include "physics/CircleCollider2D.h"
#include "physics/DistanceJoint2D.h"
#include "physics/EdgeCollider2D.h"
#include "physics/FixedJoint2D.h"
#include "physics/HingeJoint2D.h"
#include "physics/PhysicsSystem.h"
#include "physics/PolygonCollider2D.h"
#include "physics/Rigidbody2D.h"
#include "physics/SliderJoint2D.h"
#include "physics/WheelJoint2D.h"
#include "scene/Registry.h"

namespace lh {

// Makes the physics module known to the engine: a creation hook gives each new World its own
// PhysicsSystem, and one Registry entry per component type ties content names to member fields.
// The fields are bound by pointer to member, so a value set through them does not pass the checks
// in the setters, and the code that later builds bodies, shapes and joints has to cope with what
// it finds there. Two local lambdas add the fields that colliders share and those that joints
// share, then each type chains its own.
void RegisterPhysicsTypes() {
    // The lambda captures nothing and builds the system when a World is made, so Worlds do not
    // share one. Without this hook PhysicsSystem::Get() has nothing to return and
    // Rigidbody2D::OnEnable gives up with a warning.
    World::AddCreationHook(
        [](World& world) { world.AddOwnedSystem(std::make_unique<PhysicsSystem>(), PhysicsSystem::kOrder); });

    // The numbers have to match the RigidbodyType2D enumerators: "Static" must stay 2. The members
    // are private, and the friend declaration for this function in Rigidbody2D is what lets it
    // name them.
    Registry::Register<Rigidbody2D>("Rigidbody2D")
        .Enum("bodyType", &Rigidbody2D::m_BodyType, {{"Dynamic", 0}, {"Kinematic", 1}, {"Static", 2}})
        .Field("mass", &Rigidbody2D::m_Mass)
        .Field("gravityScale", &Rigidbody2D::m_GravityScale)
        .Field("drag", &Rigidbody2D::m_Drag)
        .Field("angularDrag", &Rigidbody2D::m_AngularDrag)
        .Field("freezeX", &Rigidbody2D::m_FreezeX)
        .Field("freezeY", &Rigidbody2D::m_FreezeY)
        .Field("freezeRotation", &Rigidbody2D::m_FreezeRotation)
        .Field("velocity", &Rigidbody2D::m_Velocity)
        .Field("angularVelocity", &Rigidbody2D::m_AngularVelocity)
        .Field("isContinuous", &Rigidbody2D::m_Continuous)
        .Field("sleepingAllowed", &Rigidbody2D::m_SleepingAllowed);

    // Generic, so that one lambda takes the builder of each collider type.
    auto colliderFields = [](auto builder) {
        builder.Field("isTrigger", &Collider2D::m_IsTrigger)
            .Field("offset", &Collider2D::m_Offset)
            .Field("friction", &Collider2D::m_Friction)
            .Field("bounciness", &Collider2D::m_Bounciness)
            .Field("density", &Collider2D::m_Density);
        // Handing the builder back lets the caller chain the type's own fields after the shared
        // ones.
        return builder;
    };
    colliderFields(Registry::Register<BoxCollider2D>("BoxCollider2D").Base<Behaviour>())
        .Field("size", &BoxCollider2D::m_Size)
        .Field("edgeRadius", &BoxCollider2D::m_EdgeRadius);
    colliderFields(Registry::Register<CircleCollider2D>("CircleCollider2D").Base<Behaviour>())
        .Field("radius", &CircleCollider2D::m_Radius);
    // An outline set through this field has not been through SetPoints, so BuildShapes is where an
    // unusable one is found and reported.
    colliderFields(Registry::Register<PolygonCollider2D>("PolygonCollider2D").Base<Behaviour>())
        .Field("points", &PolygonCollider2D::m_Points);
    colliderFields(Registry::Register<EdgeCollider2D>("EdgeCollider2D").Base<Behaviour>())
        .Field("points", &EdgeCollider2D::m_Points);

    auto jointFields = [](auto builder) {
        builder.Field("connectedBody", &Joint2D::m_ConnectedBody)
            .Field("anchor", &Joint2D::m_Anchor)
            .Field("connectedAnchor", &Joint2D::m_ConnectedAnchor)
            .Field("autoConfigureConnectedAnchor", &Joint2D::m_AutoConnectedAnchor)
            .Field("enableCollision", &Joint2D::m_EnableCollision)
            .Field("connectToParentBody", &Joint2D::m_ConnectToParentBody);
        return builder;
    };
    // Some content names differ from the members, as suspensionFrequency does from m_Frequency.
    // Content goes by the string, so a member can be renamed freely but a string cannot.
    jointFields(Registry::Register<WheelJoint2D>("WheelJoint2D").Base<Behaviour>())
        .Field("useMotor", &WheelJoint2D::m_UseMotor)
        .Field("motorSpeed", &WheelJoint2D::m_MotorSpeed)
        .Field("maxMotorTorque", &WheelJoint2D::m_MaxMotorTorque)
        .Field("suspensionFrequency", &WheelJoint2D::m_Frequency)
        .Field("suspensionDampingRatio", &WheelJoint2D::m_DampingRatio)
        .Field("suspensionAngle", &WheelJoint2D::m_Angle);
    jointFields(Registry::Register<HingeJoint2D>("HingeJoint2D").Base<Behaviour>())
        .Field("useMotor", &HingeJoint2D::m_UseMotor)
        .Field("motorSpeed", &HingeJoint2D::m_MotorSpeed)
        .Field("maxMotorTorque", &HingeJoint2D::m_MaxMotorTorque)
        .Field("useLimits", &HingeJoint2D::m_UseLimits)
        .Field("lowerAngle", &HingeJoint2D::m_LowerAngle)
        .Field("upperAngle", &HingeJoint2D::m_UpperAngle);
    jointFields(Registry::Register<FixedJoint2D>("FixedJoint2D").Base<Behaviour>())
        .Field("frequency", &FixedJoint2D::m_Frequency)
        .Field("dampingRatio", &FixedJoint2D::m_DampingRatio);
    // The two translation limits can arrive in either order, since SliderJoint2D::CreateJoint
    // sorts them.
    jointFields(Registry::Register<SliderJoint2D>("SliderJoint2D").Base<Behaviour>())
        .Field("angle", &SliderJoint2D::m_Angle)
        .Field("useMotor", &SliderJoint2D::m_UseMotor)
        .Field("motorSpeed", &SliderJoint2D::m_MotorSpeed)
        .Field("maxMotorForce", &SliderJoint2D::m_MaxMotorForce)
        .Field("useLimits", &SliderJoint2D::m_UseLimits)
        .Field("lowerTranslation", &SliderJoint2D::m_Lower)
        .Field("upperTranslation", &SliderJoint2D::m_Upper);
    jointFields(Registry::Register<DistanceJoint2D>("DistanceJoint2D").Base<Behaviour>())
        .Field("distance", &DistanceJoint2D::m_Distance)
        .Field("autoConfigureDistance", &DistanceJoint2D::m_AutoDistance)
        .Field("maxDistanceOnly", &DistanceJoint2D::m_MaxDistanceOnly);
}

}  // namespace lh
