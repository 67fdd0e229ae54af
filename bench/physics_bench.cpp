// Physics benchmark: one fixed step of a race scene. Twenty runners moved by their transforms
// with trigger capsules cross two long wall triggers and a finish-line trigger at every step,
// while four jointed rag-dolls (44 dynamic bodies) fall onto the ground and are stood up again
// every three seconds, so the measure stays on falling figures rather than sleeping ones.
// Goal: at most 0.5 ms per step; the counter median_ms is the median step.
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/world.h"
#include "tests/engine/physics/ragdoll_figure.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace {

class EntryCounter : public ff::Component {
public:
    int entries = 0;

protected:
    void triggerEnter(ff::Component&) override { ++entries; }
};

EntryCounter& trigger(ff::World& world, const char* name, glm::vec3 at, glm::vec3 size) {
    ff::GameObject& o = world.createObject(name);
    o.transform().setPosition(at);
    auto& box = o.addComponent<ff::BoxCollider>();
    box.size = size;
    box.isTrigger = true;
    return o.addComponent<EntryCounter>();
}

struct Pose {
    ff::Transform* transform;
    glm::vec3 position;
    glm::quat rotation;
};

class RaceScene {
public:
    RaceScene() : physics_(ff::installPhysics(world_)) {
        ff::GameObject& ground = world_.createObject("Ground");
        ground.transform().setPosition({0.0f, -0.5f, 0.0f});
        ground.addComponent<ff::BoxCollider>().size = {80.0f, 1.0f, 80.0f};
        counters_.push_back(&trigger(world_, "WallLeft", {-3.0f, 1.0f, 0.0f}, {0.5f, 2.0f, 40.0f}));
        counters_.push_back(&trigger(world_, "WallRight", {3.0f, 1.0f, 0.0f}, {0.5f, 2.0f, 40.0f}));
        counters_.push_back(&trigger(world_, "Finish", {0.0f, 1.0f, 15.0f}, {12.0f, 2.0f, 0.5f}));
        for (int i = 0; i < 20; ++i) {
            ff::GameObject& runner = world_.createObject("Runner");
            auto& capsule = runner.addComponent<ff::CapsuleCollider>();
            capsule.radius = 0.3f;
            capsule.height = 1.6f;
            capsule.center = {0.0f, 0.8f, 0.0f};
            capsule.isTrigger = true;
            counters_.push_back(&runner.addComponent<EntryCounter>());
            runners_.push_back(&runner.transform());
        }
        for (int i = 0; i < 4; ++i) {
            fftest::RagdollFigure figure =
                fftest::buildRagdoll(world_, "Doll", {12.0f + 3.0f * i, 1.0f, 2.0f * i}, false);
            for (ff::Rigidbody* body : figure.bodies) {
                ff::Transform& t = body->transform();
                standing_.push_back({&t, t.localPosition(), t.localRotation()});
                bodies_.push_back(body);
            }
        }
    }

    // Runners weave across the walls and run laps through the finish line.
    void moveRunners() {
        ++steps_;
        for (std::size_t i = 0; i < runners_.size(); ++i) {
            const float phase = static_cast<float>(i) * 0.7f + static_cast<float>(steps_) * 0.08f;
            const float lap = std::fmod(static_cast<float>(i) * 1.8f + static_cast<float>(steps_) * 0.12f, 36.0f);
            runners_[i]->setPosition({4.5f * std::sin(phase), 0.0f, lap - 18.0f});
        }
    }

    bool dollsDown() const { return steps_ % 150 == 0; }

    void standDollsUp() {
        for (const Pose& p : standing_) {
            p.transform->setLocalPosition(p.position);
            p.transform->setLocalRotation(p.rotation);
        }
        for (ff::Rigidbody* body : bodies_) {
            body->setVelocity(glm::vec3(0.0f));
            body->setAngularVelocity(glm::vec3(0.0f));
        }
    }

    ff::PhysicsWorld& physics() { return physics_; }
    long steps() const { return steps_; }
    int entries() const {
        int sum = 0;
        for (const EntryCounter* c : counters_) sum += c->entries;
        return sum;
    }

private:
    ff::World world_;
    ff::PhysicsWorld& physics_;
    std::vector<ff::Transform*> runners_;
    std::vector<Pose> standing_;
    std::vector<ff::Rigidbody*> bodies_;
    std::vector<EntryCounter*> counters_;
    long steps_ = 0;
};

void BM_PhysicsFixedStep(benchmark::State& state) {
    RaceScene scene;
    scene.physics().step();  // builds the simulation
    std::vector<double> seconds;
    for (auto _ : state) {
        scene.moveRunners();
        const auto start = std::chrono::steady_clock::now();
        scene.physics().step();
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (scene.dollsDown()) {
            state.PauseTiming();
            scene.standDollsUp();
            state.ResumeTiming();
        }
    }
    std::nth_element(seconds.begin(), seconds.begin() + static_cast<long>(seconds.size() / 2), seconds.end());
    state.counters["median_ms"] = seconds[seconds.size() / 2] * 1e3;
    // Calls to trigger hooks, both sides counted: shows the triggers are busy.
    state.counters["entries_per_step"] = static_cast<double>(scene.entries()) / static_cast<double>(scene.steps());
}
BENCHMARK(BM_PhysicsFixedStep)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace
