// The shipped rounds' card-flip tuning, played on the real duel by the autoplay agent's
// human-like player at the usual reaction time: a first-time player who watches each swing
// until it has its rhythm and times its taps to the passes through the middle, with a timing
// error of tens of milliseconds. Round 1 is won nearly every time; round 2, with a faster
// swing, a smaller target and a narrower window, most times; round 3 about every other time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/stop_request.h"
#include "game/autoplay/autoplay_agent.h"
#include "tests/game/games/cardflip/card_flip_world.h"
#include "tests/support/shipped_tables.h"

namespace {

using fftest::CardFlipWorld;

constexpr const char* kDuelKeys[] = {
    "smashFangBaoPointerRotateAngle",      "smashFangBaoPointerRotateSpeed",
    "smashFangBaoWinPointerRangeMinValue", "smashFangBaoWinPointerRangeMaxValue",
    "smashFangBaoShotIconMoveXRange",      "smashFangBaoShotIconMoveYRange",
    "smashFangBaoShotIconRangeXMinValue",  "smashFangBaoShotIconRangeXMaxValue",
    "smashFangBaoShotIconRangeYMinValue",  "smashFangBaoShotIconRangeYMaxValue"};

constexpr int kCountdownSeconds = 30;  // the scene's
// The boot canvas's aim area is 290 units wide and the icon 150: this far from the centre the
// icon still lies wholly inside the area.
constexpr float kIconTravelOnScreen = (290.0f - 150.0f) / 2.0f;
// The usual player: its mean reaction time and their spread.
const fivefold::AutoplayAgent::Player kFirstTimePlayer{true, 250.0, 80.0};

struct DuelOutcome {
    bool won = false;
    bool iconInside = false;  // the first tap froze the icon in the target
};

class CardFlipTuningTest : public CardFlipWorld {
protected:
    static Duel shippedRound(int round, std::uint64_t seed) {
        Duel d;
        fftest::overlayShippedValues(d.table, round, kDuelKeys);
        d.countdownTime = kCountdownSeconds;
        d.seed = seed;
        return d;
    }

    // From the start screen on, the player whose noise comes from humanSeed plays until the
    // duel is decided or the countdown ends.
    DuelOutcome play(std::uint64_t humanSeed) {
        world->provide<ff::StopRequest>(std::make_shared<ff::StopRequest>());
        const fivefold::AutoplayAgent player(*world, kFirstTimePlayer, humanSeed);
        EXPECT_TRUE(runUntil([&] { return duel().isGameOver; }, kCountdownSeconds + 5.0)) << "never decided";
        return {saved().GetPlayingSceneName() == "WoodenMan",
                iconColor() == fivefold::SmashFangBao::kInsideColor};
    }

    struct Tally {
        int won = 0;
        int iconInside = 0;
    };
    Tally playRound(int round, int trials) {
        Tally t;
        for (int trial = 1; trial <= trials; ++trial) {
            begin(shippedRound(round, static_cast<std::uint64_t>(trial)));
            // The same player in every round, so that the rounds differ by their tables alone.
            const DuelOutcome d = play(static_cast<std::uint64_t>(trial));
            t.won += d.won ? 1 : 0;
            t.iconInside += d.iconInside ? 1 : 0;
            close();
        }
        return t;
    }
};

TEST_F(CardFlipTuningTest, AFirstTimePlayerWinsRoundOneNearlyAlwaysRoundTwoMostlyAndRoundThreeAboutHalf) {
    constexpr int kTrials = 40;
    std::vector<Tally> rounds;
    for (int round = 1; round <= 3; ++round) rounds.push_back(playRound(round, kTrials));
    const std::string tally = "won of " + std::to_string(kTrials) +
                              " by round: " + std::to_string(rounds[0].won) + ", " +
                              std::to_string(rounds[1].won) + ", " + std::to_string(rounds[2].won);
    SCOPED_TRACE(tally);
    EXPECT_GE(rounds[0].won, kTrials * 9 / 10) << "round 1 is won nearly every time";
    EXPECT_GE(rounds[1].won, kTrials * 6 / 10) << "round 2 is won most times";
    EXPECT_LE(rounds[1].won, kTrials * 85 / 100) << "round 2 asks for more than round 1";
    EXPECT_GE(rounds[2].won, kTrials * 3 / 10) << "round 3 can still be won by a first-time player";
    EXPECT_LE(rounds[2].won, kTrials * 6 / 10) << "round 3 is won about every other time";
    EXPECT_LT(rounds[2].won, rounds[1].won);
    EXPECT_GE(rounds[0].iconInside, kTrials * 9 / 10)
        << "round 1's target forgives nearly every timing error";
    EXPECT_LT(rounds[2].iconInside, kTrials) << "round 3's icon is a challenge of its own";
}

// Each later round: a faster swing and icon, a narrower pointer window and a smaller target,
// all whole numbers, the window inside the swing, the target inside the icon's travel and the
// travel inside the aim area on screen.
TEST_F(CardFlipTuningTest, EveryLaterRoundIsFasterAndNarrowerAndTheValuesFitTheScreen) {
    nlohmann::json previous;
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const nlohmann::json t = fftest::shippedRoundTable(round);
        for (const char* key : kDuelKeys) EXPECT_TRUE(t.at(key).is_number_integer()) << key;
        const auto at = [](const nlohmann::json& table, const char* key) {
            return table.at(key).get<float>();
        };
        const float swing = at(t, "smashFangBaoPointerRotateAngle");
        const float window = at(t, "smashFangBaoWinPointerRangeMaxValue") -
                             at(t, "smashFangBaoWinPointerRangeMinValue");
        const float target = at(t, "smashFangBaoShotIconRangeXMaxValue") -
                             at(t, "smashFangBaoShotIconRangeXMinValue");
        EXPECT_EQ(at(t, "smashFangBaoWinPointerRangeMinValue"),
                  -at(t, "smashFangBaoWinPointerRangeMaxValue"));
        EXPECT_LT(at(t, "smashFangBaoWinPointerRangeMaxValue"), swing);
        EXPECT_EQ(at(t, "smashFangBaoShotIconRangeYMaxValue") -
                      at(t, "smashFangBaoShotIconRangeYMinValue"),
                  target)
            << "a square target";
        for (const char* travel :
             {"smashFangBaoShotIconMoveXRange", "smashFangBaoShotIconMoveYRange"}) {
            EXPECT_LT(target / 2.0f, at(t, travel)) << travel;
            EXPECT_LE(at(t, travel), kIconTravelOnScreen) << travel;
        }
        if (round > 1) {
            EXPECT_GT(at(t, "smashFangBaoPointerRotateSpeed"),
                      at(previous, "smashFangBaoPointerRotateSpeed"));
            EXPECT_LT(window, at(previous, "smashFangBaoWinPointerRangeMaxValue") -
                                  at(previous, "smashFangBaoWinPointerRangeMinValue"));
            EXPECT_LT(target, at(previous, "smashFangBaoShotIconRangeXMaxValue") -
                                  at(previous, "smashFangBaoShotIconRangeXMinValue"));
        }
        previous = t;
    }
}

}  // namespace
