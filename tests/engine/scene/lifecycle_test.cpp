// Lifecycle order of components: creation, enabling, starting, the frame phases and removal.
#include "tests/support/game_types.h"
#include "tests/support/quiet_log.h"
#include "tests/support/trace.h"

#include <gtest/gtest.h>

#include <algorithm>

using fftest::stepTraced;
using fftest::trace;
using fftest::Tracer;
using Lines = std::vector<std::string>;

namespace {

// The label and the enabled flag are set before attach, because attaching with true to an active
// object runs the creation and enable hooks inside the call, and they already write the label to
// the trace. The world takes ownership, so the returned reference holds until the component is
// removed.
Tracer& addTracer(ff::GameObject& o, std::string label, bool enabled = true) {
    auto tracer = std::make_unique<Tracer>();
    tracer->label = std::move(label);
    tracer->setEnabled(enabled);
    // Taken before the move below, which leaves tracer null.
    Tracer& ref = *tracer;
    o.world().attach(o, std::move(tracer), o.world().types().componentOf<Tracer>(), true);
    return ref;
}

// trace() is shared by all the tests, so it is emptied before each one, while the world is new
// with every fixture object.
class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { trace().clear(); }
    ff::World world;
};

// stepTraced returns the lines of its own step alone, so the create and enable lines checked first
// do not come back in its result. By default it also leaves the fixed steps out.
TEST_F(Lifecycle, AddingToAnActiveObjectCreatesAndEnablesAtOnceAndStartsNextFrame) {
    ff::GameObject& o = world.createObject("A");
    addTracer(o, "A");
    EXPECT_EQ(trace(), (Lines{"A.create", "A.enable"}));
    EXPECT_EQ(stepTraced(world), (Lines{"A.start", "A.frame", "A.late"}));
    EXPECT_EQ(stepTraced(world), (Lines{"A.frame", "A.late"}));
}

TEST_F(Lifecycle, ObjectsCreatedDuringAFrameStepStartInTheNextFrame) {
    ff::GameObject& spawner = world.createObject("Spawner");
    Tracer& s = addTracer(spawner, "S");
    world.step();
    s.onFrameDo = [&](Tracer& self) {
        self.onFrameDo = nullptr;
        addTracer(self.world().createObject("Child"), "C");
    };
    // The copy's creation and enable hooks run inside the call, its start next frame.
    EXPECT_EQ(stepTraced(world), (Lines{"S.frame", "C.create", "C.enable", "S.late"}));
    // Starts come first, then one whole phase after another: both frame steps in creation order,
    // then both late steps.
    EXPECT_EQ(stepTraced(world), (Lines{"C.start", "S.frame", "C.frame", "S.late", "C.late"}));
}

TEST_F(Lifecycle, DisabledComponentIsCreatedButStartsOnlyOnceEnabled) {
    ff::GameObject& o = world.createObject("A");
    Tracer& t = addTracer(o, "A", false);
    EXPECT_EQ(trace(), (Lines{"A.create"}));
    // The start is held back while the component is disabled, not dropped: it runs in the first
    // step after setEnabled(true), ahead of that frame's own steps.
    EXPECT_EQ(stepTraced(world), Lines{});
    trace().clear();
    t.setEnabled(true);
    EXPECT_EQ(trace(), (Lines{"A.enable"}));  // at once, inside the call
    EXPECT_EQ(stepTraced(world), (Lines{"A.start", "A.frame", "A.late"}));
    trace().clear();
    t.setEnabled(false);
    EXPECT_EQ(trace(), (Lines{"A.disable"}));
    EXPECT_EQ(stepTraced(world), Lines{});
}

TEST_F(Lifecycle, ComponentOnInactiveObjectIsCreatedWhenTheObjectFirstBecomesActive) {
    ff::GameObject& parent = world.createObject("P");
    parent.setActive(false);
    // The child is active in itself, but its parent is not, and the hooks go by the whole chain.
    // Creation is therefore postponed past attach and runs inside parent.setActive(true).
    ff::GameObject& child = world.createObject("C", &parent);
    addTracer(child, "C");
    EXPECT_TRUE(trace().empty());
    EXPECT_FALSE(child.activeInHierarchy());
    parent.setActive(true);
    EXPECT_EQ(trace(), (Lines{"C.create", "C.enable"}));
    trace().clear();
    parent.setActive(false);
    EXPECT_EQ(trace(), (Lines{"C.disable"}));
}

TEST_F(Lifecycle, RemovalDuringAFrameTakesEffectAtItsEnd) {
    ff::GameObject& a = world.createObject("A");
    ff::GameObject& b = world.createObject("B");
    Tracer& ta = addTracer(a, "A");
    addTracer(b, "B");
    world.step();
    // A Ref does not keep its object alive: it turns false once the object is removed, and reading
    // through it then throws.
    ff::Ref<ff::GameObject> bRef(b);
    ta.onFrameDo = [&](Tracer& self) {
        self.onFrameDo = nullptr;
        // B's frame step would have come after A's in this same phase; the call cancels it at
        // once, although the object itself stays.
        self.world().destroy(b);
        // Still found and readable until the frame ends.
        EXPECT_EQ(self.world().find("B"), &b);
        EXPECT_TRUE(bRef);
        EXPECT_EQ(bRef->name(), "B");
    };
    // B gets no further hooks this frame; its disable and destroy run in the end-of-frame batch.
    EXPECT_EQ(stepTraced(world), (Lines{"A.frame", "A.late", "B.disable", "B.destroy"}));
    EXPECT_FALSE(bRef);
    EXPECT_EQ(world.find("B"), nullptr);
    EXPECT_THROW((void)bRef->name(), ff::MissingObjectError);
}

TEST_F(Lifecycle, ABatchRunsEveryDestroyHookBeforeFreeingAnything) {
    ff::GameObject& a = world.createObject("A");
    ff::GameObject& b = world.createObject("B");
    Tracer& ta = addTracer(a, "A");
    addTracer(b, "B");
    world.step();
    bool bReadableFromADestroy = false;
    // B is already marked for removal when this runs, yet find still has to return it, so one
    // destroy hook may look at other objects of its batch.
    ta.onDestroyDo = [&](Tracer&) { bReadableFromADestroy = world.find("B") == &b; };
    world.destroy(a);
    world.destroy(b);
    // Both removals were asked for between frames, so neither object gets a frame or late step
    // here. A's disable and destroy run as a pair before B's.
    EXPECT_EQ(stepTraced(world), (Lines{"A.disable", "A.destroy", "B.disable", "B.destroy"}));
    EXPECT_TRUE(bReadableFromADestroy);
}

TEST_F(Lifecycle, RemovingAnObjectRemovesItsChildren) {
    ff::GameObject& parent = world.createObject("P");
    ff::GameObject& child = world.createObject("C", &parent);
    addTracer(child, "C");
    ff::Ref<ff::GameObject> childRef(child);
    world.destroy(parent);
    world.step();
    EXPECT_FALSE(childRef);
    EXPECT_TRUE(world.roots().empty());
}

TEST_F(Lifecycle, DelayedRemovalWaitsScaledSeconds) {
    ff::GameObject& a = world.createObject("A");
    ff::Ref<ff::GameObject> ref(a);
    world.step();
    world.destroy(a, 0.5);
    // 29 steps make 29/60 s, about 0.483 s, still short of 0.5 s. The wait counts from the destroy
    // call, so the step before it adds nothing.
    for (int i = 0; i < 29; ++i) world.step();
    EXPECT_TRUE(ref);
    world.step();  // 30 frames of 1/60 s
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, ImmediateRemovalFromACreationHookSkipsTheRestOfTheObject) {
    ff::GameObject& first = world.createObject("Manager");
    addTracer(first, "M1");
    trace().clear();
    ff::GameObject& dup = world.createObject("Manager");
    auto tracer = std::make_unique<Tracer>();
    tracer->label = "M2";
    // The hook removes its own object while awaken is still going through that object's
    // components, so awaken has to stop there.
    tracer->onCreateDo = [&](Tracer& self) { self.world().destroyImmediate(self.gameObject()); };
    auto other = std::make_unique<Tracer>();
    other->label = "Other";
    const auto& type = world.types().componentOf<Tracer>();
    // Attaching with false holds the hooks back, so both components are in place before awaken
    // runs the first creation hook.
    world.attach(dup, std::move(tracer), type, false);
    world.attach(dup, std::move(other), type, false);
    ff::Ref<ff::GameObject> dupRef(dup);
    world.awaken({&dup});
    // M2 was removed before it could be enabled, so it has no enable or disable line. Other
    // appears nowhere: a component whose creation hook has not run gets no destroy hook either.
    EXPECT_EQ(trace(), (Lines{"M2.create", "M2.destroy"}));
    EXPECT_FALSE(dupRef);
    EXPECT_EQ(world.findAll("Manager").size(), 1u);
    world.step();
}

TEST_F(Lifecycle, ExceptionFromAHookIsLoggedWithComponentAndHookAndTheFrameGoesOn) {
    fftest::quietLog();
    ff::GameObject& a = world.createObject("Thrower");
    Tracer& t = addTracer(a, "A");
    addTracer(world.createObject("After"), "B");
    world.step();
    t.onFrameDo = [](Tracer&) { throw std::runtime_error("boom"); };
    // A.frame is in the trace because Tracer writes its line before it calls onFrameDo. The
    // exception ends that one hook; B's frame step and A's own late step still run.
    EXPECT_EQ(stepTraced(world), (Lines{"A.frame", "B.frame", "A.late", "B.late"}));
    const auto recent = ff::log::since(0);
    ASSERT_FALSE(recent.lines.empty());
    EXPECT_EQ(recent.lines.back().level, ff::log::Level::Error);
    EXPECT_NE(recent.lines.back().text.find("Tracer.frameStep on 'Thrower' threw: boom"), std::string::npos);
}

// Early and Late are separate classes because the execution order belongs to the component type,
// so two Tracers could not differ in it.
class Early : public ff::Component {
protected:
    void frameStep() override { trace().push_back("early"); }
};
class Late : public ff::Component {
protected:
    void frameStep() override { trace().push_back("late"); }
};

// Each overrides one step hook; the frame loop drops a component from the hooks its class
// leaves to the base, never from its own.
class OnlyFixed : public ff::Component {
protected:
    void fixedStep() override { trace().push_back("only.fixed"); }
};
class OnlyLate : public ff::Component {
protected:
    void lateStep() override { trace().push_back("only.late"); }
};
// Overrides no hook, so adding it must change nothing in the trace.
class NoSteps : public ff::Component {};

TEST_F(Lifecycle, StepHooksRunForEveryClassThatHasThemFrameAfterFrameInCreationOrder) {
    ff::GameObject& o = world.createObject("O");
    o.addComponent<NoSteps>();
    OnlyFixed& fixed = o.addComponent<OnlyFixed>();
    addTracer(o, "A");
    o.addComponent<OnlyLate>();
    world.step();  // the starts
    int fixedSteps = 0, lateSteps = 0;
    for (int i = 0; i < 60; ++i) {
        const Lines frame = stepTraced(world, true);
        fixedSteps += static_cast<int>(std::count(frame.begin(), frame.end(), "only.fixed"));
        lateSteps += static_cast<int>(std::count(frame.begin(), frame.end(), "only.late"));
        // The fixed steps (none, one or two), then the frame and late steps, in creation order.
        ASSERT_GE(frame.size(), 3u);
        // The last three lines are compared as a block; before them stands one pair per fixed
        // step. With two fixed steps a frame has 7 lines, and the loop below checks the pairs at k
        // = 0 and k = 2.
        EXPECT_EQ(Lines(frame.end() - 3, frame.end()), (Lines{"A.frame", "A.late", "only.late"}));
        for (std::size_t k = 0; k + 3 < frame.size(); k += 2)
            EXPECT_EQ(Lines(frame.begin() + static_cast<std::ptrdiff_t>(k), frame.begin() + static_cast<std::ptrdiff_t>(k) + 2),
                      (Lines{"only.fixed", "A.fixed"}));
    }
    EXPECT_EQ(fixedSteps, 50);  // one second at 0.02 s a step
    EXPECT_EQ(lateSteps, 60);

    // Disabled, it is skipped; enabled again, it steps again.
    fixed.setEnabled(false);
    for (int i = 0; i < 30; ++i) {
        const Lines frame = stepTraced(world, true);
        EXPECT_EQ(std::count(frame.begin(), frame.end(), "only.fixed"), 0);
    }
    fixed.setEnabled(true);
    fixedSteps = 0;
    for (int i = 0; i < 30; ++i) {
        const Lines frame = stepTraced(world, true);
        fixedSteps += static_cast<int>(std::count(frame.begin(), frame.end(), "only.fixed"));
    }
    // 30 frames are 0.5 s, which gives 25 steps of 0.02 s. Steps missed while the component was
    // disabled are not made up for, or the count would be higher.
    EXPECT_EQ(fixedSteps, 25);

    // A component added later joins the phase after those created before it.
    addTracer(world.createObject("Later"), "B");
    world.step();
    EXPECT_EQ(stepTraced(world), (Lines{"A.frame", "B.frame", "A.late", "only.late", "B.late"}));
}

TEST_F(Lifecycle, ExecutionOrderSortsTypesBeforeCreationOrder) {
    ff::World ordered({}, fftest::typesOf([](ff::TypeRegistry& types) {
                          types.addComponent<Early>("Early").executionOrder = -10;
                          types.addComponent<Late>("Late").executionOrder = 10;
                      }));
    ff::GameObject& o = ordered.createObject("O");
    // Added in the reverse of the expected order, so creation order alone would give late, early.
    o.addComponent<Late>();
    o.addComponent<Early>();
    ordered.step();
    // The first step already ran both frame steps after the starts, so its lines are dropped.
    trace().clear();
    ordered.step();
    EXPECT_EQ(trace(), (Lines{"early", "late"}));
}

TEST_F(Lifecycle, FixedStepsFollowScaledTimeOnExactTicks) {
    ff::GameObject& o = world.createObject("O");
    addTracer(o, "A");
    int fixed = 0;
    for (int i = 0; i < 60; ++i) {
        stepTraced(world, true);
        // stepTraced leaves its lines in trace(), and the comparison adds 1 for a line that
        // matches.
        for (const auto& l : trace()) fixed += l == "A.fixed";
    }
    EXPECT_EQ(fixed, 50);  // one second at 0.02 s a step
    world.setTimeScale(0.0f);
    fixed = 0;
    for (int i = 0; i < 60; ++i) {
        stepTraced(world, true);
        for (const auto& l : trace()) fixed += l == "A.fixed";
    }
    EXPECT_EQ(fixed, 0);
}

// A pause holds the game's time whatever its scale, which the game still reads as it set it; the
// real clock goes on, and the time scale the game set meanwhile is the one in force afterwards.
TEST_F(Lifecycle, APauseHoldsTheGamesTimeAndLeavesItsTimeScaleAlone) {
    world.step();
    const ff::Ticks scaled = world.time().scaledTime;
    const ff::Ticks real = world.time().unscaledTime;
    world.setPaused(true);
    world.setTimeScale(2.0f);
    for (int i = 0; i < 30; ++i) world.step();
    EXPECT_EQ(world.time().scaledTime, scaled);
    // time().timeScale is the scale in force, 0 during the pause; timeScale() is the value the
    // game set, here 2.
    EXPECT_EQ(world.time().timeScale, 0.0f);
    EXPECT_EQ(world.timeScale(), 2.0f);
    EXPECT_GT(world.time().unscaledTime, real);

    world.setPaused(false);
    world.step();
    EXPECT_EQ(world.time().timeScale, 2.0f);
    // At scale 2 a frame adds twice its real length to the scaled time. The 30 paused frames are
    // not caught up: the delta covers this frame alone.
    EXPECT_EQ(world.time().deltaTicks, 2 * world.time().unscaledDeltaTicks);
}

}  // namespace
