// The autoplay agent in the tug of war, on a real controller. The perfect agent taps start,
// then taps at no more than eight presses a second, each released in the next frame, and wins
// the pull. The human-like player's taps follow its seed (the game's own draws stay as they
// are), start a reaction time after the pull shows, keep an uneven beat that tires, and so lose
// a pull that needs the perfect agent's rate.
#include "tests/game/games/tugofwar/tug_world.h"

#include "engine/app/options.h"
#include "engine/app/stop_request.h"
#include "game/autoplay/autoplay_agent.h"

#include <algorithm>
#include <numeric>

namespace {

using Player = fivefold::AutoplayAgent::Player;

// What one pull looked like from the input's side.
struct Pull {
    bool won = false;
    double seconds = 0.0;        // from the start tap to the end of the pull
    std::vector<double> presses;  // seconds after the start tap
    int heldFrames = 0;           // frames the finger stayed down after its press
    float bar = 0.0f;             // the bar's fill at the end
    std::uint64_t nextWorldDraw = 0;  // the world's generator, drawn once after the pull
};

class AutoplayTugTest : public fftest::TugWorld {
protected:
    // An easy, short pull: a middling tapper wins it in a few seconds.
    static Stage shortPull() {
        Stage s;
        s.table["initLifeOfNum"] = 0.8;
        s.table["moveToDeadSpeed"] = 0.3;
        s.table["moveToLifeSpeed"] = 7.5;
        return s;
    }

    // Plays one pull of stage with an agent for player and seed, from the start screen to the
    // pull's end or for at most maxSeconds.
    Pull play(const Stage& s, const Player& player, std::uint64_t seed, double maxSeconds = 30.0) {
        begin(s);
        world->provide<ff::StopRequest>(std::make_shared<ff::StopRequest>());
        auto options = std::make_shared<ff::RunOptions>();
        options->autoplay = player.human ? "human" : "perfect";
        options->reactionMs = player.reactionMs;
        options->reactionSpreadMs = player.reactionSpreadMs;
        options->seed = seed;
        world->provide<ff::RunOptions>(options);
        fivefold::AutoplayAgent::install(*world);
        ui().ShowUIView("View - Main Menu");
        Pull pull;
        EXPECT_TRUE(runUntil([&] { return world->timeScale() == 1.0f; }, 3.0)) << "the agent never started";
        int frames = 0;
        runUntil(
            [&] {
                const ff::Input& in = world->input();
                if (in.pointerDown()) pull.presses.push_back(frames / 60.0);
                pull.heldFrames += in.pointerHeld() && !in.pointerDown();
                ++frames;
                return controller().isGameOver;
            },
            maxSeconds);
        pull.won = controller().isGameOver && !controller().isLose;
        pull.seconds = frames / 60.0;
        pull.bar = bar();
        pull.nextWorldDraw = world->random().bits();
        close();
        return pull;
    }

    static double meanInterval(const std::vector<double>& presses, double from, double to) {
        std::vector<double> gaps;
        for (std::size_t i = 1; i < presses.size(); ++i)
            if (presses[i - 1] >= from && presses[i] <= to) gaps.push_back(presses[i] - presses[i - 1]);
        return gaps.empty() ? 0.0 : std::accumulate(gaps.begin(), gaps.end(), 0.0) / double(gaps.size());
    }
};

TEST_F(AutoplayTugTest, TapsAtAHumanRateAndWinsThePull) {
    Stage s;
    s.table["moveToDeadSpeed"] = 0.3;
    s.table["moveToLifeSpeed"] = 7.5;
    const Pull pull = play(s, Player{}, 0);
    EXPECT_TRUE(pull.won);
    const double rate = double(pull.presses.size()) / pull.seconds;
    EXPECT_LE(rate, 8.0);
    EXPECT_GE(rate, 5.0);
    EXPECT_EQ(pull.heldFrames, 0) << "every press is lifted in the next frame";
    EXPECT_EQ(logged("autoplay: pulling; tapping at").size(), 1u);
}

TEST_F(AutoplayTugTest, TheHumanTapsAnUnevenBeatOfItsOwnAfterAReaction) {
    const Pull pull = play(shortPull(), Player{true, 250.0, 80.0}, 7);
    ASSERT_TRUE(pull.won);
    ASSERT_GE(pull.presses.size(), 10u);
    EXPECT_GE(pull.presses.front(), 0.1) << "no tap before a person can react to the pull";
    const double rate = double(pull.presses.size() - 1) / (pull.presses.back() - pull.presses.front());
    EXPECT_GE(rate, 3.5);
    EXPECT_LE(rate, 7.5) << "no person outpaces the perfect agent";
    std::vector<double> gaps;
    for (std::size_t i = 1; i < pull.presses.size(); ++i) gaps.push_back(pull.presses[i] - pull.presses[i - 1]);
    const auto [shortest, longest] = std::minmax_element(gaps.begin(), gaps.end());
    EXPECT_GE(*longest - *shortest, 2.0 / 60.0) << "a finger's beat is not a metronome's";
    EXPECT_GE(*shortest, 2.0 / 60.0) << "each press is lifted before the next";
    EXPECT_GT(pull.heldFrames, int(pull.presses.size())) << "the fingertip rests on the glass for a while";
}

TEST_F(AutoplayTugTest, TheSeedMakesTheHumanAndLeavesTheGamesDrawsAlone) {
    const Player human{true, 250.0, 80.0};
    const Pull first = play(shortPull(), human, 11);
    const Pull again = play(shortPull(), human, 11);
    const Pull other = play(shortPull(), human, 12);
    const Pull perfect = play(shortPull(), Player{}, 11);
    ASSERT_TRUE(first.won && other.won && perfect.won);
    EXPECT_EQ(first.presses, again.presses);
    EXPECT_NE(first.presses, other.presses);
    EXPECT_EQ(first.nextWorldDraw, perfect.nextWorldDraw)
        << "the human's noise comes from a generator of its own, not the world's";
}

TEST_F(AutoplayTugTest, ALateReactionCostsTheTimeItTook) {
    // No spread: the two players differ in their reactions only.
    const Pull quick = play(shortPull(), Player{true, 200.0, 0.0}, 5);
    const Pull slow = play(shortPull(), Player{true, 1000.0, 0.0}, 5);
    ASSERT_TRUE(quick.won && slow.won);
    EXPECT_NEAR(slow.presses.front() - quick.presses.front(), 0.8, 1.5 / 60.0);
    EXPECT_GE(slow.seconds - quick.seconds, 0.8) << "the bar drains while the player has not yet reacted";
}

TEST_F(AutoplayTugTest, TheHumanTiresOverALongPull) {
    // A pull that hardly moves either way, so it lasts.
    Stage s;
    s.table["moveToDeadSpeed"] = 0.01;
    s.table["moveToLifeSpeed"] = 0.7;
    const Pull pull = play(s, Player{true, 250.0, 80.0}, 3, 25.0);
    ASSERT_FALSE(pull.won);
    const double fresh = meanInterval(pull.presses, 0.0, 5.0), tired = meanInterval(pull.presses, 20.0, 25.0);
    ASSERT_GT(fresh, 0.0);
    EXPECT_GT(tired, fresh * 1.05) << "taps come slower late in the pull";
}

TEST_F(AutoplayTugTest, APullThatNeedsThePerfectRateIsLostByTheHuman) {
    // The bar rises only at seven taps a second or more.
    Stage s;
    s.table["initLifeOfNum"] = 0.9;
    s.table["moveToDeadSpeed"] = 0.7;
    s.table["moveToLifeSpeed"] = 6.0;
    EXPECT_TRUE(play(s, Player{}, 9).won);
    const Pull human = play(s, Player{true, 250.0, 80.0}, 9);
    EXPECT_FALSE(human.won);
    EXPECT_LT(human.bar, 0.9f) << "the enemy gains ground on the human's taps";
}

}  // namespace
