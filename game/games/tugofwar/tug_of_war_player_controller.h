// The tug of war: taps pull the rope (and this object) toward the player's side, the enemy
// wins ground between taps, and the progress bar shows the balance. A full bar wins, an empty
// one or the countdown loses; then the losing team goes limp and is thrown toward the gap, the
// winners freeze, the rope falls slack, and after a pause the result popup opens.
#pragma once

#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace ff {
class UiImage;
}

namespace fivefold::TugOfWar {

inline constexpr const char* kTugOfWarScene = "TugOfWar";
inline constexpr const char* kTugOfWarView = "View - tug-of-war";
inline constexpr const char* kProgressImage = "progress target image";
inline constexpr const char* kPlayerTeam = "PlayerTeam";
inline constexpr const char* kEnemyTeam = "EnemyTeam";
// The pause between a victory and its ad, whatever the tuning table says.
inline constexpr double kVictoryPauseSeconds = 3.0;

class TugOfWarPlayerController : public ff::Component {
public:
    float moveToDeadSpeed = 1.0f;  // the enemy's pull; from the tuning table
    float moveToLifeSpeed = 1.0f;  // one tap's pull; from the tuning table
    ff::Ref<ff::UiImage> progressTargetImage;
    bool isLose = false;
    bool isGameOver = false;

    // The bar's fill: the balance of the pull, 0 (lost) to 1 (won); 0 without a bar.
    float Progress() const;

protected:
    void onCreate() override;
    void start() override;
    void frameStep() override;

private:
    void StartGame();
    void SetProgress(float value);
    void Lose();
    void Win();
    // The physical end of the pull; both are team tags.
    void OnTeamLose(const char* loseTeamTag, const char* winTeamTag);
    ff::Routine ShowUI();
};

}  // namespace fivefold::TugOfWar
