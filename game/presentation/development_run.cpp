// The development-run test of the debug keys.
#include "game/presentation/development_run.h"

#include "engine/app/options.h"
#include "engine/scene/world.h"

namespace fivefold {

bool DevelopmentRun(const ff::World& world) {
    return world.hasService<ff::RunOptions>() && world.service<ff::RunOptions>().dev;
}

}  // namespace fivefold
