// Animation as assets: the "animator" asset type (controller files listed in the catalogue) and
// the registration of everything animation adds to the engine.
#pragma once

#include "engine/anim/animator_controller.h"
#include "engine/assets/asset_store.h"

namespace ff {

// Registers the "animator" asset type and the Animator component: a world whose catalogue lists
// controllers needs them in its registry.
void registerAnimation(TypeRegistry& types);

}  // namespace ff
