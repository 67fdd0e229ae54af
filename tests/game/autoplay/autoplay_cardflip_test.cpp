// The autoplay agent in a real card-flip duel: it taps start and wins the duel on its own, the
// first tap while the icon shows green, the second where one more swing takes the pointer;
// it holds back for an icon that is red, or green but about to leave the target, and for a
// pointer that stands outside the winning angles or is about to leave them.
#include "tests/game/games/cardflip/card_flip_world.h"

#include "engine/app/stop_request.h"
#include "game/autoplay/autoplay_agent.h"

#include <cmath>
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

}  // namespace
