// The player's runner on the glass bridge, and the game's start and end: after the start, a
// press on the left or right half of the screen jumps to that pane of the next row; a breaking
// pane drops the runner (a loss), the win point wins, and when the countdown runs out the whole
// bridge shatters (a loss). The start also plays the hint and sends the computer runners; a
// rewarded video replays the hint.
#pragma once

#include "engine/routine/routine.h"
#include "engine/routine/task.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "game/games/glassbridge/path_queue.h"

#include <glm/vec3.hpp>

namespace ff {
class Animator;
}

namespace fivefold::GlassBridge {

inline constexpr const char* kGlassBridgeScene = "GlassBridge";
inline constexpr const char* kGlassBridgeView = "View - GlassBridge";
inline constexpr const char* kFollowCamera = "CM vcam1";
inline constexpr const char* kFallCamera = "CM vcam2";
inline constexpr float kFallCameraHeight = 10.0f;

class GlassBridgePlayer : public ff::Component {
public:
    // Each row still ahead (its left pane, its right pane), then the win point.
    SharedPathQueue leftPathQueue = NewQueue<ff::GameObject>();
    SharedPathQueue rightPathQueue = NewQueue<ff::GameObject>();
    // Every pane; never consumed.
    SharedPathQueue allPathQueue = NewQueue<ff::GameObject>();
    glm::vec3 winPos{0.0f};  // written by the map
    float moveSpeed = 1.0f;
    ff::Ref<ff::Animator> ani;
    ff::Ref<ff::GameObject> targetGo;
    bool isMoving = false;
    bool isGameOver = false;

protected:
    void onCreate() override;
    void start() override;
    void frameStep() override;

private:
    void StartGame();
    void OfferHint();
    void TryJump();
    void Land();
    // Each starts its end unless the game has already ended.
    void StartWin();
    void StartLose();
    ff::Routine Win();
    ff::Routine Lose();
    ff::Task<void> TimeOut();
    // Common first steps of every end: over, counted, the view away, the countdown stopped.
    void EndGame(const char* message);
    void ShowFallCamera();
};

}  // namespace fivefold::GlassBridge
