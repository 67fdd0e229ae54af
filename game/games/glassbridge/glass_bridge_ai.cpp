// The computer runner's jumps, landings and reports, and what the bridge's runners share.
#include "game/games/glassbridge/glass_bridge_ai.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/audio/audio_manager.h"
#include "game/games/glassbridge/glass_bridge_ai_manager.h"
#include "game/shell/config.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace fivefold::GlassBridge {
namespace {

// Each computer runner works through two flags: isJump says a jump is due, isMoving that one is
// under way. A frame step starts a due jump and picks its target, further steps ease toward it,
// and the landing decides between a fall, the win point and a pause before the next jump. Every
// landing adds one object to the runner's report and hands its queues to the dispatcher. The free
// helpers for breaking, falling and easing also serve the player.
constexpr float kLandingDistance = 0.2f;

}  // namespace

void Smash(ff::World& world, ff::GameObject* pane) {
    if (!pane) return;
    ff::GameObject* shattered = pane->findChild("Suiboli");
    // Without the shattered child nothing changes and the whole glass stays visible; with only the
    // whole one missing, the shards show but no sound plays.
    if (!shattered) return;
    shattered->setActive(true);
    ff::GameObject* glass = pane->findChild("Boli");
    if (!glass) return;
    glass->setActive(false);
    PlayEffect(world, "Glass Breaking");
}

void RagDollOn(ff::GameObject& figure) {
    if (ff::Animator* animator = figure.getComponent<ff::Animator>()) animator->setEnabled(false);
    for (ff::Collider* collider : figure.getComponentsInChildren<ff::Collider>()) collider->setEnabled(true);
    // The bodies follow the animation while it runs; gravity takes them from now on.
    for (ff::Rigidbody* body : figure.getComponentsInChildren<ff::Rigidbody>()) {
        body->isKinematic = false;
        body->useGravity = true;
    }
}

bool IsWinPoint(const ff::GameObject& target, const glm::vec3& winPos) {
    const glm::vec3 d = target.transform().position() - winPos;
    // A limit of 1e-10 on the squared distance means within 0.00001 of the point, so a pane 2.253
    // to the side never passes.
    return glm::dot(d, d) < 1e-10f;
}

bool EaseToward(ff::GameObject& runner, const ff::GameObject& target, float speed, float dt) {
    ff::Transform& t = runner.transform();
    const glm::vec3 goal = target.transform().position();
    // At speed 5 and a 0.02 s frame the fraction is 0.1, so 6 m left become 5.4 m. The upper clamp
    // keeps a long frame from overshooting, and because the steps keep shrinking, arrival is
    // judged by distance rather than equality.
    t.setPosition(t.position() + (goal - t.position()) * std::clamp(speed * dt, 0.0f, 1.0f));
    return glm::distance(t.position(), goal) <= kLandingDistance;
}

void GlassBridgeAI::onCreate() {
    const ConfigTableSO& table = LoadedTable(world(), "GlassBridgeAI");
    glassBridgeAIMoveSpeed = static_cast<float>(table.glassBridgeAIMoveSpeed);
    glassBridgeAIJumpInterval = table.glassBridgeAIJumpInterval;
    // The search includes disabled objects because the dispatcher stays disabled until the start.
    // The map fills its winPos before creating the runners, so the copy below already holds the
    // point.
    glassBridgeAIManager = world().findObjectOfType<GlassBridgeAIManager>(true);
    if (glassBridgeAIManager) winPos = glassBridgeAIManager->winPos;
    ani = gameObject().getComponent<ff::Animator>();
}

void GlassBridgeAI::start() { isJump = true; }

void GlassBridgeAI::frameStep() {
    if (isJump && !isMoving) StartJump();
    if (!isMoving || !targetGo) return;
    if (!EaseToward(gameObject(), *targetGo, glassBridgeAIMoveSpeed, world().time().deltaTime())) return;
    isMoving = false;
    Land();
}

void GlassBridgeAI::StartJump() {
    isJump = false;
    isMoving = true;
    if (ani) ani->play("Jump");
    if (exploredPathQueue->empty()) {
        const bool left = world().random().range(0, 2) == 1;
        // Both residual queues lose their head whichever side is chosen, which keeps their fronts
        // in the same row. Following a known pane leaves them alone; rows are dropped there when
        // the dispatcher passes on a report.
        targetGo = Dequeue(left ? *residualLeftPathQueue : *residualRightPathQueue);
        targetGoOtherSideGo = Dequeue(left ? *residualRightPathQueue : *residualLeftPathQueue);
    } else {
        targetGo = Dequeue(*exploredPathQueue);
    }
}

void GlassBridgeAI::Land() {
    if (targetGo->compareTag(kDeadBoli)) {
        AILose();
    } else if (IsWinPoint(*targetGo, winPos)) {
        AIWin();
    } else {
        AiGetRightPath(targetGo);
        (void)Jump();
    }
}

void GlassBridgeAI::AILose() {
    Smash(world(), targetGo.get());
    RagDollOn(gameObject());
    // Only one pane of a row breaks, so the other is the one worth reporting. No Jump follows, so
    // both flags stay false and the runner never moves on.
    AiGetRightPath(targetGoOtherSideGo);
}

void GlassBridgeAI::AIWin() {
    // Winners gather in a 4 x 4 m square beside the win point.
    const float a = world().random().range(-1.5f, 2.5f);
    const float b = world().random().range(-1.5f, 2.5f);
    transform().setPosition({winPos.x + a, winPos.y, winPos.z + b});
    if (ani) ani->crossFade("Victory", 0.0f);
    AiGetRightPath(targetGo);
}

void GlassBridgeAI::AiGetRightPath(const ff::Ref<ff::GameObject>& target) {
    // The new element must be in the queue before the dispatcher is told, because it passes on the
    // last one.
    returnExploredPathQueue->push_back(target);
    SetAIManagerQueue();
}

void GlassBridgeAI::SetAIManagerQueue() {
    if (!glassBridgeAIManager) return;
    // Shared, not copied: the dispatcher sees this runner's later jumps until another reports.
    glassBridgeAIManager->residualLeftPathQueue = residualLeftPathQueue;
    glassBridgeAIManager->residualRightPathQueue = residualRightPathQueue;
    glassBridgeAIManager->exploredPathQueue = returnExploredPathQueue;
    glassBridgeAIManager->UpdateAllAIQueue(*this);
}

ff::Task<void> GlassBridgeAI::Jump() {
    // The delay counts milliseconds, so an interval of 2 waits 2000. Only the flag is raised
    // afterwards; frameStep starts the jump itself.
    co_await ff::Delay{glassBridgeAIJumpInterval * 1000};
    isJump = true;
    isMoving = false;
}

}  // namespace fivefold::GlassBridge
