// The transform of a game object: local position, rotation (a quaternion) and scale, with world
// getters and setters through the parent chain. The world frame is left-handed: +x right, +y up,
// +z forward, and a positive turn about +y takes forward towards right.
#pragma once

#include <cstdint>
#include <cstring>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ff {

class GameObject;

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalPosition(const glm::vec3& p) { assign(localPosition_, p); }
    void setLocalRotation(const glm::quat& q) { assign(localRotation_, glm::normalize(q)); }
    void setLocalScale(const glm::vec3& s) { assign(localScale_, s); }

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    void setPosition(const glm::vec3& world);
    void setRotation(const glm::quat& world);

    // Euler angles in degrees, applied about z, then x, then y.
    glm::vec3 eulerAngles() const { return toEuler(rotation()); }
    glm::vec3 localEulerAngles() const { return toEuler(localRotation_); }
    void setEulerAngles(const glm::vec3& degrees) { setRotation(fromEuler(degrees)); }
    void setLocalEulerAngles(const glm::vec3& degrees) { setLocalRotation(fromEuler(degrees)); }

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    void translate(const glm::vec3& delta, Space space = Space::Self);
    void rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
    // Turns so that forward points at the target, keeping up as close to worldUp as it can.
    void lookAt(const glm::vec3& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

    glm::mat4 localMatrix() const;
    glm::mat4 worldMatrix() const;
    glm::vec3 transformPoint(const glm::vec3& local) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& world) const;

    GameObject& gameObject() const { return *owner_; }

    static glm::quat fromEuler(const glm::vec3& degrees);
    static glm::vec3 toEuler(const glm::quat& q);

private:
    // The world matrix, rotation and scale as last worked out, and what they were worked out
    // from: a pose is read far more often than it changes (physics syncs, layout, cameras), and
    // deep hierarchies (a skeleton's bones) would otherwise multiply the whole chain out at
    // every read. The arithmetic is the same as without it, so answers match to the bit.
    struct WorldCache {
        std::uint64_t computed = 0;       // how many times it was worked out; 0: never
        std::uint64_t localVersion = 0;   // of this transform's local values
        std::uint64_t parentSerial = 0;   // the parent object's serial; 0: a root
        std::uint64_t parentComputed = 0;  // the parent's cache it was worked out from
        glm::mat4 matrix{1.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
    };
    const Transform* parentTransform() const;
    const WorldCache& worldCache() const;
    // Writes a local value; the same value to the bit (animation keys that hold still, a
    // layout that places a rect where it was) changes nothing, so the caches below stay.
    template <typename T>
    void assign(T& field, const T& value) {
        if (std::memcmp(&field, &value, sizeof(T)) == 0) return;
        field = value;
        ++version_;
    }

    GameObject* owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    std::uint64_t version_ = 1;  // moves on with every change of the local values
    mutable WorldCache cache_;
};

}  // namespace ff
