// The player's runner on the bridge: a safe crossing in n + 1 presses, presses that are ignored
// and consume nothing (frozen, on the middle line, on a control, mid-jump, during the hint
// offer), the fall on a breaking pane, the three ends with what each saves, plays and sends,
// the waits of the two defeats (scaled after a fall, whole real seconds after a time-out) and a
// time-out that shatters the whole bridge once, also in mid-jump.
#include "engine/ui/rect.h"
#include "game/shell/time_manager.h"
#include "tests/game/games/glassbridge/bridge_world.h"

namespace {

using namespace fivefold::GlassBridge;

class BridgePlayerTest : public fftest::BridgeWorld {
protected:
    static Bridge noRunners() {
        Bridge b;
        b.table["aiNum"] = 0;
        return b;
    }
    void landed() { ASSERT_TRUE(runUntil([&] { return !player().isMoving; }, 3.0)); }
    void timeOut() { fivefold::IDC::Instance(*world).isTimeOut = true; }
    bool fallCameraOn() const { return world->find(kFollowCamera) == nullptr; }
    // Whether the pane shows its shattered glass instead of the intact one.
    static bool shattered(const ff::GameObject& pane) {
        return pane.findChild("Suiboli")->activeSelf() && !pane.findChild("Boli")->activeSelf();
    }
    int count(const std::string& clip) const {
        const std::vector<std::string> all = sounds();
        return static_cast<int>(std::count(all.begin(), all.end(), clip));
    }
};

TEST_F(BridgePlayerTest, ASafeCrossingTakesOnePressPerRowAndOneMore) {
    begin(noRunners());
    pressStart();
    for (int row = 0; row < 3; ++row) {
        press(leftHolds(row));
        landed();
        EXPECT_FALSE(player().isGameOver) << "row " << row;
        EXPECT_EQ(player().targetGo, map().liftBoli[static_cast<std::size_t>(row)]);
    }
    press(false);  // either side goes to the win point
    landed();
    EXPECT_TRUE(player().isGameOver);
    EXPECT_EQ(saved().GetPlayingSceneName(), "SmashFangBao");
    EXPECT_EQ(logged("你赢了！！！").size(), 1u);
}

TEST_F(BridgePlayerTest, IgnoredPressesConsumeNothing) {
    begin(noRunners());
    std::size_t left = 4, right = 4;
    int jumps = 0;
    const auto consumedNothing = [&](const char* what) {
        steps(2);  // a sound's clip loads in a later frame
        EXPECT_EQ(player().leftPathQueue->size(), left) << what;
        EXPECT_EQ(player().rightPathQueue->size(), right) << what;
        EXPECT_EQ(count("Jump"), jumps) << what;
    };
    press(true);
    consumedNothing("frozen before the start");

    pressStart();
    const glm::vec2 screen = ff::UiSystem::of(*world).screenSize();
    const float middle = static_cast<float>(static_cast<int>(screen.x) / 2);
    tap({middle, 500.0f});
    EXPECT_FALSE(player().isMoving);
    consumedNothing("on the middle line, neither side");

    // The hint button straddles the middle line; a press on its left part selects it first.
    ff::UiSystem& events = ff::UiSystem::of(*world);
    events.updateLayout();
    const ff::Button& hint = *ui().uIButtonDic.at("UIButton - Rv Tip");
    const ff::UiBox box = hint.gameObject().getComponent<ff::UiRect>()->screenRect();
    const glm::vec2 onHint{box.min.x + 10.0f, box.center().y};
    ASSERT_LT(onHint.x, middle);
    ASSERT_EQ(events.controlAt(onHint), &hint);
    tap(onHint);  // its click offers the hint: no video, so the scene runs again at once
    EXPECT_EQ(world->timeScale(), 1.0f);
    consumedNothing("while a control holds the selection");

    press(leftHolds(0));
    EXPECT_TRUE(player().isMoving);
    --left, --right, ++jumps;
    press(true);
    consumedNothing("mid-jump");
    landed();

    // A video that is still playing holds the scene frozen.
    fivefold::AdCallback reward;
    adSlots().IsInitialized = true;
    adSlots().ShowRvAction = [&](fivefold::AdCallback r, fivefold::AdCallback) { reward = std::move(r); };
    ui().uIButtonDic.at("UIButton - Rv Tip")->click();
    ASSERT_EQ(world->timeScale(), 0.0f);
    press(true);
    consumedNothing("during the hint offer");
    ASSERT_TRUE(reward);
    reward();
    EXPECT_EQ(world->timeScale(), 1.0f);
    press(leftHolds(1));
    EXPECT_EQ(player().leftPathQueue->size(), left - 1) << "presses count again after the video";
}

TEST_F(BridgePlayerTest, ABreakingPaneDropsTheRunnerAndTheFallCameraTakesOver) {
    begin(noRunners());
    pressStart();
    press(!leftHolds(0));
    landed();
    EXPECT_TRUE(player().isGameOver);
    EXPECT_EQ(logged("你输了！！！").size(), 1u);
    ff::GameObject* broken = player().targetGo.get();
    ASSERT_NE(broken, nullptr);
    EXPECT_TRUE(shattered(*broken));
    EXPECT_FALSE(player().gameObject().getComponent<ff::Animator>()->enabled());
    EXPECT_FALSE(fallCameraOn());
    advance(0.55);
    EXPECT_TRUE(fallCameraOn()) << "the follow camera goes after 0.5 s";
    EXPECT_FLOAT_EQ(world->findAll(kFallCamera, true).front()->transform().position().y, 10.0f);
}

// Each end, from a save at level 4 after 7 playgrounds: "Level Start" carries the level before
// the start's raise; the end counts the playground, asks for one interstitial and then sends
// "Show Ad Int" with the numbers as saved then; only the victory saves the next scene, and a
// defeat names it to its popup.
enum class End { Victory, Fall, TimeOut };

struct EndCase {
    const char* name;
    End end;
    std::vector<std::string> sounds;
};

class BridgeEndTest : public BridgePlayerTest, public ::testing::WithParamInterface<EndCase> {
protected:
    void play(End end) {
        switch (end) {
            case End::Victory:
                for (int row = 0; row < 3; ++row) {
                    press(leftHolds(row));
                    landed();
                }
                press(true);
                return;
            case End::Fall:  // after one safe row
                press(leftHolds(0));
                landed();
                press(!leftHolds(1));
                return;
            case End::TimeOut:
                timeOut();
                return;
        }
    }
};

TEST_P(BridgeEndTest, TheEndSavesPlaysAndSendsWhatItShould) {
    const EndCase& c = GetParam();
    const bool victory = c.end == End::Victory;
    begin(noRunners());
    int interstitials = 0;
    adSlots().ShowInterstitialAction = [&](fivefold::AdCallback done) {
        ++interstitials;
        done();
    };
    EXPECT_EQ(eventValues("Level Start"), std::vector<std::string>{"4,7"}) << "sent before the start";
    pressStart();
    EXPECT_EQ(saved().GetCurrentLevelNumber(), 5);
    play(c.end);
    advance(8.0);
    EXPECT_TRUE(player().isGameOver);
    EXPECT_EQ(saved().GetTotalNumberOfPlaygrounds(), 8);
    EXPECT_EQ(interstitials, 1);
    EXPECT_EQ(eventValues("Show Ad Int"), std::vector<std::string>{"5,8"});
    EXPECT_EQ(eventValues(victory ? "Level Win" : "Level Lose"), std::vector<std::string>{"5,8"});
    EXPECT_TRUE(eventValues(victory ? "Level Lose" : "Level Win").empty());
    EXPECT_EQ(eventValues("Level Start"), std::vector<std::string>{"4,7"}) << "sent once";
    EXPECT_EQ(saved().GetPlayingSceneName(), victory ? "SmashFangBao" : "GlassBridge");
    EXPECT_EQ(sounds(), c.sounds);
    EXPECT_EQ(world->findObjectOfType<fivefold::TimeManager>(), nullptr) << "the countdown stops";
    if (victory) return;
    // The defeat popup's rewarded skip leads on to the card game.
    ASSERT_TRUE(ui().uIPopupDic.at("UIPopup - Defeat")->isShown());
    adSlots().ShowRvAction = [](fivefold::AdCallback reward, fivefold::AdCallback) { reward(); };
    ui().uIButtonDic.at("UIButton - RV NEXT")->click();
    awaitScene("SmashFangBao");
    EXPECT_EQ(saved().GetPlayingSceneName(), "SmashFangBao");
}

INSTANTIATE_TEST_SUITE_P(
    Ends, BridgeEndTest,
    ::testing::Values(EndCase{"Victory", End::Victory, {"Jump", "Jump", "Jump", "Jump", "Victory"}},
                      EndCase{"Fall", End::Fall, {"Jump", "Jump", "Glass Breaking", "Screaming", "Defeat"}},
                      EndCase{"TimeOut", End::TimeOut,
                              {"Glass Breaking", "Glass Breaking", "Glass Breaking", "Glass Breaking",
                               "Glass Breaking", "Glass Breaking", "Screaming", "Defeat"}}),
    [](const auto& info) { return std::string(info.param.name); });

// After a fall both waits run on scaled time: at half speed each takes twice as long.
class BridgeFallWaitTest : public BridgePlayerTest, public ::testing::WithParamInterface<float> {};

TEST_P(BridgeFallWaitTest, TheFallCameraAfterHalfASecondThenThePopupAfterTheLoseTimeAndThreeMore) {
    const float scale = GetParam();
    begin(noRunners());
    pressStart();
    press(!leftHolds(0));
    ASSERT_TRUE(runUntil([&] { return player().isGameOver; }, 3.0));
    world->setTimeScale(scale);
    const double fell = realSeconds();
    ASSERT_TRUE(runUntil([&] { return fallCameraOn(); }, 2.0 / scale));
    EXPECT_NEAR(realSeconds() - fell, 0.5 / scale, 0.04);
    steps(2);
    EXPECT_TRUE(played("Screaming"));
    EXPECT_TRUE(eventValues("Level Lose").empty());
    ASSERT_TRUE(runUntil([&] { return !eventValues("Level Lose").empty(); }, 10.0 / scale));
    EXPECT_NEAR(realSeconds() - fell, (0.5 + 1.5 + 3.0) / scale, 0.04);
}

INSTANTIATE_TEST_SUITE_P(TimeScales, BridgeFallWaitTest, ::testing::Values(1.0f, 0.5f),
                         [](const auto& info) { return info.param == 1.0f ? "Full" : "Half"; });

// After a time-out both waits are real time, whatever the time scale: 500 ms, then the whole
// seconds of uiShowTimeWhenGameLose.
struct TimeOutWait {
    double loseTime;
    float timeScale;
    double popupAfter;  // seconds after the fall camera
};

class BridgeTimeOutWaitTest : public BridgePlayerTest, public ::testing::WithParamInterface<TimeOutWait> {};

TEST_P(BridgeTimeOutWaitTest, TheFallCameraAfter500MillisecondsThenWholeSecondsOfTheLoseTime) {
    const TimeOutWait& c = GetParam();
    Bridge b = noRunners();
    b.table["uiShowTimeWhenGameLose"] = c.loseTime;
    b.countdownTime = 1;
    begin(b);
    pressStart();
    ASSERT_TRUE(runUntil([&] { return player().isGameOver; }, 3.0)) << "the countdown runs out";
    world->setTimeScale(c.timeScale);
    const double out = realSeconds();
    ASSERT_TRUE(runUntil([&] { return fallCameraOn(); }, 1.0));
    EXPECT_NEAR(realSeconds() - out, 0.5, 0.04);
    steps(2);
    EXPECT_TRUE(played("Screaming"));
    ASSERT_TRUE(runUntil([&] { return !eventValues("Level Lose").empty(); }, 4.0));
    EXPECT_NEAR(realSeconds() - out, 0.5 + c.popupAfter, 0.04);
}

INSTANTIATE_TEST_SUITE_P(LoseTimes, BridgeTimeOutWaitTest,
                         ::testing::Values(TimeOutWait{1.5, 1.0f, 1.0}, TimeOutWait{1.9, 1.0f, 1.0},
                                           TimeOutWait{1.9, 0.5f, 1.0}, TimeOutWait{2.0, 1.0f, 2.0}),
                         [](const auto& info) {
                             const auto tenths = [](double x) { return std::to_string(static_cast<int>(x * 10.0 + 0.5)); };
                             return "LoseTime" + tenths(info.param.loseTime) + "TenthsAtScale" +
                                    tenths(info.param.timeScale) + "Tenths";
                         });

TEST_F(BridgePlayerTest, ATimeOutShattersEveryPaneOnce) {
    begin(noRunners());
    pressStart();
    press(leftHolds(0));
    landed();
    press(leftHolds(1));
    landed();  // on row 1: row 0 behind, row 2 ahead
    timeOut();
    steps(1);
    timeOut();  // a second raise finds the game over
    advance(3.0);
    for (const ff::Ref<ff::GameObject>& pane : *map().allPathQueueTemp) EXPECT_TRUE(shattered(*pane));
    EXPECT_EQ(count("Glass Breaking"), 6);
    EXPECT_EQ(logged("你输了！！！").size(), 1u);
    EXPECT_EQ(saved().GetTotalNumberOfPlaygrounds(), 8);
    EXPECT_EQ(eventValues("Level Lose").size(), 1u);
    EXPECT_FALSE(fivefold::IDC::Instance(*world).isTimeOut) << "the player clears the flag";
}

TEST_F(BridgePlayerTest, ATimeOutMidJumpStopsTheRunnerWhereItIs) {
    begin(noRunners());
    pressStart();
    press(!leftHolds(0));
    ASSERT_TRUE(player().isMoving);
    const glm::vec3 inTheAir = player().transform().position();
    ASSERT_GT(glm::distance(inTheAir, player().targetGo->transform().position()), 1.0f);
    timeOut();
    advance(3.0);
    EXPECT_EQ(player().transform().position(), inTheAir);
    EXPECT_EQ(logged("你输了！！！").size(), 1u) << "no landing, so no second end";
    EXPECT_TRUE(shattered(*player().targetGo));
    EXPECT_TRUE(fallCameraOn());
}

}  // namespace
