// The hat store through the engine: a store view built from the game's own tile and row-box
// templates over a catalogue of thirteen hats, the save, the ad slots and the player's head.
// Taps go through the buttons' click events (and, for the disabled Buy button, the real
// pointer path).
#include "game/store/store_manager.h"

#include "engine/ui/layout.h"
#include "engine/ui/rect.h"
#include "engine/ui/scroll_view.h"
#include "game/presentation/scroll_rect_auto_adsorption.h"
#include "game/shell/config.h"
#include "game/store/skin_manager.h"
#include "tests/support/shell_world.h"

#include <fstream>
#include <sstream>

namespace store_manager_test {

using nlohmann::json;
namespace desc = fftest::desc;

const std::vector<std::string> kHats{"hat_party", "hat_beanie", "hat_cap",    "hat_flower", "hat_gift",
                                     "hat_chef",  "hat_cowboy", "hat_top",    "hat_pumpkin",
                                     "hat_mortarboard", "hat_viking", "hat_wizard", "hat_halo"};
// The price of kHats[i].
int price(std::size_t i) { return 100 * static_cast<int>(i + 1); }

std::string shippedFile(const std::string& relative) {
    std::ifstream in(std::string(FIVEFOLD_DATA_DIR) + "/" + relative);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class StoreManagerTest : public fftest::ShellWorld {
protected:
    void SetUp() override {
        writeAsset("StoreTile", "template", "templates/store_tile.json", shippedFile("templates/store_tile.json"));
        writeAsset("StoreRowBox", "template", "templates/store_row_box.json",
                   shippedFile("templates/store_row_box.json"));
        open(fftest::WorldParts()
                 .managers({"SaveManager", "UIManager", "GameManager", "SkinManager", "IDC"})
                 .masterCanvas({storeView()}));
        auto catalogue = std::make_shared<fivefold::StoreItemListSO>();
        catalogue->storeItemHome.emplace_back();
        for (std::size_t i = 0; i < kHats.size(); ++i)
            catalogue->storeItemHome[0].storeItemList.push_back({kHats[i], price(i)});
        fivefold::IDC::Instance(*world).storeItemListSO = catalogue;
        ui().InitDic();
        player = &world->createObject("Player Head");
        player->setTag("PlayerHeadTop");
        for (const std::string& hat : kHats)
            world->createObject(hat, player).addComponent<ff::MeshRenderer>().setEnabled(false);
    }
    void TearDown() override { close(); }

    static json storeView() {
        // Inactive, as in the boot scene: the store is created when the view is first shown.
        json view = desc::view("View - Store");
        view["active"] = false;
        view["components"].push_back(
            {{"type", "StoreManager"},
             {"fields",
              {{"skinRectangleTemplate", {{"template", "StoreTile"}}},
               {"storeItemBoxTemplate", {{"template", "StoreRowBox"}}},
               {"storeEnvCharacter", {{"object", "preview"}}},
               {"commodityLine", {{"object", "line"}}},
               {"storeItemUsingSprite", "store_tile_using"},
               {"storeItemNormeSprite", "store_tile_normal"}}}});
        json line = desc::object("Store Commodity Line", {"UIRect", "GridLayout", "ContentSizeFitter"});
        line["id"] = "line";
        json preview = desc::object("Store Preview");
        preview["id"] = "preview";
        for (const std::string& hat : kHats) preview["children"].push_back(desc::object(hat, {"MeshRenderer"}));
        // The action buttons start shown: the store hides them itself.
        view["children"] = {desc::button("UIButton - Back"),
                            desc::button("UIButton - Buy"),
                            desc::button("UIButton - RV FREE"),
                            desc::button("UIButton - Use"),
                            desc::button("UIButton - Remove"),
                            desc::label("ViewStoreMoneyText"),
                            desc::label("BugBtnMoneyText"),
                            line,
                            preview};
        return view;
    }

    fivefold::SaveManager& saved() const { return fivefold::SaveManager::Instance(*world); }
    fivefold::StoreManager& store() const {
        return *object("View - Store").getComponent<fivefold::StoreManager>();
    }
    // As the store button does it, then the frame that removes the last opening's tiles.
    void openStore() {
        ui().ShowUIView("View - Store");
        store().StartStore();
        steps(1);
    }

    std::vector<std::string> tiles() const {
        std::vector<std::string> names;
        for (const ff::Ref<ff::GameObject>& tile : store().allStoreItems) names.push_back(tile->name());
        return names;
    }
    std::vector<std::string> firstTiles(std::size_t count) const {
        std::vector<std::string> all = tiles();
        all.resize(std::min(count, all.size()));
        return all;
    }
    // How many tiles each row box under the row container holds, in order.
    std::vector<std::size_t> rowBoxes() const {
        std::vector<std::size_t> counts;
        for (ff::GameObject* box : object("Store Commodity Line").children())
            if (!box->removalRequested()) counts.push_back(box->childCount());
        return counts;
    }
    ff::GameObject& tile(const std::string& hat) const {
        for (const ff::Ref<ff::GameObject>& t : store().allStoreItems)
            if (t->name() == hat) return *t;
        throw std::runtime_error("the store has no tile \"" + hat + "\"");
    }
    const fivefold::SkinRectangle& state(const std::string& hat) const {
        return *tile(hat).getComponent<fivefold::SkinRectangle>();
    }
    std::string background(const std::string& hat) const { return tile(hat).getComponent<ff::UiImage>()->sprite; }
    void choose(const std::string& hat) { tile(hat).getComponent<ff::Button>()->click(); }
    ff::Button& storeButton(const std::string& name) const { return *ui().uIButtonDic.at(name); }
    // A press of a shown button.
    void press(const std::string& name) {
        ASSERT_TRUE(active(name)) << name << " is hidden";
        storeButton(name).click();
        steps(1);
    }
    std::vector<std::string> shownButtons() const {
        std::vector<std::string> out;
        for (const char* name : {"UIButton - Buy", "UIButton - RV FREE", "UIButton - Use", "UIButton - Remove"})
            if (active(name)) out.push_back(name);
        return out;
    }
    std::vector<std::string> worn(const ff::GameObject& root) const {
        std::vector<std::string> out;
        for (ff::MeshRenderer* r : root.getComponentsInChildren<ff::MeshRenderer>(true))
            if (r->enabled()) out.push_back(r->gameObject().name());
        return out;
    }
    std::vector<std::string> previewed() const { return worn(object("Store Preview")); }
    // The tiles showing the selection ring.
    std::vector<std::string> ringed() const {
        std::vector<std::string> out;
        for (const std::string& hat : tiles())
            if (tile(hat).findChild("Skin Rectangle - selected")->activeSelf()) out.push_back(hat);
        return out;
    }
    void own(std::initializer_list<std::size_t> hats) {
        for (std::size_t i : hats) saved().SetPlayerHatOrSkin(kHats[i]);
    }

    ff::GameObject* player = nullptr;
};

TEST_F(StoreManagerTest, FirstOpeningShowsEveryHatNotOwnedInCatalogueOrderSixToARowBox) {
    openStore();
    EXPECT_EQ(tiles(), kHats);
    EXPECT_EQ(rowBoxes(), (std::vector<std::size_t>{6, 6, 1}));
    for (const std::string& hat : kHats) {
        EXPECT_FALSE(state(hat).isHaving) << hat;
        EXPECT_FALSE(state(hat).isUsing) << hat;
        EXPECT_EQ(background(hat), "store_tile_normal") << hat;
        EXPECT_EQ(tile(hat).findChild("Skin Rectangle - item")->getComponent<ff::UiImage>()->sprite, hat);
    }
    EXPECT_TRUE(shownButtons().empty()) << "no action before a tile is chosen";
    EXPECT_TRUE(previewed().empty());
    EXPECT_TRUE(ringed().empty());

    // A second opening rebuilds the same tiles rather than adding to them.
    openStore();
    EXPECT_EQ(tiles(), kHats);
    EXPECT_EQ(rowBoxes(), (std::vector<std::size_t>{6, 6, 1}));
}

TEST_F(StoreManagerTest, ChoosingATileShowsItsHatAndTheButtonsOfItsState) {
    saved().SetPlayerMoney(250);
    own({1});
    openStore();
    choose("hat_cap");
    EXPECT_EQ(previewed(), std::vector<std::string>{"hat_cap"});
    EXPECT_EQ(shownButtons(), (std::vector<std::string>{"UIButton - Buy", "UIButton - RV FREE"}));
    EXPECT_EQ(text("BugBtnMoneyText"), "300");
    EXPECT_FALSE(storeButton("UIButton - Buy").interactable) << "250 coins do not cover 300";

    EXPECT_EQ(ringed(), std::vector<std::string>{"hat_cap"});

    choose("hat_beanie");
    EXPECT_EQ(previewed(), std::vector<std::string>{"hat_beanie"});
    EXPECT_EQ(shownButtons(), std::vector<std::string>{"UIButton - Use"});
    EXPECT_EQ(ringed(), std::vector<std::string>{"hat_beanie"}) << "the ring moves with the choice";

    choose("hat_party");
    EXPECT_TRUE(storeButton("UIButton - Buy").interactable) << "250 coins cover 100";
}

TEST_F(StoreManagerTest, BuyingCostsExactlyThePriceAndTheHatStaysOwned) {
    saved().SetPlayerMoney(1000);
    openStore();
    choose("hat_party");
    press("UIButton - Buy");
    EXPECT_EQ(saved().GetPlayerMoney(), 900);
    EXPECT_EQ(text("ViewStoreMoneyText"), "900");
    EXPECT_TRUE(saved().CheckPlayerOwnedHatOrSkin("hat_party"));
    EXPECT_TRUE(state("hat_party").isHaving);
    EXPECT_EQ(shownButtons(), std::vector<std::string>{"UIButton - Use"});
    EXPECT_EQ(tiles(), kHats) << "the first hat not owned stays where it is, last of the owned";

    // A later hat goes just before the last owned tile.
    choose("hat_gift");
    press("UIButton - Buy");
    EXPECT_EQ(saved().GetPlayerMoney(), 400);
    EXPECT_EQ(tiles().front(), "hat_gift");
    EXPECT_EQ(tiles()[1], "hat_party");
    EXPECT_EQ(rowBoxes(), (std::vector<std::size_t>{6, 6, 1}));

    press("UIButton - Back");
    openStore();
    EXPECT_EQ(firstTiles(2),
              (std::vector<std::string>{"hat_party", "hat_gift"}));
    EXPECT_TRUE(state("hat_party").isHaving);
    EXPECT_TRUE(state("hat_gift").isHaving);
    EXPECT_FALSE(state("hat_cap").isHaving);
}

TEST_F(StoreManagerTest, TheFirstPurchaseOfALaterHatPutsItFirst) {
    saved().SetPlayerMoney(1000);
    openStore();
    choose("hat_gift");
    press("UIButton - Buy");
    EXPECT_EQ(firstTiles(2), (std::vector<std::string>{"hat_gift", "hat_party"}));
    EXPECT_EQ(tiles().size(), kHats.size());
}

TEST_F(StoreManagerTest, ASavedHatInUseThatIsNotInTheCatalogueGivesNoUsingTile) {
    saved().SetPlayerUsingHeadwear("hat_crown");
    openStore();
    EXPECT_EQ(tiles(), kHats);
    for (const std::string& hat : kHats) EXPECT_FALSE(state(hat).isUsing) << hat;
    EXPECT_TRUE(shownButtons().empty());
}

TEST_F(StoreManagerTest, WithoutACatalogueTheStoreStaysEmptyAndSaysWhy) {
    fivefold::IDC::Instance(*world).storeItemListSO = nullptr;
    openStore();
    EXPECT_TRUE(tiles().empty());
    EXPECT_EQ(logged("no hat catalogue is loaded").size(), 1u);
}

TEST_F(StoreManagerTest, ADisabledBuyButtonBuysNothingAndTheCoinsNeverGoNegative) {
    saved().SetPlayerMoney(50);
    openStore();
    choose("hat_party");
    ASSERT_FALSE(storeButton("UIButton - Buy").interactable);
    tap(storeButton("UIButton - Buy").gameObject().getComponent<ff::UiRect>()->screenRect().center());
    EXPECT_EQ(saved().GetPlayerMoney(), 50);
    EXPECT_FALSE(saved().CheckPlayerOwnedHatOrSkin("hat_party"));

    // A press that bypasses the pointer still takes no coins it does not have.
    press("UIButton - Buy");
    EXPECT_EQ(saved().GetPlayerMoney(), 50);
    EXPECT_FALSE(saved().CheckPlayerOwnedHatOrSkin("hat_party"));
}

TEST_F(StoreManagerTest, AFreeHatComesWithTheVideoRewardAndLeavesTheCoinsAlone) {
    presetSave("WoodenMan");
    saved().SetPlayerMoney(30);
    fivefold::AdCallback reward;
    openStore();
    choose("hat_cap");

    // Without an ad service the request never rewards.
    press("UIButton - RV FREE");
    EXPECT_FALSE(saved().CheckPlayerOwnedHatOrSkin("hat_cap"));

    adSlots().IsInitialized = true;
    adSlots().ShowRvAction = [&reward](fivefold::AdCallback onReward, fivefold::AdCallback) { reward = onReward; };
    press("UIButton - RV FREE");
    EXPECT_EQ(eventValues("Rv Button"), (std::vector<std::string>{"4,7,BONUSBONUS", "4,7,BONUSBONUS"}));
    ASSERT_TRUE(reward);
    reward();
    steps(1);
    EXPECT_EQ(eventValues("Show Ad Rv"), std::vector<std::string>{"4,7,SAVESAVE"});
    EXPECT_TRUE(saved().CheckPlayerOwnedHatOrSkin("hat_cap"));
    EXPECT_EQ(saved().GetPlayerMoney(), 30);
    EXPECT_TRUE(state("hat_cap").isHaving);
    EXPECT_EQ(shownButtons(), std::vector<std::string>{"UIButton - Use"});
}

TEST_F(StoreManagerTest, UsingAHatMovesItsTileFirstAndReturnsThePreviousOneToNormal) {
    own({2, 5});
    openStore();
    choose("hat_chef");
    press("UIButton - Use");
    EXPECT_EQ(tiles().front(), "hat_chef");
    EXPECT_EQ(saved().GetPlayerUsingHeadwear(), "hat_chef");
    EXPECT_EQ(worn(*player), std::vector<std::string>{"hat_chef"});
    EXPECT_EQ(background("hat_chef"), "store_tile_using");
    EXPECT_EQ(shownButtons(), std::vector<std::string>{"UIButton - Remove"});

    choose("hat_cap");
    press("UIButton - Use");
    EXPECT_EQ(firstTiles(2),
              (std::vector<std::string>{"hat_cap", "hat_chef"}));
    EXPECT_EQ(background("hat_cap"), "store_tile_using");
    EXPECT_EQ(background("hat_chef"), "store_tile_normal");
    EXPECT_FALSE(state("hat_chef").isUsing);
    EXPECT_TRUE(state("hat_chef").isHaving);
    EXPECT_EQ(worn(*player), std::vector<std::string>{"hat_cap"});
    EXPECT_EQ(rowBoxes(), (std::vector<std::size_t>{6, 6, 1}));
}

TEST_F(StoreManagerTest, TheHatInUseOpensFirstAndRemovingItKeepsItOwned) {
    own({3});
    saved().SetPlayerUsingHeadwear("hat_flower");
    openStore();
    EXPECT_EQ(tiles().front(), "hat_flower");
    EXPECT_EQ(background("hat_flower"), "store_tile_using");
    EXPECT_EQ(previewed(), std::vector<std::string>{"hat_flower"});
    EXPECT_EQ(shownButtons(), std::vector<std::string>{"UIButton - Remove"});
    EXPECT_EQ(ringed(), std::vector<std::string>{"hat_flower"}) << "the hat in use opens chosen";

    press("UIButton - Remove");
    EXPECT_EQ(saved().GetPlayerUsingHeadwear(), "");
    EXPECT_TRUE(saved().CheckPlayerOwnedHatOrSkin("hat_flower"));
    EXPECT_TRUE(worn(*player).empty());
    EXPECT_FALSE(state("hat_flower").isUsing);
    EXPECT_EQ(background("hat_flower"), "store_tile_normal");
    EXPECT_EQ(shownButtons(), std::vector<std::string>{"UIButton - Use"});
    EXPECT_EQ(previewed(), std::vector<std::string>{"hat_flower"}) << "the selected hat is still shown";
}

TEST_F(StoreManagerTest, AHatOwnedSinceTheLastOpeningIsShownOnceAmongTheOwned) {
    openStore();
    press("UIButton - Back");
    own({6});
    openStore();
    std::vector<std::string> expected{"hat_cowboy"};
    for (const std::string& hat : kHats)
        if (hat != "hat_cowboy") expected.push_back(hat);
    EXPECT_EQ(tiles(), expected);
    EXPECT_TRUE(state("hat_cowboy").isHaving);
}

TEST_F(StoreManagerTest, AHatRemovedAfterItOpenedInUseComesLastAmongTheOwnedNextTime) {
    own({0, 1, 2});
    openStore();
    choose("hat_beanie");
    press("UIButton - Use");
    press("UIButton - Back");

    openStore();
    EXPECT_EQ(firstTiles(3),
              (std::vector<std::string>{"hat_beanie", "hat_party", "hat_cap"}));
    press("UIButton - Remove");
    press("UIButton - Back");

    openStore();
    std::vector<std::string> expected{"hat_party", "hat_cap", "hat_beanie"};
    expected.insert(expected.end(), kHats.begin() + 3, kHats.end());
    EXPECT_EQ(tiles(), expected);
}

TEST_F(StoreManagerTest, BackHidesTheActionButtonsAndTheView) {
    saved().SetPlayerMoney(1000);
    openStore();
    choose("hat_party");
    press("UIButton - Back");
    advance(1.0);
    EXPECT_TRUE(shownButtons().empty());
    EXPECT_FALSE(active("View - Store"));
}

// The scene's paged view is laid out for the row boxes at every opening and re-ordering, back
// on page 1; a page count that does not match the row boxes the catalogue fills is reported,
// since the hats past the last page could never be reached.
TEST_F(StoreManagerTest, ThePagedViewIsLaidOutAtEachOpeningAndAWrongPageCountIsReported) {
    ff::GameObject& pages = world->createObject("Store Pages");
    pages.addComponent<ff::UiRect>();
    ff::GameObject& content = world->createObject("Store Pages Content", &pages);
    content.addComponent<ff::UiRect>();
    content.addComponent<ff::GridLayout>();
    pages.addComponent<ff::ScrollView>().content = ff::Ref<ff::UiRect>(content.getComponent<ff::UiRect>());
    auto& pager = pages.addComponent<fivefold::ScrollRect_AutoAdsorption>();

    pager.totalPage = 2;
    openStore();
    EXPECT_EQ(logged("has totalPage 2 but the store fills 3 row boxes of 6 hats; set totalPage to 3").size(), 1u);

    pager.totalPage = 3;
    pager.curPage = 3;
    openStore();
    EXPECT_EQ(pager.curPage, 1);
    EXPECT_EQ(pager.eachPageNormalizedPos, (std::vector<float>{0.0f, 0.5f, 1.0f}));
    EXPECT_EQ(logged("has totalPage 3").size(), 0u);
    pager.curPage = 2;
    saved().SetPlayerMoney(1000);
    choose("hat_cap");
    press("UIButton - Buy");
    EXPECT_EQ(pager.curPage, 1) << "re-ordering lays the pages out again";
    EXPECT_EQ(logged("has totalPage 3").size(), 0u);
}

}  // namespace store_manager_test
