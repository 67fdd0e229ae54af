// Registers the candy game's components. The round manager's first frame comes after the
// carving's, so the candy is on the table when the beginning cut-scene starts.
#include "game/registration.h"

#include "engine/scene/fields.h"
#include "game/games/candy/buckle_sugar_game_manager.h"
#include "game/games/candy/buckle_sugar_player.h"

namespace fivefold {

void registerCandy(ff::TypeRegistry& types) {
    using namespace BuckleSugar;
    ff::registerComponent<BuckleSugarPlayer>(types, "BuckleSugarPlayer").order(-10);
    ff::registerComponent<BuckleSugarGameManager>(types, "BuckleSugarGameManager");
}

}  // namespace fivefold
