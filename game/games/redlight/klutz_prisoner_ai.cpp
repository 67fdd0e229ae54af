// The AI runners' subscriptions, running, stopping and trigger turns, and their spawner.
#include "game/games/redlight/klutz_prisoner_ai.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/scene/game_object.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/world.h"
#include "game/audio/audio_manager.h"
#include "game/games/redlight/klutz_common.h"
#include "game/games/redlight/klutz_player.h"
#include "game/games/redlight/klutz_warden_ai.h"
#include "game/store/skin_manager.h"

namespace fivefold::Klutz {

// Runs the AI runners from spawn to finish. The spawner copies the template, then hands the warden
// a fresh list of the runners it finds. Each runner looks up the warden and the player once, at
// creation, and subscribes to their events when enabled. Those events switch it between running
// and standing, while the frame step moves it and trigger contacts turn it. Two flags carry the
// state: isAiCanMove gates the movement here, isMoving is what the warden's kill test reads.
// Arrival or the end of the player's game removes the component, which also unsubscribes it.
void KlutzPrisonerAI::onCreate() {
    m_klutzWardenAI = world().findObjectOfType<KlutzWardenAI>();
    m_klutzPlayer = world().findObjectOfType<KlutzPlayer>();
    isWardenFound = static_cast<bool>(m_klutzWardenAI);
    klutzPrisonerAIAni = gameObject().getComponent<ff::Animator>();
}

void KlutzPrisonerAI::onEnable() { Load(); }
void KlutzPrisonerAI::start() { Move(); }
void KlutzPrisonerAI::onDestroy() { UnLoad(); }

// isWardenFound is fixed at creation and stays true after the warden is gone, so callers test the
// reference itself before using it.
bool KlutzPrisonerAI::ListensToWarden() const {
    return gameObject().compareTag("PrisonerAI") && isWardenFound;
}

void KlutzPrisonerAI::Load() {
    if (!ListensToWarden() || !m_klutzWardenAI) return;
    // A runner whose removal is pending runs none of these any more.
    const ff::Ref<KlutzPrisonerAI> self(this);
    auto live = [self](void (KlutzPrisonerAI::*step)()) {
        return [self, step] {
            if (self && !self->removalRequested()) ((*self).*step)();
        };
    };
    turnForwardSub = m_klutzWardenAI->onWardenTurnForward.subscribe(live(&KlutzPrisonerAI::Stop));
    turnBackSub = m_klutzWardenAI->onWardenTurnBack.subscribe(live(&KlutzPrisonerAI::Move));
    if (m_klutzPlayer) {
        playerDeathSub =
            m_klutzPlayer->onPlayerDeath.subscribe(live(&KlutzPrisonerAI::StopBehaviour));
        playerWinSub = m_klutzPlayer->onPlayerWin.subscribe(live(&KlutzPrisonerAI::StopBehaviour));
    }
}

void KlutzPrisonerAI::UnLoad() {
    // Raised before any unsubscribing, and even by a runner that does not listen. The warden
    // answers by dropping runners whose isArrivalTerminal is set, so one removed for another
    // reason is not logged as a winner.
    onPrisonerAIArrivalTerminal.raise();
    if (!ListensToWarden()) return;
    if (m_klutzWardenAI) {
        m_klutzWardenAI->onWardenTurnForward.unsubscribe(turnForwardSub);
        m_klutzWardenAI->onWardenTurnBack.unsubscribe(turnBackSub);
    }
    if (m_klutzPlayer) {
        m_klutzPlayer->onPlayerDeath.unsubscribe(playerDeathSub);
        m_klutzPlayer->onPlayerWin.unsubscribe(playerWinSub);
    }
    isMoving = false;
    isAiCanMove = false;
}

void KlutzPrisonerAI::Move() {
    isMoving = true;
    isAiCanMove = true;
    if (klutzPrisonerAIAni)
        klutzPrisonerAIAni->crossFade("Run", LoadedTable(world(), "KlutzPrisonerAI").aniCrossFadeFloat);
    // Speed and turn are drawn anew at every restart, not once per race.
    SetPrisonerAIMoveSpeed();
    SetPrisonerAIMovingDirection(PrisonerAIRotMode::Random);
    PlayEffect(world(), "FootSteps");
}

void KlutzPrisonerAI::SetPrisonerAIMoveSpeed() {
    prisonerAIMoveSpeed = LoadedTable(world(), "KlutzPrisonerAI").prisonerAIMoveSpeed.Draw(world().random());
}

void KlutzPrisonerAI::frameStep() {
    if (isArrivalTerminal || !isAiCanMove) return;
    transform().translate({0.0f, 0.0f, prisonerAIMoveSpeed * world().time().deltaTime()});
}

void KlutzPrisonerAI::SetPrisonerAIMovingDirection(PrisonerAIRotMode prisonerAIRotMode) {
    float degrees = 0.0f;
    switch (prisonerAIRotMode) {
        case PrisonerAIRotMode::TurnRight: degrees = 70.0f; break;
        case PrisonerAIRotMode::TurnLeft: degrees = -70.0f; break;
        case PrisonerAIRotMode::Random:
            // The upper end is exclusive, so the turn is a whole number of degrees from -45 to 44.
            degrees = static_cast<float>(world().random().range(-45, 45));
            break;
        default: return;
    }
    // On top of the current heading: turns add up over the race.
    transform().rotate({0.0f, degrees, 0.0f}, ff::Space::World);
}

void KlutzPrisonerAI::Stop() { startRoutine(StopIE()); }

// The runner keeps running through the drawn delay, while the warden starts killing after a fifth
// of its current animation state's length. With a state of 2 s the grace is 0.4 s: a draw of 0.3 s
// stops in time, a draw of 0.6 s leaves isMoving set when killing starts, and the runner is
// caught.
ff::Routine KlutzPrisonerAI::StopIE() {
    co_await ff::WaitSeconds{LoadedTable(world(), "KlutzPrisonerAI").prisonerAIRandomStopTime.Draw(world().random())};
    StopEffect(world());
    if (klutzPrisonerAIAni) CrossFadeToStopPose(*klutzPrisonerAIAni, LoadedTable(world(), "KlutzPrisonerAI"));
    isMoving = false;
    isAiCanMove = false;
}

// The removal request also silences the callbacks made in Load, so a later turn of the warden
// cannot set the runner going again.
void KlutzPrisonerAI::StopBehaviour() {
    world().destroy(*this);
    if (klutzPrisonerAIAni) world().destroy(*klutzPrisonerAIAni);
}

void KlutzPrisonerAI::triggerEnter(ff::Component& otherCollider) {
    const ff::GameObject& other = otherCollider.gameObject();
    if (other.compareTag("Redline")) ArrivalTerminal();
    if (other.compareTag("PrisonerAI") || other.compareTag("Player"))
        SetPrisonerAIMovingDirection(PrisonerAIRotMode::Random);
    // A wall turns the runner back towards the field: a heading of -30 degrees at the left wall
    // becomes 40.
    if (other.compareTag("WallLeft")) SetPrisonerAIMovingDirection(PrisonerAIRotMode::TurnRight);
    if (other.compareTag("WallRight")) SetPrisonerAIMovingDirection(PrisonerAIRotMode::TurnLeft);
}

void KlutzPrisonerAI::ArrivalTerminal() {
    // Must be set before UnLoad raises the arrival event, because the warden picks the runners to
    // drop by this flag.
    isArrivalTerminal = true;
    if (klutzPrisonerAIAni)
        klutzPrisonerAIAni->crossFade("Finish Line",
                                      LoadedTable(world(), "KlutzPrisonerAI").aniCrossFadeFloat);
    // The arrival event makes the warden drop this runner; the removal below unloads again.
    UnLoad();
    // Only this component goes; the body and its animator stay to show the finish pose.
    world().destroy(*this);
}

void KlutzPrisonerAIMaker::start() {
    const ConfigTableSO& table = LoadedTable(world(), "KlutzPrisonerAIMaker");
    int n = table.prisonerAINum;
    // Zero in the table asks for a random count, from 1 to 19 because the upper end is exclusive.
    if (n == 0) n = world().random().range(1, kMaxPrisoners);
    m_prisonerNum = n;
    if (!table.prisonerAITemplate) {
        ff::log::error("PrisonerAI预制体为空!!!");
        return;
    }
    m_prisonerTemplate = table.prisonerAITemplate;
    InitPrisoners();
    // The warden's first frame comes after this one: it watches only the runners listed now.
    if (KlutzWardenAI* warden = world().findObjectOfType<KlutzWardenAI>()) {
        warden->klutzPrisonerAIs.clear();
        for (KlutzPrisonerAI* runner : world().findObjectsOfType<KlutzPrisonerAI>())
            warden->klutzPrisonerAIs.emplace_back(runner);
    }
    if (SkinManager::Exists(world())) SkinManager::Instance(world()).InitAISkin();
}

void KlutzPrisonerAIMaker::InitPrisoners() {
    for (int i = 0; i < m_prisonerNum && i < kMaxPrisoners; ++i) {
        ff::GameObject& copy = ff::instantiate(world(), *m_prisonerTemplate.get());
        // The copies stand in a row 5 units apart: the first at x = -45, the twentieth, which is
        // the last allowed, at x = 50.
        copy.transform().setPosition({-50.0f + 5.0f * static_cast<float>(i + 1), 0.0f, -22.6f});
    }
}

}  // namespace fivefold::Klutz
