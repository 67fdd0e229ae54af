// Timed routines and asynchronous routines on the virtual clock.
#include "tests/support/quiet_log.h"
#include "engine/routine/task.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

namespace {

// File-scope log that the Walker routines append to, so a test can check what ran and in what
// order. It outlives each test, so the Routines fixture empties it in SetUp; the asynchronous
// tests write to their own vector instead.
std::vector<std::string> events;

class Walker : public ff::Component {
public:
    // Frame in which waitThenNote came back from its wait. It stays 0 while the wait is pending,
    // and a test uses that 0 to show that nothing resumed.
    std::uint64_t resumedAt = 0;
    ff::Routine waitThenNote(double seconds) {
        events.push_back("begin");
        co_await ff::WaitSeconds{seconds};
        resumedAt = world().time().frameCount;
        events.push_back("end");
    }
    // Never returns, so only something outside the routine can end it. Each entry carries the
    // clock's frame number: "tick0" comes from the start call, before any step.
    ff::Routine everyFrame() {
        for (;;) {
            events.push_back("tick" + std::to_string(world().time().frameCount));
            co_await ff::NextFrame{};
        }
    }
    // The wait comes first so that the exception leaves the routine during a later world.step()
    // and not inside startRoutine.
    ff::Routine throwing() {
        co_await ff::NextFrame{};
        throw std::runtime_error("routine broke");
    }
};

class Routines : public ::testing::Test {
protected:
    void SetUp() override {
        // Without this, entries from the test before would break the exact comparisons below.
        events.clear();
        fftest::quietLog();
    }
    // These members initialise in the order they are declared: the object needs the world and the
    // walker needs the object, so keep that order.
    ff::World world;
    ff::GameObject& object = world.createObject("Walker");
    Walker& walker = object.addComponent<Walker>();
};

TEST_F(Routines, StartRunsUpToTheFirstWaitInsideTheCall) {
    walker.startRoutine(walker.waitThenNote(1.0));
    EXPECT_EQ(events, std::vector<std::string>{"begin"});
}

TEST_F(Routines, WaitResumesInTheFirstFrameAtOrPastItsEnd) {
    world.step();  // frame 1 at t = 1/60
    walker.startRoutine(walker.waitThenNote(0.5));
    // Runs on to frame 41, well past the expected end, so resuming too early or too late shows up
    // as a wrong frame number.
    for (int i = 0; i < 40; ++i) world.step();
    // Began during frame 1; frame 31 is the first whose start is 0.5 s later.
    EXPECT_EQ(walker.resumedAt, 31u);
}

TEST_F(Routines, ZeroSecondWaitResumesNextFrame) {
    world.step();
    walker.startRoutine(walker.waitThenNote(0.0));
    // Even a wait of no length gives way once: the routine started in frame 1 and ends in frame 2,
    // not inside startRoutine.
    world.step();
    EXPECT_EQ(walker.resumedAt, 2u);
}

TEST_F(Routines, WaitsStandStillAtTimeScaleZero) {
    world.step();
    walker.startRoutine(walker.waitThenNote(0.1));
    world.setTimeScale(0.0f);
    // The frame count still rises here, from 1 to 101, while scaled time stands still, so the 0.1
    // s wait makes no progress.
    for (int i = 0; i < 100; ++i) world.step();
    EXPECT_EQ(walker.resumedAt, 0u);
    world.setTimeScale(1.0f);
    // At 1/60 s a frame, 0.1 s takes 6 frames: 1 + 100 frozen + 6 gives frame 107.
    for (int i = 0; i < 6; ++i) world.step();
    EXPECT_EQ(walker.resumedAt, 107u);
}

TEST_F(Routines, DisablingTheComponentDoesNotEndItsRoutine) {
    walker.startRoutine(walker.everyFrame());
    walker.setEnabled(false);
    world.step();
    world.step();
    EXPECT_EQ(events, (std::vector<std::string>{"tick0", "tick1", "tick2"}));
}

TEST_F(Routines, DeactivatingTheObjectEndsItsRoutine) {
    walker.startRoutine(walker.everyFrame());
    world.step();
    // Switching off and straight back on, with no step between, shows that the routine ends at
    // deactivation and is not revived by activation.
    object.setActive(false);
    object.setActive(true);
    world.step();
    EXPECT_EQ(events, (std::vector<std::string>{"tick0", "tick1"}));
    // The world has stepped twice, so this is not the clock's frame number; it falls to zero once
    // the scheduler holds no routine.
    EXPECT_EQ(world.scheduler().frameCount(), 0u);
}

TEST_F(Routines, RemovalOfTheComponentStopsAWaitingRoutineAtOnce) {
    walker.startRoutine(walker.waitThenNote(0.05));
    world.destroy(walker);
    // The wait of 0.05 s would end after 3 frames, so ten steps would reveal a routine that had
    // survived the removal.
    for (int i = 0; i < 10; ++i) world.step();
    EXPECT_EQ(events, std::vector<std::string>{"begin"});
    EXPECT_EQ(world.scheduler().frameCount(), 0u);
}

TEST_F(Routines, StopRoutineEndsOnlyThatRoutine) {
    const ff::RoutineId ticking = walker.startRoutine(walker.everyFrame());
    walker.startRoutine(walker.waitThenNote(0.0));
    // Stopped before any step, so only the "tick0" from the start call appears, while the other
    // routine still reaches "end" in frame 1.
    walker.stopRoutine(ticking);
    world.step();
    EXPECT_EQ(events, (std::vector<std::string>{"tick0", "begin", "end"}));
}

TEST_F(Routines, AnErrorEndsTheRoutineAndIsLogged) {
    walker.startRoutine(walker.throwing());
    // This second routine still records tick1 and tick2, so the error in the first stops neither
    // the step nor its neighbours.
    walker.startRoutine(walker.everyFrame());
    world.step();
    world.step();
    EXPECT_EQ(events, (std::vector<std::string>{"tick0", "tick1", "tick2"}));
    const auto log = ff::log::since(0);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_NE(log.lines[0].text.find("routine broke"), std::string::npos);
    // The log line names both the component's type and its object, which here happen to share the
    // name Walker.
    EXPECT_NE(log.lines[0].text.find("Walker on 'Walker'"), std::string::npos);
}

// --- asynchronous routines ----------------------------------------------------------------

ff::Task<int> delayed(ff::World&, int ms, int value, std::vector<std::string>& out) {
    // Runs inside the call, before a task is returned. The vector is held by reference across the
    // wait, so it must outlive the routine.
    out.push_back("wait " + std::to_string(value));
    co_await ff::Delay{ms};
    out.push_back("done " + std::to_string(value));
    co_return value;
}

// The second delay is not created until the first has finished, so the waits follow one another
// and their entries never interleave.
ff::Task<int> sum(ff::World& world, std::vector<std::string>& out) {
    const int a = co_await delayed(world, 100, 1, out);
    const int b = co_await delayed(world, 50, 2, out);
    co_return a + b;
}

ff::Task<void> failing(ff::World&) {
    co_await ff::NextFrame{};
    throw std::runtime_error("async broke");
}

ff::Task<std::string> awaitFailure(ff::World& world) {
    try {
        // An exception from the awaited task is thrown again at this co_await, which is why an
        // ordinary try block can catch it.
        co_await failing(world);
    } catch (const std::exception& e) {
        co_return std::string("caught: ") + e.what();
    }
    co_return "nothing";
}

class AsyncRoutines : public ::testing::Test {
protected:
    void SetUp() override { fftest::quietLog(); }
    // Steps the world until the task is done and returns the number of steps, 0 if it was done
    // already. The limit keeps a task that never finishes from hanging the test.
    int framesUntil(const auto& task, int limit = 10000) {
        int n = 0;
        while (!task.done() && n < limit) {
            world.step();
            ++n;
        }
        return n;
    }
    ff::World world;
    std::vector<std::string> out;
};

TEST_F(AsyncRoutines, DelaysCountFramesOfTheVirtualClock) {
    world.step();
    auto task = delayed(world, 4400, 7, out);
    EXPECT_EQ(out, std::vector<std::string>{"wait 7"});  // ran inside the call
    // 4400 ms at 60 frames a second is 4.4 * 60 = 264 frames.
    EXPECT_EQ(framesUntil(task), 264);
    EXPECT_EQ(task.result(), 7);
}

TEST_F(AsyncRoutines, AwaitingTasksChainsTheirResults) {
    auto task = sum(world, out);
    framesUntil(task);
    EXPECT_EQ(task.result(), 3);
    EXPECT_EQ(out, (std::vector<std::string>{"wait 1", "done 1", "wait 2", "done 2"}));
}

// The awaiter handles the error, so it is not logged as well; an error nobody awaits is.
TEST_F(AsyncRoutines, AnErrorEndsOnlyThatRoutineAndReachesItsAwaiter) {
    auto other = delayed(world, 100, 5, out);
    auto caught = awaitFailure(world);
    // The other task needs 100 ms, about 6 frames, while the failing one ends after a single
    // frame, so both are over when this returns.
    framesUntil(other);
    ASSERT_TRUE(caught.done());
    EXPECT_EQ(caught.result(), "caught: async broke");
    EXPECT_EQ(other.result(), 5);
    EXPECT_TRUE(ff::log::since(0).lines.empty());

    auto unawaited = failing(world);
    framesUntil(unawaited);
    const auto log = ff::log::since(0);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].text.find("async broke"), std::string::npos);
}

// A component whose asynchronous routines are members, so they run tied to it.
class Loader : public ff::Component {
public:
    std::vector<std::string>* out = nullptr;
    // Touches nothing of its component after the wait: a detached run may outlive it.
    ff::Task<int> fetch(int ms, int value) {
        // Copied into the routine's own frame before the wait, because reading the member
        // afterwards would go through a component that may be gone.
        std::vector<std::string>* log = out;
        log->push_back("wait " + std::to_string(value));
        co_await ff::Delay{ms};
        log->push_back("done " + std::to_string(value));
        co_return value;
    }
};

struct TiedCase {
    const char* name;
    bool detach;
    bool removeObjectRatherThanComponent;
};

class TiedTasks : public AsyncRoutines, public ::testing::WithParamInterface<TiedCase> {};

// A member routine ends with its component unless detached, whether the component or its
// object goes; a detached one runs to its end.
TEST_P(TiedTasks, AMemberRoutineEndsWithItsComponentUnlessDetached) {
    const TiedCase c = GetParam();
    ff::GameObject& o = world.createObject("Owner");
    Loader& owner = o.addComponent<Loader>();
    owner.out = &out;
    // The wait lasts 1000 ms, about 60 frames, so the owner is destroyed in frame 1 while the
    // routine is still suspended.
    auto task = owner.fetch(1000, 9);
    if (c.detach) task.detach();
    world.step();
    if (c.removeObjectRatherThanComponent)
        world.destroy(o);
    else
        world.destroy(owner);
    world.step();
    // Up to 100 further steps leave room for a detached routine to finish its 60 frames; a
    // cancelled one leaves the loop early.
    for (int i = 0; i < 100 && !task.done(); ++i) world.step();
    if (c.detach) {
        EXPECT_EQ(task.result(), 9);
        EXPECT_EQ(out, (std::vector<std::string>{"wait 9", "done 9"}));
    } else {
        // Cancellation counts as a failure whose error is TaskCancelled, and the missing "done 9"
        // shows that the body never went on past its wait.
        ASSERT_TRUE(task.failed());
        EXPECT_THROW(task.result(), ff::TaskCancelled);
        EXPECT_EQ(out, std::vector<std::string>{"wait 9"});
    }
}

INSTANTIATE_TEST_SUITE_P(Owners, TiedTasks,
                         ::testing::Values(TiedCase{"ComponentRemoved", false, false},
                                           TiedCase{"ObjectRemoved", false, true},
                                           TiedCase{"DetachedOutlivesComponent", true, false},
                                           TiedCase{"DetachedOutlivesObject", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AsyncRoutines, AFreeRoutineGivenTheWorldIsTiedToNoComponent) {
    ff::GameObject& o = world.createObject("Bystander");
    (void)o.addComponent<Walker>();
    auto task = delayed(world, 100, 4, out);
    world.destroy(o);
    framesUntil(task);
    EXPECT_EQ(task.result(), 4);
}

TEST_F(AsyncRoutines, ContinuationsRunInTheRoutinePhaseInCompletionOrder) {
    std::vector<std::string> order;
    ff::TaskSource<int> first, second;
    // The task and the name are taken by value so that they live in the coroutine's frame; a
    // reference to the temporary string made from "a" would dangle after the first suspension.
    auto waiter = [](ff::World&, ff::Task<int> t, std::string name, std::vector<std::string>& log) -> ff::Task<void> {
        co_await t;
        log.push_back(name);
    };
    auto a = waiter(world, first.task(), "a", order);
    auto b = waiter(world, second.task(), "b", order);
    // Completed in the opposite order to the waiting, so the result "b", "a" can only come from
    // completion order.
    second.complete(2);
    first.complete(1);
    EXPECT_TRUE(order.empty());  // never inside the completing call
    world.step();
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a"}));
}

}  // namespace
