// Transform arithmetic: world poses through the parent chain, Euler angles, local and world moves.
#include "engine/scene/transform.h"

#include "engine/scene/game_object.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

namespace ff {

// Works out world poses from local values by walking up the parent chain, and converts world
// values back to local ones for the setters. Each transform caches its world matrix, rotation and
// scale, stamped with the versions they came from. Changes are not pushed down to children; a
// child notices them on its next read by comparing stamps. Local writes must go through assign,
// which moves the version on, or stale poses would be returned.
const Transform* Transform::parentTransform() const {
    const GameObject* parent = owner_->parent();
    return parent ? &parent->transform() : nullptr;
}

// The scale acts first, then the rotation, then the move. With scale 2 and position (5, 0, 0),
// unrotated, the point (1, 0, 0) lands on (7, 0, 0).
glm::mat4 Transform::localMatrix() const {
    return glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
           glm::scale(glm::mat4(1.0f), localScale_);
}

// Brings the parent's cache up to date first, so a change anywhere above shows up as a new
// parentComputed. The parent's serial is compared too, because after a change of parent the new
// one could have the same count as the old.
const Transform::WorldCache& Transform::worldCache() const {
    const GameObject* parentObject = owner_->parent();
    const WorldCache* parent = parentObject ? &parentObject->transform().worldCache() : nullptr;
    const std::uint64_t parentSerial = parentObject ? parentObject->id().serial : 0;
    const std::uint64_t parentComputed = parent ? parent->computed : 0;
    if (cache_.computed != 0 && cache_.localVersion == version_ && cache_.parentSerial == parentSerial &&
        cache_.parentComputed == parentComputed)
        return cache_;
    const glm::mat4 local = localMatrix();
    cache_.matrix = parent ? parent->matrix * local : local;
    // Composed from quaternions rather than taken from the matrix, which also contains scale;
    // normalizing keeps rounding from building up along the chain.
    cache_.rotation = parent ? glm::normalize(parent->rotation * localRotation_) : localRotation_;
    cache_.scale = parent ? parent->scale * localScale_ : localScale_;
    cache_.localVersion = version_;
    cache_.parentSerial = parentSerial;
    cache_.parentComputed = parentComputed;
    // This count is what makes children recompute on their next read.
    ++cache_.computed;
    return cache_;
}

glm::mat4 Transform::worldMatrix() const { return worldCache().matrix; }

glm::vec3 Transform::position() const {
    const Transform* p = parentTransform();
    return p ? p->transformPoint(localPosition_) : localPosition_;
}

glm::quat Transform::rotation() const {
    return parentTransform() ? worldCache().rotation : localRotation_;
}

glm::vec3 Transform::lossyScale() const {
    return parentTransform() ? worldCache().scale : localScale_;
}

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
    return glm::vec3(worldCache().matrix * glm::vec4(local, 1.0f));
}

// Needs an invertible world matrix, so no axis may have a scale of zero here or in a parent.
// setPosition has the same need for the parent chain.
glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(glm::inverse(worldMatrix()) * glm::vec4(world, 1.0f));
}

void Transform::setPosition(const glm::vec3& world) {
    const Transform* p = parentTransform();
    assign(localPosition_, p ? p->inverseTransformPoint(world) : world);
}

// Solves world = parent * local for the local part, hence the parent's inverse on the left.
void Transform::setRotation(const glm::quat& world) {
    const Transform* p = parentTransform();
    assign(localRotation_, glm::normalize(p ? glm::inverse(p->rotation()) * world : world));
}

void Transform::translate(const glm::vec3& delta, Space space) {
    // The offset is turned but not scaled: facing 90 degrees about y, a delta of (0, 0, 1) moves
    // one world unit along +x.
    if (space == Space::Self)
        setPosition(position() + rotation() * delta);
    else
        setPosition(position() + delta);
}

void Transform::rotate(const glm::vec3& eulerDegrees, Space space) {
    const glm::quat turn = fromEuler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        assign(localRotation_, glm::normalize(localRotation_ * turn));
    else
        setRotation(turn * rotation());
}

void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    const glm::vec3 direction = target - position();
    // A target at practically the same place gives no direction, and normalizing a zero vector
    // would yield NaN, so the rotation is kept.
    if (glm::length(direction) < 1e-6f) return;
    setRotation(glm::quatLookAtLH(glm::normalize(direction), worldUp));
}

glm::quat Transform::fromEuler(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // The rightmost factor acts first, which gives the order z, x, y.
    return glm::normalize(qy * qx * qz);
}

glm::vec3 Transform::toEuler(const glm::quat& q) {
    // Inverse of fromEuler (y, then x, then z): read the angles off the rotation matrix.
    const glm::mat3 m = glm::mat3_cast(q);
    // GLM indexes column first, so m[2] is the forward axis and its y part is minus the sine of x.
    // Rounding can push that just past 1, where asin gives NaN, hence the clamp.
    const float sx = glm::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx), y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With x near 90 or -90 degrees, y and z turn about the same axis and cannot be told
        // apart, so z is set to 0 and y carries the whole turn.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    glm::vec3 out = glm::degrees(glm::vec3(x, y, z));
    // Negative angles move up by a full turn, so -90 is reported as 270.
    for (int i = 0; i < 3; ++i)
        if (out[i] < 0.0f) out[i] += 360.0f;
    return out;
}

}  // namespace ff
