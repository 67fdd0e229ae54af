// One visit to the hat store end to end through `--control`: coins won in the card-flip duel
// buy the cheapest hat, the hat is put on, and the next game's player wears it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tests/app/round_play.h"
#include "tests/support/temp_dir.h"

using fftest::ask;
using fftest::saved;
using nlohmann::json;

namespace {

// Whether the hat of that name on the player's head shows.
bool playerWears(fftest::Process& p, const std::string& hat) {
    const json answer = ask(p, {{"cmd", "object"}, {"name", hat}, {"under", "Player"}});
    for (const json& component : answer["components"])
        if (component["type"] == "MeshRenderer") return component["enabled"].get<bool>() && answer["active"].get<bool>();
    return false;
}

// Whether the store's preview camera draws, and what the preview character wears.
bool previewShown(fftest::Process& p) {
    const json camera = ask(p, {{"cmd", "object"}, {"name", "Store Preview Camera"}});
    return camera["components"].at(0)["enabled"].get<bool>();
}
bool previewWears(fftest::Process& p, const std::string& hat) {
    const json answer = ask(p, {{"cmd", "object"}, {"name", hat}, {"under", "Store Env Character"}});
    return answer["components"].at(0)["enabled"].get<bool>();
}

TEST(StoreVisit, CoinsWonBuyAHatThatThePlayerThenWears) {
    fftest::TempDir dir;
    fftest::Process p(fftest::gameArgs(dir / "save.db", {"--control", "--seed", "5"}));
    fftest::saveRoundAt(p, "SmashFangBao");
    ask(p, {{"cmd", "advance"}, {"seconds", 6.0}});
    ASSERT_EQ(fftest::sceneName(p), "SmashFangBao");
    fftest::pressStart(p);
    fftest::flipCards(p);
    fftest::claimVictory(p);
    ask(p, {{"cmd", "advance"}, {"seconds", 3.0}});
    ASSERT_EQ(fftest::sceneName(p), "WoodenMan");
    ASSERT_EQ(saved(p, "PlayerMoney"), 100);

    ASSERT_EQ(ask(p, {{"cmd", "click"}, {"name", "UIButton - Store_1"}})["ok"], true);
    ask(p, {{"cmd", "advance"}, {"seconds", 0.5}});
    EXPECT_EQ(ask(p, {{"cmd", "ui"}, {"name", "ViewStoreMoneyText"}})["text"], "100");
    EXPECT_TRUE(previewShown(p));
    // The cheapest hat, 100 coins, on the first page.
    ASSERT_EQ(ask(p, {{"cmd", "click"}, {"name", "hat_party"}})["ok"], true);
    ask(p, {{"cmd", "step"}, {"frames", 2}});
    EXPECT_TRUE(previewWears(p, "hat_party"));
    EXPECT_EQ(ask(p, {{"cmd", "ui"}, {"name", "BugBtnMoneyText"}})["text"], "100");
    ASSERT_EQ(ask(p, {{"cmd", "click"}, {"name", "UIButton - Buy"}})["ok"], true);
    ask(p, {{"cmd", "step"}, {"frames", 2}});
    EXPECT_EQ(saved(p, "PlayerMoney"), 0) << "the hat cost exactly its price";
    EXPECT_FALSE(playerWears(p, "hat_party")) << "bought, not yet put on";
    ASSERT_EQ(ask(p, {{"cmd", "click"}, {"name", "UIButton - Use"}})["ok"], true);
    ask(p, {{"cmd", "step"}, {"frames", 2}});
    EXPECT_TRUE(playerWears(p, "hat_party")) << "what the store changes shows on the player at once";
    ASSERT_EQ(ask(p, {{"cmd", "click"}, {"name", "UIButton - Back"}})["ok"], true);
    ask(p, {{"cmd", "advance"}, {"seconds", 0.5}});
    EXPECT_FALSE(previewShown(p)) << "closed, the store's preview leaves the screen to the game";

    fftest::pressStart(p);
    ask(p, {{"cmd", "advance"}, {"seconds", 1.0}});
    EXPECT_TRUE(playerWears(p, "hat_party"));
    EXPECT_FALSE(playerWears(p, "hat_crown"));
}

}  // namespace
