// The hat store: opening, tiles, the tile click, the five buttons and the re-ordering after a
// purchase or a Use.
#include "game/store/store_manager.h"

#include "engine/core/log.h"
#include "engine/scene/fields.h"
#include "engine/scene/game_object.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/world.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/layout.h"
#include "game/monetize/ad_manager.h"
#include "game/monetize/tracking_proxy.h"
#include "game/presentation/scroll_rect_auto_adsorption.h"
#include "game/shell/config.h"
#include "game/shell/round.h"
#include "game/shell/save_manager.h"
#include "game/store/skin_manager.h"
#include "game/ui/game_manager.h"
#include "game/ui/ui_manager.h"

#include <algorithm>

namespace fivefold {
namespace {

// Builds and runs the hat store from the catalogue, the saved data and the scene's templates.
// StartStore sorts the hats into in use, owned and not owned, makes their tiles through
// CreateSkinRectangle and wires the buttons. A tile click reaches OnSkinRectangleClick, which
// keeps the choice in selectStoreItem and selectStoreItemObj; Buy, Use and Remove act on that
// pair. They write the save first, then the tile's SkinRectangle flags, and then click the tile
// again so that the buttons follow the new state.
constexpr const char* kBackButton = "UIButton - Back";
constexpr const char* kBuyButton = "UIButton - Buy";
constexpr const char* kRvFreeButton = "UIButton - RV FREE";
constexpr const char* kRemoveButton = "UIButton - Remove";
constexpr const char* kUseButton = "UIButton - Use";
constexpr const char* kBuyPriceText = "BugBtnMoneyText";
constexpr const char* kTileItemChild = "Skin Rectangle - item";
// The ring that shows which tile the preview and the buttons are about.
constexpr const char* kTileSelectedChild = "Skin Rectangle - selected";
// Where the row container starts, whatever the player scrolled to before.
constexpr glm::vec2 kCommodityLineStart{-540.1507f, 94.50943f};
// CreateSkinRectangle and Sort both split the rows by this number, and InitPagedScrollView expects
// one page per row box: 14 hats fill 3 boxes, the last holding 2.
constexpr int kTilesPerRowBox = 6;

// The result can be null when the name has no button, so callers test it before use.
ff::Button* StoreButton(const ff::World& world, const char* name) {
    return UIManager::LookUp(UIManager::Instance(world).uIButtonDic, name);
}

void ShowButton(const ff::World& world, const char* name, bool shown) {
    if (ff::Button* button = StoreButton(world, name)) button->gameObject().setActive(shown);
}

// Null both when the tile is gone and when it carries no SkinRectangle, which lets the button
// handlers use one test for "there is a selection to act on".
SkinRectangle* TileState(const ff::Ref<ff::GameObject>& tile) {
    return tile ? tile->getComponent<SkinRectangle>() : nullptr;
}

// Compares the sprite alone, unlike StoreItem's own ==, which also compares the price. The same
// hat at two prices therefore still counts as one.
bool SameHat(const StoreItem& a, const StoreItem& b) { return a.Sprite == b.Sprite; }

void RemoveHat(std::vector<StoreItem>& items, const StoreItem& hat) {
    std::erase_if(items, [&](const StoreItem& item) { return SameHat(item, hat); });
}

// An item already in the list keeps its place, which is what preserves the order when StartStore
// runs again over the kept lists.
void AppendOnce(std::vector<StoreItem>& items, const StoreItem& hat) {
    if (std::none_of(items.begin(), items.end(), [&](const StoreItem& item) { return SameHat(item, hat); }))
        items.push_back(hat);
}

}  // namespace

// The strings are the names under which scene data sets these members, so they must stay as they
// are even if a member is renamed.
void StoreManager::registerType(ff::TypeRegistry& types) {
    ff::registerComponent<SkinRectangle>(types, "SkinRectangle")
        .field("isUsing", &SkinRectangle::isUsing)
        .field("isHaving", &SkinRectangle::isHaving);
    ff::registerComponent<StoreManager>(types, "StoreManager")
        .field("skinRectangleTemplate", &StoreManager::skinRectangleTemplate)
        .field("storeItemBoxTemplate", &StoreManager::storeItemBoxTemplate)
        .field("storeEnvCharacter", &StoreManager::storeEnvCharacter)
        .field("commodityLine", &StoreManager::commodityLine)
        .field("storeItemUsingSprite", &StoreManager::storeItemUsingSprite)
        .field("storeItemNormeSprite", &StoreManager::storeItemNormeSprite);
}

void StoreManager::onCreate() {
    playerUsingStoreItem = StoreItem{};
    selectStoreItem = StoreItem{};
    allStoreItems.clear();
    playerOwnStoreItems.clear();
    notPlayerOwnStoreItems.clear();
    // Nothing is selected yet, so no action may be offered whatever the scene data says.
    if (UIManager::Exists(world())) HideActionButtons();
    if (!storeEnvCharacter) {
        ff::log::warn("StoreManager on '{}': storeEnvCharacter names no object; the preview shows no hat",
                      gameObject().name());
        return;
    }
    // ShowOnlyPreviewHat later switches each of these renderers on or off by its object's name.
    // Any MeshRenderer below the character that is not a hat would be switched off with the
    // others.
    for (ff::MeshRenderer* renderer : storeEnvCharacter->getComponentsInChildren<ff::MeshRenderer>())
        hatAndSkin.emplace_back(renderer);
}

// Can be called again at any time: tiles and row boxes are thrown away and rebuilt, while the two
// item lists are kept and brought up to date. The checks come before anything is destroyed, so a
// failed one leaves the present content untouched.
void StoreManager::StartStore() {
    if (!SaveManager::Exists(world()) || !UIManager::Exists(world())) {
        ff::log::error("StoreManager on '{}': the store needs the SaveManager and the UIManager; it stays empty",
                       gameObject().name());
        return;
    }
    if (!IDC::Exists(world()) || !IDC::Instance(world()).storeItemListSO) {
        ff::log::error("StoreManager on '{}': no hat catalogue is loaded; the store stays empty",
                       gameObject().name());
        return;
    }
    if (!commodityLine) {
        ff::log::error("StoreManager on '{}': commodityLine names no UI object; the store stays empty",
                       gameObject().name());
        return;
    }
    storeItemHome = IDC::Instance(world()).storeItemListSO->storeItemHome;
    commodityLine->setAnchoredPosition(kCommodityLineStart);
    RefreshCoins();

    // Tiles are destroyed one by one, not just with their boxes, because without a box template
    // they sit directly in the row container, where DestroyRowBoxes does not look for them.
    for (const ff::Ref<ff::GameObject>& tile : allStoreItems)
        if (tile) world().destroy(*tile);
    allStoreItems.clear();
    DestroyRowBoxes();
    // The first box is made here because CreateSkinRectangle opens a new one only when index is a
    // multiple of six other than 0.
    storeItemBox = ff::Ref<ff::GameObject>(NewRowBox());
    index = 0;

    SaveManager& save = SaveManager::Instance(world());
    ShowOnlyPreviewHat(save.GetPlayerUsingHeadwear());

    UIManager& ui = UIManager::Instance(world());
    const ff::Ref<StoreManager> self(this);
    // Wraps a member function so that the listener holds a handle instead of a bare pointer: a
    // press after this component is gone does nothing.
    const auto handler = [self](void (StoreManager::*method)()) {
        return [self, method] {
            if (self) (self.get()->*method)();
        };
    };
    ui.SetButtonListener(kBackButton, handler(&StoreManager::OnBackButton));
    ui.SetButtonListener(kBuyButton, handler(&StoreManager::OnBuyButton));
    ui.SetButtonListener(kRvFreeButton, handler(&StoreManager::OnRvFreeButton));
    ui.SetButtonListener(kRemoveButton, handler(&StoreManager::OnRemoveButton));
    ui.SetButtonListener(kUseButton, handler(&StoreManager::OnUseButton));

    if (storeItemHome.empty()) {
        ff::log::error("StoreManager on '{}': the hat catalogue holds no list; the store stays empty",
                       gameObject().name());
        return;
    }
    // Only the first list of the catalogue is shown. The hat in use is tested first, since it is
    // normally owned as well and would otherwise land in the owned group.
    for (const StoreItem& item : storeItemHome.front().storeItemList) {
        if (save.CheckPlayerUsingHeadwear(item.Sprite))
            playerUsingStoreItem = item;
        else if (save.CheckPlayerOwnedHatOrSkin(item.Sprite))
            AppendOnce(playerOwnStoreItems, item);
        else
            AppendOnce(notPlayerOwnStoreItems, item);
    }
    // The lists may still hold the hat from an earlier opening, when it was owned or not yet owned
    // but not worn. Without this it would get a second tile.
    RemoveHat(playerOwnStoreItems, playerUsingStoreItem);
    RemoveHat(notPlayerOwnStoreItems, playerUsingStoreItem);
    // A hat bought since the last opening is now in the owned list but still in this one, so it is
    // taken out here.
    std::erase_if(notPlayerOwnStoreItems, [&](const StoreItem& item) {
        return std::any_of(playerOwnStoreItems.begin(), playerOwnStoreItems.end(),
                           [&](const StoreItem& owned) { return SameHat(owned, item); });
    });

    // With no hat in use the item has no sprite and CreateSkinRectangle makes no tile, so the
    // owned hats come first.
    CreateSkinRectangle(playerUsingStoreItem, StoreItemState::Using);
    for (const StoreItem& item : playerOwnStoreItems) CreateSkinRectangle(item, StoreItemState::Having);
    for (const StoreItem& item : notPlayerOwnStoreItems) CreateSkinRectangle(item, StoreItemState::NotHaving);
    InitPagedScrollView();
}

// Tiles appear in call order, so StartStore's sequence of calls is the order on screen. Index
// counts the tiles made so far and decides when a row is full.
void StoreManager::CreateSkinRectangle(const StoreItem& storeItem, StoreItemState storeItemState) {
    if (storeItem.Sprite.empty()) return;
    if (!skinRectangleTemplate) {
        ff::log::error("StoreManager on '{}': skinRectangleTemplate names no template; no tile for \"{}\"",
                       gameObject().name(), storeItem.Sprite);
        return;
    }
    // Tiles 1 to 6 see index 0 to 5 and share the first box; the seventh sees 6 and opens the
    // second, the thirteenth sees 12 and opens the third.
    if (index != 0 && index % kTilesPerRowBox == 0) storeItemBox = ff::Ref<ff::GameObject>(NewRowBox());
    ++index;

    ff::GameObject& tile = ff::instantiate(world(), *skinRectangleTemplate.get(), storeItemBox.get());
    // The name doubles as the hat's identity: the click handler passes it to the preview, and
    // OnUseButton compares names to tell whether the worn hat has changed.
    tile.setName(storeItem.Sprite);
    if (ff::GameObject* picture = tile.findChild(kTileItemChild)) {
        if (ff::UiImage* image = picture->getComponent<ff::UiImage>()) image->sprite = storeItem.Sprite;
    } else {
        ff::log::error("StoreManager: the tile template has no child \"{}\"; tile \"{}\" shows no hat",
                       kTileItemChild, storeItem.Sprite);
    }
    // Added before the component check below, so that even a tile that cannot be chosen is
    // re-ordered by Sort and destroyed at the next opening.
    allStoreItems.emplace_back(&tile);

    SkinRectangle* state = tile.getComponent<SkinRectangle>();
    ff::Button* button = tile.getComponent<ff::Button>();
    if (!state || !button) {
        ff::log::error("StoreManager: the tile template needs a SkinRectangle and a Button; tile \"{}\" "
                       "cannot be chosen", storeItem.Sprite);
        return;
    }
    if (storeItemState == StoreItemState::Having) state->isHaving = true;
    if (storeItemState == StoreItemState::Using) {
        // The worn hat starts out selected. OnSkinRectangleClick is not yet attached at this
        // point, so the click below does not reach it; the selection, the background, the Remove
        // button and the ring are therefore set by hand.
        selectStoreItem = storeItem;
        selectStoreItemObj = ff::Ref<ff::GameObject>(&tile);
        SetBackground(tile, storeItemUsingSprite);
        state->isUsing = true;
        state->isHaving = true;
        button->select();
        button->click();
        ShowButton(world(), kRemoveButton, true);
        // OnUseButton needs this to find the tile whose isUsing flag and background it must reset
        // when another hat is put on.
        lastUsingStoreItem = ff::Ref<ff::GameObject>(&tile);
        MarkSelectedTile();
    }
    const ff::Ref<StoreManager> self(this);
    const ff::Ref<ff::GameObject> tileRef(&tile);
    // The item is captured by value because the reference may point into a list that changes
    // later. Both handles are checked, since the tile or the store can be gone by the time of a
    // click.
    button->onClick.addListener([self, tileRef, storeItem] {
        if (self && tileRef) self->OnSkinRectangleClick(*tileRef, storeItem);
    });
}

// Turns a tile into the current selection and derives the buttons from its two flags: in use gives
// Remove, owned but not in use gives Use, neither gives Buy and the free video. Also runs through
// ClickSelectedTile, so the flags must be up to date before that is called.
void StoreManager::OnSkinRectangleClick(ff::GameObject& tile, const StoreItem& storeItem) {
    SaveManager& save = SaveManager::Instance(world());
    const std::string wearing = save.GetPlayerUsingHeadwear();
    ff::log::info("{}", wearing);
    ff::log::info("{}", wearing == tile.name() ? "true" : "false");

    selectStoreItem = storeItem;
    selectStoreItemObj = ff::Ref<ff::GameObject>(&tile);
    ShowOnlyPreviewHat(tile.name());
    MarkSelectedTile();

    const SkinRectangle* state = tile.getComponent<SkinRectangle>();
    const bool isUsing = state && state->isUsing;
    const bool isHaving = state && state->isHaving;
    ShowButton(world(), kRemoveButton, isUsing);
    ShowButton(world(), kUseButton, !isUsing && isHaving);
    ShowButton(world(), kBuyButton, !isUsing && !isHaving);
    ShowButton(world(), kRvFreeButton, !isUsing && !isHaving);
    if (isUsing) {
        SetBackground(tile, storeItemUsingSprite);
    } else if (!isHaving) {
        UIManager::Instance(world()).SetTxt(kBuyPriceText, std::to_string(storeItem.Price));
        // Judged anew at each click on a hat not yet owned, against the coins at that moment. A
        // price equal to the balance is affordable: 300 coins buy a hat for 300.
        if (ff::Button* buy = StoreButton(world(), kBuyButton))
            buy->interactable = save.GetPlayerMoney() >= storeItem.Price;
    }
}

void StoreManager::OnBuyButton() {
    SaveManager& save = SaveManager::Instance(world());
    // The button is disabled while the coins do not cover the price; a press that gets through
    // anyway must not leave the balance negative.
    if (!TileState(selectStoreItemObj) || save.GetPlayerMoney() < selectStoreItem.Price) {
        ff::log::warn("StoreManager: Buy pressed without a hat the coins cover (\"{}\", price {}, coins {}); "
                      "nothing is bought", selectStoreItem.Sprite, selectStoreItem.Price, save.GetPlayerMoney());
        return;
    }
    // Payment and ownership are both saved before the tile changes, so the screen follows the
    // save. With 500 coins and a price of 300, 200 remain.
    save.SetPlayerMoney(save.GetPlayerMoney() - selectStoreItem.Price);
    save.SetPlayerHatOrSkin(selectStoreItem.Sprite);
    RefreshCoins();
    TakeSelectedHat();
}

// The hat is granted only inside the callback, which may run after the store has closed or been
// rebuilt. Hence the check of the component first and of the selected tile next.
void StoreManager::OnRvFreeButton() {
    TrackingProxy::Track(world(), "Rv Button", RewardedEventValue(world(), kRvBonusTag));
    const ff::Ref<StoreManager> self(this);
    AdManager::RequestRv(world(), [self] {
        if (!self) return;
        TrackingProxy::Track(self->world(), "Show Ad Rv",
                             RewardedEventValue(self->world(), kRvSaveTag));
        if (!TileState(self->selectStoreItemObj)) return;
        SaveManager::Instance(self->world()).SetPlayerHatOrSkin(self->selectStoreItem.Sprite);
        self->TakeSelectedHat();
    }, nullptr);
}

// Callers must have checked TileState for the selection, because it is used here without a test.
void StoreManager::TakeSelectedHat() {
    // Must precede Sort: its search for the first hat not owned would otherwise stop at this tile
    // too, and the click at its end would offer Buy again.
    TileState(selectStoreItemObj)->isHaving = true;
    Sort(SortMode::Buy);
    ShowButton(world(), kBuyButton, false);
    ShowButton(world(), kRvFreeButton, false);
    ShowButton(world(), kUseButton, true);
}

// Saves the choice, marks the tile and moves it to the front, then takes the mark off the tile
// worn before. SkinManager is called last, when the save already names the new hat.
void StoreManager::OnUseButton() {
    SkinRectangle* state = TileState(selectStoreItemObj);
    if (!state) return;
    SaveManager::Instance(world()).SetPlayerUsingHeadwear(selectStoreItem.Sprite);
    playerUsingStoreItem = selectStoreItem;
    for (const ff::Ref<ff::MeshRenderer>& hat : hatAndSkin)
        if (hat && hat->gameObject().name() == selectStoreItem.Sprite) hat->setEnabled(true);
    ShowButton(world(), kUseButton, false);
    ShowButton(world(), kRemoveButton, true);
    SetBackground(*selectStoreItemObj, storeItemUsingSprite);
    // Set before Sort, whose closing click reads the flags: with isUsing still false it would
    // bring back the Use button.
    state->isUsing = true;
    state->isHaving = true;
    Sort(SortMode::Use);

    if (!lastUsingStoreItem) {
        lastUsingStoreItem = selectStoreItemObj;
    } else if (lastUsingStoreItem->name() != selectStoreItemObj->name()) {
        if (SkinRectangle* last = TileState(lastUsingStoreItem)) last->isUsing = false;
        SetBackground(*lastUsingStoreItem, storeItemNormeSprite);
        lastUsingStoreItem = selectStoreItemObj;
    }
    if (SkinManager::Exists(world())) SkinManager::Instance(world()).SetPlayerSkin();
}

// The hat stays owned: only isUsing is cleared, so the tile click that follows offers Use. The
// tile also keeps its place until the store is opened again.
void StoreManager::OnRemoveButton() {
    SkinRectangle* state = TileState(selectStoreItemObj);
    if (!state) return;
    SaveManager& save = SaveManager::Instance(world());
    save.SetPlayerUsingHeadwear("");
    save.SetPlayerHatOrSkin(selectStoreItem.Sprite);
    for (const ff::Ref<ff::MeshRenderer>& hat : hatAndSkin)
        if (hat && hat->gameObject().name() == selectStoreItem.Sprite) hat->setEnabled(false);
    ShowButton(world(), kUseButton, true);
    ShowButton(world(), kRemoveButton, false);
    SetBackground(*selectStoreItemObj, storeItemNormeSprite);
    state->isUsing = false;
    ClickSelectedTile();
    // With no worn tile remembered, the next Use simply records its own tile and has no earlier
    // one to reset.
    lastUsingStoreItem = {};
    playerUsingStoreItem = StoreItem{};
    if (SkinManager::Exists(world())) SkinManager::Instance(world()).SetPlayerSkin();
}

void StoreManager::OnBackButton() {
    HideActionButtons();
    UIManager::Instance(world()).HideUIView(kStoreView);
}

void StoreManager::RefreshCoins() {
    if (GameManager::Exists(world())) GameManager::Instance(world()).UpdateStoreMoneyUIInfo();
}

// Back is left out, so the player can still leave the store when no hat is selected.
void StoreManager::HideActionButtons() {
    for (const char* name : {kBuyButton, kRvFreeButton, kRemoveButton, kUseButton})
        ShowButton(world(), name, false);
}

// Reuses the existing tiles, keeping their listeners and flags, and rebuilds only the row boxes
// around them. The caller must have updated the selected tile's flags beforehand.
void StoreManager::Sort(SortMode sortMode) {
    if (!commodityLine) return;
    index = 0;
    ff::log::info("allStoreItems:{}", allStoreItems.size());
    std::erase_if(allStoreItems, [](const ff::Ref<ff::GameObject>& tile) { return !tile; });
    // The tiles leave their boxes before these are destroyed; as children they would go with them.
    for (const ff::Ref<ff::GameObject>& tile : allStoreItems) tile->setParent(nullptr, true);
    DestroyRowBoxes();

    const auto selected = std::find(allStoreItems.begin(), allStoreItems.end(), selectStoreItemObj);
    if (sortMode == SortMode::Use && selected != allStoreItems.end()) {
        // Brings the selected tile to the front and shifts those before it back by one: A B C D
        // with C selected becomes C A B D.
        std::rotate(allStoreItems.begin(), selected, selected + 1);
    } else if (sortMode == SortMode::Buy && selected != allStoreItems.end()) {
        // The bought tile already has isHaving set and is passed over. If every hat is now owned
        // or in use, nothing is found and the order stays.
        const auto firstNotOwned = std::find_if(allStoreItems.begin(), allStoreItems.end(),
                                                [](const ff::Ref<ff::GameObject>& tile) {
            const SkinRectangle* state = TileState(tile);
            return state && !state->isHaving && !state->isUsing;
        });
        if (firstNotOwned != allStoreItems.end()) {
            const long k = firstNotOwned - allStoreItems.begin();
            const ff::Ref<ff::GameObject> moved = *selected;
            allStoreItems.erase(selected);
            ff::log::info("Insert{}", k - 1);
            allStoreItems.insert(allStoreItems.begin() + std::max(k - 1, 0L), moved);
        }
    }

    storeItemBox = ff::Ref<ff::GameObject>(NewRowBox());
    for (const ff::Ref<ff::GameObject>& tile : allStoreItems) {
        if (index != 0 && index % kTilesPerRowBox == 0) storeItemBox = ff::Ref<ff::GameObject>(NewRowBox());
        ++index;
        tile->setParent(storeItemBox.get(), true);
    }
    // Runs OnSkinRectangleClick for the selected tile, which refreshes the preview, the ring and
    // the buttons after the move.
    ClickSelectedTile();
    InitPagedScrollView();
}

// Needs the row boxes in place, so it comes last in StartStore and Sort. A wrong page count is
// only logged; the pager is still initialised.
void StoreManager::InitPagedScrollView() {
    auto* pager = world().findObjectOfType<ScrollRect_AutoAdsorption>();
    if (!pager) return;
    // The page count is the scene's setting, not the catalogue's: a catalogue that outgrows it
    // leaves hats no drag can reach, so it is said here rather than found by a player.
    const std::size_t boxes = rowBoxes_;
    // A negative totalPage is raised to 0 first, as the cast to an unsigned type would turn it
    // into a huge number.
    if (static_cast<std::size_t>(std::max(pager->totalPage, 0)) != boxes)
        ff::log::error("StoreManager on '{}': the paged view on '{}' has totalPage {} but the store fills {} row "
                       "box{} of {} hats; set totalPage to {} in the scene",
                       gameObject().name(), pager->gameObject().name(), pager->totalPage, boxes,
                       boxes == 1 ? "" : "es", kTilesPerRowBox, boxes);
    pager->Init();
}

// A name that matches no renderer switches all of them off, which leaves the character bareheaded.
void StoreManager::ShowOnlyPreviewHat(const std::string& name) {
    for (const ff::Ref<ff::MeshRenderer>& hat : hatAndSkin)
        if (hat) hat->setEnabled(hat->gameObject().name() == name);
}

void StoreManager::MarkSelectedTile() {
    for (const ff::Ref<ff::GameObject>& tile : allStoreItems)
        if (tile)
            if (ff::GameObject* ring = tile->findChild(kTileSelectedChild)) ring->setActive(tile == selectStoreItemObj);
}

void StoreManager::SetBackground(ff::GameObject& tile, const std::string& sprite) const {
    if (ff::UiImage* background = tile.getComponent<ff::UiImage>()) background->sprite = sprite;
}

// Uses commodityLine without a test, so callers check it first. The fallback container is not
// counted in rowBoxes_, because it is not a box and must outlive the tiles.
ff::GameObject* StoreManager::NewRowBox() {
    if (!storeItemBoxTemplate) {
        ff::log::error("StoreManager on '{}': storeItemBoxTemplate names no template; tiles go straight "
                       "into the row container", gameObject().name());
        return &commodityLine->gameObject();
    }
    ++rowBoxes_;
    return &ff::instantiate(world(), *storeItemBoxTemplate.get(), &commodityLine->gameObject());
}

// Boxes are recognised by their ContentSizeFitter, so the box template needs one to be cleared
// away. The name test spares the container itself, which may carry a fitter too.
void StoreManager::DestroyRowBoxes() {
    ff::GameObject& line = commodityLine->gameObject();
    for (ff::ContentSizeFitter* fitter : line.getComponentsInChildren<ff::ContentSizeFitter>(true))
        if (fitter->gameObject().name() != line.name()) world().destroy(fitter->gameObject());
    rowBoxes_ = 0;
}

void StoreManager::ClickSelectedTile() {
    if (!selectStoreItemObj) return;
    if (ff::Button* button = selectStoreItemObj->getComponent<ff::Button>()) {
        button->select();
        button->click();
    }
}

}  // namespace fivefold
