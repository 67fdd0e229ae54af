// The rope's simulation, rest shape and segment objects.
#include "engine/rope/rope.h"

#include "engine/scene/fields.h"
#include "engine/scene/world.h"
#include "engine/visual/mesh_renderer.h"

#include <algorithm>
#include <string>

namespace ff {
namespace {

// Simulates a rope as a chain of points between two anchors and shows it with one cylinder object
// per segment. Fixed steps move the points: free ones keep their motion and fall, the ends are
// pinned to the anchors, and repeated passes pull neighbours back towards the segment length. Late
// steps only place the cylinders on the current points. Both first check whether the anchors or
// the segment count changed, and if so lay the rope out anew.
constexpr glm::vec3 kGravity{0.0f, -9.81f, 0.0f};
// Share of the implicit velocity kept per step: a little loss stops endless swinging.
constexpr float kVelocityKeep = 0.99f;
// Below this length a segment has no usable direction, and dividing by the length is avoided.
constexpr float kTiny = 1e-6f;

}  // namespace

// Measures the points as they are now, so a stretched rope reports more than its rest length;
// fewer than two points give 0.
float Rope::length() const {
    float total = 0.0f;
    for (std::size_t i = 1; i < points_.size(); ++i)
        total += glm::distance(points_[i - 1], points_[i]);
    return total;
}

// An anchor that is unset or no longer resolves falls back to the rope's own position.
glm::vec3 Rope::anchorPosition(const Ref<GameObject>& anchor) const {
    const GameObject* object = anchor.get();
    return object ? object->transform().position() : transform().position();
}

bool Rope::layoutChanged() const {
    return startAnchor.id() != restStart_ || endAnchor.id() != restEnd_ ||
           segments != restSegments_;
}

void Rope::resetToRest() {
    // No new segment objects for a rope that is on its way out.
    if (removalRequested() || gameObject().removalRequested()) return;
    const int count = std::clamp(segments, 1, kMaxSegments);
    const glm::vec3 start = anchorPosition(startAnchor);
    const glm::vec3 end = anchorPosition(endAnchor);
    points_.resize(static_cast<std::size_t>(count) + 1);
    for (std::size_t i = 0; i < points_.size(); ++i)
        points_[i] = glm::mix(start, end, static_cast<float>(i) / static_cast<float>(count));
    // Equal positions mean zero velocity, so the rope starts at rest.
    previous_ = points_;
    // Slack lengthens the segments, not the starting line: anchors 10 apart with slack 0.2 and 4
    // segments give 3 per segment, though the points start 2.5 apart.
    segmentLength_ =
        glm::distance(start, end) * (1.0f + std::max(slack, 0.0f)) / static_cast<float>(count);
    restStart_ = startAnchor.id();
    restEnd_ = endAnchor.id();
    // Stores the unclamped value, because layoutChanged() compares it with the raw field; with the
    // clamped one, an out-of-range setting would reset the rope at every step.
    restSegments_ = segments;
    matchSegmentObjects(static_cast<std::size_t>(count));
    placeSegments();
}

void Rope::fixedStep() {
    if (layoutChanged()) resetToRest();
    simulate(world().time().fixedDeltaTime());
}

void Rope::lateStep() {
    if (layoutChanged()) resetToRest();
    placeSegments();
}

void Rope::onDestroy() {
    // Objects already on their way out are not destroyed a second time.
    for (const Ref<GameObject>& segment : segmentObjects_)
        if (GameObject* object = segment.get(); object && !object->removalRequested())
            world().destroy(*object);
    segmentObjects_.clear();
}

void Rope::simulate(float dt) {
    for (std::size_t i = 1; i + 1 < points_.size(); ++i) {
        // Verlet integration: velocity is the distance moved in the last step, so it needs no dt,
        // while gravity takes dt squared. At dt = 0.02, gravity adds about 0.0039 per step.
        const glm::vec3 velocity = (points_[i] - previous_[i]) * kVelocityKeep;
        previous_[i] = points_[i];
        points_[i] += velocity + kGravity * dt * dt;
    }
    // The loop above skips the ends; they must be at the anchors before the passes, which treat
    // them as fixed.
    pinEnds();
    const int passes = std::clamp(iterations, 1, kMaxIterations);
    // Alternate sweeps, so neither end's corrections lead and the chain hangs evenly.
    const std::size_t count = points_.size() - 1;
    // With 4 segments, even passes visit 0, 1, 2, 3 and odd ones 3, 2, 1, 0.
    for (int pass = 0; pass < passes; ++pass)
        for (std::size_t s = 0; s < count; ++s) satisfy(pass % 2 == 0 ? s : count - 1 - s);
}

void Rope::pinEnds() {
    points_.front() = previous_.front() = anchorPosition(startAnchor);
    points_.back() = previous_.back() = anchorPosition(endAnchor);
}

// Moves a segment's points along its line towards the wanted length, whether it is too long or too
// short. At length 3 with 2 wanted and full stiffness, two free points move 0.5 each; beside a
// pinned end the free one moves 1.
void Rope::satisfy(std::size_t segment) {
    glm::vec3& a = points_[segment];
    glm::vec3& b = points_[segment + 1];
    const glm::vec3 delta = b - a;
    const float distance = glm::length(delta);
    if (distance < kTiny) return;
    // Pinned ends do not move: the whole correction goes to the free point.
    const float moveA = segment == 0 ? 0.0f : 1.0f;
    const float moveB = segment + 2 == points_.size() ? 0.0f : 1.0f;
    // A rope of one segment has both ends pinned, and the division below would be by zero.
    if (moveA + moveB == 0.0f) return;
    const glm::vec3 correction =
        delta * ((distance - segmentLength_) / distance) * std::clamp(stiffness, 0.0f, 1.0f);
    a += correction * (moveA / (moveA + moveB));
    b -= correction * (moveB / (moveA + moveB));
}

// Keeps the surviving objects and adds or removes at the end of the list, so that entry i shows
// the segment from point i to i + 1.
void Rope::matchSegmentObjects(std::size_t count) {
    // Segments removed from outside are made again.
    std::erase_if(segmentObjects_, [](const Ref<GameObject>& s) { return !s; });
    while (segmentObjects_.size() > count) {
        world().destroy(*segmentObjects_.back());
        segmentObjects_.pop_back();
    }
    while (segmentObjects_.size() < count) {
        GameObject& object = world().createObject(
            "Rope Segment " + std::to_string(segmentObjects_.size()), &gameObject());
        object.addComponent<MeshRenderer>().shape = PrimitiveShape::Cylinder;
        segmentObjects_.emplace_back(object);
    }
}

void Rope::placeSegments() {
    for (std::size_t i = 0; i < segmentObjects_.size() && i + 1 < points_.size(); ++i) {
        GameObject* object = segmentObjects_[i].get();
        if (!object) continue;
        const glm::vec3 delta = points_[i + 1] - points_[i];
        const float distance = glm::length(delta);
        object->transform().setPosition((points_[i] + points_[i + 1]) * 0.5f);
        // The unit cylinder stands along +y; turn that axis onto the segment.
        if (distance > kTiny)
            object->transform().setRotation(glm::quat(glm::vec3(0, 1, 0), delta / distance));
        if (auto* mesh = object->getComponent<MeshRenderer>()) {
            // Uses the current distance, not the rest length, so neighbouring cylinders meet even
            // when the rope is stretched.
            mesh->size = glm::vec3(2.0f * radius, distance, 2.0f * radius);
            mesh->color = color;
        }
    }
}

void registerRope(TypeRegistry& types) {
    registerComponent<Rope>(types, "Rope")
        .field("startAnchor", &Rope::startAnchor)
        .field("endAnchor", &Rope::endAnchor)
        .field("segments", &Rope::segments)
        .field("radius", &Rope::radius)
        .field("color", &Rope::color)
        .field("slack", &Rope::slack)
        .field("stiffness", &Rope::stiffness)
        .field("iterations", &Rope::iterations);
}

}  // namespace ff
