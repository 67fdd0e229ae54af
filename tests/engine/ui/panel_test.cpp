// Views and popups: show and hide with their animation in unscaled time, and what a hiding
// panel does to the pointer.
#include "tests/engine/ui/ui_fixture.h"

namespace {

using glm::vec2;

// Half of the fixture's 1080 x 1920 screen, so rects placed here have an anchored position of
// zero.
const vec2 kCanvasCentre{540.0f, 960.0f};

// Three rects share one centre: the button Behind, the popup over it and the button Front as the
// popup's child. A click there shows by its counter which layer took it.
class UIPanel : public fftest::UiWorld {
protected:
    void SetUp() override {
        // The base sets the screen size and text engine before rects are built.
        UiWorld::SetUp();
        behind = &buttonAt("Behind", kCanvasCentre, {600, 600});
        ff::UiImage& back = imageAt("Popup", kCanvasCentre, {800, 800});
        popup = &back.gameObject().addComponent<ff::UiPopup>();
        front = &buttonAt("Front", {0, 0}, {200, 200}, &back.gameObject());
        // Each test starts from a hidden popup, and this direct deactivation needs no frames to
        // take effect.
        back.gameObject().setActive(false);
    }
    ff::GameObject& object() { return popup->gameObject(); }

    ff::Button* behind = nullptr;
    ff::Button* front = nullptr;
    ff::UiPopup* popup = nullptr;
};

// 0.25 s at 60 frames a second.
constexpr int kAnimationFrames = 15;

TEST_F(UIPanel, ShowActivatesAtOnceAndAnimatesIn) {
    popup->show();
    EXPECT_TRUE(object().activeSelf());
    EXPECT_TRUE(popup->isShown());
    EXPECT_TRUE(popup->isAnimating());
    EXPECT_LT(popup->alpha(), 0.01f);
    EXPECT_LT(object().transform().localScale().x, 1.0f);
    // 7 of 15 frames is just under half way; the wide bounds leave room for an eased curve.
    steps(kAnimationFrames / 2);
    EXPECT_GT(popup->alpha(), 0.2f);
    EXPECT_LT(popup->alpha(), 0.8f);
    steps(kAnimationFrames);
    EXPECT_FALSE(popup->isAnimating());
    EXPECT_FLOAT_EQ(popup->alpha(), 1.0f);
    EXPECT_FLOAT_EQ(object().transform().localScale().x, 1.0f);
}

TEST_F(UIPanel, HideDeactivatesOnlyWhenTheAnimationEndsAlsoAtTimeScaleZero) {
    for (float timeScale : {1.0f, 0.0f}) {
        SCOPED_TRACE(timeScale);
        // At scale 0 the game's time stands still, so the second pass ends only if the animation
        // counts unscaled time. It reuses the popup that the first pass left inactive.
        world.setTimeScale(timeScale);
        popup->show();
        steps(kAnimationFrames + 2);
        popup->hide();
        EXPECT_TRUE(object().activeSelf());
        EXPECT_FALSE(popup->isShown());
        EXPECT_TRUE(popup->isHiding());
        // 12 frames are short of the 15 needed, so the object must still be active; 4 more make
        // 16, one past the end.
        steps(kAnimationFrames - 3);
        EXPECT_TRUE(object().activeSelf());
        steps(4);
        EXPECT_FALSE(object().activeSelf());
        EXPECT_FALSE(popup->isShown());
        EXPECT_FALSE(popup->isHiding());
    }
}

TEST_F(UIPanel, AHidingPopupTakesNoClickAndThePressGoesBelow) {
    // Both references stay valid because the counters live in a deque, whose emplace_back does not
    // move existing elements.
    int& frontClicks = countClicks(*front);
    int& behindClicks = countClicks(*behind);
    popup->show();
    click(kCanvasCentre);  // while showing: it takes clicks
    EXPECT_EQ(frontClicks, 1);
    steps(kAnimationFrames);
    popup->hide();
    // The click takes two frames, well within the hide. It must pass both Front and the popup's
    // own image to reach Behind.
    click(kCanvasCentre);
    EXPECT_EQ(frontClicks, 1);
    EXPECT_EQ(behindClicks, 1);
}

TEST_F(UIPanel, APopupThatStartsHidingDuringAPressDoesNotClick) {
    int& frontClicks = countClicks(*front);
    popup->show();
    steps(kAnimationFrames);
    press(kCanvasCentre);
    // The press has already landed on Front, so the release must check again whether the panel
    // still takes the pointer.
    popup->hide();
    release(kCanvasCentre);
    EXPECT_EQ(frontClicks, 0);
}

TEST_F(UIPanel, ShowingAgainWhileHidingTurnsBack) {
    popup->show();
    steps(kAnimationFrames);
    popup->hide();
    steps(5);
    popup->show();
    EXPECT_TRUE(popup->isShown());
    // Read before another frame runs, so it is the value that the turn starts from: 5 of 15 hiding
    // frames leave about two thirds of the way.
    const float alpha = popup->alpha();
    EXPECT_GT(alpha, 0.3f);  // from where it was, not from nothing
    steps(kAnimationFrames);
    EXPECT_TRUE(object().activeSelf());
    EXPECT_FLOAT_EQ(popup->alpha(), 1.0f);
}

TEST_F(UIPanel, ActivatingOrDeactivatingDirectlyShowsOrHidesAtOnce) {
    // No frame is stepped here, so full alpha must come from the activation itself and not from an
    // animation.
    object().setActive(true);
    EXPECT_TRUE(popup->isShown());
    EXPECT_FLOAT_EQ(popup->alpha(), 1.0f);
    object().setActive(false);
    EXPECT_FALSE(popup->isShown());
    popup->hide();  // already hidden: stays so
    EXPECT_FALSE(object().activeSelf());
}

TEST_F(UIPanel, AViewWithoutAnimationShowsAndHidesAtOnce) {
    ff::UiView& view =
        rectAt("View", kCanvasCentre, {100, 100}).gameObject().addComponent<ff::UiView>();
    // Without an animation both calls must finish before they return; the test steps no frames.
    view.animation = ff::PanelAnimation::None;
    view.hide();
    EXPECT_FALSE(view.gameObject().activeSelf());
    view.show();
    EXPECT_TRUE(view.gameObject().activeSelf());
    EXPECT_FALSE(view.isAnimating());
    EXPECT_STREQ(view.kind(), "view");
    EXPECT_STREQ(popup->kind(), "popup");
}

}  // namespace
