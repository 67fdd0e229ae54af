// The hat catalogue asset: its items in order, each bad item reported with its name, file and
// JSON path and left out while the rest stays, structural faults failing the file, and the
// game's own catalogue loading whole.
#include "game/store/store_items.h"

#include "engine/render/image.h"
#include "tests/support/shell_world.h"

namespace {

using fivefold::StoreItem;
using fivefold::StoreItemListSO;

class StoreItemsTest : public fftest::ShellWorld {
protected:
    // The catalogue file with these lists (each a JSON array of items), loaded under "Hats".
    std::shared_ptr<const StoreItemListSO> load(const std::string& lists) {
        write("catalog.json", R"({"assets": {"Hats": {"type": "StoreItemListSO", "file": "store/hats.json"}}})");
        // The text goes straight between the array's brackets, so a caller passes one or more list
        // objects separated by commas, and the path of the first begins with /storeItemHome/0.
        write("store/hats.json", R"({"storeItemHome": [)" + lists + "]}");
        // A fresh world each time.
        close();
        // Opened after both files are written. Reopening also keeps a catalogue loaded for an
        // earlier case from being handed back.
        open({});
        return assets->loadNow<StoreItemListSO>("Hats");
    }
    static std::vector<std::string> names(const fivefold::StoreItemList& list) {
        std::vector<std::string> out;
        for (const StoreItem& item : list.storeItemList) out.push_back(item.Sprite);
        return out;
    }
};

TEST_F(StoreItemsTest, ItemsKeepTheirOrderAndPrices) {
    const auto catalogue = load(R"({"storeItemList": [{"Sprite": "hat_top", "Price": 1000},
                                                      {"Sprite": "hat_party", "Price": 100}]},
                                   {"storeItemList": []})");
    ASSERT_EQ(catalogue->storeItemHome.size(), 2u);
    // The dearer hat comes first in the file and stays first, so the loader does not sort by
    // price.
    EXPECT_EQ(catalogue->storeItemHome[0].storeItemList,
              (std::vector<StoreItem>{{"hat_top", 1000}, {"hat_party", 100}}));
    // An empty list keeps its place, so the positions of the lists in memory match those in the
    // file.
    EXPECT_TRUE(catalogue->storeItemHome[1].storeItemList.empty());
    EXPECT_TRUE(logged("left out").empty());
}

TEST_F(StoreItemsTest, EachBadItemIsReportedWhereItIsAndLeftOut) {
    struct Case {
        std::string item;      // the bad item, placed between two good ones
        std::string name;      // how the report names it
        std::string reason;    // part of the report
    };
    // A hat's name is also its ownership key in the save. A hat called PlayerMoney would share its
    // key with the coins, and buying it would overwrite them, so names that clash with the save's
    // own keys are refused along with plainly bad data.
    const std::vector<Case> cases = {
        {R"({"Sprite": "PlayerMoney", "Price": 10})", "PlayerMoney", "fixed save key"},
        {R"({"Sprite": "PlayerUsingHeadwear", "Price": 10})", "PlayerUsingHeadwear", "fixed save key"},
        // The pending victory claim's key, and the mark of the save's own keys anywhere in a name.
        {R"({"Sprite": "#PendingClaim", "Price": 10})", "#PendingClaim", "contains '#', which marks the save's own keys"},
        {R"({"Sprite": "hat_#top", "Price": 10})", "hat_#top", "contains '#'"},
        {R"({"Sprite": "hat_party", "Price": 10})", "hat_party", "listed twice"},
        {R"({"Sprite": "hat_nowhere", "Price": 10})", "hat_nowhere", "sprite library"},
        {R"({"Price": 10})", "", "has no sprite"},
        {R"({"Sprite": "hat_top", "Price": -5})", "hat_top", "negative price (-5)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // Exactly one report is expected in each pass, so lines logged by the pass before must not
        // be counted.
        fftest::quietLog();
        // The good neighbours show that loading goes on after a bad item. The first one is also
        // what makes the second hat_party a duplicate.
        const auto catalogue = load(R"({"storeItemList": [{"Sprite": "hat_party", "Price": 100}, )" +
                                    c.item + R"(, {"Sprite": "hat_crown", "Price": 5000}]})");
        EXPECT_EQ(names(catalogue->storeItemHome.at(0)), (std::vector<std::string>{"hat_party", "hat_crown"}));
        const std::vector<std::string> reports = logged("left out");
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].find("store/hats.json"), std::string::npos) << reports[0];
        // The index is the item's position in the file. The bad item is the second of three, hence
        // 1, although hat_crown takes that position in the loaded list.
        EXPECT_NE(reports[0].find("/storeItemHome/0/storeItemList/1"), std::string::npos) << reports[0];
        // An item without a sprite has no name to show, so its report has to contain an empty pair
        // of quotes.
        EXPECT_NE(reports[0].find("\"" + c.name + "\""), std::string::npos) << reports[0];
        EXPECT_NE(reports[0].find(c.reason), std::string::npos) << reports[0];
    }
}

TEST_F(StoreItemsTest, ACatalogueWithNoHatToSellIsWarnedAbout) {
    // The second list is not empty in the file but becomes so once its only item is refused, so
    // the warning must be decided after the bad items are left out.
    for (const char* lists : {R"({"storeItemList": []})",
                              R"({"storeItemList": [{"Sprite": "hat_top", "Price": -1}]})"}) {
        SCOPED_TRACE(lists);
        fftest::quietLog();
        load(lists);
        const std::vector<std::string> warnings = logged("no hat to sell");
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("store/hats.json"), std::string::npos) << warnings[0];
    }
}

TEST_F(StoreItemsTest, ANameIsUniqueAcrossEveryListAndTheFirstOneStays) {
    // The repeated hat_top is cheaper and in another list. Neither matters: the first in file
    // order keeps its price of 1000, and hat_halo beside the duplicate stays.
    const auto catalogue = load(R"({"storeItemList": [{"Sprite": "hat_top", "Price": 1000}]},
                                   {"storeItemList": [{"Sprite": "hat_halo", "Price": 3500},
                                                      {"Sprite": "hat_top", "Price": 1}]})");
    EXPECT_EQ(catalogue->storeItemHome[0].storeItemList, (std::vector<StoreItem>{{"hat_top", 1000}}));
    EXPECT_EQ(names(catalogue->storeItemHome[1]), std::vector<std::string>{"hat_halo"});
    const std::vector<std::string> reports = logged("left out");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("/storeItemHome/1/storeItemList/1"), std::string::npos) << reports[0];
}

TEST_F(StoreItemsTest, AWrongShapeFailsTheFileNamingWhere) {
    // Unlike a bad value, a fault of shape rejects the whole file: text where a number belongs, an
    // unknown field in an item, and an unknown field in a list. The path leads to the exact field,
    // not just to its item.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"storeItemList": [{"Sprite": "hat_top", "Price": "cheap"}]})", "/storeItemHome/0/storeItemList/0/Price"},
        {R"({"storeItemList": [{"Sprite": "hat_top", "Cost": 5}]})", "/storeItemHome/0/storeItemList/0/Cost"},
        {R"({"items": []})", "/storeItemHome/0/items"},
    };
    for (const auto& [lists, where] : cases) {
        try {
            load(lists);
            // Without this line a load that wrongly succeeds would skip the catch block and the
            // case would pass unnoticed.
            ADD_FAILURE() << "accepted " << lists;
        } catch (const ff::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(where), std::string::npos) << e.what();
        }
    }
}

// The game's own catalogue, through the real data directory.
class GameCatalogue : public fftest::ShellWorld {};

TEST_F(GameCatalogue, TheHatsLoadWholeWithPicturesAndAMixOfPrices) {
    open(fftest::WorldParts().shippedData());
    const auto catalogue = assets->loadNow<StoreItemListSO>("Hats");
    ASSERT_FALSE(catalogue->storeItemHome.empty());
    const auto& items = catalogue->storeItemHome.front().storeItemList;
    EXPECT_GE(items.size(), 12u);
    // The streamed part runs only when the check fails, and then there is at least one report, so
    // front() is never called on an empty result.
    EXPECT_TRUE(logged("left out").empty()) << logged("left out").front();
    // Both start from the first real price, so no invented limit can end up as the result.
    int cheapest = items.front().Price, dearest = items.front().Price;
    for (const StoreItem& item : items) {
        EXPECT_NE(world->service<ff::SpriteLibrary>().find(item.Sprite), nullptr) << item.Sprite;
        cheapest = std::min(cheapest, item.Price);
        dearest = std::max(dearest, item.Price);
    }
    // The exact ends of the price range are fixed here, so changing the cheapest or dearest hat in
    // the shipped data means changing this test as well.
    EXPECT_EQ(cheapest, 100);
    EXPECT_EQ(dearest, 5000);
}

}  // namespace
