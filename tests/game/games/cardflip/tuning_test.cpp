// The shipped rounds' card-flip tuning, played on the real duel by a first-time player who sees
// the screen a fifth of a second late and whose taps land up to 80 ms before or after the
// moment it aims at. Both the icon and the pointer swing back and forth through the centre of
// their target, too fast to tap on sight, so the player times them: having seen one turn back
// at the end of its travel, it aims at its next pass through the centre that it can still make.
// Round 1 is won on most trials; each later round, with a faster swing, a smaller target and a
// narrower window, is won less often by the same player.
#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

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

constexpr int kFramesPerSecond = 60;
constexpr int kLagFrames = 12;         // 0.2 s: what the player acts on is that old
constexpr double kTimingError = 0.08;  // seconds either side of the moment it aims at
constexpr int kCountdownSeconds = 30;  // the scene's
// The boot canvas's aim area is 290 units wide and the icon 150: this far from the centre the
// icon still lies wholly inside the area.
constexpr float kIconTravelOnScreen = (290.0f - 150.0f) / 2.0f;

// One frame of the screen as the player takes it in: the phase, and how far the moving thing is
// from the centre (the icon along the one axis it moves on, in units; the pointer in degrees).
struct Sight {
    bool pointerPhase = false;
    float at = 0.0f;
};

// A turn this far from the centre is the end of the travel, not the icon taking the other axis
// at the centre.
constexpr float kEndOfTravel = 10.0f;

struct Outcome {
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

    Sight look() const {
        if (duel().isChoosePower) return {true, pointerDegrees()};
        return {false, iconAt().x + iconAt().y};  // one of the two is 0
    }

    // The frame of the tap the player means to make, with its timing error, seeing sights up
    // to the current frame (the last one is now); nothing while it is still watching.
    std::optional<int> plan(const std::vector<Sight>& sights, std::mt19937& errors) const {
        const int now = static_cast<int>(sights.size()) - 1;
        const int seen = now - kLagFrames;
        if (seen < 2) return std::nullopt;
        const Sight& a = sights[static_cast<std::size_t>(seen - 2)];
        const Sight& b = sights[static_cast<std::size_t>(seen - 1)];
        const Sight& c = sights[static_cast<std::size_t>(seen)];
        if (a.pointerPhase != c.pointerPhase) return std::nullopt;
        const float before = b.at - a.at, after = c.at - b.at;
        if (std::abs(b.at) < kEndOfTravel || before == 0.0f || (before > 0.0f) == (after > 0.0f))
            return std::nullopt;
        // The swing turned back at b: it passes the centre after |b| at its speed, and again
        // every full swing from there.
        std::uniform_real_distribution<double> error(-kTimingError, kTimingError);
        const double speed = std::abs(after) * kFramesPerSecond;
        const double toCentre = std::abs(b.at) / speed, swing = 2.0 * toCentre;
        const double earliest = static_cast<double>(now) / kFramesPerSecond + kTimingError;
        double aim = static_cast<double>(seen - 1) / kFramesPerSecond + toCentre;
        while (aim < earliest) aim += swing;
        return frameAt(aim + error(errors));
    }
    static int frameAt(double seconds) {
        return static_cast<int>(std::lround(seconds * kFramesPerSecond));
    }

    // From the start button on, the player's two taps, each a press and a release in the next
    // frame, until the duel is decided or the countdown ends.
    Outcome play(std::mt19937& errors) {
        pressStart();
        std::vector<Sight> sights{look()};
        std::optional<int> tapAt;
        bool pressed = false;
        for (int frame = 0;
             !duel().isGameOver && frame < (kCountdownSeconds + 1) * kFramesPerSecond; ++frame) {
            if (!tapAt) tapAt = plan(sights, errors);
            if (pressed) {
                world->input().queuePointer(ff::PointerAction::Up, {540.0f, 300.0f});
                pressed = false;
                tapAt.reset();
            } else if (tapAt && *tapAt <= frame) {
                world->input().queuePointer(ff::PointerAction::Down, {540.0f, 300.0f});
                pressed = true;
            }
            steps(1);
            sights.push_back(look());
        }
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
            std::mt19937 errors(static_cast<std::uint32_t>(1000 * round + trial));
            const Outcome d = play(errors);
            t.won += d.won ? 1 : 0;
            t.iconInside += d.iconInside ? 1 : 0;
            close();
        }
        return t;
    }
};

TEST_F(CardFlipTuningTest, AFirstTimePlayerWinsRoundOneMostOftenAndEachLaterRoundLess) {
    constexpr int kTrials = 60;
    std::vector<Tally> rounds;
    for (int round = 1; round <= 3; ++round) rounds.push_back(playRound(round, kTrials));
    const std::string tally = "won of " + std::to_string(kTrials) +
                              " by round: " + std::to_string(rounds[0].won) + ", " +
                              std::to_string(rounds[1].won) + ", " + std::to_string(rounds[2].won);
    SCOPED_TRACE(tally);
    EXPECT_GE(rounds[0].won, kTrials * 4 / 5) << "round 1 is won on most trials";
    EXPECT_LT(rounds[1].won, rounds[0].won);
    EXPECT_LT(rounds[2].won, rounds[1].won);
    EXPECT_GE(rounds[2].won, kTrials / 5) << "round 3 can still be won by a first-time player";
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
