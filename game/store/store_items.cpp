// The "StoreItemListSO" asset type. The catalogue's structure must be right or the file fails;
// a single bad item (named like a fixed save key or holding the mark of the save's own keys, a
// duplicate, a sprite the library lacks, a negative price) is reported with its file and JSON
// path and left out, so the rest of the store still works; a catalogue left with no hat at all is warned about.
#include "game/store/store_items.h"

#include "engine/assets/asset_store.h"
#include "engine/core/log.h"
#include "engine/render/image.h"
#include "engine/scene/fields.h"
#include "game/shell/save_manager.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>

template <>
struct ff::FieldCodec<fivefold::StoreItem> {
    static void read(const nlohmann::json& j, fivefold::StoreItem& out, FieldContext& ctx) {
        ctx.checkKeys(j, {"Sprite", "Price"});
        readMember(j, "Sprite", out.Sprite, ctx);
        readMember(j, "Price", out.Price, ctx);
    }
};

template <>
struct ff::FieldCodec<fivefold::StoreItemList> {
    static void read(const nlohmann::json& j, fivefold::StoreItemList& out, FieldContext& ctx) {
        ctx.checkKeys(j, {"storeItemList"});
        readMember(j, "storeItemList", out.storeItemList, ctx);
    }
};

namespace fivefold {
namespace {

// Why an item cannot be in the catalogue, or nothing when it can.
std::optional<std::string> itemProblem(const StoreItem& item, const std::set<std::string>& kept,
                                       const ff::SpriteLibrary* sprites) {
    if (item.Sprite.empty()) return "has no sprite";
    if (std::find(SaveKeys::fixed.begin(), SaveKeys::fixed.end(), item.Sprite) !=
        SaveKeys::fixed.end())
        return "is named like a fixed save key (ownership is saved under the item's name)";
    if (item.Sprite.find(SaveKeys::kOwnKeyMark) != std::string::npos)
        return std::string("contains '") + SaveKeys::kOwnKeyMark +
               "', which marks the save's own keys (ownership is saved under the item's name)";
    if (kept.count(item.Sprite)) return "is listed twice (hat names must be unique)";
    if (!sprites || !sprites->find(item.Sprite))
        return "names a sprite the sprite library does not have";
    if (item.Price < 0) return "has a negative price (" + std::to_string(item.Price) + ")";
    return std::nullopt;
}

// Leaves out the items that cannot be sold, logging each with where it is.
void dropBadItems(StoreItemListSO& catalogue, ff::FieldContext& ctx) {
    std::set<std::string> kept;
    // The sprites of the world the catalogue is loaded for.
    const ff::SpriteLibrary* sprites =
        ctx.assets() ? ctx.assets()->world().findService<ff::SpriteLibrary>() : nullptr;
    auto home = ctx.at("storeItemHome");
    for (std::size_t i = 0; i < catalogue.storeItemHome.size(); ++i) {
        auto listScope = ctx.at(i);
        auto itemsScope = ctx.at("storeItemList");
        std::vector<StoreItem> good;
        const std::vector<StoreItem>& items = catalogue.storeItemHome[i].storeItemList;
        for (std::size_t k = 0; k < items.size(); ++k) {
            auto itemScope = ctx.at(k);
            if (auto problem = itemProblem(items[k], kept, sprites)) {
                ff::log::error("{}: {}: store item \"{}\" {}; it is left out of the catalogue",
                               ctx.file(), ctx.path(), items[k].Sprite, *problem);
                continue;
            }
            kept.insert(items[k].Sprite);
            good.push_back(items[k]);
        }
        catalogue.storeItemHome[i].storeItemList = std::move(good);
    }
    if (kept.empty())
        ff::log::warn("{}: {}: the catalogue has no hat to sell; the store will be empty",
                      ctx.file(), ctx.path());
}

}  // namespace

void registerStoreItems(ff::TypeRegistry& types) {
    ff::registerAssetType<StoreItemListSO>(types, 
        "StoreItemListSO", [](const nlohmann::json& j, ff::FieldContext& ctx) {
            auto catalogue = std::make_shared<StoreItemListSO>();
            ctx.checkKeys(j, {"storeItemHome"});
            ff::readMember(j, "storeItemHome", catalogue->storeItemHome, ctx);
            dropBadItems(*catalogue, ctx);
            return catalogue;
        });
}

}  // namespace fivefold
