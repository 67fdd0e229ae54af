// The autoplay agent in a real card-flip duel: it taps start and wins the duel on its own, the
// first tap while the icon shows green, the second where one more swing takes the pointer;
// it holds back for an icon that is red, or green but about to leave the target, and for a
// pointer that stands outside the winning angles or is about to leave them. The human-like
// player times each tap from a rhythm it has watched, a reaction time after the turn it saw,
// and its timing error is where the icon and the pointer stop.
#include "tests/game/games/cardflip/card_flip_world.h"

#include "engine/app/stop_request.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/autoplay/autoplay_agent.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <regex>
#include <vector>

namespace {

using fftest::CardFlipWorld;

class AutoplayCardFlipTest : public CardFlipWorld {
protected:
    // What one press found: the icon shown and green as the frame began, the pointer's turn after
    // the frame's swing, where the icon stood after the frame's move.
    struct Press {
        bool iconPhase;
        bool startedGreen;
        float pointerAfter;
        glm::vec2 iconAfter;
    };

    // The duel at its start screen with the agent installed; true once the agent started it.
    bool startWithAgent(Duel d) {
        begin(d);
        world->provide<ff::StopRequest>(stop);
        fivefold::AutoplayAgent::install(*world);
        return runUntil([&] { return viewShown(fivefold::SmashFangBao::kSmashFangBaoView); }, 3.0);
    }
    bool iconShown() const { return icon().gameObject().activeInHierarchy(); }
    bool green() const { return iconColor() == fivefold::SmashFangBao::kInsideColor; }

    // Runs frames until done() holds, for at most maxSeconds, keeping every press after the
    // start; betweenFrames runs before each frame.
    bool play(const std::function<bool()>& done, double maxSeconds,
              const std::function<void()>& betweenFrames = [] {}) {
        for (int i = 0; i < static_cast<int>(maxSeconds * 60.0); ++i) {
            betweenFrames();
            const bool iconPhase = iconShown(), startedGreen = green();
            world->step();
            if (world->input().pointerDown())
                presses.push_back({iconPhase, startedGreen, pointerDegrees(), iconAt()});
            if (done()) return true;
        }
        return false;
    }
    bool decided() const { return duel().isGameOver; }
    bool won() { return runUntil([&] { return popupShown("UIPopup - Victory"); }, 15.0); }

    // The turn the agent said the pointer would stop at.
    float foretold() const {
        const std::vector<std::string> lines = logged("autoplay: the pointer, at ");
        std::smatch m;
        if (lines.size() != 1 || !std::regex_search(lines[0], m, std::regex(R"(will stand at (-?[0-9.]+))")))
            return NAN;
        return std::stof(m[1]);
    }

    std::shared_ptr<ff::StopRequest> stop = std::make_shared<ff::StopRequest>();
    std::vector<Press> presses;
};

struct MovingCase {
    const char* name;
    std::uint64_t seed;
    float speed;  // the round's speed: the icon moves ten units a second for each, the pointer ten degrees
};
void PrintTo(const MovingCase& c, std::ostream* os) { *os << c.name; }

class AutoplayCardFlipMovingTest : public AutoplayCardFlipTest, public ::testing::WithParamInterface<MovingCase> {};

// The fixture's window is -13 to 13 degrees; "well inside" is its middle half.
TEST_P(AutoplayCardFlipMovingTest, WinsTheDuelTappingOnGreenAndWhereThePointerIsGoing) {
    Duel d;
    d.seed = GetParam().seed;
    d.table["smashFangBaoPointerRotateSpeed"] = GetParam().speed;
    ASSERT_TRUE(startWithAgent(d)) << "the agent never started the duel";
    ASSERT_TRUE(play([&] { return decided(); }, 30.0)) << "the duel was never decided";
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_TRUE(presses[0].iconPhase && presses[0].startedGreen);
    EXPECT_LE(std::abs(presses[1].iconAfter.x), 13.0f) << "the icon froze outside the target";
    EXPECT_LE(std::abs(presses[1].iconAfter.y), 10.0f) << "the icon froze outside the target";
    EXPECT_FALSE(presses[1].iconPhase);
    EXPECT_LT(std::abs(presses[1].pointerAfter), 6.5f + 0.01f);
    EXPECT_NEAR(presses[1].pointerAfter, foretold(), 0.05f) << "the swing after the look is the one foretold";
    EXPECT_TRUE(won());
    EXPECT_EQ(saved().GetPlayingSceneName(), "WoodenMan");
}

INSTANTIATE_TEST_SUITE_P(Duels, AutoplayCardFlipMovingTest,
                         ::testing::Values(MovingCase{"Seed11", 11, 6.0f}, MovingCase{"Seed5", 5, 6.0f},
                                           MovingCase{"Seed23Faster", 23, 7.2f},
                                           MovingCase{"Seed8Faster", 8, 7.2f}),
                         [](const auto& info) { return std::string(info.param.name); });

// The icon green but one move short of leaving the target, then the pointer in the middle of
// the window but one swing short of leaving it: a finger that tapped on what it sees now would
// lose twice.
TEST_F(AutoplayCardFlipTest, WaitsForTheIconAndThePointerToComeBackInward) {
    ASSERT_TRUE(startWithAgent(Duel{}));
    // Before the agent's first look at the icon: just inside the right edge, heading out.
    placeIcon({12.5f, 0.0f}, true, false);
    bool turned = false;
    ASSERT_TRUE(play([&] { return decided(); }, 30.0, [&] {
        // In the frame after the first tap: -5 degrees, heading up at 10 a frame.
        if (presses.size() != 1 || turned) return;
        turnPointer(-5.0f);
        duel().isMoveToNeg = false;
        turned = true;
    }));
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_LE(std::abs(presses[1].iconAfter.x), 13.0f) << "the icon froze outside the target";
    EXPECT_LT(std::abs(presses[1].pointerAfter), 13.0f) << "the pointer stopped outside the window";
    EXPECT_TRUE(won());
}

// A still icon and a still pointer: nothing but what they show tells the agent when to tap.
TEST_F(AutoplayCardFlipTest, NeverTapsOnARedIconOrAPointerOutsideTheWindow) {
    Duel d;
    d.table = stillTable();
    ASSERT_TRUE(startWithAgent(d));
    placeIcon({30.0f, 0.0f}, true, false);
    turnPointer(30.0f);
    EXPECT_FALSE(play([] { return false; }, 3.0));
    EXPECT_TRUE(presses.empty()) << "it tapped on a red icon";
    EXPECT_EQ(iconColor(), fivefold::SmashFangBao::kOutsideColor);

    placeIcon({0.0f, 0.0f}, true, false);
    EXPECT_FALSE(play([] { return false; }, 3.0));
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_TRUE(presses[0].iconPhase && presses[0].startedGreen);
    EXPECT_TRUE(logged("autoplay: the pointer, at ").empty()) << "it tapped on a pointer outside the window";

    turnPointer(3.0f);
    ASSERT_TRUE(play([&] { return decided(); }, 1.0));
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_FLOAT_EQ(presses[1].pointerAfter, 3.0f);
    EXPECT_TRUE(won());
}

// The human-like player on its own agent, whose noise comes from its own seed.
class AutoplayCardFlipHumanTest : public AutoplayCardFlipTest {
protected:
    // One frame as it ended: the phase it began in, how far the moving part of that phase
    // stood from the middle after the frame's move (the icon in units along its axis, the
    // pointer in degrees), whether the frame read a press and the world generator's next draw.
    struct Look {
        bool pointerPhase;
        float fromMiddle;
        bool pressed;
        std::uint64_t nextDraw;
    };

    // Both axes alike, so the icon keeps one rhythm; at 120 units or degrees a second the icon
    // is back at the middle a third of a second after a turn, the pointer 3/8 of a second after.
    static Duel humanDuel(std::uint64_t seed) {
        Duel d;
        d.seed = seed;
        d.table["smashFangBaoPointerRotateSpeed"] = 12;
        d.table["smashFangBaoShotIconMoveYRange"] = 40;
        d.table["smashFangBaoShotIconRangeYMinValue"] = -13;
        d.table["smashFangBaoShotIconRangeYMaxValue"] = 13;
        return d;
    }
    static constexpr float kSpeed = 120.0f;

    bool startWithHuman(const Duel& d, std::uint64_t humanSeed, double reactionMs, double spreadMs) {
        begin(d);
        world->provide<ff::StopRequest>(stop);
        human = std::make_unique<fivefold::AutoplayAgent>(
            *world, fivefold::AutoplayAgent::Player{true, reactionMs, spreadMs}, humanSeed);
        return runUntil([&] { return viewShown(fivefold::SmashFangBao::kSmashFangBaoView); }, 3.0);
    }
    void closeHuman() {
        human.reset();
        close();
        looks.clear();
    }
    // Runs frames until the duel is decided, for at most 30 s, keeping every frame's look.
    bool playDuel() {
        for (int i = 0; i < 30 * 60; ++i) {
            const bool pointerPhase = duel().isChoosePower;
            world->step();
            const glm::vec2 at = iconAt();
            const float fromMiddle = pointerPhase ? std::abs(pointerDegrees()) : std::abs(at.x) + std::abs(at.y);
            ff::Random next = world->random();
            looks.push_back({pointerPhase, fromMiddle, world->input().pointerDown(), next.bits()});
            if (decided()) return true;
        }
        return false;
    }
    std::vector<std::size_t> pressFrames() const {
        std::vector<std::size_t> frames;
        for (std::size_t i = 0; i < looks.size(); ++i)
            if (looks[i].pressed) frames.push_back(i);
        return frames;
    }
    // The frames, before `before`, at which the moving part of that phase stood at the end of
    // its travel.
    std::vector<std::size_t> turnsBefore(std::size_t before, bool pointerPhase) const {
        std::vector<std::size_t> turns;
        for (std::size_t i = 1; i + 1 < before; ++i) {
            const Look &a = looks[i - 1], &b = looks[i], &c = looks[i + 1];
            if (a.pointerPhase == pointerPhase && c.pointerPhase == pointerPhase && a.fromMiddle < b.fromMiddle &&
                c.fromMiddle < b.fromMiddle)
                turns.push_back(i);
        }
        return turns;
    }
    // The timing error, in seconds, of each tap the player planned in the log lines from `since`.
    static std::vector<double> plannedErrors(std::uint64_t since) {
        std::vector<double> errors;
        std::smatch m;
        const std::regex error(R"(; tapping for its pass in .*, ([-+][0-9]+) ms off)");
        for (const ff::log::Line& line : ff::log::since(since).lines)
            if (std::regex_search(line.text, m, error)) errors.push_back(std::stod(m[1]) / 1000.0);
        return errors;
    }
    bool outcomeKnown() const {
        return !human->games().empty() && human->games().back().outcome != std::string("unfinished");
    }

    std::unique_ptr<fivefold::AutoplayAgent> human;
    std::vector<Look> looks;
};

struct HumanCase {
    const char* name;
    double reactionMs;  // with no spread, every reaction this long
    bool pastATurn;     // slower than the way back from the end to the middle
};
void PrintTo(const HumanCase& c, std::ostream* os) { *os << c.name; }

class AutoplayCardFlipReactionTest : public AutoplayCardFlipHumanTest,
                                     public ::testing::WithParamInterface<HumanCase> {};

// It never taps at its first chance: it watches three turns of each swing, then taps a reaction
// time or more after the third, on the way back from it when it can make that, else a beat on.
TEST_P(AutoplayCardFlipReactionTest, WatchesARhythmAndTapsAReactionTimeAfterTheTurnItSaw) {
    const HumanCase& c = GetParam();
    ASSERT_TRUE(startWithHuman(humanDuel(11), 4, c.reactionMs, 0.0));
    ASSERT_TRUE(playDuel()) << "the duel was never decided";
    const std::vector<std::size_t> taps = pressFrames();
    ASSERT_EQ(taps.size(), 2u);
    for (std::size_t i = 0; i < taps.size(); ++i) {
        SCOPED_TRACE(i == 0 ? "the shot" : "the flip");
        const bool pointerPhase = looks[taps[i]].pointerPhase;
        EXPECT_EQ(pointerPhase, i == 1);
        const std::vector<std::size_t> turns = turnsBefore(taps[i], pointerPhase);
        ASSERT_GE(turns.size(), 3u) << "it tapped before it had seen a rhythm";
        EXPECT_GE(double(taps[i] - turns[2]), c.reactionMs * 60.0 / 1000.0) << "quicker than its reaction";
        EXPECT_EQ(turns.size() > 3, c.pastATurn) << "it aimed at a pass it could not make, or waited for nothing";
    }
    const std::vector<std::string> plans = logged("; tapping for its pass in ");
    ASSERT_EQ(plans.size(), 2u);
    for (const std::string& plan : plans)
        EXPECT_EQ(plan.find("past the next turn") != std::string::npos, c.pastATurn) << plan;
    EXPECT_TRUE(won());
}

INSTANTIATE_TEST_SUITE_P(Reactions, AutoplayCardFlipReactionTest,
                         ::testing::Values(HumanCase{"QuickerThanTheWayBack", 250.0, false},
                                           HumanCase{"SlowerThanTheWayBack", 500.0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same seed plays the same duel; another seed taps at other moments, and the duel's own
// draws (which axis the icon takes at each pass) are the same whichever seed the player has.
TEST_F(AutoplayCardFlipHumanTest, ItsNoiseFollowsItsOwnSeedAndLeavesTheDuelsDrawsAlone) {
    const auto run = [&](std::uint64_t humanSeed) {
        EXPECT_TRUE(startWithHuman(humanDuel(11), humanSeed, 250.0, 80.0));
        EXPECT_TRUE(playDuel());
        const std::vector<Look> kept = looks;
        closeHuman();
        return kept;
    };
    const std::vector<Look> first = run(5), again = run(5), other = run(6);
    const auto same = [](const Look& a, const Look& b) {
        return a.pointerPhase == b.pointerPhase && a.fromMiddle == b.fromMiddle && a.pressed == b.pressed &&
               a.nextDraw == b.nextDraw;
    };
    ASSERT_EQ(first.size(), again.size());
    EXPECT_TRUE(std::equal(first.begin(), first.end(), again.begin(), same)) << "one seed, two duels";

    const auto firstTap = [](const std::vector<Look>& run) {
        return std::find_if(run.begin(), run.end(), [](const Look& l) { return l.pressed; }) - run.begin();
    };
    EXPECT_NE(firstTap(first), firstTap(other)) << "another seed, the same tap";
    const auto upTo = std::min(firstTap(first), firstTap(other));
    for (std::ptrdiff_t i = 0; i < upTo; ++i)
        ASSERT_EQ(first[std::size_t(i)].nextDraw, other[std::size_t(i)].nextDraw)
            << "the player drew from the duel's generator by frame " << i;
}

// A target and a window narrower than a finger's timing: each tap stops the icon and the
// pointer as far from the middle as its timing error carries them, and a defeat says which tap
// it came from.
TEST_F(AutoplayCardFlipHumanTest, ItsTimingErrorIsWhereTheIconAndThePointerStop) {
    int onTarget = 0, offTarget = 0;
    for (std::uint64_t humanSeed : {1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE("seed " + std::to_string(humanSeed));
        Duel d = humanDuel(11);
        for (const char* edge : {"smashFangBaoShotIconRangeXMaxValue", "smashFangBaoShotIconRangeYMaxValue",
                                 "smashFangBaoWinPointerRangeMaxValue"})
            d.table[edge] = 4;
        for (const char* edge : {"smashFangBaoShotIconRangeXMinValue", "smashFangBaoShotIconRangeYMinValue",
                                 "smashFangBaoWinPointerRangeMinValue"})
            d.table[edge] = -4;
        const std::uint64_t logFrom = ff::log::since(0).next;
        ASSERT_TRUE(startWithHuman(d, humanSeed, 250.0, 80.0));
        ASSERT_TRUE(playDuel());
        ASSERT_TRUE(runUntil([&] { return outcomeKnown(); }, 15.0)) << "the result was never answered";
        const std::vector<double> errors = plannedErrors(logFrom);
        const std::vector<std::size_t> taps = pressFrames();
        ASSERT_EQ(taps.size(), 2u);
        ASSERT_EQ(errors.size(), 2u);
        // Half a frame's move either way, and the icon's snap to the middle as it passes.
        for (std::size_t i = 0; i < 2; ++i)
            EXPECT_NEAR(looks[taps[i]].fromMiddle, std::abs(errors[i]) * kSpeed, 2.1f)
                << (i ? "the pointer" : "the icon");
        const bool iconOff = looks[taps[0]].fromMiddle > 4.0f, pointerOff = looks[taps[1]].fromMiddle >= 4.0f;
        const fivefold::AutoplayAgent::Game& game = human->games().back();
        EXPECT_EQ(game.outcome, std::string(iconOff || pointerOff ? "lost" : "won"));
        if (pointerOff) {
            EXPECT_EQ(game.cause, "stopped the pointer outside the red zone");
        } else if (iconOff) {
            EXPECT_EQ(game.cause, "tapped the shot icon off the green");
        }
        (iconOff ? offTarget : onTarget) += 1;
        closeHuman();
    }
    EXPECT_GT(onTarget, 0);
    EXPECT_GT(offTarget, 0);
}

}  // namespace
