// The input feed: what a frame's begin shows a recorder, and a replay standing in for every
// live source.
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using ff::FocusEvent;
using ff::Input;
using ff::InputEvent;
using ff::KeyEvent;
using ff::PointerAction;
using ff::PointerEvent;

TEST(InputFeed, SeesEveryQueuedEventInOrderWithAFocusChangeFirst) {
    Input input;
    std::vector<std::vector<InputEvent>> seen;
    input.setFeed([&](std::vector<InputEvent>& events) { seen.push_back(events); });

    input.queuePointer(PointerAction::Down, {10.0f, 20.0f});
    input.queueKey("A", true);
    input.queuePointer(PointerAction::Move, {12.0f, 25.0f});
    input.setFocused(false);  // the platform sets it at once, between the queued events
    input.beginFrame();
    input.beginFrame();  // nothing new: an empty frame, no second focus event
    input.setFocused(true);
    input.setFocused(false);  // back before the frame: no change to see
    input.beginFrame();

    ASSERT_EQ(seen.size(), 3u);
    ASSERT_EQ(seen[0].size(), 4u);
    EXPECT_FALSE(std::get<FocusEvent>(seen[0][0]).focused);
    EXPECT_EQ(std::get<PointerEvent>(seen[0][1]).action, PointerAction::Down);
    EXPECT_EQ(std::get<PointerEvent>(seen[0][1]).position, glm::vec2(10.0f, 20.0f));
    EXPECT_EQ(std::get<KeyEvent>(seen[0][2]).name, "A");
    EXPECT_EQ(std::get<PointerEvent>(seen[0][3]).action, PointerAction::Move);
    EXPECT_TRUE(seen[1].empty());
    EXPECT_TRUE(seen[2].empty());
    // Seeing changes nothing: the frame applied what was queued.
    EXPECT_TRUE(input.pointerHeld());
    EXPECT_TRUE(input.keyHeld("A"));
}

TEST(InputFeed, ReplacedEventsAreTheOnlyOnesTheFrameApplies) {
    Input input;
    std::vector<InputEvent> script{FocusEvent{false}, PointerEvent{PointerAction::Down, {5.0f, 6.0f}},
                                   KeyEvent{"M", true}};
    input.setFeed([&](std::vector<InputEvent>& events) { events = std::exchange(script, {}); });

    input.queuePointer(PointerAction::Down, {100.0f, 100.0f});  // a live source the replay ignores
    input.queueKey("R", true);
    input.beginFrame();
    EXPECT_FALSE(input.focused());
    EXPECT_TRUE(input.pointerDown());
    EXPECT_EQ(input.pointerPosition(), glm::vec2(5.0f, 6.0f));
    ASSERT_EQ(input.touchCount(), 1u);
    EXPECT_EQ(input.touches()[0].phase, ff::TouchPhase::Began);
    EXPECT_TRUE(input.keyDown("M"));
    EXPECT_FALSE(input.keyHeld("R"));

    input.queuePointer(PointerAction::Up, {100.0f, 100.0f});
    input.beginFrame();
    EXPECT_TRUE(input.pointerHeld()) << "the live release was not the replay's";
    EXPECT_FALSE(input.focused()) << "the replayed focus holds until the replay changes it";
    EXPECT_FALSE(input.keyDown("M"));
    EXPECT_TRUE(input.keyHeld("M"));

    input.setFeed({});
    input.queuePointer(PointerAction::Up, {7.0f, 8.0f});
    input.beginFrame();
    EXPECT_TRUE(input.pointerUp()) << "without a feed the queue applies as it is";
}

}  // namespace
