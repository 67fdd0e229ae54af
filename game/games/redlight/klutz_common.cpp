// The red-light components' shared helpers.
#include "game/games/redlight/klutz_common.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/scene/world.h"

#include <string>

namespace fivefold::Klutz {

void CrossFadeToStopPose(ff::Animator& animator, const ConfigTableSO& table) {
    const auto& poses = table.animationsForStopPose;
    if (poses.empty()) {
        ff::log::error("{}: animationsForStopPose is empty; expected at least one stop pose",
                       animator.gameObject().name());
        return;
    }
    // The upper end is exclusive, so the list's last clip is never drawn.
    const int index = animator.world().random().range(0, static_cast<int>(poses.size()) - 1);
    animator.crossFade(poses[static_cast<std::size_t>(index)], table.aniCrossFadeFloat);
}

}  // namespace fivefold::Klutz
