// Frame-loop benchmarks: per-component frame steps, routine resumption and an empty frame.
#include "engine/routine/task.h"
#include "engine/scene/world.h"

#include <benchmark/benchmark.h>

namespace {

class Spinner : public ff::Component {
public:
    float angle = 0.0f;

protected:
    void frameStep() override { angle += world().time().deltaTime(); }
};

class Waiter : public ff::Component {
public:
    int resumed = 0;
    // Never returns: each resume adds one to the count and suspends again until the next frame, so
    // a step resumes each waiter at most once.
    ff::Routine loop() {
        for (;;) {
            co_await ff::NextFrame{};
            ++resumed;
        }
    }
};

// Items per second: a component stepped or a routine resumed.
void perItem(benchmark::State& state, int items) {
    // The product is taken in 64 bits: 10'000 items over 300'000 steps is 3'000'000'000, past a
    // 32-bit int.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * items);
}

void BM_FrameStepPerComponent(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    ff::World world;
    // Ten components to an object: 10'000 makes 1'000 objects. The count must be a multiple of
    // ten, or perItem would report components that were never added.
    for (int i = 0; i < count / 10; ++i) {
        ff::GameObject& o = world.createObject("Spinner");
        for (int c = 0; c < 10; ++c) o.addComponent<Spinner>();
    }
    // One step outside the timing, so that first-frame work stays out of the figure.
    world.step();
    for (auto _ : state) world.step();
    perItem(state, count);
}
BENCHMARK(BM_FrameStepPerComponent)->Arg(10'000);

void BM_RoutineResume(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    ff::World world;
    ff::GameObject& o = world.createObject("Waiters");
    for (int i = 0; i < count; ++i) {
        Waiter& w = o.addComponent<Waiter>();
        w.startRoutine(w.loop());
    }
    world.step();
    for (auto _ : state) world.step();
    perItem(state, count);
}
BENCHMARK(BM_RoutineResume)->Arg(10'000);

ff::Task<void> delayLoop(ff::World&) {
    for (;;) co_await ff::Delay{0};
}

void BM_AsyncResume(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    ff::World world;
    // Holds the tasks for the whole run; declared after the world, so they are destroyed before
    // it.
    std::vector<ff::Task<void>> tasks;
    for (int i = 0; i < count; ++i) tasks.push_back(delayLoop(world));
    world.step();
    for (auto _ : state) world.step();
    perItem(state, count);
}
BENCHMARK(BM_AsyncResume)->Arg(10'000);

// The floor for the other figures: a step of a world in which nothing was created.
void BM_EmptyFrame(benchmark::State& state) {
    ff::World world;
    for (auto _ : state) world.step();
}
BENCHMARK(BM_EmptyFrame);

}  // namespace
