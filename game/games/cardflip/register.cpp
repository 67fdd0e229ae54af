// Registers the card flip's one component. Its fields all come from the round's table and the
// UI registry, so the scene sets none.
#include "game/registration.h"

#include "engine/scene/fields.h"
#include "game/games/cardflip/smash_fang_bao_player.h"

namespace fivefold {

void registerCardFlip(ff::TypeRegistry& types) {
    ff::registerComponent<SmashFangBao::SmashFangBaoPlayer>(types, "SmashFangBaoPlayer");
}

}  // namespace fivefold
