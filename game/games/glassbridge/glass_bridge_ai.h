// A computer runner on the glass bridge. It follows the panes it knows to be safe and, where it
// knows nothing, jumps to the left or right pane of the next row at random. A landing on a safe
// pane is reported, a fall reports the other pane of that row, an arrival the win point; the
// dispatcher passes each report to the runner sent next, so the crowd learns the path.
#pragma once

#include "engine/routine/task.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "game/games/glassbridge/path_queue.h"

#include <glm/vec3.hpp>

namespace ff {
class Animator;
}

namespace fivefold::GlassBridge {

class GlassBridgeAIManager;

class GlassBridgeAI : public ff::Component {
public:
    int aiID = 0;  // place in the departure order from 1; 0 while waiting
    ff::Ref<ff::GameObject> targetGo;
    ff::Ref<ff::GameObject> targetGoOtherSideGo;  // the other pane of the last random jump's row
    ff::Ref<GlassBridgeAIManager> glassBridgeAIManager;
    SharedPathQueue residualLeftPathQueue = NewQueue<ff::GameObject>();
    SharedPathQueue residualRightPathQueue = NewQueue<ff::GameObject>();
    SharedPathQueue exploredPathQueue = NewQueue<ff::GameObject>();        // safe panes it will follow
    SharedPathQueue returnExploredPathQueue = NewQueue<ff::GameObject>();  // its report
    float glassBridgeAIMoveSpeed = 1.0f;
    int glassBridgeAIJumpInterval = 1;  // seconds standing after a landing
    bool isJump = false;
    bool isMoving = false;
    ff::Ref<ff::Animator> ani;
    glm::vec3 winPos{0.0f};

protected:
    void onCreate() override;
    void start() override;  // when the dispatcher first enables it
    void frameStep() override;

private:
    void StartJump();
    void Land();
    void AILose();
    void AIWin();
    void AiGetRightPath(const ff::Ref<ff::GameObject>& target);
    void SetAIManagerQueue();
    ff::Task<void> Jump();
};

// Shatters a pane: its "Suiboli" shows, its "Boli" goes, and "Glass Breaking" plays. A pane
// missing a child breaks as far as it can, silently.
void Smash(ff::World& world, ff::GameObject* pane);
// The figure goes limp: its animator off, every collider on, every body to the simulation.
void RagDollOn(ff::GameObject& figure);
// Whether the object stands at the win point (their squared distance below 1e-10).
bool IsWinPoint(const ff::GameObject& target, const glm::vec3& winPos);
// One frame of a jump's ease-out: the fraction speed × dt (within 0..1) of what is left.
// True once the runner is within 0.2 of the target.
bool EaseToward(ff::GameObject& runner, const ff::GameObject& target, float speed, float dt);

inline constexpr const char* kDeadBoli = "DeadBoli";

}  // namespace fivefold::GlassBridge
