// The candy discs the build writes for the carving game, copied from each round's table as the
// carving copies them: flat boxes that the pointer's ray hits one by one, each tagged as the
// shape, the ring around it or the filler; the ring closes around the shape, so the shape can
// be freed without touching it, and no round is easier than the one before.
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/visual/mesh_renderer.h"
#include "game/shell/config.h"
#include "tests/support/shell_world.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace {

const std::set<std::string> kCandyPieceTags = {"NegativeTarget", "RightTarget", "UnimportantRightTarget"};
// Where the carving puts its copy.
constexpr glm::vec3 kCandyPlace{-0.04f, 2.51f, 4.31f};

struct CandyPiece {
    const ff::GameObject* object;
    glm::vec3 at;  // in the candy's frame
    std::string tag;
};

struct Carving {
    std::string key;
    std::vector<CandyPiece> pieces;
    float cell = 0.0f;  // the distance between neighbouring pieces
    glm::mat4 placement{1.0f};  // the copy's own, before the carving places it

    int tagged(const std::string& tag) const {
        return static_cast<int>(std::count_if(pieces.begin(), pieces.end(),
                                              [&](const CandyPiece& p) { return p.tag == tag; }));
    }
    // Side by side or corner to corner on the grid.
    bool neighbours(const CandyPiece& a, const CandyPiece& b) const {
        const float reach = cell * 1.01f;
        return &a != &b && std::abs(a.at.x - b.at.x) <= reach && std::abs(a.at.z - b.at.z) <= reach;
    }
};

class CandyTemplates : public fftest::ShellWorld {
protected:
    void SetUp() override {
        open(fftest::WorldParts().shippedData().physics());
        rounds = assets->loadNow<fivefold::GameMaxLevelSO>("GameMaxLevelSO")->GameMaxLevel;
    }
    void TearDown() override { close(); }

    // The round's candy, copied and placed where the carving places it, in place of the one
    // placed before (whose pieces the earlier carving no longer reaches).
    Carving carve(int round) {
        if (placed) world->destroyImmediate(*placed);
        placed = nullptr;
        const auto table = assets->loadNow<fivefold::ConfigTableSO>(fivefold::RoundKey(round));
        Carving carving;
        if (!table->sugarTemplate) {
            ADD_FAILURE() << "round " << round << " names no sugarTemplate";
            return carving;
        }
        carving.key = table->sugarTemplate.key();
        ff::GameObject& candy = ff::instantiate(*world, *table->sugarTemplate.get());
        placed = &candy;
        carving.placement = candy.transform().localMatrix();
        candy.transform().setPosition(kCandyPlace);
        for (const ff::GameObject* piece : candy.children())
            carving.pieces.push_back({piece, piece->transform().localPosition(), piece->tag()});
        carving.cell = std::numeric_limits<float>::infinity();
        for (const CandyPiece& a : carving.pieces)
            for (const CandyPiece& b : carving.pieces)
                if (&a != &b) carving.cell = std::min(carving.cell, glm::distance(a.at, b.at));
        return carving;
    }

    int rounds = 0;
    ff::GameObject* placed = nullptr;
};

TEST_F(CandyTemplates, EachRoundsCandyIsAFlatDiscOfTaggedBoxesThatARayFromAboveHitsOneByOne) {
    ff::PhysicsWorld& physics = *ff::PhysicsWorld::find(*world);
    std::set<std::string> keys;
    for (int round = 1; round <= rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const Carving carving = carve(round);
        ASSERT_FALSE(carving.pieces.empty());
        EXPECT_TRUE(keys.insert(carving.key).second) << carving.key << ": every round has a candy of its own";
        EXPECT_EQ(carving.placement, glm::mat4(1.0f)) << "the carving keeps the template's rotation: the disc lies flat";

        for (const CandyPiece& piece : carving.pieces) {
            SCOPED_TRACE(piece.object->name());
            EXPECT_TRUE(kCandyPieceTags.count(piece.tag)) << piece.tag;
            EXPECT_EQ(piece.at.y, 0.0f);
            const auto* renderer = piece.object->getComponent<ff::MeshRenderer>();
            const auto* collider = piece.object->getComponent<ff::BoxCollider>();
            ASSERT_TRUE(renderer && collider);
            EXPECT_EQ(renderer->shape, ff::PrimitiveShape::Box);
            EXPECT_EQ(collider->size, renderer->size) << "what the player touches is what they see";
            EXPECT_LT(collider->size.x, carving.cell) << "pieces stand apart";
            const glm::vec3 centre = piece.object->transform().position();
            const auto hit = physics.raycast(centre + glm::vec3(0, 1, 0), {0, -1, 0});
            ASSERT_TRUE(hit);
            EXPECT_EQ(hit->object.get(), piece.object);
        }
    }
}

TEST_F(CandyTemplates, TheRingClosesAroundTheShapeSoNoPieceOfTheShapeTouchesTheFiller) {
    for (int round = 1; round <= rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const Carving carving = carve(round);
        EXPECT_GT(carving.tagged("NegativeTarget"), 0);
        EXPECT_GT(carving.tagged("UnimportantRightTarget"), 0);
        for (const CandyPiece& shape : carving.pieces) {
            if (shape.tag != "NegativeTarget") continue;
            int around = 0;
            for (const CandyPiece& other : carving.pieces) {
                if (!carving.neighbours(shape, other)) continue;
                ++around;
                EXPECT_NE(other.tag, "UnimportantRightTarget")
                    << shape.object->name() << " touches the filler at " << other.object->name();
            }
            EXPECT_EQ(around, 8) << shape.object->name() << " lies at the disc's edge";
        }
    }
}

TEST_F(CandyTemplates, TheFirstCandyHasAGrooveToCarveAndNoLaterOneIsEasier) {
    const Carving first = carve(1);
    EXPECT_GE(first.tagged("RightTarget"), 24);
    Carving previous = first;
    for (int round = 2; round <= rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const Carving carving = carve(round);
        const bool longerGroove = carving.tagged("RightTarget") >= previous.tagged("RightTarget");
        const bool finerCells = carving.cell < previous.cell - 1e-4f;
        EXPECT_TRUE(longerGroove || finerCells)
            << carving.key << ": " << carving.tagged("RightTarget") << " ring pieces of " << carving.cell
            << " m after " << previous.tagged("RightTarget") << " of " << previous.cell << " m";
        previous = carving;
    }
}

}  // namespace
