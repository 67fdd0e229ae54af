// The card flip's round around the two taps: what creation sets up, the start and the
// "Level Start" it leads to, the cut-scenes by name, the win and lose routines with their waits
// and where their popups lead, the time-outs, and a scene that lacks what the duel needs.
#include "tests/game/games/cardflip/card_flip_world.h"

#include "game/monetize/ad_manager.h"
#include "game/shell/time_manager.h"

#include <string>
#include <vector>

namespace {

using fftest::CardFlipWorld;

class CardFlipRoundTest : public CardFlipWorld {
protected:
    // The two taps of a round decided by where the test put the icon (at speed 0 it stays).
    void playStill(glm::vec2 iconAt) {
        pressStart();
        placeIcon(iconAt, true, false);
        tapScreen();
        tapScreen();
    }
    static Duel still() {
        Duel d;
        d.table = stillTable();
        return d;
    }
    // The rewarded video of the defeat popup's skip, granted as soon as it is asked for.
    void grantRewardsAtOnce() {
        adSlots().ShowRvAction = [](fivefold::AdCallback reward, fivefold::AdCallback) {
            reward();
        };
    }
};

TEST_F(CardFlipRoundTest, CreationSetsTheStartScreenAndTheImagesAndTheStartOpensTheDuel) {
    begin(Duel{});
    EXPECT_EQ(text("Start title"), "Flip!");
    EXPECT_FALSE(duel().enabled());
    EXPECT_EQ(iconAt(), glm::vec2(0.0f)) << "the icon's world position is the origin";
    EXPECT_TRUE(icon().gameObject().activeSelf());
    EXPECT_FALSE(world->findAll(fivefold::SmashFangBao::kRedZoneImage, true).front()->activeSelf());
    EXPECT_EQ(pointer().rotation(), glm::quat(1, 0, 0, 0));
    EXPECT_TRUE(eventValues("Level Start").empty()) << "the disabled duel waits for the start";
    EXPECT_FALSE(playing("BeginningTimeLine"));
    advance(1.0);
    EXPECT_EQ(iconAt(), glm::vec2(0.0f)) << "nothing moves before the start";

    pressStart();
    EXPECT_TRUE(duel().enabled());
    EXPECT_TRUE(viewShown("View - SmashFangBao"));
    EXPECT_FALSE(viewShown("View - Main Menu"));
    EXPECT_EQ(world->timeScale(), 1.0f);
    EXPECT_EQ(saved().GetCurrentLevelNumber(), 5);
    EXPECT_EQ(eventValues("Level Start"), std::vector<std::string>{"5,7"})
        << "sent in the first frame, after the start raised the level";
    EXPECT_TRUE(playing("BeginningTimeLine"));
    EXPECT_FALSE(playing("WinTimeLine"));
    EXPECT_FALSE(playing("LoseTimeLine"));
    EXPECT_EQ(duel().playables.size(), 3u);
}

// The red zone shows the round's window where the pointer's tip passes, 190 units above its
// pivot: a positive turn swings the tip to the left.
struct ZoneCase {
    const char* name;
    float min, max;
    float width, centreX;
};
class CardFlipZoneTest : public CardFlipRoundTest, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(CardFlipZoneTest, TheRedZoneSpansTheRoundsWinningAngles) {
    Duel d;
    d.table["smashFangBaoWinPointerRangeMinValue"] = GetParam().min;
    d.table["smashFangBaoWinPointerRangeMaxValue"] = GetParam().max;
    begin(d);
    const auto* zone = ui().imageDic.at(fivefold::SmashFangBao::kRedZoneImage)->gameObject().getComponent<ff::UiRect>();
    EXPECT_NEAR(zone->sizeDelta.x, GetParam().width, 0.05f);
    EXPECT_NEAR(zone->anchoredPosition().x, GetParam().centreX, 0.05f);
    EXPECT_FLOAT_EQ(zone->anchoredPosition().y, -370.0f) << "it keeps its height";
    EXPECT_FLOAT_EQ(zone->sizeDelta.y, 84.0f);
}

INSTANTIATE_TEST_SUITE_P(Windows, CardFlipZoneTest,
                         ::testing::Values(ZoneCase{"Even", -13, 13, 85.48f, 0.0f},
                                           ZoneCase{"LeaningLeft", -5, 15, 65.74f, -16.31f},
                                           ZoneCase{"Empty", 10, 10, 0.0f, -32.99f},
                                           ZoneCase{"Reversed", 12, -12, 0.0f, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// A press and its release in one frame click the start button; that press is the click's, not
// the first tap of the duel.
TEST_F(CardFlipRoundTest, TheStartButtonsOwnPressDoesNotFreezeTheIcon) {
    begin(Duel{});
    world->input().queuePointer(ff::PointerAction::Down, {540.0f, 960.0f});
    world->input().queuePointer(ff::PointerAction::Up, {540.0f, 960.0f});
    steps(1);
    ASSERT_TRUE(duel().enabled()) << "the press hit the start button";
    EXPECT_FALSE(duel().isChoosePower);
    steps(30);
    EXPECT_NEAR(glm::length(iconAt()), 30.0f, 1e-3f) << "the icon wanders on";
    tapScreen();
    EXPECT_TRUE(duel().isChoosePower) << "the next tap is the first";
}

TEST_F(CardFlipRoundTest,
       TheWinPlaysItsCutSceneThenTheVictoryPoseAndConfettiThenThePopupInTheLevelLoop) {
    begin(still());
    playStill({0.0f, 0.0f});
    EXPECT_EQ(saved().GetTotalNumberOfPlaygrounds(), 8);
    EXPECT_FALSE(viewShown("View - SmashFangBao"));
    EXPECT_TRUE(playing("WinTimeLine"));
    EXPECT_FALSE(playing("LoseTimeLine"));
    EXPECT_EQ(saved().GetPlayingSceneName(), "WoodenMan");
    EXPECT_EQ(world->findObjectOfType<fivefold::TimeManager>(), nullptr);
    EXPECT_NE(world->find("Countdown"), nullptr) << "only the component goes; its label stays";

    advance(4.9);
    EXPECT_FALSE(confetti());
    EXPECT_EQ(playerPose(), "Idle");
    advance(0.1);
    EXPECT_TRUE(confetti()) << "5 s after the win";
    EXPECT_EQ(playerPose(), "Victory") << "5 s after the win timeline";

    advance(0.9);
    EXPECT_TRUE(eventValues("Level Win").empty());
    advance(0.1);
    EXPECT_EQ(eventValues("Level Win"), std::vector<std::string>{"5,8"})
        << "uiShowTimeWhenGameWin later";
    EXPECT_EQ(eventValues("Show Ad Int"), std::vector<std::string>{"5,8"});
    EXPECT_TRUE(eventValues("Level Lose").empty());
    EXPECT_TRUE(popupShown("UIPopup - Victory"));
    EXPECT_EQ(text("Victory Subtitle"), "Round cleared! Collect your coins");

    advance(0.5);
    ui().uIButtonDic.at("UIButton - Normal Claim")->click();
    ASSERT_TRUE(runUntil([&] { return scene() == "WoodenMan"; }, 1.0));
    EXPECT_EQ(saved().GetPlayingLevel(), 2) << "the claim runs the level loop into the next round";
}

TEST_F(CardFlipRoundTest, TheLossPlaysItsCutSceneAndOpensTheDefeatPopupWithoutTheLevelLoop) {
    begin(still());
    playStill({30.0f, 0.0f});
    EXPECT_EQ(saved().GetTotalNumberOfPlaygrounds(), 8);
    EXPECT_FALSE(viewShown("View - SmashFangBao"));
    EXPECT_TRUE(playing("LoseTimeLine"));
    EXPECT_FALSE(playing("WinTimeLine"));
    EXPECT_EQ(saved().GetPlayingSceneName(), "SmashFangBao") << "a loss saves no scene";
    EXPECT_EQ(world->findObjectOfType<fivefold::TimeManager>(), nullptr);

    advance(6.4);
    EXPECT_TRUE(eventValues("Level Lose").empty());
    advance(0.1);
    EXPECT_EQ(eventValues("Level Lose"), std::vector<std::string>{"5,8"})
        << "uiShowTimeWhenGameLose + 5 s later";
    EXPECT_EQ(eventValues("Show Ad Int"), std::vector<std::string>{"5,8"});
    EXPECT_TRUE(eventValues("Level Win").empty());
    EXPECT_TRUE(popupShown("UIPopup - Defeat"));
    EXPECT_FALSE(confetti());
    EXPECT_EQ(playerPose(), "Idle");
    EXPECT_EQ(saved().GetPlayingSceneName(), "SmashFangBao");

    grantRewardsAtOnce();
    advance(0.5);
    ui().uIButtonDic.at("UIButton - RV NEXT")->click();
    ASSERT_TRUE(runUntil([&] { return scene() == "WoodenMan"; }, 1.0));
    EXPECT_EQ(saved().GetPlayingSceneName(), "WoodenMan");
    EXPECT_EQ(saved().GetPlayingLevel(), 1) << "the skip stays in the round";
}

// Without the cut-scene of a name nothing plays and the routine goes on to its popup; of two
// of the same name only the first in the scene plays.
TEST_F(CardFlipRoundTest, ACutSceneThatIsMissingPlaysNothingAndTheRoutineGoesOn) {
    Duel d = still();
    d.timelines = {"LoseTimeLine"};
    begin(d);
    playStill({0.0f, 0.0f});
    EXPECT_FALSE(playing("LoseTimeLine"));
    advance(6.1);
    EXPECT_EQ(playerPose(), "Victory");
    EXPECT_EQ(eventValues("Level Win"), std::vector<std::string>{"5,8"});
}

TEST_F(CardFlipRoundTest, OfTwoCutScenesOfOneNameTheFirstPlays) {
    begin(still());
    ff::GameObject& second = world->createObject("WinTimeLine");
    ff::TimelinePlayer& copy = second.addComponent<ff::TimelinePlayer>();
    copy.setTimeline(world->find("WinTimeLine")->getComponent<ff::TimelinePlayer>()->loaded());
    pressStart();
    ASSERT_EQ(duel().playables.size(), 4u);
    placeIcon({0.0f, 0.0f}, true, false);
    tapScreen();
    tapScreen();
    EXPECT_TRUE(playing("WinTimeLine"));
    EXPECT_FALSE(copy.isPlaying());
}

// Each phase: the countdown's time-out starts the loss once and is cleared; taps after it do
// nothing, and the countdown, left in place, raises nothing more.
class CardFlipTimeOutTest : public CardFlipRoundTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CardFlipTimeOutTest, ATimeOutLosesOnceInEitherPhase) {
    const bool pointerPhase = GetParam();
    Duel d;
    d.countdownTime = 1;
    begin(d);
    pressStart();
    if (pointerPhase) tapScreen();
    ASSERT_EQ(duel().isChoosePower, pointerPhase);
    ASSERT_TRUE(runUntil([&] { return duel().isGameOver; }, 2.5));
    EXPECT_FALSE(fivefold::IDC::Instance(*world).isTimeOut) << "cleared in the frame it was seen";
    EXPECT_TRUE(playing("LoseTimeLine"));
    EXPECT_EQ(saved().GetTotalNumberOfPlaygrounds(), 8);
    EXPECT_NE(world->findObjectOfType<fivefold::TimeManager>(), nullptr);

    const glm::vec2 frozen = iconAt();
    const glm::quat turned = pointer().rotation();
    tapScreen();
    tapScreen();
    EXPECT_EQ(duel().isChoosePower, pointerPhase);
    EXPECT_EQ(iconAt(), frozen);
    EXPECT_EQ(pointer().rotation(), turned);
    advance(8.0);
    EXPECT_EQ(eventValues("Level Lose"), std::vector<std::string>{"5,8"});
    EXPECT_EQ(eventValues("Show Ad Int"), std::vector<std::string>{"5,8"});
    EXPECT_TRUE(eventValues("Level Win").empty());
    EXPECT_EQ(saved().GetTotalNumberOfPlaygrounds(), 8);
}

INSTANTIATE_TEST_SUITE_P(Phases, CardFlipTimeOutTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Pointer" : "Icon"; });

TEST_F(CardFlipRoundTest, NoTimeOutCanFollowTheSecondTap) {
    Duel d = still();
    d.countdownTime = 1;
    begin(d);
    playStill({0.0f, 0.0f});
    EXPECT_FALSE(runUntil([&] { return fivefold::IDC::Instance(*world).isTimeOut; }, 4.0));
    advance(4.0);
    EXPECT_EQ(eventValues("Level Win"), std::vector<std::string>{"5,8"});
    EXPECT_TRUE(eventValues("Level Lose").empty());
    EXPECT_EQ(saved().GetTotalNumberOfPlaygrounds(), 8);
}

// The second tap removes the scene's first countdown only; a second one that times out after
// the win is cleared and brings no loss.
TEST_F(CardFlipRoundTest, ATimeOutAfterTheWinFromASecondCountdownIsClearedWithoutALoss) {
    begin(still());
    world->createObject("Second Countdown").addComponent<fivefold::TimeManager>();
    playStill({0.0f, 0.0f});
    ASSERT_TRUE(runUntil([&] { return fivefold::IDC::Instance(*world).isTimeOut; }, 3.0));
    steps(1);
    EXPECT_FALSE(fivefold::IDC::Instance(*world).isTimeOut);
    EXPECT_FALSE(playing("LoseTimeLine"));
    advance(6.0);
    EXPECT_EQ(eventValues("Level Win"), std::vector<std::string>{"5,8"});
    EXPECT_TRUE(eventValues("Level Lose").empty());
    EXPECT_EQ(saved().GetTotalNumberOfPlaygrounds(), 8);
}

struct FlipMissingPart {
    const char* name;
    std::string part;   // left out of the scene or the canvas
    std::string named;  // how the error names it
};

class CardFlipMissingTest : public CardFlipRoundTest,
                            public ::testing::WithParamInterface<FlipMissingPart> {};

// The duel names what is missing, never runs, and a time-out still ends the round.
TEST_P(CardFlipMissingTest, WithoutAPartTheDuelSaysWhatIsMissingAndOnlyATimeOutEndsIt) {
    Duel d;
    d.countdownTime = 1;
    d.images.erase(GetParam().part);
    d.withPolice = GetParam().part != "Police";
    d.withPlayerAnimator = GetParam().part != "PlayerAnimator";
    begin(d);
    const std::vector<std::string> errors =
        fftest::logged("the card flip cannot run without", ff::log::Level::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors.front().find(GetParam().named), std::string::npos) << errors.front();

    pressStart();
    tapScreen();
    EXPECT_FALSE(duel().isChoosePower);
    EXPECT_FALSE(duel().isGameOver);
    ASSERT_TRUE(runUntil([&] { return duel().isGameOver; }, 2.5));
    advance(7.0);
    EXPECT_EQ(eventValues("Level Lose"), std::vector<std::string>{"5,8"});
}

INSTANTIATE_TEST_SUITE_P(
    Parts, CardFlipMissingTest,
    ::testing::Values(FlipMissingPart{"RedZone", fivefold::SmashFangBao::kRedZoneImage,
                                      "the image \"SmashFangBao Red zone\""},
                      FlipMissingPart{"Pointer", fivefold::SmashFangBao::kPointerImage,
                                      "the image \"SmashFangBao Pointer\""},
                      FlipMissingPart{"ShotIcon", fivefold::SmashFangBao::kShotIconImage,
                                      "the image \"SmashFangBao Shot - icon\""},
                      FlipMissingPart{"Police", "Police", "\"Police\" with an Animator"},
                      FlipMissingPart{"PlayerAnimator", "PlayerAnimator",
                                      "an Animator on 'Player'"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
