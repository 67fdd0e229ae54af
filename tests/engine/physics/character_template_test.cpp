// The game's character template: an animated figure that carries its own rag-doll, inert until
// it is handed to gravity, then falling as one jointed body.
#include "engine/anim/animator.h"
#include "engine/app/engine_types.h"
#include "engine/assets/asset_store.h"
#include "engine/assets/project_settings.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/ragdoll.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_data.h"
#include "game/game.h"
#include "tests/support/game_types.h"
#include "tests/support/quiet_log.h"
#include "tests/support/stepping.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

namespace {

class CharacterTemplate : public ::testing::Test {
protected:
    void SetUp() override {
        fftest::quietLog();
        // The game's catalogue also lists the game's own asset types.
        world = std::make_unique<ff::World>(ff::loadProjectSettings(FIVEFOLD_DATA_DIR),
                                            fftest::gameTypes());
        ff::installPhysics(*world);
        store = std::make_shared<ff::AssetStore>(*world, FIVEFOLD_DATA_DIR);
        world->provide<ff::AssetStore>(store);
        ff::GameObject& ground = world->createObject("Ground");
        ground.transform().setPosition({0.0f, -0.1f, 0.0f});
        ground.addComponent<ff::BoxCollider>().size = {20.0f, 0.2f, 20.0f};
        character = &ff::instantiate(*world, *store->templateNow("Character"));
    }
    void TearDown() override {
        store.reset();
        world.reset();
    }
    glm::vec3 at(const char* name) const {
        return world->findAll(name, true).front()->transform().position();
    }

    std::unique_ptr<ff::World> world;
    std::shared_ptr<ff::AssetStore> store;
    ff::GameObject* character = nullptr;
};

TEST_F(CharacterTemplate, StandsInertUntilItsRagdollIsActivatedThenFallsInOnePiece) {
    ASSERT_NE(character->getComponent<ff::Animator>(), nullptr);
    ff::Ragdoll* ragdoll = character->getComponent<ff::Ragdoll>();
    ASSERT_NE(ragdoll, nullptr);
    EXPECT_EQ(character->getComponentsInChildren<ff::Rigidbody>().size(), 11u);
    fftest::steps(*world, 60);
    EXPECT_NEAR(at("Hips").y, 0.9f, 0.15f);  // animated, not falling
    const float neck = glm::distance(at("Chest"), at("Head"));

    character->getComponent<ff::Animator>()->setEnabled(false);
    ragdoll->activate();
    fftest::steps(*world, 180);
    EXPECT_LT(at("Hips").y, 0.5f);  // down on the ground
    EXPECT_GT(at("Hips").y, 0.0f);   // and not through it
    EXPECT_NEAR(glm::distance(at("Chest"), at("Head")), neck, 0.06f);  // the joints hold
}

}  // namespace
