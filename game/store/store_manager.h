// The hat store screen: tiles for the catalogue's hats in row boxes of six (the hat in use first,
// then the owned hats, then the rest), the preview character showing the selected hat, and the
// Buy, free-video, Use, Remove and Back buttons. Ownership, the hat in use and the coins live in
// the saved data; the two kept item lists carry the owned group's order across openings.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/field_types.h"
#include "engine/scene/handle.h"
#include "engine/ui/rect.h"
#include "engine/visual/mesh_renderer.h"
#include "game/store/store_items.h"

#include <string>
#include <vector>

namespace ff {
class Button;
class GameObject;
}  // namespace ff

namespace fivefold {

inline constexpr const char* kStoreView = "View - Store";

enum class StoreItemState { Using = 0, Having = 1, NotHaving = 2 };
enum class SortMode { Use = 0, Buy = 1 };

// What a tile knows of its hat.
class SkinRectangle : public ff::Component {
public:
    bool isUsing = false;
    bool isHaving = false;
};

class StoreManager : public ff::Component {
public:
    // Set in scene data.
    ff::TemplateRef skinRectangleTemplate;  // a tile
    ff::TemplateRef storeItemBoxTemplate;   // a row box of up to six tiles
    ff::Ref<ff::GameObject> storeEnvCharacter;
    ff::Ref<ff::UiRect> commodityLine;  // holds the row boxes
    std::string storeItemUsingSprite;
    std::string storeItemNormeSprite;

    std::vector<ff::Ref<ff::MeshRenderer>> hatAndSkin;
    StoreItem selectStoreItem;
    ff::Ref<ff::GameObject> selectStoreItemObj;
    StoreItem playerUsingStoreItem;  // no sprite: no hat in use
    ff::Ref<ff::GameObject> lastUsingStoreItem;
    ff::Ref<ff::GameObject> storeItemBox;
    std::vector<StoreItemList> storeItemHome;
    std::vector<ff::Ref<ff::GameObject>> allStoreItems;
    std::vector<StoreItem> playerOwnStoreItems;
    std::vector<StoreItem> notPlayerOwnStoreItems;
    int index = 0;

    // Opens (or re-opens) the store's content: rebuilds every tile from the catalogue and the save.
    void StartStore();
    // One tile in the current row box; nothing for an item without a sprite.
    void CreateSkinRectangle(const StoreItem& storeItem, StoreItemState storeItemState);
    // Re-orders the tiles after a purchase or a Use and lays them out again.
    void Sort(SortMode sortMode);

    void OnSkinRectangleClick(ff::GameObject& tile, const StoreItem& storeItem);
    void OnBuyButton();
    void OnRvFreeButton();
    void OnUseButton();
    void OnRemoveButton();
    void OnBackButton();

    static void registerType(ff::TypeRegistry& types);

protected:
    void onCreate() override;

private:
    // Grants the selected hat and moves its tile among the owned: Buy and the free video alike.
    void TakeSelectedHat();
    void ShowOnlyPreviewHat(const std::string& name);
    // Rings the selected tile alone.
    void MarkSelectedTile();
    void SetBackground(ff::GameObject& tile, const std::string& sprite) const;
    ff::GameObject* NewRowBox();
    void DestroyRowBoxes();
    void ClickSelectedTile();
    // Lays the scene's paged scroll view out again for the row boxes and returns it to page 1.
    void InitPagedScrollView();
    void HideActionButtons();
    void RefreshCoins();

    std::size_t rowBoxes_ = 0;  // made since the last were destroyed
};

}  // namespace fivefold
