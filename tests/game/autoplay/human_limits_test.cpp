// The human-like player's draws: a seed gives the same player every time, a stream apart from
// the game's generator of the same seed, with reaction times spread as asked and never quicker
// than a person can be.
#include "game/autoplay/human_limits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using fivefold::HumanLimits;

std::vector<double> reactions(HumanLimits limits, int n) {
    std::vector<double> out;
    for (int i = 0; i < n; ++i) out.push_back(limits.reaction());
    return out;
}

TEST(HumanLimits, TheSameSeedGivesTheSamePlayerAndAnotherSeedAnother) {
    EXPECT_EQ(reactions(HumanLimits(7, 250, 80), 50), reactions(HumanLimits(7, 250, 80), 50));
    EXPECT_NE(reactions(HumanLimits(7, 250, 80), 50), reactions(HumanLimits(8, 250, 80), 50));
}

TEST(HumanLimits, ItsStreamIsNotTheGamesOfTheSameSeed) {
    ff::Random game(7);
    HumanLimits player(7, 250, 80);
    int same = 0;
    for (int i = 0; i < 100; ++i) same += game.value() == player.uniform(0.0f, 1.0f);
    EXPECT_LT(same, 5);
}

TEST(HumanLimits, ReactionsSpreadAboutTheMeanAndNeverUnderTheQuickest) {
    const std::vector<double> drawn = reactions(HumanLimits(3, 250, 80), 4000);
    double sum = 0, squares = 0, quickest = 1;
    for (double r : drawn) {
        sum += r;
        squares += r * r;
        quickest = std::min(quickest, r);
    }
    const double mean = sum / drawn.size();
    EXPECT_NEAR(mean, 0.250, 0.006);
    EXPECT_NEAR(std::sqrt(squares / drawn.size() - mean * mean), 0.080, 0.006);
    EXPECT_GE(quickest, HumanLimits::kQuickestSeconds);
    // A mean under the quickest a person can be is held there, whatever the spread.
    for (double r : reactions(HumanLimits(3, 20, 0), 10)) EXPECT_EQ(r, HumanLimits::kQuickestSeconds);
}

TEST(HumanLimits, ALongerMeanReactionDrawsTheSameDeviationsLater) {
    // One seed is one person: at every mean its reactions lie the same spreads away from it, so
    // a slower player is that same person, slower.
    const std::vector<double> quick = reactions(HumanLimits(5, 200, 80), 40);
    const std::vector<double> slow = reactions(HumanLimits(5, 350, 80), 40);
    for (std::size_t i = 0; i < quick.size(); ++i) {
        if (quick[i] > HumanLimits::kQuickestSeconds) {
            EXPECT_NEAR(slow[i] - quick[i], 0.150, 1e-6) << i;
        }
    }
}

}  // namespace
