// The carving: the candy's placement, the every-fifth-frame rule, what breaking each kind of
// piece does, the time-out, and the carving's end at the win.
#include "tests/game/games/candy/candy_world.h"

#include "engine/physics/rigidbody.h"

namespace {

using namespace fivefold::BuckleSugar;

// Drives the carving on a table without the round manager and counts the win and loss events it
// raises itself. A test calls begin first, because startClock and listen both reach into the world
// that begin opens, and then holds the finger over a piece by name and runs frames. The outcome is
// read from the piece's tag and Rigidbody, from rightTargetNum, from the log and from the two
// counters. Between two pieces the finger is lifted and frames run, so that each touch is a press
// of its own.
class CarvingTest : public fftest::CandyWorld {
protected:
    // A table without the round manager: the carving's events reach only the test.
    static Table carvingOnly() {
        Table t;
        t.withManager = false;
        return t;
    }
    void listen() {
        carving()->OnWinEvent.subscribe([this] { ++wins; });
        carving()->OnLoseEvent.subscribe([this] { ++losses; });
    }
    // No round manager binds the start button here: the start's time scale is set directly.
    void startClock() { world->setTimeScale(1.0f); }
    std::uint64_t frame() const { return world->time().frameCount; }
    // Log lines of this test that are exactly text (the carving logs the bare count).
    int linesEqualTo(const std::string& text) const {
        int n = 0;
        for (const ff::log::Line& line : ff::log::since(logStart).lines) n += line.text == text;
        return n;
    }

    // Taken when the fixture is constructed, so the bare "0", "1" or "2" logged by an earlier test
    // is not counted here.
    const std::uint64_t logStart = ff::log::since(0).next;

    int wins = 0;
    int losses = 0;
};

// The default table holds two ring pieces, "Ring West" and "Ring East"; the stored count and a
// fresh search must both give 2.
TEST_F(CarvingTest, TheCandyLiesAtItsSpotAndItsRingIsCounted) {
    begin(carvingOnly());
    ff::GameObject* candy = world->find("Candy");
    ASSERT_NE(candy, nullptr);
    EXPECT_EQ(candy->transform().position(), kSugarPosition);
    EXPECT_EQ(carving()->rightTargetNum, 2);
    EXPECT_EQ(carving()->FindAllRightTarget(), 2);
}

TEST_F(CarvingTest, PiecesBreakOnlyInFramesWhoseCountIsAMultipleOfFive) {
    begin(carvingOnly());
    startClock();
    listen();
    std::vector<std::uint64_t> broke;
    for (const char* piece : {"Ring West", "Filler", "Ring East"}) {
        holdOver(piece);
        steps(1);  // the press arrives
        ff::GameObject* object = world->find(piece);
        // A Rigidbody is the sign that a piece broke. Any 12 frames in a row hold at least two
        // multiples of five, so one tested frame without a physics step does not fail the test.
        // Until the body appears the tag must stay as it was.
        for (int i = 0; i < 12 && !object->getComponent<ff::Rigidbody>(); ++i) {
            EXPECT_TRUE(object->compareTag(kRightTarget) || object->compareTag(kUnimportantRightTarget))
                << piece << " changed in frame " << frame();
            steps(1);
        }
        ASSERT_NE(object->getComponent<ff::Rigidbody>(), nullptr) << piece << " never broke";
        // Read before another step runs, so this is the very frame in which the body appeared.
        broke.push_back(frame());
        lift();
        steps(1);
    }
    for (std::uint64_t f : broke) EXPECT_EQ(f % kTestedFrameInterval, 0u) << "broke in frame " << f;
    // The filler broken between the two ring pieces leaves the count alone: 2, 1, still 1, then 0
    // and a single win.
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(losses, 0);
}

TEST_F(CarvingTest, AFillerPieceBreaksAndFallsWithoutChangingTheCount) {
    begin(carvingOnly());
    startClock();
    listen();
    const glm::vec3 start = world->find("Filler")->transform().position();
    holdOver("Filler");
    ASSERT_TRUE(breaks("Filler"));
    ff::GameObject& filler = *world->find("Filler");
    EXPECT_TRUE(filler.compareTag("Untagged"));
    EXPECT_EQ(filler.transform().localScale(), glm::vec3(kBrokenPieceScale));
    EXPECT_TRUE(filler.getComponent<ff::Rigidbody>()->useGravity);
    EXPECT_EQ(carving()->rightTargetNum, 2);
    // The count is still 2 at this point, so a count logged for the filler would show up as
    // exactly this line.
    EXPECT_EQ(linesEqualTo("2"), 0) << "the count is logged only for a ring piece";
    steps(2);
    EXPECT_EQ(effectClip(), "Broken Biscuit");
    advance(0.3);
    EXPECT_LT(filler.transform().position().y, start.y - 0.1f) << "the piece drops off the candy";

    lift();
    advance(0.5);
    holdOver("Ring West");
    advance(0.5);
    EXPECT_TRUE(world->find("Ring West")->compareTag("Untagged"));
    EXPECT_EQ(carving()->rightTargetNum, 1) << "a broken filler piece no longer reacts";
    // Neither counter ever goes down, so a sum of 0 proves that both are 0.
    EXPECT_EQ(wins + losses, 0);
}

// The count goes from 2 to 1 to 0 and is logged after each ring piece; the win comes with the 0.
TEST_F(CarvingTest, TheLastRingPieceLogsZeroWinsAndEndsTheCarving) {
    begin(carvingOnly());
    startClock();
    listen();
    holdOver("Ring West");
    ASSERT_TRUE(breaks("Ring West"));
    EXPECT_EQ(carving()->rightTargetNum, 1);
    EXPECT_EQ(linesEqualTo("1"), 1);
    lift();
    steps(1);
    holdOver("Ring East");
    ASSERT_TRUE(breaks("Ring East"));
    EXPECT_EQ(carving()->rightTargetNum, 0);
    EXPECT_EQ(linesEqualTo("0"), 1);
    EXPECT_EQ(wins, 1);

    // The shape can no longer lose the round, nor can a time-out.
    lift();
    steps(1);
    holdOver("Shape");
    // The flag is raised while the finger already rests on the shape, so both ways to lose are
    // open during the same half second.
    fivefold::IDC::Instance(*world).isTimeOut = true;
    advance(0.5);
    // The missing body is the real proof here: the shape keeps its tag even when it does break, so
    // the tag alone would not tell.
    EXPECT_EQ(world->find("Shape")->getComponent<ff::Rigidbody>(), nullptr);
    EXPECT_TRUE(world->find("Shape")->compareTag(kNegativeTarget));
    EXPECT_EQ(losses, 0);
    EXPECT_EQ(wins, 1);
}

TEST_F(CarvingTest, TouchingTheShapeFirstLosesAtOnceAndTheShapeKeepsItsTag) {
    begin(carvingOnly());
    startClock();
    listen();
    holdOver("Shape");
    ASSERT_TRUE(breaks("Shape"));
    EXPECT_EQ(losses, 1);
    EXPECT_EQ(wins, 0);
    // Ring and filler pieces turn "Untagged" when they break; the shape does not, so its tag
    // cannot show whether it was touched.
    EXPECT_TRUE(world->find("Shape")->compareTag(kNegativeTarget));
    EXPECT_EQ(carving()->rightTargetNum, 2);
}

TEST_F(CarvingTest, ACandyWithoutRingPiecesCanOnlyBeLost) {
    Table t = carvingOnly();
    t.pieces = {{"Shape", kNegativeTarget, 0.0f}, {"Filler", kUnimportantRightTarget, 0.8f}};
    begin(t);
    startClock();
    listen();
    // The count is 0 from the outset, yet this is no win: the count is compared only when a ring
    // piece breaks, and this candy has none.
    EXPECT_EQ(carving()->rightTargetNum, 0);
    holdOver("Filler");
    ASSERT_TRUE(breaks("Filler"));
    EXPECT_EQ(wins, 0) << "only a ring piece checks the count";
    lift();
    steps(1);
    holdOver("Shape");
    ASSERT_TRUE(breaks("Shape"));
    EXPECT_EQ(losses, 1);
    EXPECT_EQ(wins, 0);
}

TEST_F(CarvingTest, ATimeOutIsNoticedOnceInATestedFrame) {
    begin(carvingOnly());
    startClock();
    listen();
    while (frame() % kTestedFrameInterval != 1) steps(1);
    fivefold::IDC& idc = fivefold::IDC::Instance(*world);
    idc.isTimeOut = true;
    // The loop above stops at a remainder of 1, so these steps reach remainders 2, 3 and 4 and no
    // tested frame runs.
    steps(3);  // frames 2, 3 and 4 past a tested one
    EXPECT_TRUE(idc.isTimeOut);
    EXPECT_EQ(losses, 0);
    // The next tested frame may have no physics step; the one after it has.
    ASSERT_TRUE(runUntil([&] { return !idc.isTimeOut; }, 0.2));
    // runUntil returns in the frame where the flag is first seen cleared, so the frame number
    // still tells when the carving noticed it.
    EXPECT_EQ(frame() % kTestedFrameInterval, 0u);
    EXPECT_EQ(losses, 1);
    // Many more tested frames pass in this second; with the flag cleared, none of them may raise a
    // second loss.
    advance(1.0);
    EXPECT_EQ(losses, 1);
}

TEST_F(CarvingTest, NothingBreaksBeforeTheStartNorWithoutAFinger) {
    begin(carvingOnly());
    listen();
    holdOver("Ring West");
    advance(0.5);
    EXPECT_TRUE(world->find("Ring West")->compareTag(kRightTarget)) << "time stands still before the start";
    // The finger has to leave before the clock starts, or the piece under it would break. The
    // first half tests a finger without time, the second half time without a finger.
    lift();
    startClock();
    advance(0.5);
    EXPECT_TRUE(world->find("Ring West")->compareTag(kRightTarget));
    EXPECT_EQ(wins + losses, 0);
}

TEST_F(CarvingTest, ATableWithoutACandyLogsItAndLeavesNothingToCarve) {
    Table t = carvingOnly();
    // The entry must go before begin, which builds the world from this table.
    t.table.erase("sugarTemplate");
    begin(t);
    EXPECT_EQ(world->find("Candy"), nullptr);
    EXPECT_EQ(carving()->rightTargetNum, 0);
    EXPECT_EQ(logged("the tuning table names no sugarTemplate").size(), 1u);
}

}  // namespace
