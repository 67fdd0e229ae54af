// The shipped rounds' tug-of-war tuning, played on the real controller by a steady tapper:
// round 1 is won at five taps a second in 10 to 20 seconds and at four within the scene's
// 30-second countdown, and each later round needs faster tapping than the one before, the last
// no more than a middling six taps a second.
#include "tests/game/games/tugofwar/tug_world.h"

#include "tests/support/own_data.h"
#include "tests/support/shipped_tables.h"


namespace {

struct Pull {
    bool won = false;
    double seconds = 0.0;
};

class TugTuningTest : public fftest::TugWorld {
protected:
    // The round's own tug values over the test's base table.
    static Stage shippedRound(int round) {
        Stage s;
        constexpr const char* kTugKeys[] = {"initLifeOfNum", "moveToDeadSpeed", "moveToLifeSpeed"};
        fftest::overlayShippedValues(s.table, round, kTugKeys);
        s.countdownTime = 30;
        return s;
    }
    // Taps at a steady rate from the start until the pull ends.
    Pull pullAt(double tapsPerSecond) {
        pressStart();
        double owed = 0.0;
        int frames = 0;
        while (!controller().isGameOver && frames < 60 * 40) {
            owed += tapsPerSecond / 60.0;
            const bool tapNow = owed >= 1.0;
            if (tapNow) {
                owed -= 1.0;
                world->input().queuePointer(ff::PointerAction::Down, {540.0f, 700.0f});
            }
            steps(1);
            ++frames;
            if (tapNow) world->input().queuePointer(ff::PointerAction::Up, {540.0f, 700.0f});
        }
        return {controller().isGameOver && !controller().isLose, frames / 60.0};
    }
    // The slowest of these steady rates that wins the round.
    double slowestWinningRate(int round) {
        for (double rate : {4.0, 5.0, 6.0, 7.0, 8.0}) {
            begin(shippedRound(round));
            const bool won = pullAt(rate).won;
            close();
            if (won) return rate;
        }
        return 0.0;
    }
};

TEST_F(TugTuningTest, RoundOneIsWonAtFiveTapsASecondInTenToTwentySeconds) {
    begin(shippedRound(1));
    const Pull pull = pullAt(5.0);
    EXPECT_TRUE(pull.won);
    EXPECT_GE(pull.seconds, 10.0);
    EXPECT_LE(pull.seconds, 20.0);
}

TEST_F(TugTuningTest, LaterRoundsNeedFasterTapping) {
    const double one = slowestWinningRate(1), two = slowestWinningRate(2), three = slowestWinningRate(3);
    EXPECT_EQ(one, 4.0);
    EXPECT_GT(two, one);
    EXPECT_GT(three, two);
    EXPECT_LE(three, 6.0) << "every round can be won at a middling person's rate";
}

}  // namespace
