// The physics world: the Bullet mirror of the game world's colliders, bodies and joints, how it
// is brought up to date before each step, the step, the write-back, trigger entries and rays.
#include "engine/physics/physics_world.h"

#include "engine/core/log.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/ragdoll.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"
#include "engine/visual/camera.h"

#include <btBulletDynamicsCommon.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ff {

using physics::inverse;
using physics::Pose;
using physics::toBt;
using physics::toGlm;
using physics::toPose;

namespace {

// Dynamic bodies meet everything; fixed things (solid colliders without a body, kinematic
// bodies) meet dynamic bodies and triggers; triggers meet everything.
constexpr int kDynamicGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kFixedGroup = btBroadphaseProxy::StaticFilter;
constexpr int kTriggerGroup = btBroadphaseProxy::SensorTrigger;
constexpr int kAllGroups = btBroadphaseProxy::AllFilter;

// What a Bullet collision object's user pointer points at.
enum ProxyKind { kColliderProxy = 1, kBodyProxy = 2 };

std::uint64_t keyOf(const Component& c) { return c.id().serial; }
std::uint64_t keyOf(const GameObject& o) { return o.id().serial; }

bool isLive(const Component* c) { return c && c->isActiveAndEnabled(); }

Pose worldPose(const Transform& t) { return {t.position(), t.rotation()}; }

std::shared_ptr<btCollisionShape> makeShape(const ColliderShape& s) {
    switch (s.kind) {
        case ColliderShape::Kind::Box: return std::shared_ptr<btCollisionShape>(new btBoxShape(toBt(s.halfExtents)));
        case ColliderShape::Kind::Sphere: return std::shared_ptr<btCollisionShape>(new btSphereShape(s.radius));
        case ColliderShape::Kind::Capsule: break;
    }
    // Bullet measures a capsule's height between the centres of its caps.
    const btScalar cylinder = s.height - 2.0f * s.radius;
    switch (s.axis) {
        case 0: return std::shared_ptr<btCollisionShape>(new btCapsuleShapeX(s.radius, cylinder));
        case 2: return std::shared_ptr<btCollisionShape>(new btCapsuleShapeZ(s.radius, cylinder));
        default: return std::shared_ptr<btCollisionShape>(new btCapsuleShape(s.radius, cylinder));
    }
}

btVector3 freeAxes(const AxisFlags& frozen, bool all) {
    if (all) return btVector3(0, 0, 0);
    return btVector3(frozen.x ? 0.0f : 1.0f, frozen.y ? 0.0f : 1.0f, frozen.z ? 0.0f : 1.0f);
}

int depthOf(const GameObject& o) {
    int depth = 0;
    for (const GameObject* p = o.parent(); p; p = p->parent()) ++depth;
    return depth;
}

// The nearest hit that can push back (triggers cannot), and which compound child it was.
struct ClosestSolidHit : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    int child = -1;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return static_cast<const btCollisionObject*>(proxy->m_clientObject)->hasContactResponse();
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Bullet only reports hits nearer than the nearest so far.
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

// Wakes the sleeping dynamic bodies a fixed collider now reaches: nothing else would.
struct WakeBodies : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (object->getUserIndex() == kBodyProxy && !object->isStaticOrKinematicObject()) object->activate();
        return true;
    }
};

struct BodySettings {
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.0f;
    bool useGravity = true;
    bool isKinematic = false;
    AxisFlags freezePosition;
    AxisFlags freezeRotation;
    bool freezeAll = false;
    bool operator==(const BodySettings&) const = default;
};

BodySettings settingsOf(const Rigidbody& r) {
    return {r.mass,          r.drag,           r.angularDrag,    r.useGravity,
            r.isKinematic,   r.freezePosition, r.freezeRotation, r.freezeAll};
}

// A bone of a rag-doll that has not been activated: its object or one above it carries a
// Ragdoll that is still inert.
bool inInertRagdoll(const Rigidbody& body) {
    for (const GameObject* o = &body.gameObject(); o; o = o->parent())
        if (const Ragdoll* ragdoll = o->getComponent<Ragdoll>()) return !ragdoll->isActive();
    return false;
}

struct BodyEntry;

struct ColliderEntry {
    std::uint64_t key = 0;
    Ref<Collider> component;
    ColliderShape form;
    std::shared_ptr<btCollisionShape> shape;
    // A trigger, or a solid collider with no body: placed wherever its transform says.
    std::unique_ptr<btCollisionObject> standalone;
    bool trigger = false;          // how the standalone object was made
    Pose pose;                     // the standalone object's pose as last given to Bullet
    BodyEntry* body = nullptr;     // the body it moves with (whose shape it is part of if solid)
    std::uint64_t object = 0;      // its object's key
};

// One child of a body's compound shape.
struct Member {
    std::uint64_t collider = 0;
    std::shared_ptr<btCollisionShape> shape;
    Pose local;  // in the body object's frame, unscaled
    float volume = 0.0f;
    bool operator==(const Member&) const = default;
};

struct BodyEntry {
    std::uint64_t key = 0;
    std::uint64_t object = 0;  // its object's key
    Ref<Rigidbody> component;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<Member> members;  // child i of the compound
    std::vector<Member> next;     // gathered by the sync under way
    glm::vec3 centerOfMass{0.0f};  // in the object's frame, unscaled
    BodySettings applied;
    bool inWorld = false;
    Pose objectPose;  // the object's world pose as last read or written
};

struct JointEntry {
    Ref<Joint> component;
    std::unique_ptr<btTypedConstraint> constraint;
    std::uint64_t bodyA = 0;
    std::uint64_t bodyB = 0;  // 0: held to the world
    bool warned = false;
};

using Pair = std::pair<std::uint64_t, std::uint64_t>;  // collider keys, the lower first

}  // namespace

struct PhysicsWorld::Impl {
    explicit Impl(World& w) : world(w) {
        dynamics.setGravity(btVector3(0, kGravityY, 0));
        // Twice Bullet's default, so jointed figures hold together through hard landings.
        dynamics.getSolverInfo().m_numIterations = 20;
        // Every step recomputes every bounding box, so the sync before a step need not.
        dynamics.setForceUpdateAllAabbs(true);
        // A moving box's tree leaf reaches ahead of it by half its size, so a runner stepping a
        // few centimetres a frame re-sorts the tree every few frames instead of every frame.
        broadphase.setVelocityPrediction(1.0f);
    }
    ~Impl() {
        for (auto& [key, j] : joints)
            if (j.constraint) dynamics.removeConstraint(j.constraint.get());
        for (auto& [key, b] : bodies)
            if (b.inWorld) dynamics.removeRigidBody(b.body.get());
        for (auto& [key, c] : colliders)
            if (c.standalone) dynamics.removeCollisionObject(c.standalone.get());
    }

    World& world;
    Subscription subscription = 0;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};

    std::map<std::uint64_t, ColliderEntry> colliders;
    std::map<std::uint64_t, BodyEntry> bodies;
    std::map<std::uint64_t, JointEntry> joints;
    std::unordered_map<std::uint64_t, BodyEntry*> bodyByObject;
    std::vector<Pair> overlaps;  // trigger pairs overlapping at the last step, sorted

    // --- registration ---------------------------------------------------------------------
    void addCollider(Collider& c);
    void dropCollider(std::uint64_t key);
    void removeStandalone(ColliderEntry& e);
    void addBody(Rigidbody& r);
    void dropBody(std::uint64_t key);
    void addJoint(Joint& j);
    void disconnect(JointEntry& j);
    void disconnectJointsOf(std::uint64_t body);

    // --- sync -----------------------------------------------------------------------------
    // Before a step, or before a ray (which needs the bounding boxes brought up to date too).
    enum class SyncFor { Step, Ray };
    void sync(SyncFor purpose);
    void forgetDeparted();
    void placeColliders(SyncFor purpose);
    void placeStandalone(ColliderEntry& e, const Collider& c, SyncFor purpose);
    void wakeAround(const btCollisionObject& object);
    BodyEntry* bodyAbove(const GameObject& o) const;
    Pose poseInBody(const Collider& c, const BodyEntry& b) const;
    void updateBodies(SyncFor purpose);
    void refresh(BodyEntry& b, const BodySettings& s);
    void rebuildCompound(BodyEntry& b);
    void configure(BodyEntry& b, const BodySettings& s);
    void followTransform(BodyEntry& b, SyncFor purpose);
    void connectJoints();
    void connect(JointEntry& j, BodyEntry& a, BodyEntry* b);

    // --- after the step -------------------------------------------------------------------
    void writeBack();
    const ColliderEntry* colliderAt(const btCollisionObject& object, int child) const;
    std::vector<Pair> collectEntries();
    void deliver(const std::vector<Pair>& entries);

    std::optional<RaycastHit> raycast(const glm::vec3& origin, const glm::vec3& direction,
                                      float maxDistance);
};

// --- registration ---------------------------------------------------------------------------

void PhysicsWorld::Impl::addCollider(Collider& c) {
    if (!c.isActiveAndEnabled()) return;
    ColliderEntry entry;
    entry.key = keyOf(c);
    entry.component = c;
    colliders.try_emplace(entry.key, std::move(entry));
}

void PhysicsWorld::Impl::removeStandalone(ColliderEntry& e) {
    if (!e.standalone) return;
    dynamics.removeCollisionObject(e.standalone.get());
    e.standalone.reset();
}

void PhysicsWorld::Impl::dropCollider(std::uint64_t key) {
    auto it = colliders.find(key);
    if (it == colliders.end()) return;
    // A body it belonged to rebuilds without it at the next sync; the shape lives on in the
    // body's members until then.
    removeStandalone(it->second);
    colliders.erase(it);
    std::erase_if(overlaps, [key](const Pair& p) { return p.first == key || p.second == key; });
}

void PhysicsWorld::Impl::addBody(Rigidbody& r) {
    if (!r.isActiveAndEnabled() || bodies.count(keyOf(r))) return;
    const std::uint64_t object = keyOf(r.gameObject());
    if (bodyByObject.count(object)) {
        log::warn("{}: a second Rigidbody on one object is ignored", world.describe(r));
        return;
    }
    BodyEntry& b = bodies[keyOf(r)];
    b.key = keyOf(r);
    b.object = object;
    b.component = r;
    b.compound = std::make_unique<btCompoundShape>(false);
    b.body = std::make_unique<btRigidBody>(
        btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, b.compound.get()));
    b.body->setUserIndex(kBodyProxy);
    b.body->setUserPointer(&b);
    b.objectPose = worldPose(r.transform());
    b.body->setWorldTransform(toBt(b.objectPose));
    b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
    // Mass and factors now, so pushes given before the first step count.
    configure(b, settingsOf(r));
    b.body->setLinearVelocity(toBt(r.velocity_) * b.body->getLinearFactor());
    b.body->setAngularVelocity(toBt(r.angularVelocity_) * b.body->getAngularFactor());
    bodyByObject[object] = &b;
}

void PhysicsWorld::Impl::dropBody(std::uint64_t key) {
    auto it = bodies.find(key);
    if (it == bodies.end()) return;
    BodyEntry& b = it->second;
    if (Rigidbody* r = b.component.get()) {
        // Kept for when the body is simulated again.
        r->velocity_ = toGlm(b.body->getLinearVelocity());
        r->angularVelocity_ = toGlm(b.body->getAngularVelocity());
    }
    disconnectJointsOf(key);
    if (b.inWorld) dynamics.removeRigidBody(b.body.get());
    for (auto& [ck, c] : colliders)
        if (c.body == &b) c.body = nullptr;
    bodyByObject.erase(b.object);
    bodies.erase(it);
}

void PhysicsWorld::Impl::addJoint(Joint& j) {
    if (!j.isActiveAndEnabled()) return;
    JointEntry entry;
    entry.component = j;
    joints.try_emplace(keyOf(j), std::move(entry));
}

void PhysicsWorld::Impl::disconnect(JointEntry& j) {
    if (!j.constraint) return;
    dynamics.removeConstraint(j.constraint.get());
    j.constraint.reset();
    j.bodyA = j.bodyB = 0;
    if (Joint* joint = j.component.get()) joint->connected_ = false;
}

void PhysicsWorld::Impl::disconnectJointsOf(std::uint64_t body) {
    for (auto& [key, j] : joints)
        if (j.constraint && (j.bodyA == body || j.bodyB == body)) disconnect(j);
}

// --- sync -----------------------------------------------------------------------------------

void PhysicsWorld::Impl::sync(SyncFor purpose) {
    forgetDeparted();
    placeColliders(purpose);
    updateBodies(purpose);
    connectJoints();
}

void PhysicsWorld::Impl::forgetDeparted() {
    // Removals requested during the frame take effect at its end; the simulation lets go now.
    std::vector<std::uint64_t> gone;
    for (const auto& [key, j] : joints)
        if (!isLive(j.component.get())) gone.push_back(key);
    for (std::uint64_t key : gone) {
        disconnect(joints.at(key));
        joints.erase(key);
    }
    gone.clear();
    for (const auto& [key, b] : bodies)
        if (!isLive(b.component.get())) gone.push_back(key);
    for (std::uint64_t key : gone) dropBody(key);
    gone.clear();
    for (const auto& [key, c] : colliders)
        if (!isLive(c.component.get())) gone.push_back(key);
    for (std::uint64_t key : gone) dropCollider(key);
}

BodyEntry* PhysicsWorld::Impl::bodyAbove(const GameObject& o) const {
    if (bodyByObject.empty()) return nullptr;
    for (const GameObject* p = &o; p; p = p->parent()) {
        auto it = bodyByObject.find(keyOf(*p));
        if (it != bodyByObject.end()) return it->second;
    }
    return nullptr;
}

Pose PhysicsWorld::Impl::poseInBody(const Collider& c, const BodyEntry& b) const {
    // Through the local transforms, so the result does not wobble as the body turns.
    const GameObject& bodyObject = b.component->gameObject();
    Pose pose{c.center, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)};
    for (const GameObject* o = &c.gameObject(); o != &bodyObject; o = o->parent()) {
        const Transform& t = o->transform();
        pose.position = t.localPosition() + t.localRotation() * (t.localScale() * pose.position);
        pose.rotation = t.localRotation() * pose.rotation;
    }
    pose.position *= bodyObject.transform().lossyScale();
    return pose;
}

void PhysicsWorld::Impl::placeColliders(SyncFor purpose) {
    for (auto& [key, b] : bodies) b.next.clear();
    for (auto& [key, e] : colliders) {
        const Collider& c = *e.component;
        const ColliderShape form = c.shape(c.transform().lossyScale());
        if (!e.shape || form != e.form) {
            removeStandalone(e);
            e.form = form;
            e.shape = makeShape(form);
        }
        e.object = keyOf(c.gameObject());
        e.body = bodyAbove(c.gameObject());
        if (e.body && !c.isTrigger) {
            removeStandalone(e);
            e.body->next.push_back({e.key, e.shape, poseInBody(c, *e.body), form.volume()});
        } else {
            placeStandalone(e, c, purpose);
        }
    }
}

void PhysicsWorld::Impl::placeStandalone(ColliderEntry& e, const Collider& c, SyncFor purpose) {
    const Transform& t = c.transform();
    // A collider centred on its object sits at the object's position: the same point the
    // world matrix would give, without building the matrix.
    const glm::vec3 at = c.center == glm::vec3(0.0f) ? t.position() : t.transformPoint(c.center);
    const Pose pose{at, t.rotation()};
    if (e.standalone && e.trigger != c.isTrigger) removeStandalone(e);
    if (!e.standalone) {
        e.trigger = c.isTrigger;
        e.standalone = std::make_unique<btCollisionObject>();
        btCollisionObject& o = *e.standalone;
        o.setCollisionShape(e.shape.get());
        o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                            (e.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        // Triggers stay awake so they notice sleeping bodies.
        if (e.trigger) o.forceActivationState(DISABLE_DEACTIVATION);
        o.setUserIndex(kColliderProxy);
        o.setUserPointer(&e);
        o.setWorldTransform(toBt(pose));
        e.pose = pose;
        dynamics.addCollisionObject(&o, e.trigger ? kTriggerGroup : kFixedGroup,
                                    e.trigger ? kAllGroups : kDynamicGroup | kTriggerGroup);
        if (!e.trigger) wakeAround(o);
        return;
    }
    if (pose == e.pose) return;
    e.pose = pose;
    e.standalone->setWorldTransform(toBt(pose));
    if (purpose == SyncFor::Ray) dynamics.updateSingleAabb(e.standalone.get());
    if (!e.trigger) wakeAround(*e.standalone);
}

void PhysicsWorld::Impl::wakeAround(const btCollisionObject& object) {
    btVector3 low, high;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), low, high);
    WakeBodies wake;
    broadphase.aabbTest(low, high, wake);
}

void PhysicsWorld::Impl::updateBodies(SyncFor purpose) {
    for (auto& [key, b] : bodies) {
        const BodySettings s = settingsOf(*b.component);
        if (!b.inWorld || b.next != b.members || s != b.applied) {
            b.members.swap(b.next);
            refresh(b, s);
        } else {
            followTransform(b, purpose);
        }
    }
}

void PhysicsWorld::Impl::refresh(BodyEntry& b, const BodySettings& s) {
    if (b.inWorld) dynamics.removeRigidBody(b.body.get());
    const glm::vec3 oldCenter = b.centerOfMass;
    rebuildCompound(b);
    // Joint frames sit in the body's frame, which moves with the centre of mass.
    if (b.centerOfMass != oldCenter) disconnectJointsOf(b.key);
    configure(b, s);
    b.objectPose = worldPose(b.component->transform());
    b.body->setWorldTransform(toBt(b.objectPose * Pose{b.centerOfMass}));
    b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
    if (s.isKinematic)
        // An inert rag-doll's bones stay out of every trigger (a character's own trigger holds
        // them for good): Bullet makes no pair for a mask that leaves the trigger group out.
        // Activation makes the bones dynamic, which refreshes them into the usual groups.
        dynamics.addRigidBody(b.body.get(), kFixedGroup,
                              inInertRagdoll(*b.component) ? kDynamicGroup
                                                           : kDynamicGroup | kTriggerGroup);
    else
        dynamics.addRigidBody(b.body.get(), kDynamicGroup, kAllGroups);
    b.inWorld = true;
    b.applied = s;
}

void PhysicsWorld::Impl::rebuildCompound(BodyEntry& b) {
    float volume = 0.0f;
    glm::vec3 weighted{0.0f};
    for (const Member& m : b.members) {
        volume += m.volume;
        weighted += m.volume * m.local.position;
    }
    b.centerOfMass = volume > 0.0f ? weighted / volume : glm::vec3(0.0f);
    // A tree only pays for itself with many children.
    auto compound = std::make_unique<btCompoundShape>(b.members.size() > 8, static_cast<int>(b.members.size()));
    for (const Member& m : b.members)
        compound->addChildShape(toBt(Pose{m.local.position - b.centerOfMass, m.local.rotation}), m.shape.get());
    b.body->setCollisionShape(compound.get());
    b.compound = std::move(compound);
}

void PhysicsWorld::Impl::configure(BodyEntry& b, const BodySettings& s) {
    btRigidBody& body = *b.body;
    body.setCollisionFlags(body.getCollisionFlags() &
                           ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
    if (s.isKinematic) {
        body.setMassProps(0.0f, btVector3(0, 0, 0));
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        const float mass = b.component->simulatedMass();
        if (mass != s.mass)
            log::warn("{}: mass must be a finite number above 0, got {}; using 1",
                      world.describe(*b.component), s.mass);
        btVector3 inertia(0.1f * mass, 0.1f * mass, 0.1f * mass);  // a ball of radius 0.5
        if (b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(mass, inertia);
        body.setMassProps(mass, inertia);
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0.0f);
    }
    // Gravity is the body's own business, not the world's.
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(s.useGravity ? btVector3(0, kGravityY, 0) : btVector3(0, 0, 0));
    body.setLinearFactor(freeAxes(s.freezePosition, s.freezeAll));
    body.setAngularFactor(freeAxes(s.freezeRotation, s.freezeAll));
    body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
    body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
    body.setDamping(s.drag, s.angularDrag);
    body.updateInertiaTensor();
}

void PhysicsWorld::Impl::followTransform(BodyEntry& b, SyncFor purpose) {
    // Kinematic bodies go where their transform is; a dynamic body whose transform was set
    // since the step is put there, keeping its velocity.
    const Pose objectPose = worldPose(b.component->transform());
    if (objectPose == b.objectPose) return;
    b.objectPose = objectPose;
    const btTransform pose = toBt(objectPose * Pose{b.centerOfMass});
    b.body->setWorldTransform(pose);
    if (!b.applied.isKinematic) {
        b.body->setInterpolationWorldTransform(pose);
        b.body->activate();
    }
    // A step brings every bounding box up to date itself; a ray needs it now.
    if (purpose == SyncFor::Ray) dynamics.updateSingleAabb(b.body.get());
}

void PhysicsWorld::Impl::connectJoints() {
    for (auto& [key, j] : joints) {
        Joint& joint = *j.component;
        const std::uint64_t wanted = joint.connectedBody.id().serial;
        if (j.constraint && wanted == j.bodyB) continue;
        disconnect(j);
        auto a = bodyByObject.find(keyOf(joint.gameObject()));
        if (a == bodyByObject.end() || !a->second->inWorld) {
            if (!j.warned) log::warn("{}: needs a simulated Rigidbody on its object", world.describe(joint));
            j.warned = true;
            continue;
        }
        BodyEntry* b = nullptr;
        if (wanted != 0) {
            auto it = bodies.find(wanted);
            if (it == bodies.end() || !it->second.inWorld) continue;  // gone, or not simulated yet
            b = &it->second;
        }
        if (b == a->second) {
            if (!j.warned) log::warn("{}: cannot connect its body to itself", world.describe(joint));
            j.warned = true;
            continue;
        }
        connect(j, *a->second, b);
    }
}

void PhysicsWorld::Impl::connect(JointEntry& j, BodyEntry& a, BodyEntry* b) {
    Joint& joint = *j.component;
    const Transform& t = joint.transform();
    const glm::vec3 pivot = t.transformPoint(joint.anchor);
    glm::vec3 axis = t.rotation() * joint.axis;
    axis = glm::length(axis) > 1e-6f ? glm::normalize(axis) : t.right();
    const Pose frame{pivot, glm::quat(glm::vec3(1.0f, 0.0f, 0.0f), axis)};
    const btTransform frameA = toBt(inverse(toPose(a.body->getWorldTransform())) * frame);
    const btTransform frameB = b ? toBt(inverse(toPose(b->body->getWorldTransform())) * frame) : toBt(frame);
    btRigidBody& other = b ? *b->body : btTypedConstraint::getFixedBody();
    j.constraint = joint.createConstraint(*a.body, other, frameA, frameB);
    dynamics.addConstraint(j.constraint.get(), !joint.enableCollision);
    j.bodyA = a.key;
    j.bodyB = b ? b->key : 0;
    joint.connected_ = true;
    joint.connectedAnchor_ = b ? b->component->transform().inverseTransformPoint(pivot) : pivot;
}

// --- after the step -------------------------------------------------------------------------

void PhysicsWorld::Impl::writeBack() {
    std::vector<std::pair<int, BodyEntry*>> moving;
    for (auto& [key, b] : bodies)
        if (b.inWorld && !b.applied.isKinematic) moving.emplace_back(depthOf(b.component->gameObject()), &b);
    // Parents first: a child's world pose is only right once its parent's is.
    std::stable_sort(moving.begin(), moving.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    for (const auto& [depth, b] : moving) {
        const Pose objectPose = toPose(b->body->getWorldTransform()) * Pose{-b->centerOfMass};
        Transform& t = b->component->transform();
        t.setPosition(objectPose.position);
        t.setRotation(objectPose.rotation);
    }
    // Read back, so that the next sync tells a pose set by game code from this one.
    for (const auto& [depth, b] : moving) b->objectPose = worldPose(b->component->transform());
}

const ColliderEntry* PhysicsWorld::Impl::colliderAt(const btCollisionObject& object, int child) const {
    if (object.getUserIndex() == kColliderProxy) return static_cast<const ColliderEntry*>(object.getUserPointer());
    const auto* b = static_cast<const BodyEntry*>(object.getUserPointer());
    if (child < 0 || child >= static_cast<int>(b->members.size())) return nullptr;
    auto it = colliders.find(b->members[static_cast<std::size_t>(child)].collider);
    return it == colliders.end() ? nullptr : &it->second;
}

std::vector<Pair> PhysicsWorld::Impl::collectEntries() {
    std::vector<Pair> now;
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold& m = *dispatcher.getManifoldByIndexInternal(i);
        // Triggers are the only objects that never push back.
        if (m.getBody0()->hasContactResponse() && m.getBody1()->hasContactResponse()) continue;
        for (int p = 0; p < m.getNumContacts(); ++p) {
            const btManifoldPoint& point = m.getContactPoint(p);
            if (point.getDistance() > 0.0f) continue;
            const ColliderEntry* a = colliderAt(*m.getBody0(), point.m_index0);
            const ColliderEntry* b = colliderAt(*m.getBody1(), point.m_index1);
            if (!a || !b || a->object == b->object || (a->body && a->body == b->body)) continue;
            now.push_back(std::minmax(a->key, b->key));
        }
    }
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());
    std::vector<Pair> entered;
    std::set_difference(now.begin(), now.end(), overlaps.begin(), overlaps.end(), std::back_inserter(entered));
    overlaps = std::move(now);
    return entered;
}

void PhysicsWorld::Impl::deliver(const std::vector<Pair>& entries) {
    // Handles, not entries: the calls may remove colliders, or add them.
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> calls;
    calls.reserve(entries.size());
    for (const auto& [a, b] : entries) calls.emplace_back(colliders.at(a).component, colliders.at(b).component);
    for (const auto& [a, b] : calls) {
        if (!isLive(a.get()) || !isLive(b.get())) continue;
        world.deliverTriggerEnter(*a, *b);
        if (!isLive(a.get()) || !isLive(b.get())) continue;
        world.deliverTriggerEnter(*b, *a);
    }
}

// --- rays -----------------------------------------------------------------------------------

std::optional<RaycastHit> PhysicsWorld::Impl::raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                      float maxDistance) {
    const float length = glm::length(direction);
    if (!(length > 0.0f) || !std::isfinite(length))
        throw std::invalid_argument(fmt::format("raycast: the direction must be a finite non-zero vector, got ({}, {}, {})",
                                                direction.x, direction.y, direction.z));
    if (!(maxDistance > 0.0f) || !std::isfinite(glm::length(origin))) return std::nullopt;
    sync(SyncFor::Ray);
    // An endless ray ends where everything simulated does.
    btVector3 low, high;
    broadphase.getBroadphaseAabb(low, high);
    const btVector3 middle = (low + high) * 0.5f;
    const float reach = (toBt(origin) - middle).length() + (high - low).length() * 0.5f + 1.0f;
    const float distance = std::min(maxDistance, reach);
    const glm::vec3 unit = direction / length;
    const btVector3 from = toBt(origin), to = toBt(origin + unit * distance);
    ClosestSolidHit hit(from, to);
    dynamics.rayTest(from, to, hit);
    if (!hit.hasHit()) return std::nullopt;
    const ColliderEntry* e = colliderAt(*hit.m_collisionObject, hit.child);
    if (!e) return std::nullopt;
    RaycastHit out;
    out.collider = e->component;
    out.object = &e->component->gameObject();
    out.point = toGlm(hit.m_hitPointWorld);
    out.normal = glm::normalize(toGlm(hit.m_hitNormalWorld));
    out.distance = hit.m_closestHitFraction * distance;
    return out;
}

// --- the service ----------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(world)) {
    impl_->subscription = world.phases().afterFixedStep.subscribe([this] { step(); });
    for (Collider* c : world.findObjectsOfType<Collider>()) add(*c);
    for (Rigidbody* r : world.findObjectsOfType<Rigidbody>()) add(*r);
    for (Joint* j : world.findObjectsOfType<Joint>()) add(*j);
}

PhysicsWorld::~PhysicsWorld() { impl_->world.phases().afterFixedStep.unsubscribe(impl_->subscription); }

PhysicsWorld* PhysicsWorld::find(const World& world) {
    return world.hasService<PhysicsWorld>() ? &world.service<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::step() {
    impl_->sync(Impl::SyncFor::Step);
    impl_->dynamics.stepSimulation(kStepSeconds, 1, kStepSeconds);
    impl_->writeBack();
    impl_->deliver(impl_->collectEntries());
}

std::optional<RaycastHit> PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                float maxDistance) {
    return impl_->raycast(origin, direction, maxDistance);
}

std::optional<RaycastHit> PhysicsWorld::raycastFromScreen(const Camera& camera, glm::vec2 screenPoint,
                                                          glm::vec2 screenSize, float maxDistance) {
    const Ray ray = camera.screenPointToRay(screenPoint, screenSize);
    return impl_->raycast(ray.origin, ray.direction, maxDistance);
}

void PhysicsWorld::add(Collider& collider) { impl_->addCollider(collider); }
void PhysicsWorld::remove(Collider& collider) { impl_->dropCollider(keyOf(collider)); }
void PhysicsWorld::add(Rigidbody& body) { impl_->addBody(body); }
void PhysicsWorld::remove(Rigidbody& body) { impl_->dropBody(keyOf(body)); }
void PhysicsWorld::add(Joint& joint) { impl_->addJoint(joint); }

void PhysicsWorld::remove(Joint& joint) {
    auto it = impl_->joints.find(keyOf(joint));
    if (it == impl_->joints.end()) return;
    impl_->disconnect(it->second);
    impl_->joints.erase(it);
}

btRigidBody* PhysicsWorld::bodyOf(const Rigidbody& body) const {
    auto it = impl_->bodies.find(keyOf(body));
    return it == impl_->bodies.end() ? nullptr : it->second.body.get();
}

PhysicsWorld& installPhysics(World& world) {
    auto physics = std::make_shared<PhysicsWorld>(world);
    world.provide<PhysicsWorld>(physics);
    return *physics;
}

}  // namespace ff
