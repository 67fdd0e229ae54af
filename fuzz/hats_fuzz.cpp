// The hat catalogue (data/store/hats.json): bytes decoded as the asset store decodes it, with the
// running game's sprite library; what survives must be sellable.
#include "fuzz/fuzz_game.h"

#include "engine/scene/field_types.h"
#include "game/store/store_items.h"

#include <set>

namespace fuzz::hats {

void run(const std::uint8_t* data, std::size_t size) {
    try {
        const auto hats = std::static_pointer_cast<const fivefold::StoreItemListSO>(
            decodeAsset("StoreItemListSO", text(data, size), "data/store/fuzz.json"));
        std::set<std::string> names;
        for (const fivefold::StoreItemList& list : hats->storeItemHome)
            for (const fivefold::StoreItem& item : list.storeItemList) {
                require(!item.Sprite.empty() && item.Price >= 0, "a kept hat has a sprite and a price");
                require(names.insert(item.Sprite).second, "a kept hat is listed once");
            }
    } catch (const ff::DataError&) {
    }
}

const Target target("hats", run);

}  // namespace fuzz::hats
