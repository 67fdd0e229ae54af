// Registers the tug of war's component.
#include "game/registration.h"

#include "engine/scene/fields.h"
#include "game/games/tugofwar/tug_of_war_player_controller.h"

namespace fivefold {

void registerTugOfWar(ff::TypeRegistry& types) {
    ff::registerComponent<TugOfWar::TugOfWarPlayerController>(types, "TugOfWarPlayerController");
}

}  // namespace fivefold
