// The save manager over a real save store: defaults of a fresh store, ownership keys, counters,
// and that nothing is cached (a write by anyone is read back at once).
#include "game/shell/save_manager.h"

#include "tests/support/shell_world.h"

namespace {

class SaveManagerTest : public fftest::ShellWorld {
protected:
    void SetUp() override {
        open(fftest::WorldParts().managers({"SaveManager"}));
        manager = &fivefold::SaveManager::Instance(*world);
    }
    fivefold::SaveManager* manager = nullptr;
};

TEST_F(SaveManagerTest, AFreshStoreReadsAsNoProgressNoCoinsAndNoHat) {
    int level = -1;
    std::string scene = "unset";
    manager->GetPlayingLevelAndPlayingSceneName(level, scene);
    EXPECT_EQ(level, 0);
    EXPECT_EQ(scene, "");
    EXPECT_EQ(manager->GetPlayerMoney(), 0);
    EXPECT_EQ(manager->GetPlayerWins(), 0);
    EXPECT_EQ(manager->GetPlayerUsingHeadwear(), "");
    EXPECT_TRUE(manager->CheckPlayerUsingHeadwear(""));
    EXPECT_FALSE(manager->CheckPlayerOwnedHatOrSkin("hat_party"));
}

TEST_F(SaveManagerTest, EachOperationWritesItsOwnKey) {
    manager->SetPlayingLevelAndPlayingSceneName(3, "TugOfWar");
    manager->SetCurrentLevelNumber(7);
    manager->SetTotalNumberOfPlaygrounds(6);
    manager->SetPlayerWins(4);
    manager->SetPlayerMoney(-25);  // stored unchanged: no bounds
    manager->SetPlayerUsingHeadwear("hat_crown");
    EXPECT_EQ(save->getInt("PlayingLevel"), 3);
    EXPECT_EQ(save->getString("PlayingSceneName"), "TugOfWar");
    EXPECT_EQ(save->getInt("CurrentLevelNumber"), 7);
    EXPECT_EQ(save->getInt("TotalNumberOfPlaygrounds"), 6);
    EXPECT_EQ(save->getInt("PlayerWins"), 4);
    EXPECT_EQ(save->getInt("PlayerMoney"), -25);
    EXPECT_EQ(save->getString("PlayerUsingHeadwear"), "hat_crown");
    // Nothing is cached: a change behind the manager's back is what it reads next.
    save->setInt("PlayerMoney", 900);
    EXPECT_EQ(manager->GetPlayerMoney(), 900);
}

TEST_F(SaveManagerTest, CountersStartFromAFreshStoreAtOne) {
    manager->UpdateCurrentLevelNumber();
    manager->UpdateTotalNumberOfPlaygrounds();
    EXPECT_EQ(manager->GetCurrentLevelNumber(), 1);
    EXPECT_EQ(manager->GetTotalNumberOfPlaygrounds(), 1);
    manager->UpdateCurrentLevelNumber();
    EXPECT_EQ(manager->GetCurrentLevelNumber(), 2);
}

TEST_F(SaveManagerTest, OwnershipIsOneEmptyKeyPerItem) {
    manager->SetPlayerHatOrSkin("hat_party");
    manager->SetPlayerHatOrSkin("hat_party");
    EXPECT_TRUE(manager->CheckPlayerOwnedHatOrSkin("hat_party"));
    EXPECT_EQ(save->get("hat_party"), ff::SaveValue(std::string()));
    EXPECT_FALSE(manager->CheckPlayerOwnedHatOrSkin("Hat_Party"));  // exact names

    // Worn and then no longer owned: the worn hat is left as it is.
    manager->SetPlayerUsingHeadwear("hat_party");
    manager->RemovePlayerOwnHatOrSkin("hat_party");
    EXPECT_FALSE(manager->CheckPlayerOwnedHatOrSkin("hat_party"));
    EXPECT_TRUE(manager->CheckPlayerUsingHeadwear("hat_party"));
    EXPECT_FALSE(manager->CheckPlayerUsingHeadwear(""));
}

}  // namespace
