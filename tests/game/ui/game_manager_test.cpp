// Coins: the claim arithmetic at the edges of the cap and of the int range, the coin labels,
// and the store's failed-purchase pulse.
#include "tests/game/ui/ui_game_world.h"

#include <limits>
#include <utility>
#include <vector>

namespace {

using fivefold::GameManager;
using fivefold::PlayerMoneyCountMode;

constexpr int kIntMax = std::numeric_limits<int>::max();

class GameManagerTest : public fftest::UiGameWorld {
protected:
    void SetUp() override {
        UiGameWorld::SetUp();
        for (const char* name : {"Victory money", "Defeat money", "RV CLAIM +MONEY",
                                 "Normal Claim +MONEY", "ViewStoreMoneyText"})
            control<ff::UiLabel>(name);
        ui().InitDic();
    }
    GameManager& coins() { return GameManager::Instance(*world); }
    int money() const { return save->getInt("PlayerMoney"); }
};

struct ClaimCase {
    int wins;
    PlayerMoneyCountMode mode;
    int balance;
    int expected;
};

class CountPlayerMoneyTest : public GameManagerTest,
                             public ::testing::WithParamInterface<ClaimCase> {};

TEST_P(CountPlayerMoneyTest, AddsTheCappedClaimWithoutWrapping) {
    const ClaimCase& c = GetParam();
    save->setInt("PlayerMoney", c.balance);
    coins().CountPlayerMoney(c.wins, c.mode);
    EXPECT_EQ(money(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Claims, CountPlayerMoneyTest,
    ::testing::Values(
        ClaimCase{3, PlayerMoneyCountMode::normal, 50, 350},
        ClaimCase{3, PlayerMoneyCountMode::rv, 50, 1550},
        ClaimCase{3, static_cast<PlayerMoneyCountMode>(7), 50, 50},  // no such mode: nothing
        // 42949673 x 100 is 4294967300, which wraps to 4 in 32 bits.
        ClaimCase{42949673, PlayerMoneyCountMode::normal, 0, 10000},
        // 21474837 x 100 wraps to a negative int in 32 bits: the claim must not take coins.
        ClaimCase{21474837, PlayerMoneyCountMode::normal, 20000, 30000},
        ClaimCase{kIntMax, PlayerMoneyCountMode::rv, 0, 10000},
        // The balance stops at the largest int.
        ClaimCase{1, PlayerMoneyCountMode::normal, kIntMax - 50, kIntMax},
        ClaimCase{101, PlayerMoneyCountMode::rv, kIntMax, kIntMax}));

TEST_F(GameManagerTest, PopupLabelsShowTheBalanceAndTheUncappedClaims) {
    save->setInt("PlayerMoney", 1234);
    save->setInt("PlayerWins", 21);
    coins().UpdatePopupPlayerMoneyUiInfo();
    EXPECT_EQ(text("Victory money"), "1234");
    EXPECT_EQ(text("Defeat money"), "1234");
    EXPECT_EQ(text("RV CLAIM +MONEY"), "+10500");
    EXPECT_EQ(text("Normal Claim +MONEY"), "+2100");

    // Worked out wide: the labels show the true product, not a wrapped one.
    save->setInt("PlayerWins", kIntMax);
    coins().UpdatePopupPlayerMoneyUiInfo();
    EXPECT_EQ(text("RV CLAIM +MONEY"), "+1073741823500");
    EXPECT_EQ(text("Normal Claim +MONEY"), "+214748364700");
}

TEST_F(GameManagerTest, TheStoreLabelShowsTheBalance) {
    save->setInt("PlayerMoney", 98765);
    coins().UpdateStoreMoneyUIInfo();
    EXPECT_EQ(text("ViewStoreMoneyText"), "98765");
}

TEST_F(GameManagerTest, AFailedPurchasePulsesTheStoreLabelTwiceAndEndsAtScaleOne) {
    const ff::Transform& label = ui().textLabelDic.at("ViewStoreMoneyText")->transform();
    coins().PurchaseFailed();
    EXPECT_FLOAT_EQ(label.localScale().x, 1.1f) << "the first pulse starts inside the call";
    EXPECT_FLOAT_EQ(label.localScale().z, 1.1f);

    // Sample every frame for well over the pulse's 400 ms: down at 0.1 s, up at 0.2 s, down
    // at 0.3 s, and the last 100 ms wait keeps it at 1.
    std::vector<std::pair<double, float>> changes;
    float previous = label.localScale().x;
    for (int frame = 1; frame <= 40; ++frame) {
        steps(1);
        if (label.localScale().x == previous) continue;
        previous = label.localScale().x;
        changes.emplace_back(frame / 60.0, previous);
    }
    ASSERT_EQ(changes.size(), 3u);
    const float scales[] = {1.0f, 1.1f, 1.0f};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(changes[i].first, 0.1 * static_cast<double>(i + 1), 1.5 / 60.0) << i;
        EXPECT_FLOAT_EQ(changes[i].second, scales[i]) << i;
    }
    EXPECT_EQ(label.localScale(), glm::vec3(1.0f));
}

TEST_F(GameManagerTest, APulseWithoutTheStoreLabelIsReported) {
    ui().textLabelDic.erase("ViewStoreMoneyText");
    coins().PurchaseFailed();
    steps(30);
    EXPECT_FALSE(logged("ViewStoreMoneyText").empty());
}

}  // namespace
