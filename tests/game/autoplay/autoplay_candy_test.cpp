// The autoplay agent in the candy game, on a real carving and round: it taps start, waits for
// the view to settle, holds the finger over the ring pieces one at a time and never over the
// shape, and wins. The human-like player's hand follows its own seed, moves on a reaction time
// after a piece breaks, lands away from the shape and slides in, and cracks a shape pinched
// within a fingertip's spread where the perfect agent does not.
#include "tests/game/games/candy/candy_world.h"

#include "engine/app/stop_request.h"
#include "engine/physics/rigidbody.h"
#include "game/autoplay/autoplay_agent.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace {

class AutoplayCandyTest : public fftest::CandyWorld {
protected:
    using Player = fivefold::AutoplayAgent::Player;

    // The perfect agent as a run installs it, or the human-like player with its seed.
    void play(const Table& t, const Player& player = {}, std::uint64_t seed = 1) {
        begin(t);
        world->provide<ff::StopRequest>(stop);
        if (player.human)
            world->provide<fivefold::AutoplayAgent>(std::make_shared<fivefold::AutoplayAgent>(*world, player, seed));
        else
            fivefold::AutoplayAgent::install(*world);
        ui().ShowUIView("View - Main Menu");
    }
    // Frames until the victory popup is asked for (or seconds pass), noting the frames of the
    // carving in which the finger was held within a piece's width of the shape's centre.
    bool playUntilWon(double seconds) {
        return runUntil(
            [&] {
                const ff::Input& in = world->input();
                if (viewShown("View - BuckleSugar") && in.pointerHeld() &&
                    glm::distance(in.pointerPosition(), onScreen("Shape")) < shapeRadius)
                    ++heldOverShape;
                return !eventValues("Level Win").empty();
            },
            seconds);
    }

    std::shared_ptr<ff::StopRequest> stop = std::make_shared<ff::StopRequest>();
    int heldOverShape = 0;
    const float shapeRadius = 40.0f;  // pixels: the test's pieces show about 80 wide
};

TEST_F(AutoplayCandyTest, CarvesTheRingPieceByPieceAndWinsWithoutTouchingTheShape) {
    play(Table{});
    ASSERT_TRUE(playUntilWon(10.0)) << "the agent never won";
    EXPECT_EQ(world->find("Shape")->getComponent<ff::Rigidbody>(), nullptr);
    EXPECT_EQ(world->find("Filler")->getComponent<ff::Rigidbody>(), nullptr) << "it carves the ring only";
    EXPECT_EQ(heldOverShape, 0);
    EXPECT_EQ(logged("autoplay: start screen of \"BuckleSugar\"; tapped").size(), 1u);
    EXPECT_FALSE(stop->requested());
}

TEST_F(AutoplayCandyTest, WaitsForTheCameraToSettleBeforePressing) {
    play(Table{});
    ff::Transform& camera = world->find("Main Camera")->transform();
    const glm::vec3 rest = camera.position();
    int presses = 0;
    for (int i = 0; i < 120; ++i) {
        camera.setPosition(rest + glm::vec3(0.0f, 0.01f * static_cast<float>(i % 7), 0.0f));
        steps(1);
        presses += world->input().pointerDown();
    }
    EXPECT_EQ(presses, 1) << "only the start tap while the view moves";
    camera.setPosition(rest);
    EXPECT_TRUE(playUntilWon(10.0));
}

// What the finger did in one carving, frame by frame from the agent's first one.
class AutoplayCandyByHandTest : public AutoplayCandyTest {
protected:
    struct Sample {
        double at = 0.0;  // real seconds
        glm::vec2 pointer{0.0f};
        bool held = false;
        int ringLeft = 0;
        bool operator==(const Sample&) const = default;
    };
    struct Carving {
        std::vector<Sample> frames;
        bool won = false;
        bool cracked = false;  // a piece of the shape broke
        std::uint64_t nextWorldDraw = 0;
    };

    // Carves the table's candy once with that player in a world of its own, until the ring is
    // gone, the shape cracks or `seconds` pass.
    Carving carve(const Table& t, const Player& player, std::uint64_t seed, double seconds = 10.0) {
        play(t, player, seed);
        Carving carving;
        runUntil(
            [&] {
                const ff::Input& in = world->input();
                const int ringLeft = int(world->findAllWithTag(fivefold::BuckleSugar::kRightTarget).size());
                carving.frames.push_back({ff::ticksToSeconds(world->time().unscaledTime), in.pointerPosition(),
                                          in.pointerHeld(), ringLeft});
                for (ff::GameObject* shape : world->findAllWithTag(fivefold::BuckleSugar::kNegativeTarget))
                    carving.cracked = carving.cracked || shape->getComponent<ff::Rigidbody>();
                carving.won = ringLeft == 0;
                return carving.won || carving.cracked;
            },
            seconds);
        carving.nextWorldDraw = world->random().bits();
        close();
        std::filesystem::remove(dir / "save.db");
        return carving;
    }

    static Player human(double reactionMs, double spreadMs = 80.0) { return {true, reactionMs, spreadMs}; }

    // A ring piece pinched between two pieces of the shape, the pieces `across` metres wide
    // with a tenth of that between them.
    static Table pinched(float across) {
        Table t;
        t.pieceSize = across;
        const float step = across * 1.1f;
        t.pieces = {{"Shape West", fivefold::BuckleSugar::kNegativeTarget, -step},
                    {"Ring", fivefold::BuckleSugar::kRightTarget, 0.0f},
                    {"Shape East", fivefold::BuckleSugar::kNegativeTarget, step}};
        return t;
    }
};

TEST_F(AutoplayCandyByHandTest, TheHandFollowsItsOwnSeedAndLeavesTheGamesDrawsAlone) {
    const Carving first = carve(Table{}, human(250.0), 3);
    const Carving again = carve(Table{}, human(250.0), 3);
    const Carving other = carve(Table{}, human(250.0), 4);
    const Carving perfect = carve(Table{}, Player{}, 3);
    for (const Carving* c : {&first, &other, &perfect}) {
        EXPECT_TRUE(c->won);
        EXPECT_FALSE(c->cracked);
    }
    EXPECT_EQ(first.frames, again.frames) << "one seed, one player";
    EXPECT_NE(first.frames, other.frames) << "another seed, another hand";
    EXPECT_EQ(first.nextWorldDraw, perfect.nextWorldDraw) << "the hand draws nothing from the world's generator";
    EXPECT_EQ(other.nextWorldDraw, perfect.nextWorldDraw);
    EXPECT_GT(first.frames.size(), perfect.frames.size()) << "a hand takes longer than the perfect agent";
}

// From the frame a ring piece breaks to the frame the finger leaves for the next one: lifted, or
// a good part of the way there (the test's ring pieces show over 500 pixels apart, and the rest
// of a slide onto a piece is a fraction of its width).
constexpr float kMovedOn = 150.0f;
struct ReactionCase {
    const char* name;
    fivefold::AutoplayAgent::Player player;
    double atLeast;
    double atMost;
};

class AutoplayCandyReactionTest : public AutoplayCandyByHandTest,
                                  public ::testing::WithParamInterface<ReactionCase> {};

TEST_P(AutoplayCandyReactionTest, MovesOnToTheNextPieceAReactionTimeAfterOneBreaks) {
    const Carving carving = carve(Table{}, GetParam().player, 5);
    ASSERT_TRUE(carving.won);
    const auto broke = std::adjacent_find(carving.frames.begin(), carving.frames.end(), [](const auto& a, const auto& b) {
        return b.ringLeft < a.ringLeft;
    }) + 1;
    ASSERT_LT(broke, carving.frames.end());
    const auto left = std::find_if(broke, carving.frames.end(), [&](const Sample& s) {
        return !s.held || glm::distance(s.pointer, broke->pointer) > kMovedOn;
    });
    ASSERT_LT(left, carving.frames.end()) << "the finger never moved on";
    EXPECT_GE(left->at - broke->at, GetParam().atLeast);
    EXPECT_LE(left->at - broke->at, GetParam().atMost);
}

INSTANTIATE_TEST_SUITE_P(
    Players, AutoplayCandyReactionTest,
    ::testing::Values(ReactionCase{"Perfect", {}, 0.0, 0.02},
                      ReactionCase{"Human400", {true, 400.0, 0.0}, 0.4, 0.44},
                      ReactionCase{"Human150", {true, 150.0, 0.0}, 0.15, 0.19}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AutoplayCandyByHandTest, LandsFurtherOutThanThePieceThenSlidesOntoItAwayFromTheShape) {
    play(Table{}, human(250.0), 9);
    std::optional<glm::vec2> landed;
    ASSERT_TRUE(runUntil(
        [&] {
            if (viewShown("View - BuckleSugar") && world->input().pointerDown())
                landed = world->input().pointerPosition();
            return landed.has_value();
        },
        10.0));
    const glm::vec2 shape = onScreen("Shape");
    const float ring = std::min(glm::distance(onScreen("Ring West"), shape), glm::distance(onScreen("Ring East"), shape));
    EXPECT_GT(glm::distance(*landed, shape), ring * 1.5f) << "landed a piece further out than the ring";
    ASSERT_TRUE(playUntilWon(10.0));
    EXPECT_EQ(heldOverShape, 0);
    EXPECT_EQ(world->find("Shape")->getComponent<ff::Rigidbody>(), nullptr);
    EXPECT_EQ(logged("autoplay: carving the ring; finger down at").size(), 2u) << "one landing for each ring piece";
}

TEST_F(AutoplayCandyByHandTest, ALandingErrorCracksAShapePinchedWithinAFingertipsSpreadOnly) {
    // On the test's screen about 20 pixels a piece, a fingertip's spread twice over; then ten
    // times that.
    const Table narrow = pinched(0.03f), wide = pinched(0.3f);
    EXPECT_TRUE(carve(narrow, Player{}, 1).won) << "the perfect agent presses the centre";
    int narrowCracks = 0, wideCracks = 0;
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        narrowCracks += carve(narrow, human(250.0), seed).cracked;
        wideCracks += carve(wide, human(250.0), seed).cracked;
    }
    EXPECT_GT(narrowCracks, 0);
    EXPECT_LT(narrowCracks, 6) << "a careful hand carves a pinched piece too, at times";
    EXPECT_EQ(wideCracks, 0);
}

}  // namespace
