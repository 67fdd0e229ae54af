// Registers the store module's types: the hat catalogue asset and the cosmetics manager.
#include "game/registration.h"

#include "engine/scene/fields.h"
#include "game/store/skin_manager.h"
#include "game/store/store_items.h"

namespace fivefold {

void registerStore() {
    registerStoreItems();
    // Managers are created before the components that use them in the same frame.
    ff::registerComponent<SkinManager>("SkinManager").order(-100);
}

}  // namespace fivefold
