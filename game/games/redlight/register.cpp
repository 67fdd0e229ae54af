// Registers the red-light game's components. The spawner's first frame comes before the
// warden's, which watches only the runners already listed.
#include "game/registration.h"

#include "engine/anim/animator.h"
#include "engine/scene/fields.h"
#include "game/games/redlight/klutz_player.h"
#include "game/games/redlight/klutz_prisoner_ai.h"
#include "game/games/redlight/klutz_ray_gun.h"
#include "game/games/redlight/klutz_warden_ai.h"
#include "game/games/redlight/signal_post.h"

namespace fivefold {

void registerRedLight(ff::TypeRegistry& types) {
    using namespace Klutz;
    ff::registerComponent<KlutzRayGun>(types, "KlutzRayGun").order(-100);
    ff::registerComponent<KlutzPrisonerAIMaker>(types, "KlutzPrisonerAIMaker").order(-20);
    ff::registerComponent<KlutzWardenAI>(types, "KlutzWardenAI")
        .field("klutzWardenAni", &KlutzWardenAI::klutzWardenAni)
        .order(-10);
    ff::registerComponent<KlutzPlayer>(types, "KlutzPlayer");
    ff::registerComponent<KlutzPrisonerAI>(types, "KlutzPrisonerAI");
    ff::registerComponent<KlutzRay>(types, "KlutzRay");
    ff::registerComponent<KlutzRayBlood>(types, "KlutzRayBlood");
    ff::registerComponent<SignalPost>(types, "SignalPost");
}

}  // namespace fivefold
