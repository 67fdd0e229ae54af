// The hat-wearing characters the build writes from the base character: each carries the whole
// body of "Character", and under its tagged head anchor every hat of the catalogue as one
// disabled renderer named like the hat, so that the cosmetics can dress it.
#include "engine/assets/project_settings.h"
#include "engine/core/random.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/ragdoll.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_data.h"
#include "engine/visual/mesh_renderer.h"
#include "game/shell/save_manager.h"
#include "game/store/skin_manager.h"
#include "game/store/store_items.h"
#include "tests/support/shell_world.h"

#include <algorithm>
#include <set>

namespace {

class CharacterTemplates : public fftest::ShellWorld {
protected:
    void SetUp() override {
        open(fftest::WorldParts().shippedData().physics());
        // Only the first list of the catalogue is read, and at(0) throws if there is none. A set
        // is enough because the order of the hats under an anchor is not compared.
        for (const fivefold::StoreItem& item :
             assets->loadNow<fivefold::StoreItemListSO>("Hats")->storeItemHome.at(0).storeItemList)
            hats.insert(item.Sprite);
    }
    void TearDown() override { close(); }

    // Loads the template at once and puts a new copy into the test's world, so repeated calls give
    // separate characters.
    ff::GameObject& spawn(const std::string& key) { return ff::instantiate(*world, *assets->templateNow(key)); }

    // Both sides of the comparison below are counted by this same walk, so only the difference
    // between two trees matters.
    static std::size_t objectCount(const ff::GameObject& root) {
        std::size_t count = 0;
        root.visit(true, [&](const ff::GameObject&) {
            ++count;
            return true;
        });
        return count;
    }
    // Hats are identified by the name of the object that holds the renderer, the same name the
    // save stores for the worn hat.
    static std::vector<std::string> shown(const ff::GameObject& anchor) {
        std::vector<std::string> out;
        for (ff::MeshRenderer* r : anchor.getComponentsInChildren<ff::MeshRenderer>(true))
            if (r->enabled()) out.push_back(r->gameObject().name());
        return out;
    }

    std::set<std::string> hats;
};

TEST_F(CharacterTemplates, EveryCatalogueHatIsADisabledRendererUnderEachTaggedAnchor) {
    // The base character stays in the world during the loop. It must carry neither anchor tag, or
    // the search by tag would find two anchors instead of one.
    const std::size_t bodyObjects = objectCount(spawn("Character"));
    for (const auto& [key, tag] : {std::pair{"PlayerCharacter", "PlayerHeadTop"},
                                   std::pair{"AICharacter", "AIHeadTop"}}) {
        SCOPED_TRACE(key);
        ff::GameObject& character = spawn(key);
        const std::vector<ff::GameObject*> anchors = world->findAllWithTag(tag);
        ASSERT_EQ(anchors.size(), 1u);
        const ff::GameObject& anchor = *anchors.front();
        EXPECT_EQ(anchor.name(), "Hat Anchor");
        EXPECT_EQ(anchor.parent()->name(), "Head");

        std::set<std::string> modelled;
        const auto renderers = anchor.getComponentsInChildren<ff::MeshRenderer>(true);
        for (const ff::MeshRenderer* hat : renderers) {
            EXPECT_FALSE(hat->enabled()) << hat->gameObject().name();
            EXPECT_EQ(hat->gameObject().parent(), &anchor) << "one object a hat";
            modelled.insert(hat->gameObject().name());
        }
        // The set would hide two renderers with the same name, so the count is compared too.
        // Together they prove one renderer for each hat and none besides.
        EXPECT_EQ(renderers.size(), hats.size()) << "one renderer a hat";
        EXPECT_EQ(modelled, hats);

        // The body is the base character's, rag-doll included.
        EXPECT_EQ(objectCount(character), bodyObjects + hats.size());
        ASSERT_NE(character.getComponent<ff::Ragdoll>(), nullptr);
        EXPECT_EQ(character.getComponentsInChildren<ff::Rigidbody>().size(), 11u);
    }
}

TEST_F(CharacterTemplates, TheCosmeticsDressThePlayerAndTheCrowd) {
    ff::GameObject& managers = world->createObject("Managers");
    auto& saved = managers.addComponent<fivefold::SaveManager>();
    auto& skins = managers.addComponent<fivefold::SkinManager>();
    spawn("PlayerCharacter");
    for (int i = 0; i < 6; ++i) spawn("AICharacter");

    // Saved first, because SetPlayerSkin takes the hat from the save when it is called. The hat is
    // never marked as owned: wearing does not depend on owning.
    saved.SetPlayerUsingHeadwear("hat_wizard");
    skins.SetPlayerSkin();
    // A fixed seed makes the crowd's hats the same on each run.
    world->random().seed(9);
    skins.InitAISkin();

    EXPECT_EQ(shown(*world->findWithTag("PlayerHeadTop")), std::vector<std::string>{"hat_wizard"});
    int dressed = 0;
    for (const ff::GameObject* anchor : world->findAllWithTag("AIHeadTop")) {
        const std::vector<std::string> worn = shown(*anchor);
        // A single InitAISkin call gives an anchor no more than one hat. A second call could add
        // another.
        ASSERT_LE(worn.size(), 1u);
        if (!worn.empty()) {
            EXPECT_TRUE(hats.count(worn.front())) << worn.front();
            ++dressed;
        }
    }
    // Each character goes bare one time in three, so all six being bare has a chance of (1/3)^6,
    // or 1 in 729. The test asks only that somebody is dressed, not how many.
    EXPECT_GT(dressed, 0);
}

}  // namespace
