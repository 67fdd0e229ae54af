// What the red-light components share: the round's tuning table and the choice of a standing
// pose.
#pragma once

#include "game/shell/config.h"

namespace ff {
class Animator;
class World;
}  // namespace ff

namespace fivefold::Klutz {

// Cross-fades to a state named like one of `animationsForStopPose`, drawn from all but the
// last clip (a list of one clip gives that clip) by the animator's world's generator. An empty
// list is logged and changes nothing.
void CrossFadeToStopPose(ff::Animator& animator, const ConfigTableSO& table);

}  // namespace fivefold::Klutz
