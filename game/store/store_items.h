// The hat catalogue: items with a sprite (whose name is the hat's identity everywhere: saved
// data, tiles, hat objects on characters) and a price.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fivefold {

struct StoreItem {
    std::string Sprite;  // a sprite library name; empty: the empty item
    std::int32_t Price = 0;
    bool operator==(const StoreItem&) const = default;
};

struct StoreItemList {
    std::vector<StoreItem> storeItemList;
};

// The catalogue asset ("Hats").
struct StoreItemListSO {
    std::vector<StoreItemList> storeItemHome;
};

// Registers the "StoreItemListSO" asset type, whose loading validates every item: a name that
// is one of the fixed save keys or holds the mark of the save's own keys (SaveKeys), a
// duplicate or a sprite the library lacks is logged as an error naming the item, and that item
// is left out.
void registerStoreItems(ff::TypeRegistry& types);

}  // namespace fivefold
