// The autoplay agent through the real engine: what it taps and when it holds, seen only in the
// input it injects. The tests play the game's part themselves: they bind the buttons, show the
// views and popups and light the lights; the agent only reads them.
#include "tests/game/ui/ui_game_world.h"

#include "engine/app/options.h"
#include "engine/app/stop_request.h"
#include "game/autoplay/autoplay_agent.h"
#include "game/monetize/ad_screen.h"
#include "game/shell/time_manager.h"
#include "tests/support/test_ads.h"

#include <string>
#include <vector>

namespace {

using fivefold::AutoplayAgent;

const glm::vec2 kStartButton{540, 400};
const glm::vec2 kPopupLeftButton{300, 800};
const glm::vec2 kPopupRightButton{780, 800};
const glm::vec2 kScreenCentre{540, 960};  // where a held finger would go if nothing were there

// What the pointer did in one frame.
struct Pointer {
    bool down, up, held;
    glm::vec2 at;
};

class AutoplayAgentTest : public fftest::UiGameWorld {
protected:
    void SetUp() override {
        UiGameWorld::SetUp();
        ff::GameObject& menu = control<ff::UiView>("View - Main Menu").gameObject();
        button("UIButton - tap to start", kStartButton, &menu);
        button("UIButton - Store_1", kScreenCentre, &menu);
        ff::GameObject& race = control<ff::UiView>("View - WoodenMan").gameObject();
        button("Race Centre Button", kScreenCentre, &race);
        for (const char* light : {"Green Light", "Yellow Light", "Red Light"})
            control<ff::UiImage>(light, &race).raycastTarget = false;
        control<ff::UiLabel>("Time text", &race);
        ff::GameObject& victory = control<ff::UiPopup>("UIPopup - Victory").gameObject();
        button("UIButton - RV CLAIM", kPopupLeftButton, &victory);
        button("UIButton - Normal Claim", kPopupRightButton, &victory);
        ff::GameObject& defeat = control<ff::UiPopup>("UIPopup - Defeat").gameObject();
        button("UIButton - RV NEXT", kPopupLeftButton, &defeat);
        button("UIButton - Retry", kPopupRightButton, &defeat);
        ui().InitDic();
        setLights(false, false, false);
        // The race's start as the game does it: its view up, the start screen away.
        countClicks("UIButton - tap to start", [this] {
            ui().ShowUIView("View - WoodenMan", "View - Main Menu");
        });
        for (const char* name : {"UIButton - Normal Claim", "UIButton - Retry", "UIButton - RV CLAIM",
                                 "UIButton - RV NEXT", "UIButton - Store_1", "Race Centre Button"})
            countClicks(name);

        world->provide<ff::StopRequest>(stop);
        if (options) world->provide<ff::RunOptions>(std::make_shared<ff::RunOptions>(*options));
        AutoplayAgent::install(*world);
    }

    void countClicks(const std::string& name, std::function<void()> then = [] {}) {
        ui().SetButtonListener(name, [this, name, then] {
            ++clicks[name];
            then();
        });
    }
    void setLights(bool green, bool yellow, bool red) {
        const auto colour = [](bool lit) { return lit ? glm::vec4(1.0f) : glm::vec4(0, 0, 0, 1); };
        ui().imageDic.at("Green Light")->color = colour(green);
        ui().imageDic.at("Yellow Light")->color = colour(yellow);
        ui().imageDic.at("Red Light")->color = colour(red);
    }
    ff::UiPanel& panel(const std::string& name) {
        if (ui().uIViewDic.count(name)) return *ui().uIViewDic.at(name);
        return *ui().uIPopupDic.at(name);
    }

    // Runs frames and keeps what the pointer did in each.
    void run(int frames) {
        for (int i = 0; i < frames; ++i) {
            steps(1);
            const ff::Input& in = world->input();
            pointer.push_back({in.pointerDown(), in.pointerUp(), in.pointerHeld(), in.pointerPosition()});
        }
    }
    int presses() const {
        int n = 0;
        for (const Pointer& p : pointer) n += p.down;
        return n;
    }
    // The start screen up and settled, the start tapped, the race view up.
    void startTheRace() {
        ui().ShowUIView("View - Main Menu");
        run(30);
        ASSERT_EQ(clicks["UIButton - tap to start"], 1);
        ASSERT_TRUE(panel("View - WoodenMan").isShown());
        pointer.clear();
    }

    // The frames from the first one (counted from 0) in which the pointer went down or up.
    std::vector<int> framesWhere(bool Pointer::*what) const {
        std::vector<int> frames;
        for (std::size_t i = 0; i < pointer.size(); ++i)
            if (pointer[i].*what) frames.push_back(int(i));
        return frames;
    }
    // A countdown showing text in its label, as the round's countdown does.
    void showCountdown(const std::string& text) {
        if (!world->findObjectOfType<fivefold::TimeManager>())
            world->createObject("Countdown").addComponent<fivefold::TimeManager>().textObjName = "Time text";
        ui().textLabelDic.at("Time text")->text = text;
    }

    AutoplayAgent& agent() const { return world->service<AutoplayAgent>(); }

    std::optional<ff::RunOptions> options;  // the run's, when the test gives some
    std::shared_ptr<ff::StopRequest> stop = std::make_shared<ff::StopRequest>();
    std::map<std::string, int> clicks;
    std::vector<Pointer> pointer;
};

TEST_F(AutoplayAgentTest, TapsStartOnceTheStartScreenHasSettledWithAPressAndALaterRelease) {
    run(10);
    EXPECT_EQ(presses(), 0) << "nothing to do before the start screen shows";

    ui().ShowUIView("View - Main Menu");
    for (int i = 0; i < 60 && clicks["UIButton - tap to start"] == 0; ++i) {
        const bool animating = panel("View - Main Menu").isAnimating();
        run(1);
        if (animating) {
            EXPECT_FALSE(pointer.back().down) << "pressed while the start screen was still animating";
        }
    }
    ASSERT_EQ(clicks["UIButton - tap to start"], 1);
    // The press in one frame at the button's centre, the release (and the click) in the next.
    ASSERT_GE(pointer.size(), 2u);
    const Pointer& press = pointer[pointer.size() - 2];
    const Pointer& release = pointer.back();
    EXPECT_TRUE(press.down && !press.up);
    EXPECT_TRUE(release.up && !release.down);
    EXPECT_NEAR(press.at.x, kStartButton.x, 1.0f);
    EXPECT_NEAR(press.at.y, kStartButton.y, 1.0f);
    EXPECT_FALSE(logged("autoplay: start screen of \"WoodenMan\"; tapped \"UIButton - tap to start\"").empty());

    // The start screen coming back in the same scene is not the next game's: no second start.
    ui().ShowUIView("View - Main Menu", "View - WoodenMan");
    run(60);
    EXPECT_EQ(clicks["UIButton - tap to start"], 1);
    EXPECT_EQ(clicks["UIButton - Store_1"], 0);
}

TEST_F(AutoplayAgentTest, AReloadedSceneIsStartedAgain) {
    startTheRace();
    // As a retry does: the start screen first, the same scene's new copy a frame or two later.
    fivefold::LevelManager::Instance(*world).LoadSceneByCatalog("WoodenMan");
    run(60);
    EXPECT_EQ(loadsOf("WoodenMan"), 2);
    EXPECT_EQ(clicks["UIButton - tap to start"], 2);
}

TEST_F(AutoplayAgentTest, HoldsStillOnGreenAndLiftsTheFingerAtAnyOtherLight) {
    startTheRace();
    struct Phase {
        const char* name;
        bool green, yellow, red;
        bool held;
    };
    // The warden's cycle: green, yellow, red while turning and killing, yellow again while it
    // turns away, then green; and lights that are all dark (the cycle stopped) or all lit.
    const Phase cycle[] = {{"green", true, false, false, true},     {"yellow", false, true, false, false},
                           {"red", false, false, true, false},      {"yellow back", false, true, false, false},
                           {"green again", true, false, false, true}, {"dark", false, false, false, false},
                           {"green", true, false, false, true},      {"all lit", true, true, true, false}};
    for (const Phase& phase : cycle) {
        SCOPED_TRACE(phase.name);
        setLights(phase.green, phase.yellow, phase.red);
        const bool wasHeld = world->input().pointerHeld();
        run(1);
        // The agent answers in the very next frame.
        EXPECT_EQ(pointer.back().held, phase.held);
        if (phase.held && !wasHeld) {
            EXPECT_EQ(ff::UiSystem::of(*world).controlAt(pointer.back().at), nullptr)
                << "the held finger must not press a button";
        }
        if (!phase.held && wasHeld) {
            EXPECT_TRUE(pointer.back().up);
        }
        // Held still: the finger never slides, so the runner runs straight.
        run(30);
        for (const Pointer& p : std::vector<Pointer>(pointer.end() - 30, pointer.end()))
            EXPECT_EQ(p.held, phase.held);
        for (const ff::Touch& t : world->input().touches()) EXPECT_EQ(t.delta, glm::vec2(0.0f));
    }
    EXPECT_EQ(clicks["Race Centre Button"], 0);
    EXPECT_FALSE(logged("autoplay: green light; finger down at").empty());
    EXPECT_FALSE(logged("autoplay: yellow light; finger up").empty());
    EXPECT_FALSE(logged("autoplay: red light; finger up").empty());
}

TEST_F(AutoplayAgentTest, NeverHoldsOutsideTheRace) {
    setLights(true, false, false);
    // The start screen is up: green is lit, but the race has not started.
    ui().ShowUIView("View - Main Menu");
    run(10);
    EXPECT_EQ(presses(), 0);
    startTheRace();
    run(2);
    ASSERT_TRUE(pointer.back().held);
    // The race over (its view hidden, as a win or a loss does), the light still green.
    ui().HideUIView("View - WoodenMan");
    run(2);
    EXPECT_FALSE(pointer.back().held);
    EXPECT_FALSE(logged("autoplay: the race is over; finger up").empty());
    pointer.clear();
    run(60);
    EXPECT_EQ(presses(), 0);
}

struct PopupCase {
    const char* popup;
    const char* answer;
    const char* outcome;  // of the race that opened it
};

class AutoplayPopupTest : public AutoplayAgentTest, public ::testing::WithParamInterface<PopupCase> {};

TEST_P(AutoplayPopupTest, LiftsTheFingerWaitsForTheShowAnimationAndTapsTheAnswerOnce) {
    const PopupCase& c = GetParam();
    startTheRace();
    setLights(true, false, false);
    run(2);
    ASSERT_TRUE(pointer.back().held);

    // The popup opens while the finger is down and the light still green.
    panel(c.popup).show();
    run(1);
    EXPECT_FALSE(pointer.back().held);
    for (int i = 0; i < 60 && clicks[c.answer] == 0; ++i) {
        const bool animating = panel(c.popup).isAnimating();
        run(1);
        if (animating) {
            EXPECT_FALSE(pointer.back().down) << "pressed while the popup was still animating";
        }
    }
    EXPECT_EQ(clicks[c.answer], 1);
    EXPECT_FALSE(logged(std::string("autoplay: \"") + c.popup + "\" is up; tapped \"" + c.answer + "\"").empty());

    // This opening is answered: the agent neither taps again nor holds while it stays up.
    run(60);
    EXPECT_EQ(clicks[c.answer], 1);
    EXPECT_FALSE(pointer.back().held);
    const std::string ended = std::string("autoplay: WoodenMan ") + c.outcome + "; 0 coins; ";
    EXPECT_TRUE(logged(ended).empty()) << "the race's line waits for its result to go (a claim pays then)";
    // The next opening is answered again.
    panel(c.popup).hide();
    run(30);
    EXPECT_EQ(logged(ended).size(), 1u);
    panel(c.popup).show();
    run(60);
    EXPECT_EQ(clicks[c.answer], 2);
    EXPECT_EQ(clicks["UIButton - RV CLAIM"] + clicks["UIButton - RV NEXT"], 0);
}

INSTANTIATE_TEST_SUITE_P(Popups, AutoplayPopupTest,
                         ::testing::Values(PopupCase{"UIPopup - Victory", "UIButton - Normal Claim", "won"},
                                           // A defeat without a countdown at zero and with no risk taken is put down to nothing known.
                                           PopupCase{"UIPopup - Defeat", "UIButton - Retry", "lost (unknown)"}));

// A full-screen ad over the race: the agent lets go, waits for what a person waits for, taps the
// ad's close and goes back to the race.
TEST_F(AutoplayAgentTest, ClosesAFullScreenAdOnceItsCloseShowsAndARewardedVideoOnceItHasPaid) {
    struct Case {
        sdk::ads::Format format;
        double closeableAfter;  // seconds: the interstitial's close button, the video's reward
    };
    for (const Case c : {Case{sdk::ads::Format::Interstitial, 2.0}, Case{sdk::ads::Format::Rewarded, 5.0}}) {
        SCOPED_TRACE(sdk::ads::formatName(c.format));
        std::vector<std::string> reported;
        sdk::ads::AdNetwork& network = fftest::adNetwork(*world);
        network.setInterstitialCallbacks({{}, {}, {}, [&](const std::string&) { reported.push_back("hidden"); }});
        network.setRewardedCallbacks({{}, {}, {}, {}, {}, [&](const std::string&) { reported.push_back("hidden"); },
                                      [&](const std::string&, const sdk::ads::Reward&) {
                                          reported.push_back("reward");
                                      }});
        if (!network.isStarted()) fftest::startAdNetwork(*world);
        if (clicks["UIButton - tap to start"] == 0) startTheRace();
        setLights(true, false, false);
        run(2);
        ASSERT_TRUE(pointer.back().held);

        fftest::showFullScreenAd(*world, c.format, "ad");
        pointer.clear();
        run(1);
        EXPECT_FALSE(pointer.back().held) << "the finger leaves the game under the ad";
        const int waitFrames = static_cast<int>(c.closeableAfter * 60.0) - 3;
        run(waitFrames);
        EXPECT_EQ(presses(), 0) << "nothing is pressed while the ad must still run";
        EXPECT_TRUE(network.showing());
        run(30);
        EXPECT_FALSE(network.showing());
        EXPECT_EQ(clicks["Race Centre Button"], 0) << "the close tap never reached the race";
        run(2);
        const std::vector<std::string> expected =
            c.format == sdk::ads::Format::Rewarded ? std::vector<std::string>{"reward", "hidden"}
                                                   : std::vector<std::string>{"hidden"};
        EXPECT_EQ(reported, expected);
        EXPECT_FALSE(logged(std::string("autoplay: an ad is up; tapped \"") + fivefold::kAdCloseName).empty());
        EXPECT_TRUE(pointer.back().held) << "back to the race on green";
        fftest::quietLog();
    }
}

TEST_F(AutoplayAgentTest, StopsTheRunOnceItHasPlayedTheGamesItWasAskedFor) {
    // An agent asked for one game, in place of the fixture's.
    world->provide<AutoplayAgent>(std::make_shared<AutoplayAgent>(*world, AutoplayAgent::Player{}, 0, 1));
    startTheRace();
    panel("UIPopup - Defeat").show();
    run(60);
    EXPECT_FALSE(stop->requested()) << "the game's result is still up";
    panel("UIPopup - Defeat").hide();
    run(2);
    EXPECT_TRUE(stop->requested());
    EXPECT_EQ(stop->reason(), "the autoplay agent played the 1 game it was asked to");
}

// The human-like player: the same lights, each change acted on a reaction time later (250 ms
// exactly here, 15 frames at 60 a second), with draws that never touch the game's generator.
class HumanAutoplayTest : public AutoplayAgentTest {
protected:
    void SetUp() override {
        options.emplace();
        options->autoplay = "human";
        options->reactionMs = 250;
        options->reactionSpreadMs = 0;
        options->seed = 7;
        AutoplayAgentTest::SetUp();
    }
};

TEST_F(HumanAutoplayTest, RunsAndStopsAReactionTimeAfterTheLightsChange) {
    startTheRace();
    const ff::Random gameDrawsBefore = world->random();
    setLights(true, false, false);
    run(40);
    setLights(false, true, false);
    run(2);
    setLights(false, false, true);  // the red light soon after: still one reaction to the green going out
    run(40);
    EXPECT_EQ(framesWhere(&Pointer::down), std::vector<int>{15});
    EXPECT_EQ(framesWhere(&Pointer::up), std::vector<int>{40 + 15});
    ff::Random untouched = gameDrawsBefore;
    EXPECT_EQ(world->random().bits(), untouched.bits()) << "the player drew from the game's generator";
}

TEST_F(HumanAutoplayTest, AGreenLightShorterThanItsReactionIsRunLate) {
    startTheRace();
    setLights(true, false, false);
    run(10);
    setLights(false, true, false);
    run(40);
    // It goes down when it reacts to the green and up at once when it reacts to its end.
    EXPECT_EQ(framesWhere(&Pointer::down), std::vector<int>{15});
    EXPECT_EQ(framesWhere(&Pointer::up), std::vector<int>{25});
}

// What a defeat is put down to: the countdown at zero whatever else happened, else the risk
// the player took last (running while the warden could look: the late finger is still down).
TEST_F(HumanAutoplayTest, ADefeatIsPutDownToTheCountdownOrToTheRiskTakenLast) {
    showCountdown("01:30");
    startTheRace();
    ASSERT_EQ(agent().games().back().countdown, 90);
    setLights(true, false, false);
    run(2);
    run(20);
    setLights(false, false, true);
    run(5);
    panel("UIPopup - Defeat").show();
    run(60);
    EXPECT_EQ(agent().games().back().cause, "caught running");

    panel("UIPopup - Defeat").hide();
    run(30);
    EXPECT_EQ(logged("autoplay: WoodenMan lost (caught running); 0 coins; ").size(), 1u);
    startTheRace();
    showCountdown("00:00");
    run(2);
    panel("UIPopup - Defeat").show();
    run(60);
    EXPECT_EQ(agent().games().back().cause, AutoplayAgent::kTimeRanOut);
}

TEST_F(AutoplayAgentTest, AWorldWithoutAStopRequestIsRefused) {
    ff::World bare;
    EXPECT_THROW(AutoplayAgent::install(bare), std::logic_error);
}

}  // namespace
