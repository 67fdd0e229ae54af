// What the red-light components share: the round's tuning table, the sound channels reached
// only when their manager is in the world, and the choice of a standing pose.
#pragma once

#include "game/shell/config.h"

#include <string>

namespace ff {
class Animator;
class World;
}  // namespace ff

namespace fivefold::Klutz {

// The loaded tuning table; throws std::logic_error naming `who` when none is loaded.
const ConfigTableSO& KlutzTable(const ff::World& world, const char* who);

void PlayEffect(const ff::World& world, const std::string& audioName);
void StopEffect(const ff::World& world);

// Cross-fades to a state named like one of `animationsForStopPose`, drawn from all but the
// last clip (a list of one clip gives that clip) by the animator's world's generator. An empty
// list is logged and changes nothing.
void CrossFadeToStopPose(ff::Animator& animator, const ConfigTableSO& table);

}  // namespace fivefold::Klutz
