// The candy game's round: the start screen, the scene's three cut-scenes played by the name of
// their timeline player's object, and the win and lose routines that follow the carving's
// events. The next scene is "TugOfWar" either way. A round ends once: the first result routine
// to start is the only one.
#pragma once

#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "game/shell/cut_scenes.h"

#include <string>

namespace ff {
class GameObject;
}

namespace fivefold::BuckleSugar {

inline constexpr const char* kBuckleSugarScene = "BuckleSugar";
inline constexpr const char* kBuckleSugarView = "View - BuckleSugar";
inline constexpr const char* kBeginningTimeLine = "BeginningTimeLine";
inline constexpr const char* kWinTimeLine = "WinTimeLine";
inline constexpr const char* kLoseTimeLine = "LoseTimeLine";

class BuckleSugarGameManager : public ff::Component {
public:
    TimelinePlayers playables;  // every timeline player of the scene
    ff::Ref<ff::GameObject> player;                      // carries the carving
    ff::Ref<ff::GameObject> police;                      // the guard of the lose cut-scene

    // Plays the first of `playables` whose object is named playableName (none: nothing plays)
    // and, when aniTarget is given, cross-fades its animator to aniName.
    void Play(const std::string& playableName, ff::GameObject* aniTarget = nullptr,
              const std::string& aniName = {});

protected:
    void onCreate() override;
    void start() override;

private:
    void StartGame();
    // Each starts its routine unless a result routine has already started.
    void StartWin();
    void StartLose();
    ff::Routine Win();
    ff::Routine Lose();

    bool isRoundOver = false;
};

}  // namespace fivefold::BuckleSugar
