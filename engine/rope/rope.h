// The rope: a chain of points between two anchor objects, drawn as cylinder segments on child
// objects. Disabled, it holds its rest shape (a straight line between the anchors, taken when
// it was created or disabled). Enabled, it is a verlet chain under gravity with distance
// constraints, stepped at the fixed rate, its ends pinned to the anchors as they move. Enabling
// lays it straight between the anchors where they are then: anchors that moved while it lay
// still (a tug-of-war rope carried along with its teams) must not make the chain snap across.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

#include <glm/glm.hpp>

#include <vector>

namespace ff {

class GameObject;

class Rope : public Component {
public:
    static constexpr int kMaxSegments = 256;
    static constexpr int kMaxIterations = 64;

    Ref<GameObject> startAnchor;  // none: that end is pinned at the rope object's position
    Ref<GameObject> endAnchor;
    int segments = 12;            // 1 .. kMaxSegments
    float radius = 0.05f;
    glm::vec4 color{0.62f, 0.46f, 0.3f, 1.0f};
    float slack = 0.1f;           // rest length beyond the anchors' distance, as a fraction of it
    float stiffness = 1.0f;       // share of each length error corrected per pass, 0 .. 1
    int iterations = 12;          // constraint passes per fixed step, 1 .. kMaxIterations

    // The chain from the start anchor to the end anchor: segments + 1 points.
    const std::vector<glm::vec3>& points() const { return points_; }
    // The length along the points as they are now.
    float length() const;
    // The length the constraints hold each segment to, times the number of segments.
    float restLength() const {
        return points_.empty() ? 0.0f : segmentLength_ * static_cast<float>(points_.size() - 1);
    }
    // The child objects drawing the segments, from the start anchor on.
    const std::vector<Ref<GameObject>>& segmentObjects() const { return segmentObjects_; }

    // Lays the rope straight between the anchors and takes its rest length from their distance.
    // Creation, enabling and disabling do this; call it after changing anchors or segments from code on
    // a disabled rope (an enabled one notices such changes by itself).
    void resetToRest();

protected:
    void onCreate() override { resetToRest(); }
    void onEnable() override { resetToRest(); }
    void onDisable() override { resetToRest(); }
    void fixedStep() override;
    void lateStep() override;  // places the segment objects on the points
    void onDestroy() override;

private:
    glm::vec3 anchorPosition(const Ref<GameObject>& anchor) const;
    bool layoutChanged() const;
    void simulate(float dt);
    void pinEnds();
    void satisfy(std::size_t segment);
    void matchSegmentObjects(std::size_t count);
    void placeSegments();

    std::vector<glm::vec3> points_;
    std::vector<glm::vec3> previous_;  // last step's points: verlet keeps velocity implicit
    std::vector<Ref<GameObject>> segmentObjects_;
    float segmentLength_ = 0.0f;
    SlotId restStart_;  // the anchors and segment count the rest shape was taken from
    SlotId restEnd_;
    int restSegments_ = 0;
};

// Registers Rope with its fields.
void registerRope(TypeRegistry& types);

}  // namespace ff
