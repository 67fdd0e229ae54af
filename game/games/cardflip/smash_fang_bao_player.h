// The card-flip duel, the last game of the cycle, run by one component on the player
// character. A shot icon wanders along one axis at a time, green inside the target rectangle
// and red outside it, until the first tap freezes it; then a pointer swings like a pendulum
// until the second tap stops it. The icon inside the rectangle (edges included) and the
// pointer strictly inside the winning angles win; anything else, or the countdown, loses. The
// scene holds the component disabled until the start button, so taps, the opening cut-scene
// and "Level Start" wait for the start.
#pragma once

#include "engine/routine/routine.h"
#include "engine/routine/task.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "game/shell/cut_scenes.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <string>

namespace ff {
class Animator;
class GameObject;
class UiImage;
class UiRect;
}  // namespace ff

namespace fivefold {
struct ConfigTableSO;
}

namespace fivefold::SmashFangBao {

inline constexpr const char* kSmashFangBaoScene = "SmashFangBao";
inline constexpr const char* kSmashFangBaoView = "View - SmashFangBao";
inline constexpr const char* kRedZoneImage = "SmashFangBao Red zone";
inline constexpr const char* kPointerImage = "SmashFangBao Pointer";
inline constexpr const char* kShotIconImage = "SmashFangBao Shot - icon";
inline constexpr const char* kPoliceObject = "Police";
inline constexpr const char* kBeginningTimeLine = "BeginningTimeLine";
inline constexpr const char* kWinTimeLine = "WinTimeLine";
inline constexpr const char* kLoseTimeLine = "LoseTimeLine";
inline constexpr const char* kVictoryState = "Victory";
// The turns are compared through the z components of their quaternions, with this factor for
// degrees to radians.
inline constexpr float kDegreesToRadians = 0.017453292f;
// The pointer turns this many degrees a second per unit of its speed.
inline constexpr float kPointerSpeedFactor = 10.0f;
// Anchored units in one unit of the icon's own space, which it crosses in a second per unit of
// speed. At one to one, an icon slower than a unit a frame never left the centre: each step
// ended inside the snap window and the next frame put it back at the centre. Ten keeps the
// icon's pace in step with the pointer's.
inline constexpr float kShotIconUnit = 10.0f;
// Whole seconds: the end cut-scene's time before the win's next step, and on top of the
// table's pause before the defeat popup.
inline constexpr int kEndCutSceneSeconds = 5;
inline constexpr glm::vec4 kInsideColor{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr glm::vec4 kOutsideColor{1.0f, 0.0f, 0.0f, 1.0f};

class SmashFangBaoPlayer : public ff::Component {
public:
    TimelinePlayers playables;  // every timeline player of the scene, before the first frame
    ff::Ref<ff::Animator> playerAni;
    ff::Ref<ff::Animator> policeAni;
    ff::Ref<ff::GameObject> SmashFangBaoRedZone;
    ff::Ref<ff::GameObject> smashFangBaoPointer;  // turned about its own z
    ff::Ref<ff::UiRect> smashFangBaoShotIcon;     // its anchored position is the icon's
    ff::Ref<ff::UiImage> imageShotIcon;

    // Copied from the round's table on creation.
    float smashFangBaoPointerRotateAngle = 0.0f;  // degrees, half the swing
    float smashFangBaoPointerRotateSpeed = 0.0f;
    float smashFangBaoWinPointerRangeMinValue = 0.0f;  // degrees, exclusive
    float smashFangBaoWinPointerRangeMaxValue = 0.0f;  // degrees, exclusive
    float smashFangBaoShotIconMoveXRange = 0.0f;       // anchored units
    float smashFangBaoShotIconMoveYRange = 0.0f;
    float smashFangBaoShotIconRangeXMinValue = 0.0f;  // the target rectangle, inclusive
    float smashFangBaoShotIconRangeXMaxValue = 0.0f;
    float smashFangBaoShotIconRangeYMinValue = 0.0f;
    float smashFangBaoShotIconRangeYMaxValue = 0.0f;

    bool isGameOver = false;
    bool isChoosePower = false;  // false: the icon phase; true: the pointer phase
    bool isMoveX = false;
    bool isMoveToNeg = false;  // of the icon, then of the pointer

protected:
    void onCreate() override;
    void start() override;
    void frameStep() override;

private:
    void StartGame();
    void FindSceneParts();
    void CopyTuning(const ConfigTableSO& table);
    bool ReportMissingParts() const;
    void FitRedZoneToWindow();
    void SwingPointer(float dt);
    void MoveShotIcon(float dt);
    bool ShotIconInTarget() const;
    float PointerZ() const;
    bool TappedThisFrame() const;
    void ChoosePower();
    void GameOver();
    // Starts the win or the lose routine, unless one has already started.
    void StartEnd(bool won);
    ff::Routine Win();
    ff::Routine Lose();
    // The timeline of that name at once and, with an animator, its state
    // waitForPlayAniTime whole seconds of real time later.
    ff::Task<void> Play(std::string playableName, int waitForPlayAniTime,
                        ff::Ref<ff::Animator> aniTarget, std::string aniName);

    // The scene gave the three images, "Police" and the two animators; without them the
    // round does not run (creation logs what is missing), though a time-out still loses.
    bool isReady = false;
    bool isEnding = false;
    // The frame whose start button click started the round: a press in it is that tap's own.
    std::uint64_t startFrame = 0;
};

}  // namespace fivefold::SmashFangBao
