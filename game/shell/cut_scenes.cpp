// The scene's timeline players, looked up once and played by their object's name.
#include "game/shell/cut_scenes.h"

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/timeline/timeline.h"

namespace fivefold {

TimelinePlayers CollectTimelinePlayers(ff::World& world) {
    TimelinePlayers out;
    for (ff::TimelinePlayer* playable : world.findObjectsOfType<ff::TimelinePlayer>())
        out.emplace_back(playable);
    return out;
}

void PlayTimelineNamed(const TimelinePlayers& playables, std::string_view playableName) {
    for (const ff::Ref<ff::TimelinePlayer>& playable : playables)
        if (playable && playable->gameObject().name() == playableName) {
            playable->play();
            return;
        }
}

}  // namespace fivefold
