// A mini-game's cut-scenes: the scene's timeline players, collected once before the game's
// first frame, and started by the name of the object each one sits on.
#pragma once

#include "engine/scene/handle.h"

#include <string_view>
#include <vector>

namespace ff {
class TimelinePlayer;
class World;
}  // namespace ff

namespace fivefold {

using TimelinePlayers = std::vector<ff::Ref<ff::TimelinePlayer>>;

// Every timeline player on the scene's active objects, in lookup order.
TimelinePlayers CollectTimelinePlayers(ff::World& world);

// Plays the first of playables whose object is named playableName; with none of that name
// nothing plays, and the caller goes on.
void PlayTimelineNamed(const TimelinePlayers& playables, std::string_view playableName);

}  // namespace fivefold
