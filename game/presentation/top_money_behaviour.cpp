// The coin bar's anchor: records its first world position and returns to it on request.
#include "game/presentation/top_money_behaviour.h"

#include "engine/scene/transform.h"

namespace fivefold {

void TopMoneyBehaviour::onCreate() {
    if (!isFirstRun) return;
    startPos = transform().position();
    isFirstRun = false;
}

void TopMoneyBehaviour::SetPos() { transform().setPosition(startPos); }

}  // namespace fivefold
