// The player's runner in the red-light race: holding a finger runs, sliding it steers within a
// limit, lifting it stops in a standing pose; the finish line wins and being caught or running
// out of time loses. A round ends once: the first result routine to start is the only one.
#pragma once

#include "engine/core/event.h"
#include "engine/routine/routine.h"
#include "engine/routine/task.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

#include <glm/vec2.hpp>

namespace ff {
class Animator;
}

namespace fivefold::Klutz {

class KlutzWardenAI;

inline constexpr const char* kWoodenManScene = "WoodenMan";
inline constexpr const char* kWoodenManView = "View - WoodenMan";

class KlutzPlayer : public ff::Component {
public:
    bool isFirstTouch = true;
    float playerCanRotAngle = 0.0f;  // degrees
    float playerRotDpi = 0.0f;       // degrees per pixel of sideways finger travel
    bool isGameOver = false;
    ff::Event<> onPlayerWin;
    // Run by the warden when it catches the runner; others add to it directly.
    ff::Event<> onPlayerDeath;
    ff::Ref<ff::Animator> prisonerAni;

protected:
    void onCreate() override;
    void start() override;
    void frameStep() override;
    void triggerEnter(ff::Component& otherCollider) override;

private:
    ff::Task<void> StartGame();
    void RunWithTouch(const glm::vec2& fingerMovement);
    void StopMove();
    // Each starts its routine unless a result routine has already started.
    void StartWin();
    void StartLose();
    ff::Routine Win();
    ff::Routine Lose();

    ff::Ref<KlutzWardenAI> m_warden;  // holds the runner's moving flag
};

}  // namespace fivefold::Klutz
