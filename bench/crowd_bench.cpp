// Crowd benchmark: the red-light crowd of the side-by-side peer figure, on our engine, headless.
// N runners are trigger boxes moved by their transforms at every physics step; they turn by a
// random angle whenever they enter a side wall or each other. A five-phase light cycle (green
// 2 s, yellow 1 s, a 0.4 s grace, then 3 s of watching) gives every runner a random stop delay
// when the grace begins; while the warden watches, runners still moving are removed, and one
// new runner a frame joins the start line while the crowd is short of N.
//
// The peer steps its physics at 60 Hz, one step a frame, and our fixed step is 0.02 s: here the
// virtual clock advances one fixed step a frame, and the crowd counts its timers and distances
// in the peer's step, so each frame does the work of one of the peer's frames. A run is 60000
// frames from a fresh crowd, as the peer's command line asks. Goal: at least five times the
// peer's frames per wall second at 20 and at 200 runners, each on one core; the counter
// frames_per_s is the figure (tools/bench.sh runs both side by side).
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/world.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

namespace {

// The peer's step: its 60 Hz delta, a single-precision value, as its scripts receive it.
const double kStep = static_cast<double>(1.0f / 60.0f);
constexpr int kFrames = 60'000;
constexpr std::uint64_t kSeed = 7;

struct CrowdCounts {
    long entries = 0;  // trigger-enter calls on runners
    long removed = 0;
    long spawned = 0;
};

class CrowdLights;

class CrowdRunner : public ff::Component {
public:
    float speed = 1.0f;
    bool moving = true;
    double stopIn = -1.0;  // seconds until the runner stops; below 0: no stop asked for
    ff::Ref<CrowdLights> lights;  // where the entries are counted

protected:
    void fixedStep() override {
        if (stopIn >= 0.0) {
            stopIn -= kStep;
            if (stopIn < 0.0) moving = false;
        }
        if (moving) transform().translate({0.0f, 0.0f, static_cast<float>(-speed * kStep)});
    }
    void triggerEnter(ff::Component&) override;
};

// The warden's light cycle, the removals and the respawns; created before any runner, so its
// fixed step runs before theirs, as the peer's main-loop step runs before its runners'.
class CrowdLights : public ff::Component {
public:
    int wanted = 20;
    CrowdCounts counts;

    void spawn() {
        ff::GameObject& o = world().createObject("Runner");
        o.transform().setPosition({-50.0f + 5.0f * static_cast<float>(runners_.size() + 1), 0.0f, -22.6f});
        auto& box = o.addComponent<ff::BoxCollider>();
        box.size = {0.8f, 2.0f, 0.8f};
        box.isTrigger = true;
        auto& runner = o.addComponent<CrowdRunner>();
        runner.speed = world().random().range(1.0f, 3.0f);
        runner.lights = *this;
        runners_.emplace_back(runner);
        ++counts.spawned;
    }

protected:
    void fixedStep() override {
        static constexpr std::array<double, 5> kLengths{2.0, 1.0, 0.4, 2.0, 1.0};
        phaseTime_ += kStep;
        if (phaseTime_ >= kLengths[phase_]) {
            phaseTime_ = 0.0;
            phase_ = (phase_ + 1) % 5;
            if (phase_ == 2)
                for (const auto& r : runners_) r->stopIn = world().random().range(0.1f, 0.8f);
            if (phase_ == 3) watching_ = true;
            if (phase_ == 0) {
                watching_ = false;
                for (const auto& r : runners_) {
                    r->moving = true;
                    r->stopIn = -1.0;
                    r->speed = world().random().range(1.0f, 3.0f);
                }
            }
        }
        if (watching_) {
            std::erase_if(runners_, [this](const ff::Ref<CrowdRunner>& r) {
                if (!r->moving) return false;
                world().destroy(r->gameObject());
                ++counts.removed;
                return true;
            });
        }
        if (static_cast<int>(runners_.size()) < wanted) spawn();
    }

private:
    std::vector<ff::Ref<CrowdRunner>> runners_;
    double phaseTime_ = 0.0;
    int phase_ = 0;
    bool watching_ = false;
};

void CrowdRunner::triggerEnter(ff::Component&) {
    ++lights->counts.entries;
    transform().rotate({0.0f, static_cast<float>(world().random().range(-45, 45)), 0.0f}, ff::Space::World);
}

class CrowdScene {
public:
    explicit CrowdScene(int runners) {
        world_.random().seed(kSeed);
        world_.setClock(std::make_unique<ff::VirtualClock>(ff::kFixedStepTicks));
        ff::installPhysics(world_);
        lights_ = world_.createObject("Lights").addComponent<CrowdLights>();
        lights_->wanted = runners;
        for (float side : {-1.0f, 1.0f}) {
            ff::GameObject& wall = world_.createObject("Wall");
            wall.transform().setPosition({side * 52.0f, 0.0f, 0.0f});
            auto& box = wall.addComponent<ff::BoxCollider>();
            box.size = {1.0f, 4.0f, 120.0f};
            box.isTrigger = true;
        }
        for (int i = 0; i < runners; ++i) lights_->spawn();
    }

    ff::World& world() { return world_; }
    const CrowdCounts& counts() const { return lights_->counts; }

private:
    ff::World world_;
    ff::Ref<CrowdLights> lights_;
};

void BM_RedLightCrowd(benchmark::State& state) {
    CrowdScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) scene.world().step();
    const auto frames = static_cast<double>(state.iterations());
    state.counters["frames_per_s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    // What the crowd did, to compare with the peer's run of the same length.
    state.counters["entries_per_frame"] = static_cast<double>(scene.counts().entries) / frames;
    state.counters["removed"] = static_cast<double>(scene.counts().removed);
    state.counters["spawned"] = static_cast<double>(scene.counts().spawned);
}
BENCHMARK(BM_RedLightCrowd)->Arg(20)->Arg(200)->Iterations(kFrames)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
