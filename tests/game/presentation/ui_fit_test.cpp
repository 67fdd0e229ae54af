// The tall-screen shift of a UI rectangle and the two-state button, through the real frame and
// the real pointer path.
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_system.h"
#include "game/presentation/notch_fit.h"
#include "game/presentation/trigger_btn.h"
#include "tests/support/shell_world.h"

namespace {

// Both tests place their objects under the master canvas and clear them away after each round,
// because the rounds of a test share one world.
class UiFitTest : public fftest::ShellWorld {
protected:
    void SetUp() override { open(fftest::WorldParts().masterCanvas()); }
};

TEST_F(UiFitTest, OnlyScreensAtLeastTwoPointOneTallLowerTheRectOnce) {
    struct Case {
        glm::vec2 screen;
        bool shifts;
    };
    // The limit itself counts as tall: 2100 / 1000 and 2268 / 1080 are both 2.1 and shift, while
    // 2099 / 1000 is 2.099 and does not.
    const Case cases[] = {
        {{1000, 2100}, true},  {{1080, 2268}, true},  {{1080, 2400}, true},
        {{1000, 2099}, false}, {{1000, 2000}, false}, {{1080, 1920}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
        // The size is set before the bar exists, so its first frame already sees the screen under
        // test.
        ff::UiSystem::of(*world).setScreenSize(c.screen);
        ff::GameObject& bar = world->createObject("Top bar", canvas);
        auto& rect = bar.addComponent<ff::UiRect>();
        rect.setAnchoredPosition({20.0f, 300.0f});
        // The bias is assigned after the component has been added but before a frame runs, so the
        // shift has to read it no earlier than that first frame.
        bar.addComponent<fivefold::NotchFit>().bias = 80.0f;
        // Three frames show that the shift is not repeated: 300 - 80 = 220 once, where a shift per
        // frame would end at 60.
        steps(3);
        EXPECT_EQ(rect.anchoredPosition(), glm::vec2(20.0f, c.shifts ? 220.0f : 300.0f));
        world->destroy(bar);
        steps(1);
    }
}

TEST_F(UiFitTest, TheTwoStateButtonSwapsItsObjectsOnEachClick) {
    // Both starting states are tried, so a toggle that simply forces one state on a click fails in
    // one of the rounds.
    for (const bool startSelected : {false, true}) {
        SCOPED_TRACE(startSelected ? "starts selected" : "starts normal");
        ff::GameObject& button = world->createObject("Sound toggle", canvas);
        button.addComponent<ff::UiRect>().sizeDelta = {200.0f, 200.0f};
        button.addComponent<ff::UiImage>();
        button.addComponent<ff::Button>();
        ff::GameObject& normal = world->createObject("On", &button);
        ff::GameObject& selected = world->createObject("Off", &button);
        // The objects are put in the state that isSelected describes before the first frame; the
        // toggle is then expected to keep the flag and both objects in step.
        normal.setActive(!startSelected);
        selected.setActive(startSelected);
        auto& toggle = button.addComponent<fivefold::TriggerBtn>();
        toggle.normalObj = normal;
        toggle.selectObj = selected;
        toggle.isSelected = startSelected;
        steps(1);

        // The 200 x 200 button is hit at the middle of the screen, so this tap goes through the
        // pointer path instead of calling the toggle.
        const glm::vec2 centre = ff::UiSystem::of(*world).screenSize() * 0.5f;
        tap(centre);
        EXPECT_EQ(toggle.isSelected, !startSelected);
        EXPECT_EQ(normal.activeSelf(), startSelected);
        EXPECT_EQ(selected.activeSelf(), !startSelected);
        tap(centre);
        EXPECT_EQ(toggle.isSelected, startSelected) << "two clicks return";
        EXPECT_EQ(normal.activeSelf(), !startSelected);
        EXPECT_EQ(selected.activeSelf(), startSelected);

        // Removes the toggle alone and leaves the Button in place, so the next tap still lands on
        // a working button and would swap the objects if the toggle were still connected to its
        // click.
        world->destroy(toggle);
        steps(1);
        tap(centre);
        EXPECT_EQ(normal.activeSelf(), !startSelected) << "a removed toggle no longer listens";
        // The next round puts its button at the same spot, so this one has to be gone before that
        // round taps.
        world->destroy(button);
        steps(1);
    }
}

}  // namespace
