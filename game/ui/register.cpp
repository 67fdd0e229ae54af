// Registers the ui module's types: the registry, the coin manager, the coin bar's anchor and the
// start screen's coin count.
#include "game/registration.h"

#include "engine/scene/fields.h"
#include "game/presentation/top_money_behaviour.h"
#include "game/ui/coin_counter.h"
#include "game/ui/game_manager.h"
#include "game/ui/ui_manager.h"

namespace fivefold {

void registerUi(ff::TypeRegistry& types) {
    // Managers are created before the components that use them in the same frame.
    ff::registerComponent<UIManager>(types, "UIManager").order(-100);
    ff::registerComponent<GameManager>(types, "GameManager").order(-100);
    ff::registerComponent<TopMoneyBehaviour>(types, "TopMoneyBehaviour")
        .field("startPos", &TopMoneyBehaviour::startPos)
        .field("isFirstRun", &TopMoneyBehaviour::isFirstRun);
    ff::registerComponent<CoinCounter>(types, "CoinCounter").field("duration", &CoinCounter::duration);
}

}  // namespace fivefold
