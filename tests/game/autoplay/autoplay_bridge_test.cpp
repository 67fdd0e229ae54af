// The autoplay agent on a real glass bridge: from the hint alone it crosses with one press per
// row and one more, each on a free point of the side that holds, never mid-jump; with the hint
// unseen it waits, and a pane that shattered in front shows it the other side. The human-like
// player waits for the whole hint, presses a reaction after each landing and a fingertip off
// its aim, keeps only a span of the hint, waits past it for the runners to show a row and
// guesses only when the countdown runs low; its draws follow the seed and leave the game's own.
#include "tests/game/games/glassbridge/bridge_world.h"

#include "engine/app/options.h"
#include "engine/app/stop_request.h"
#include "engine/ui/rect.h"
#include "game/autoplay/autoplay_agent.h"

#include <string>

namespace {

using namespace fivefold::GlassBridge;

class AutoplayBridgeTest : public fftest::BridgeWorld {
protected:
    struct Press {
        glm::vec2 at;
        bool midJump;    // the runner was still moving when it came
        bool onControl;  // a control lay under it
        double when;     // real seconds
    };
    struct Setup {
        int rows = 3;
        bool human = false;
        std::uint64_t seed = 5;
        int runners = 0;
        int countdown = 590;
    };

    // A bridge of that many rows and computer runners, the agent installed at its start screen;
    // the hint button sits on the left half's first free point, so the agent has to go around it.
    void startWithAgent(const Setup& s) {
        Bridge b;
        b.table["glassNum"] = s.rows;
        b.table["aiNum"] = s.runners;
        b.countdownTime = s.countdown;
        b.seed = s.seed;
        begin(b);
        ff::UiRect& hint = *ui().uIButtonDic.at("UIButton - Rv Tip")->gameObject().getComponent<ff::UiRect>();
        hint.sizeDelta = {200.0f, 200.0f};
        hint.setAnchoredPosition(screen() * glm::vec2(0.3f, 0.5f) - screen() * 0.5f);
        world->provide<ff::StopRequest>(stop);
        auto options = std::make_shared<ff::RunOptions>();
        options->autoplay = s.human ? "human" : "perfect";
        options->seed = s.seed;
        world->provide<ff::RunOptions>(options);
        fivefold::AutoplayAgent::install(*world);
        ui().ShowUIView("View - Main Menu");
        ASSERT_TRUE(runUntil([&] { return world->timeScale() == 1.0f; }, 3.0)) << "the agent never started";
        startedAt = realSeconds();
    }

    // Runs frames until done() holds, for at most maxSeconds, keeping each press the agent made
    // and each landing of the runner; afterFrame runs after every frame.
    bool play(const std::function<bool()>& done, double maxSeconds, const std::function<void()>& afterFrame = [] {}) {
        for (int i = 0; i < static_cast<int>(maxSeconds * 60.0); ++i) {
            const bool moving = player().isMoving;
            world->step();
            const ff::Input& in = world->input();
            if (in.pointerDown())
                presses.push_back({in.pointerPosition(), moving,
                                   ff::UiSystem::of(*world).controlAt(in.pointerPosition()) != nullptr, realSeconds()});
            if (moving && !player().isMoving) landings.push_back(realSeconds());
            afterFrame();
            if (done()) return true;
        }
        return false;
    }

    glm::vec2 screen() const { return ff::UiSystem::of(*world).screenSize(); }
    bool onLeft(const Press& p) const { return p.at.x < screen().x / 2.0f; }
    // Each pane's glass back in its plain look: what a player sees who looked away during the hint.
    void hideHint() {
        for (const auto& pane : *map().allPathQueueTemp)
            pane->findChild("Boli")->getComponent<ff::MeshRenderer>()->setMaterial(map().boliMat);
    }
    // The pane of `row` that breaks.
    ff::GameObject& breaking(int row) const {
        return *(leftHolds(row) ? *map().rightPathQueueTemp : *map().leftPathQueueTemp)[static_cast<std::size_t>(row)];
    }
    // The row the runner stands on, from 0; -1 before the first.
    int rowStoodOn() const {
        const auto& left = *map().leftPathQueueTemp;
        const auto& right = *map().rightPathQueueTemp;
        for (std::size_t i = 0; i + 1 < left.size(); ++i)
            if (player().targetGo == left[i] || player().targetGo == right[i]) return static_cast<int>(i);
        return -1;
    }
    void closeRun() {
        close();
        presses.clear();
        landings.clear();
        stop = std::make_shared<ff::StopRequest>();
    }

    std::shared_ptr<ff::StopRequest> stop = std::make_shared<ff::StopRequest>();
    std::vector<Press> presses;
    std::vector<double> landings;  // real seconds
    double startedAt = 0.0;
};

TEST_F(AutoplayBridgeTest, TheHintAloneTakesItAcrossWithOnePressPerRowAndOneMore) {
    startWithAgent({.rows = 5});
    ASSERT_TRUE(play([&] { return player().isGameOver; }, 30.0)) << "it never reached the end";
    EXPECT_EQ(logged("你赢了！！！").size(), 1u);
    EXPECT_EQ(fivefold::SaveManager::Instance(*world).GetPlayingSceneName(), "SmashFangBao");
    ASSERT_EQ(presses.size(), 6u);
    const float middle = static_cast<float>(static_cast<int>(screen().x) / 2);
    for (std::size_t i = 0; i < presses.size(); ++i) {
        const Press& p = presses[i];
        EXPECT_NE(p.at.x, middle) << "press " << i << " is on neither side";
        EXPECT_FALSE(p.midJump) << "press " << i << " came before the runner had landed";
        EXPECT_FALSE(p.onControl) << "press " << i << " went to the UI";
        if (i < 5) {
            EXPECT_EQ(onLeft(p), leftHolds(static_cast<int>(i))) << "row " << i;
        }
    }
    EXPECT_EQ(logged("autoplay: crossing the bridge").size(), 1u);
    EXPECT_EQ(logged("autoplay: past the last row").size(), 1u);
}

TEST_F(AutoplayBridgeTest, WithTheHintUnseenItWaitsUntilAShatteredPaneShowsTheRow) {
    startWithAgent({.rows = 3});
    const auto hidden = [&] { hideHint(); };
    hidden();  // the start frame lit the first row
    EXPECT_FALSE(play([] { return false; }, 4.0, hidden));
    EXPECT_TRUE(presses.empty()) << "it pressed without having seen the row";
    EXPECT_EQ(logged("autoplay: row 1 of 3 was not seen lit; waiting").size(), 1u);

    // A runner in front fell through row 1's breaking pane.
    Smash(*world, &breaking(0));
    ASSERT_TRUE(play([&] { return player().targetGo && !player().isMoving; }, 3.0, hidden));
    EXPECT_EQ(player().targetGo, map().liftBoli[0]);
    EXPECT_FALSE(play([] { return false; }, 3.0, hidden));
    ASSERT_EQ(presses.size(), 1u) << "row 2 is still unknown";
    EXPECT_EQ(onLeft(presses[0]), leftHolds(0));
    EXPECT_FALSE(player().isGameOver);
    EXPECT_EQ(logged("autoplay: row 2 of 3 was not seen lit; waiting").size(), 1u);
}

TEST_F(AutoplayBridgeTest, TheHumanSetsOffAfterTheHintAndPressesAReactionAfterEachLandingAFingertipOffItsAim) {
    // Three rows lie within any span it keeps.
    startWithAgent({.rows = 3, .human = true});
    ASSERT_TRUE(play([&] { return player().isGameOver; }, 30.0)) << "it never reached the end";
    EXPECT_EQ(logged("你赢了！！！").size(), 1u);
    ASSERT_EQ(presses.size(), 4u);
    ASSERT_EQ(landings.size(), 4u);
    // The last row lights 1.6 s after the start; the perfect agent would have gone at once.
    EXPECT_GE(presses[0].when - startedAt, 1.6 + fivefold::HumanLimits::kQuickestSeconds);
    const float middle = screen().x / 2.0f;
    std::vector<double> delays;
    for (std::size_t i = 0; i < presses.size(); ++i) {
        const Press& p = presses[i];
        EXPECT_FALSE(p.midJump) << "press " << i;
        EXPECT_FALSE(p.onControl) << "press " << i;
        EXPECT_GT(std::abs(p.at.x - middle), 40.0f) << "press " << i << " landed near the line between the halves";
        if (i < 3) {
            EXPECT_EQ(onLeft(p), leftHolds(static_cast<int>(i))) << "row " << i;
        }
        if (i > 0) delays.push_back(p.when - landings[i - 1]);
    }
    for (const double delay : delays) {
        EXPECT_GE(delay, 0.1 + fivefold::HumanLimits::kQuickestSeconds) << "seeing it land takes a moment";
        EXPECT_LT(delay, 1.0);
    }
    EXPECT_NE(delays[0], delays[1]) << "each reaction is drawn anew";
    EXPECT_NE(presses[0].at, presses[1].at) << "a fingertip never lands twice on one pixel";
    EXPECT_NE(presses[1].at, presses[2].at);
}

TEST_F(AutoplayBridgeTest, TheHumansNoiseFollowsTheSeedAndLeavesTheGamesDrawsAlone) {
    struct Run {
        std::vector<bool> leftHolds;
        std::vector<glm::vec3> runnersAt;  // 5 s after the start
        std::vector<Press> presses;
    };
    const auto run = [&](bool human) {
        startWithAgent({.rows = 5, .human = human, .seed = 11, .runners = 3});
        Run r;
        for (int row = 0; row < 5; ++row) r.leftHolds.push_back(leftHolds(row));
        play([] { return false; }, 5.0);
        for (const auto* runner : runners()) r.runnersAt.push_back(runner->gameObject().transform().position());
        play([&] { return player().isGameOver; }, 30.0);
        r.presses = presses;
        closeRun();
        return r;
    };
    const Run first = run(true), again = run(true), perfect = run(false);
    ASSERT_EQ(first.presses.size(), again.presses.size());
    for (std::size_t i = 0; i < first.presses.size(); ++i) {
        EXPECT_EQ(first.presses[i].at, again.presses[i].at) << "press " << i;
        EXPECT_EQ(first.presses[i].when, again.presses[i].when) << "press " << i;
    }
    EXPECT_EQ(first.leftHolds, perfect.leftHolds);
    EXPECT_EQ(first.runnersAt, perfect.runnersAt) << "the runners drew their jumps as they do for the perfect agent";
    EXPECT_NE(first.presses.front().when, perfect.presses.front().when);
}

TEST_F(AutoplayBridgeTest, PastItsSpanTheHumanWaitsForTheRunnersAndGuessesOnlyWhenTheCountdownRunsLow) {
    constexpr int kRows = 12, kCountdown = 60;
    startWithAgent({.rows = kRows, .human = true, .countdown = kCountdown});
    play([&] { return player().isGameOver; }, kCountdown + 5.0);
    // The rows it was sure of come one after another; the first it is not sure of waits.
    std::size_t waited = 1;
    while (waited < presses.size() && presses[waited].when - presses[waited - 1].when < 5.0) ++waited;
    ASSERT_LT(waited, presses.size()) << "it never waited";
    EXPECT_GE(waited, 3u) << "the shortest span keeps three rows";
    EXPECT_LE(waited, 8u) << "the longest span keeps eight rows";
    for (std::size_t i = 0; i < waited; ++i)
        EXPECT_EQ(onLeft(presses[i]), leftHolds(static_cast<int>(i))) << "row " << i;
    const std::string waiting = "autoplay: row " + std::to_string(waited + 1) + " of 12 is not remembered for sure";
    EXPECT_EQ(logged(waiting).size(), 1u);
    // Two seconds for each press still to make and five to spare.
    const double pressesLeft = kRows - static_cast<double>(waited) + 1.0;
    const double left = kCountdown - (presses[waited].when - startedAt);
    EXPECT_LE(left, pressesLeft * 2.0 + 5.0 + 1.0) << "it went on while it could still wait";
    EXPECT_GE(left, pressesLeft * 2.0 + 5.0 - 1.5) << "it waited past the time it gave itself";
}

TEST_F(AutoplayBridgeTest, ARowARunnerShowsTheHumanTakesAReactionLater) {
    struct Case {
        const char* name;
        bool stand;        // a runner stands on the pane that holds; else the other one shatters
        double noSooner;  // seconds from the sight to the press
    };
    for (const Case& c : {Case{"a shattered pane", false, fivefold::HumanLimits::kQuickestSeconds},
                          Case{"a runner standing", true, 0.3 + fivefold::HumanLimits::kQuickestSeconds}}) {
        SCOPED_TRACE(c.name);
        // The one runner never sets off on its own.
        startWithAgent({.rows = 12, .human = true, .runners = 1, .countdown = 90});
        dispatcher().setEnabled(false);
        const std::size_t waits = logged("is not remembered for sure; waiting").size();
        ASSERT_TRUE(play([&] { return logged("is not remembered for sure; waiting").size() > waits; }, 20.0));
        const int row = rowStoodOn() + 1;
        ASSERT_GE(row, 3);
        play([] { return false; }, 2.0);
        ASSERT_FALSE(player().isMoving) << "it went on without knowing the row";
        const double shownAt = realSeconds();
        const ff::GameObject& holds = *map().liftBoli[static_cast<std::size_t>(row)];
        if (c.stand)
            runners().front()->gameObject().transform().setPosition(holds.transform().position());
        else
            Smash(*world, &breaking(row));
        const std::size_t before = presses.size();
        ASSERT_TRUE(play([&] { return presses.size() > before; }, 3.0)) << "it never took the row";
        EXPECT_GE(presses.back().when - shownAt, c.noSooner);
        EXPECT_LT(presses.back().when - shownAt, c.noSooner + 0.8);
        EXPECT_EQ(onLeft(presses.back()), leftHolds(row));
        closeRun();
    }
}

}  // namespace
