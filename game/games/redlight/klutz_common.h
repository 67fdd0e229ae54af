// What the red-light components share: the round's tuning table, the sound channels reached
// only when their manager is in the world, and the choice of a standing pose.
#pragma once

#include "game/shell/config.h"

#include <string>

namespace ff {
class Animator;
}

namespace fivefold::Klutz {

// The loaded tuning table; throws std::logic_error naming `who` when none is loaded.
const ConfigTableSO& KlutzTable(const char* who);

void PlayEffect(const std::string& audioName);
void StopEffect();

// Cross-fades to a state named like one of `animationsForStopPose`, drawn from all but the
// last clip (a list of one clip gives that clip). An empty list is logged and changes nothing.
void CrossFadeToStopPose(ff::Animator& animator, const ConfigTableSO& table);

}  // namespace fivefold::Klutz
