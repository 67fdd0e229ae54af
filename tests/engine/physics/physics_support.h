// Helpers for physics tests: a world with physics installed, objects with colliders and
// bodies in one call, a component that records trigger entries, and stepping by fixed steps.
#pragma once

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"
#include "tests/support/quiet_log.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace fftest {

// Trigger entries heard by TriggerLog components, as (receiving object, other collider's
// object) names; kept apart from the components so removed ones can still be checked.
inline std::vector<std::pair<std::string, std::string>>& heardEntries() {
    static std::vector<std::pair<std::string, std::string>> entries;
    return entries;
}

// The names of the objects whose colliders the named object heard entering, in order.
inline std::vector<std::string> heardBy(const std::string& receiver) {
    std::vector<std::string> out;
    for (const auto& [who, other] : heardEntries())
        if (who == receiver) out.push_back(other);
    return out;
}

class TriggerLog : public ff::Component {
public:
    std::function<void(TriggerLog&, ff::Component& other)> onEnter;

protected:
    void triggerEnter(ff::Component& other) override {
        heardEntries().emplace_back(gameObject().name(), other.gameObject().name());
        if (onEnter) onEnter(*this, other);
    }
};

// Moves its object by a fixed offset at every fixed step, before the physics step.
class FixedMover : public ff::Component {
public:
    glm::vec3 perStep{0.0f};

protected:
    void fixedStep() override { transform().setPosition(transform().position() + perStep); }
};

inline ff::GameObject& boxAt(ff::World& world, const std::string& name, glm::vec3 position,
                             glm::vec3 size = glm::vec3(1.0f), bool trigger = false) {
    ff::GameObject& o = world.createObject(name);
    o.transform().setPosition(position);
    auto& box = o.addComponent<ff::BoxCollider>();
    box.size = size;
    box.isTrigger = trigger;
    return o;
}

inline ff::Rigidbody& addBody(ff::GameObject& o, float mass = 1.0f, bool gravity = true) {
    auto& body = o.addComponent<ff::Rigidbody>();
    body.mass = mass;
    body.useGravity = gravity;
    return body;
}

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() {
        quietLog();
        heardEntries().clear();
        world.phases().afterFixedStep.subscribe([this] { ++fixedSteps; });
    }

    // Runs frames (1/60 s on the virtual clock) until n more fixed steps have run.
    void runFixedSteps(int n) {
        const int target = fixedSteps + n;
        while (fixedSteps < target) world.step();
    }

    ff::World world;
    ff::PhysicsWorld& physics = ff::installPhysics(world);
    int fixedSteps = 0;
};

}  // namespace fftest
