// The shipped rounds' glass-bridge tuning, played on the real bridge by two kinds of first-time
// player. One watches the hint at the start and remembers which pane lit up in each row: it
// wins every round with time to spare. The other ignores the hint and follows only what the
// runners in front reveal (a pane that broke under one of them marks the other pane of its row
// as safe; a pane one of them stands on holds), guessing the rows they leave unknown (runners
// whose knowledge runs ahead of them skip rows): round 1 is won that way more often than not,
// and the later rounds, with more rows and fewer runners per row, less often.
#include "tests/game/games/glassbridge/bridge_world.h"
#include "tests/support/shipped_tables.h"

#include <functional>
#include <optional>

namespace {

using fivefold::GlassBridge::GlassBridgeAI;

constexpr const char* kBridgeKeys[] = {"glassNum", "aiNum", "glassBridgePlayerMoveSpeed", "glassBridgeAIMoveSpeed",
                                       "glassBridgeAIDepartureInterval", "glassBridgeAIJumpInterval"};

struct Crossing {
    bool won = false;
    bool guessed = false;  // a row was jumped without knowing its safe pane
    double seconds = 0.0;
};

class BridgeTuningTest : public fftest::BridgeWorld {
protected:
    static constexpr int kCountdownSeconds = 60;  // the scene's, for every round

    static Bridge shippedRound(int round, std::uint64_t seed) {
        Bridge b;
        fftest::overlayShippedValues(b.table, round, kBridgeKeys);
        b.countdownTime = kCountdownSeconds;
        b.seed = seed;
        return b;
    }

    const ff::GameObject& pane(int row, bool left) const {
        const auto& queue = left ? *map().leftPathQueueTemp : *map().rightPathQueueTemp;
        return *queue[static_cast<std::size_t>(row)];
    }
    static const ff::GameObject* glass(const ff::GameObject& pane) { return pane.findChild("Boli"); }

    // What the hint shows this frame: the row whose safe pane glows, if any.
    std::optional<bool> glowsLeft(int row) const {
        for (bool left : {true, false}) {
            const ff::GameObject* g = glass(pane(row, left));
            const auto* mesh = g ? g->getComponent<ff::MeshRenderer>() : nullptr;
            if (mesh && mesh->material() == map().boliHighLightMat) return left;
        }
        return std::nullopt;
    }
    // What the runners show this frame.
    std::optional<bool> runnersShowLeft(int row) const {
        const auto broken = [&](bool left) {
            const ff::GameObject* g = glass(pane(row, left));
            return g && !g->activeSelf();
        };
        const auto standsOn = [&](bool left) {
            const glm::vec3 at = pane(row, left).transform().position();
            for (const GlassBridgeAI* runner : runners())
                if (runner->enabled() && !runner->isMoving &&
                    glm::distance(runner->gameObject().transform().position(), at) < 0.3f)
                    return true;
            return false;
        };
        if (broken(false) || standsOn(true)) return true;
        if (broken(true) || standsOn(false)) return false;
        return std::nullopt;
    }

    using Watch = std::function<std::optional<bool>(int row)>;

    // From the start on, remembers what it sees of each row, jumps each row once it is known
    // (or guesses left once the countdown is about to run out), and onto the finish after the
    // last row.
    Crossing cross(const Watch& watch) {
        pressStart();
        const int rows = map().glassNum;
        const int guessFrame = (kCountdownSeconds - 8) * 60;
        std::vector<std::optional<bool>> seen(static_cast<std::size_t>(rows));
        Crossing c;
        int row = 0, frames = 0;
        while (!player().isGameOver && frames < (kCountdownSeconds + 5) * 60) {
            for (int r = 0; r < rows; ++r) {
                std::optional<bool>& known = seen[static_cast<std::size_t>(r)];
                if (!known) known = watch(r);
            }
            if (!player().isMoving && row <= rows) {
                std::optional<bool> left = row == rows ? true : seen[static_cast<std::size_t>(row)];
                if (!left && frames >= guessFrame) {
                    left = true;
                    c.guessed = true;
                }
                if (left) {
                    press(*left);
                    frames += 2;
                    ++row;
                    continue;
                }
            }
            steps(1);
            ++frames;
        }
        const ff::GameObject* last = player().targetGo.get();
        c.won = player().isGameOver && last && glm::distance(last->transform().position(), player().winPos) < 1e-4f &&
                glm::distance(player().gameObject().transform().position(), player().winPos) <= 0.2f;
        c.seconds = frames / 60.0;
        return c;
    }
};

TEST_F(BridgeTuningTest, APlayerWhoWatchesTheHintWinsEveryRoundWithTimeToSpare) {
    for (int round = 1; round <= 3; ++round) {
        for (std::uint64_t seed = 1; seed <= 4; ++seed) {
            begin(shippedRound(round, seed));
            const Crossing c = cross([this](int row) { return glowsLeft(row); });
            EXPECT_TRUE(c.won) << "round " << round << ", seed " << seed;
            EXPECT_FALSE(c.guessed) << "round " << round << ", seed " << seed;
            EXPECT_LT(c.seconds, kCountdownSeconds / 2.0) << "round " << round << ", seed " << seed;
            close();
        }
    }
}

TEST_F(BridgeTuningTest, FollowingOnlyTheRunnersWinsRoundOneMostOftenAndLaterRoundsLess) {
    std::vector<int> wins;
    for (int round = 1; round <= 3; ++round) {
        int won = 0;
        for (std::uint64_t seed = 1; seed <= 10; ++seed) {
            begin(shippedRound(round, seed));
            won += cross([this](int row) { return runnersShowLeft(row); }).won ? 1 : 0;
            close();
        }
        wins.push_back(won);
    }
    EXPECT_GE(wins[0], 6) << "round 1 is won by following the runners on most seeds";
    EXPECT_LT(wins[2], wins[0]) << "round 3 asks more of the player than round 1";
}

TEST_F(BridgeTuningTest, EveryValueIsWholeAndLaterRoundsHaveMoreRowsThanRunners) {
    nlohmann::json previous;
    for (int round = 1; round <= 3; ++round) {
        const nlohmann::json table = fftest::shippedRoundTable(round);
        for (const char* key : kBridgeKeys)
            EXPECT_TRUE(table.at(key).is_number_integer()) << "round " << round << ": " << key;
        if (round > 1) {
            EXPECT_GT(table["glassNum"].get<int>(), previous["glassNum"].get<int>()) << "round " << round;
            EXPECT_LT(table["aiNum"].get<int>(), table["glassNum"].get<int>()) << "round " << round;
        }
        previous = table;
    }
}

}  // namespace
