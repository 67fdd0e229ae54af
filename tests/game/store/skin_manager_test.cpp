// Hats on characters: the player's anchor shows exactly the saved hat; computer-controlled
// anchors get a random hat two times in three, drawn from the world's generator in a fixed
// order; an undefined tag is logged and changes nothing.
#include "game/store/skin_manager.h"

#include "engine/core/random.h"
#include "engine/visual/mesh_renderer.h"
#include "game/shell/save_manager.h"
#include "tests/support/shell_world.h"

#include <map>

namespace {

// The order matters: character() creates the hats in this order and the replay test uses a drawn
// number as an index into this list.
const std::vector<std::string> kHats{"hat_party", "hat_top", "hat_crown", "hat_halo"};
// The logged text, which says that the scene has no such object. Tests match it literally, so it
// has to change together with the manager's message.
constexpr const char* kNoSuchObject = "场景中没有该物体";

class SkinManagerTest : public fftest::ShellWorld {
protected:
    void SetUp() override {
        open(fftest::WorldParts().managers({"SaveManager", "SkinManager"}));
        save_ = &fivefold::SaveManager::Instance(*world);
        skins = &fivefold::SkinManager::Instance(*world);
    }

    // A character whose head anchor carries the tag and one disabled renderer per hat.
    ff::GameObject& character(const std::string& tag, const std::vector<std::string>& hats = kHats) {
        ff::GameObject& body = world->createObject("Character");
        ff::GameObject& anchor = world->createObject("Hat Anchor", &body);
        anchor.setTag(tag);
        // Each hat starts disabled, so a hat that shows later was put on by the manager or by the
        // test itself.
        for (const std::string& name : hats)
            world->createObject(name, &anchor).addComponent<ff::MeshRenderer>().setEnabled(false);
        // Returns the anchor and not the body, since the helpers below look for hats under the
        // anchor.
        return anchor;
    }

    static std::vector<std::string> shown(const ff::GameObject& anchor) {
        std::vector<std::string> out;
        for (ff::MeshRenderer* r : anchor.getComponentsInChildren<ff::MeshRenderer>(true))
            if (r->enabled()) out.push_back(r->gameObject().name());
        return out;
    }
    // The name must be one of the hats built under this anchor, because the result of the lookup
    // is used without a check.
    static ff::MeshRenderer& hat(const ff::GameObject& anchor, const std::string& name) {
        return *anchor.findChild(name)->getComponent<ff::MeshRenderer>();
    }

    // The trailing underscore keeps it apart from the base fixture's save, which is the store
    // beneath this manager.
    fivefold::SaveManager* save_ = nullptr;
    fivefold::SkinManager* skins = nullptr;
};

TEST_F(SkinManagerTest, NoHatInUseTakesOffEveryHatIncludingOneTheModelHadOn) {
    ff::GameObject& anchor = character("PlayerHeadTop");
    // The store is fresh and names no hat, so a hat that is already on must be switched off rather
    // than merely not chosen.
    hat(anchor, "hat_crown").setEnabled(true);
    skins->SetPlayerSkin();
    EXPECT_TRUE(shown(anchor).empty());
}

TEST_F(SkinManagerTest, TheSavedHatIsTheOnlyOneShownAndChangesFollowTheSave) {
    ff::GameObject& player = character("PlayerHeadTop");
    ff::GameObject& ai = character("AIHeadTop");
    // Starts with the wrong hat on, so the call has to take one off as well as put one on.
    hat(player, "hat_party").setEnabled(true);
    save_->SetPlayerUsingHeadwear("hat_top");
    skins->SetPlayerSkin();
    EXPECT_EQ(shown(player), std::vector<std::string>{"hat_top"});
    EXPECT_TRUE(shown(ai).empty()) << "computer-controlled characters are not the player's";

    save_->SetPlayerUsingHeadwear("hat_halo");
    skins->SetPlayerSkin();
    EXPECT_EQ(shown(player), std::vector<std::string>{"hat_halo"});

    // A saved name that matches no renderer acts like having no hat: the previous one comes off
    // and none replaces it.
    save_->SetPlayerUsingHeadwear("hat_that_is_not_modelled");
    skins->SetPlayerSkin();
    EXPECT_TRUE(shown(player).empty());
}

TEST_F(SkinManagerTest, HatsOnInactiveObjectsDoNotCount) {
    ff::GameObject& player = character("PlayerHeadTop");
    // The saved hat exists but its object is inactive, so its renderer is passed over and stays
    // disabled.
    player.findChild("hat_top")->setActive(false);
    save_->SetPlayerUsingHeadwear("hat_top");
    skins->SetPlayerSkin();
    EXPECT_TRUE(shown(player).empty());

    ff::GameObject& ai = character("AIHeadTop", {"hat_party", "hat_top"});
    ai.findChild("hat_top")->setActive(false);
    world->random().seed(3);
    // Calls only ever add hats, so thirty of them would almost surely have switched on hat_top as
    // well if inactive hats could be drawn. With it excluded, hat_party is the only possible
    // result.
    for (int i = 0; i < 30; ++i) skins->InitAISkin();
    EXPECT_EQ(shown(ai), std::vector<std::string>{"hat_party"});
}

TEST_F(SkinManagerTest, NoTaggedObjectIsNotAnError) {
    // The project defines the anchor tags but no object carries them here. An empty search is
    // silent, unlike a search for an undefined tag, which is logged.
    character("Untagged");
    skins->SetPlayerSkin();
    skins->InitAISkin();
    EXPECT_TRUE(logged(kNoSuchObject).empty());
}

TEST_F(SkinManagerTest, ComputerCharactersDrawTheirHatsInOrderFromTheSharedGenerator) {
    std::vector<ff::GameObject*> anchors;
    for (int i = 0; i < 40; ++i) anchors.push_back(&character("AIHeadTop"));
    // An anchor without hats takes no draw.
    anchors.insert(anchors.begin() + 5, &character("AIHeadTop", {}));
    world->random().seed(11);
    skins->InitAISkin();

    // A second generator with the same seed repeats the manager's draws. The first draw is 0, 1 or
    // 2, where 0 means bare. Otherwise a second draw picks the hat's index, 0 to 3 for four hats.
    // A bare anchor uses one draw and a dressed one two, so an extra, missing or reordered draw
    // would shift the anchors after it.
    ff::Random replay(11);
    for (std::size_t i = 0; i < anchors.size(); ++i) {
        std::vector<std::string> expected;
        // Each child of the anchor is one hat. The bare anchor has none and must not advance the
        // replay, so its place in the list does not affect the others.
        const std::size_t hats = anchors[i]->childCount();
        if (hats > 0 && replay.range(0, 3) != 0)
            expected.push_back(kHats[static_cast<std::size_t>(replay.range(0, static_cast<int>(hats)))]);
        EXPECT_EQ(shown(*anchors[i]), expected) << "anchor " << i;
    }
}

TEST_F(SkinManagerTest, AboutOneInThreeComputerCharactersGoesWithoutAndTheHatsAreEven) {
    constexpr int kCharacters = 1200;
    std::vector<ff::GameObject*> anchors;
    for (int i = 0; i < kCharacters; ++i) anchors.push_back(&character("AIHeadTop"));
    world->random().seed(2024);
    skins->InitAISkin();

    int bare = 0;
    std::map<std::string, int> worn;
    for (ff::GameObject* anchor : anchors) {
        const std::vector<std::string> hats = shown(*anchor);
        ASSERT_LE(hats.size(), 1u) << "one call gives at most one hat";
        if (hats.empty())
            ++bare;
        else
            ++worn[hats.front()];
    }
    // A third of 1200 is 400 bare characters. The other 800 are shared by four hats, 200 each. The
    // margin of 60 is more than three standard deviations for both counts, which are about 16 and
    // 13.
    EXPECT_NEAR(bare, kCharacters / 3, 60);
    for (const std::string& name : kHats)
        EXPECT_NEAR(worn[name], kCharacters * 2 / 3 / 4, 60) << name;
}

TEST_F(SkinManagerTest, ASecondCallOnlyAddsHatsSoACharacterCanWearTwo) {
    std::vector<ff::GameObject*> anchors;
    for (int i = 0; i < 60; ++i) anchors.push_back(&character("AIHeadTop"));
    world->random().seed(5);
    skins->InitAISkin();
    // The hats are recorded before the second call, because afterwards the anchors no longer tell
    // which call added which hat.
    std::vector<std::vector<std::string>> first;
    for (ff::GameObject* anchor : anchors) first.push_back(shown(*anchor));
    skins->InitAISkin();

    int twoHats = 0;
    for (std::size_t i = 0; i < anchors.size(); ++i) {
        const std::vector<std::string> now = shown(*anchors[i]);
        for (const std::string& kept : first[i])
            EXPECT_NE(std::find(now.begin(), now.end(), kept), now.end()) << "nothing is taken off";
        if (now.size() == 2) ++twoHats;
    }
    // Two hats need a hat in both calls and a different one the second time: 2/3 * 2/3 * 3/4 =
    // 1/3, or about 20 of the 60. Drawing the same hat twice leaves one.
    EXPECT_GT(twoHats, 0);
}

// A project that does not define the anchor tags.
class SkinManagerWithoutTags : public fftest::ShellWorld {
protected:
    void SetUp() override {
        // Default project settings replace the ones open() would use, so the world is put together
        // by hand. The store is provided before the managers that work on it are added.
        world = std::make_unique<ff::World>(ff::ProjectSettings{});
        save = ff::SqliteKvStore::open(dir / "save.db");
        world->provide<ff::KvStore>(save);
        ff::GameObject& managers = world->createObject("Managers");
        managers.addComponent<fivefold::SaveManager>();
        skins = &managers.addComponent<fivefold::SkinManager>();
    }
    fivefold::SkinManager* skins = nullptr;
};

TEST_F(SkinManagerWithoutTags, AnUndefinedTagIsLoggedAndNothingElseHappens) {
    // This renderer has a hat's name but sits under no anchor, and it starts enabled. It would
    // show if a failed tag search fell back to touching other objects.
    ff::GameObject& hatObject = world->createObject("hat_top");
    auto& renderer = hatObject.addComponent<ff::MeshRenderer>();
    skins->SetPlayerSkin();
    EXPECT_EQ(logged(kNoSuchObject).size(), 1u);
    skins->InitAISkin();
    // The log is not cleared in between, so the second line belongs to InitAISkin: each call
    // reports the undefined tag once.
    EXPECT_EQ(logged(kNoSuchObject).size(), 2u);
    EXPECT_TRUE(renderer.enabled()) << "untouched";
}

}  // namespace
