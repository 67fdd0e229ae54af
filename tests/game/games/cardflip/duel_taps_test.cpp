// The card flip's two taps: the win test over where the icon froze and where the pointer
// stopped (the rectangle's edges inside, the angles' bounds outside), the icon's colour after
// its move, its turns at the ends of its travel and its centre snap, and the pointer's swing
// and first direction.
#include "tests/game/games/cardflip/card_flip_world.h"

#include "engine/core/random.h"

#include <algorithm>
#include <string>

namespace {

using fftest::CardFlipWorld;

class CardFlipTapsTest : public CardFlipWorld {
protected:
    // A duel whose table has these values on top of the fixture's.
    void beginWith(const nlohmann::json& values) {
        Duel d;
        d.table.update(values);
        begin(d);
    }
    bool redZoneShown() const {
        return world->findAll(fivefold::SmashFangBao::kRedZoneImage, true).front()->activeSelf();
    }
};

// The target rectangle is the fixture's: x in [-13, 13], y in [-10, 10].
struct FlipDecision {
    const char* name;
    glm::vec2 icon;  // where the first tap froze it
    bool green;      // its colour then
    float pointer;   // degrees, where the second tap stopped it
    float min;       // the winning angles
    float max;
    bool wins;
};

const FlipDecision kFlipDecisions[] = {
    {"Centre", {0, 0}, true, 0.0f, -13, 13, true},
    {"IconOnRightEdge", {13, 0}, true, 0.0f, -13, 13, true},
    {"IconOnLeftEdge", {-13, 0}, true, 0.0f, -13, 13, true},
    {"IconOnTopEdge", {0, 10}, true, 0.0f, -13, 13, true},
    {"IconOnBottomEdge", {0, -10}, true, 0.0f, -13, 13, true},
    {"IconOnCorner", {-13, 10}, true, 0.0f, -13, 13, true},
    {"IconPastRightEdge", {13.5f, 0}, false, 0.0f, -13, 13, false},
    {"IconPastBottomEdge", {0, -10.5f}, false, 0.0f, -13, 13, false},
    {"IconRedPointerCentred", {30, 0}, false, 0.0f, -13, 13, false},
    {"IconRedPointerInside", {-5, 25}, false, 5.0f, -13, 13, false},
    {"PointerJustInsideMax", {0, 0}, true, 12.5f, -13, 13, true},
    {"PointerJustInsideMin", {0, 0}, true, -12.5f, -13, 13, true},
    {"PointerPastMax", {0, 0}, true, 13.5f, -13, 13, false},
    {"PointerPastMin", {0, 0}, true, -13.5f, -13, 13, false},
    {"PointerOnMin", {0, 0}, true, 0.0f, 0, 13, false},
    {"PointerOnMax", {0, 0}, true, 0.0f, -13, 0, false},
    {"ReversedWindowAtCentre", {0, 0}, true, 0.0f, 13, -13, false},
    {"ReversedWindowLeft", {0, 0}, true, -10.0f, 13, -13, false},
    {"ReversedWindowRight", {0, 0}, true, 10.0f, 13, -13, false},
    {"ReversedWindowPast", {0, 0}, true, 20.0f, 13, -13, false},
    {"EmptyWindowBelow", {0, 0}, true, 4.5f, 5, 5, false},
    {"EmptyWindowAbove", {0, 0}, true, 5.5f, 5, 5, false},
};

// The icon's colour at the first tap tells whether it froze inside, and the second tap's
// result follows: the pointer's bounds are strict, the rectangle's edges count as inside, and
// a window whose min is not below its max holds no angle.
TEST_F(CardFlipTapsTest, TheSecondTapWinsOnlyWithTheIconInsideAndThePointerStrictlyWithinBounds) {
    for (const FlipDecision& c : kFlipDecisions) {
        SCOPED_TRACE(c.name);
        Duel d;
        d.table = stillTable();
        d.table["smashFangBaoWinPointerRangeMinValue"] = c.min;
        d.table["smashFangBaoWinPointerRangeMaxValue"] = c.max;
        begin(d);
        pressStart();
        placeIcon(c.icon, true, false);
        steps(1);
        EXPECT_EQ(iconColor(), c.green ? fivefold::SmashFangBao::kInsideColor
                                       : fivefold::SmashFangBao::kOutsideColor);
        tapScreen();
        turnPointer(c.pointer);
        tapScreen();
        EXPECT_TRUE(duel().isGameOver);
        EXPECT_EQ(playing("WinTimeLine"), c.wins);
        EXPECT_EQ(playing("LoseTimeLine"), !c.wins);
        close();
    }
}

// The colour is that of where this frame's move took the icon, not where it began the frame.
TEST_F(CardFlipTapsTest, TheColourIsTakenAfterTheMove) {
    beginWith({{"smashFangBaoPointerRotateSpeed", 6}});
    pressStart();
    placeIcon({12.5f, 0.0f}, true, false);
    steps(1);
    EXPECT_NEAR(iconAt().x, 13.5f, 1e-3f);
    EXPECT_EQ(iconColor(), fivefold::SmashFangBao::kOutsideColor);
    placeIcon({-13.5f, 0.0f}, true, false);
    steps(1);
    EXPECT_NEAR(iconAt().x, -12.5f, 1e-3f);
    EXPECT_EQ(iconColor(), fivefold::SmashFangBao::kInsideColor);
}

// An icon of the shipped tables' pace steps out of the centre snap's window and keeps going;
// one that ended each step inside the window would be put back at the centre every frame.
TEST_F(CardFlipTapsTest, TheIconLeavesTheCentreAtAUnitAFrameAndFaster) {
    for (float speed : {6.0f, 16.0f}) {
        SCOPED_TRACE("speed " + std::to_string(speed));
        beginWith({{"smashFangBaoPointerRotateSpeed", speed}});
        pressStart();
        steps(12);
        const float step = speed * fivefold::SmashFangBao::kShotIconUnit / 60.0f;
        EXPECT_GT(std::abs(iconAt().x) + std::abs(iconAt().y), 10.0f * step);
        close();
    }
}

struct FlipTravel {
    const char* name;
    glm::vec2 from;
    bool alongX;
    bool towardNeg;
    float turnsAt;  // the farthest the icon gets on its axis: one step past the range
};

// At one unit a frame from half a unit off a whole number, the icon passes the range (40 on x,
// 30 on y) by half a unit, turns there and comes back, on its axis only.
TEST_F(CardFlipTapsTest, TheIconTurnsBackOnceBeyondItsRangeOnItsOwnAxis) {
    const FlipTravel cases[] = {{"RightEnd", {35.5f, 0}, true, false, 40.5f},
                                {"LeftEnd", {-35.5f, 0}, true, true, -40.5f},
                                {"TopEnd", {0, 25.5f}, false, false, 30.5f},
                                {"BottomEnd", {0, -25.5f}, false, true, -30.5f}};
    for (const FlipTravel& c : cases) {
        SCOPED_TRACE(c.name);
        begin(Duel{});
        pressStart();
        placeIcon(c.from, c.alongX, c.towardNeg);
        const int axis = c.alongX ? 0 : 1;
        float farthest = c.from[axis];
        for (int frame = 0; frame < 12; ++frame) {
            steps(1);
            if (std::abs(iconAt()[axis]) > std::abs(farthest)) farthest = iconAt()[axis];
            EXPECT_EQ(iconAt()[1 - axis], 0.0f) << "frame " << frame;
        }
        EXPECT_NEAR(farthest, c.turnsAt, 1e-3f);
        EXPECT_NEAR(iconAt()[axis], c.turnsAt - (c.turnsAt > 0 ? 7.0f : -7.0f), 1e-3f)
            << "on its way back";
        EXPECT_EQ(duel().isMoveToNeg, c.turnsAt > 0);
        close();
    }
}

struct FlipSnap {
    const char* name;
    float speed;  // 6 moves the icon one unit a frame
    glm::vec2 from;
    bool alongX;
    bool towardNeg;
    int draws;     // axis draws in the two frames from `from`
    glm::vec2 to;  // where the two frames leave it, when it draws nothing
};

// The centre snap: a frame that begins strictly inside (-1, 1) x (-1, 1) puts the icon at the
// centre and draws its axis (0 is x) before it moves; a step that jumps over the window, or an
// icon on the window's edge, draws nothing and keeps the axis.
TEST_F(CardFlipTapsTest, TheCentreSnapDrawsTheAxisOnlyWhenAFrameLandsInTheWindow) {
    const FlipSnap cases[] = {{"LandsInWindowAlongX", 6, {-1.5f, 0}, true, false, 1, {}},
                              {"LandsInWindowAlongY", 6, {0, 1.5f}, false, true, 1, {}},
                              {"JumpsOverAlongX", 18, {-1.5f, 0}, true, false, 0, {4.5f, 0}},
                              {"JumpsOverAlongY", 18, {0, 1.5f}, false, true, 0, {0, -4.5f}},
                              {"RestsOnTheEdge", 0, {1, 0.5f}, true, false, 0, {1, 0.5f}},
                              {"RestsJustInside", 0, {0.99f, -0.99f}, false, false, 2, {}}};
    for (const FlipSnap& c : cases) {
        for (std::uint64_t seed : {1u, 2u}) {
            SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(seed));
            Duel d;
            d.table["smashFangBaoPointerRotateSpeed"] = c.speed;
            d.seed = seed;
            begin(d);
            pressStart();
            placeIcon(c.from, c.alongX, c.towardNeg);
            ff::Random expected = world->random();
            bool drawnX = c.alongX;
            for (int i = 0; i < c.draws; ++i) drawnX = expected.range(0, 2) == 0;
            steps(2);
            EXPECT_EQ(duel().isMoveX, drawnX);
            EXPECT_EQ(expected.bits(), world->random().bits())
                << "the generator gave " << c.draws << " draws";
            glm::vec2 to = c.to;
            if (c.draws > 0) {
                const float step = (c.towardNeg ? -1.0f : 1.0f) * c.speed * fivefold::SmashFangBao::kShotIconUnit / 60.0f;
                to = drawnX ? glm::vec2(step, 0.0f) : glm::vec2(0.0f, step);
            }
            EXPECT_NEAR(iconAt().x, to.x, 1e-3f);
            EXPECT_NEAR(iconAt().y, to.y, 1e-3f);
            close();
        }
    }
}

// From the first tap the pointer swings at 10 x speed degrees a second between about
// -45 and +45, passing each end by at most one frame's step; its first swing goes the way
// the icon was heading. The tap that froze the icon neither stops it nor decides the round.
TEST_F(CardFlipTapsTest, ThePointerSwingsFromTheFirstTapTheWayTheIconWasHeading) {
    for (bool towardNeg : {false, true}) {
        SCOPED_TRACE(towardNeg ? "icon heading to negative" : "icon heading to positive");
        beginWith({{"smashFangBaoPointerRotateSpeed", 6}});  // one degree a frame
        pressStart();
        placeIcon({5.0f, 0.0f}, true, towardNeg);
        tapScreen();
        EXPECT_TRUE(duel().isChoosePower);
        EXPECT_FALSE(duel().isGameOver);
        EXPECT_TRUE(redZoneShown());
        EXPECT_FALSE(icon().gameObject().activeSelf());
        const glm::vec2 frozen = iconAt();
        EXPECT_NEAR(pointerDegrees(), towardNeg ? -1.0f : 1.0f, 1e-3f)
            << "the tap's release frame swings";
        steps(9);
        EXPECT_NEAR(pointerDegrees(), towardNeg ? -10.0f : 10.0f, 1e-2f);

        float highest = 0.0f;
        float lowest = 0.0f;
        for (int frame = 0; frame < 300; ++frame) {
            steps(1);
            highest = std::max(highest, pointerDegrees());
            lowest = std::min(lowest, pointerDegrees());
        }
        EXPECT_GT(highest, 45.0f);
        EXPECT_LE(highest, 46.01f);
        EXPECT_LT(lowest, -45.0f);
        EXPECT_GE(lowest, -46.01f);
        EXPECT_EQ(iconAt(), frozen) << "the icon stays where the first tap froze it";
        EXPECT_FALSE(duel().isGameOver);
        EXPECT_EQ(saved().GetTotalNumberOfPlaygrounds(), 7);
        close();
    }
}

}  // namespace
