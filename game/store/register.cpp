// Registers the store module's types: the hat catalogue asset, the cosmetics manager and the
// store screen with its tiles and its turning preview character.
#include "game/registration.h"

#include "engine/scene/fields.h"
#include "game/store/skin_manager.h"
#include "game/store/store_manager.h"
#include "game/store/store_preview.h"
#include "game/store/store_items.h"

namespace fivefold {

void registerStore(ff::TypeRegistry& types) {
    registerStoreItems(types);
    // Managers are created before the components that use them in the same frame.
    ff::registerComponent<SkinManager>(types, "SkinManager").order(-100);
    StoreManager::registerType(types);
    ff::registerComponent<StorePreview>(types, "StorePreview")
        .field("storeView", &StorePreview::storeView)
        .field("previewCamera", &StorePreview::previewCamera)
        .field("turnSpeed", &StorePreview::turnSpeed);
}

}  // namespace fivefold
