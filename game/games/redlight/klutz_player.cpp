// The player runner: start button, input, the finish line and the two result routines.
#include "game/games/redlight/klutz_player.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/audio/audio_manager.h"
#include "game/games/redlight/klutz_common.h"
#include "game/games/redlight/klutz_prisoner_ai.h"
#include "game/games/redlight/klutz_ray_gun.h"
#include "game/games/redlight/klutz_warden_ai.h"
#include "game/shell/round.h"
#include "game/ui/ui_manager.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace fivefold::Klutz {

void KlutzPlayer::onCreate() {
    prisonerAni = gameObject().getComponent<ff::Animator>();
    const ff::Ref<KlutzPlayer> self(this);
    onPlayerDeath.subscribe([self] {
        if (self) self->StartLose();
    });
    BindStartScreen(world(), LoadedTable(world(), "KlutzPlayer").woodenManStartGameTextValue, [self] {
        if (self) (void)self->StartGame();
    });
}

ff::Task<void> KlutzPlayer::StartGame() {
    ShowGameView(world(), kWoodenManView);
    world().setTimeScale(1.0f);
    co_await ff::Delay{500};
    setEnabled(true);
    for (KlutzPrisonerAI* runner : world().findObjectsOfType<KlutzPrisonerAI>())
        runner->setEnabled(true);
    CountMiniGameStarted(world());
}

void KlutzPlayer::start() {
    TrackLevelStart(world());
    const ConfigTableSO& table = LoadedTable(world(), "KlutzPlayer");
    playerCanRotAngle = static_cast<float>(table.playerCanRotAngle);
    playerRotDpi = table.playerAngleControllDpi;
    m_warden = world().findObjectOfType<KlutzWardenAI>();
    if (!m_warden)
        ff::log::warn("KlutzPlayer on '{}': no KlutzWardenAI in the scene; the runner cannot run",
                      gameObject().name());
    if (prisonerAni) prisonerAni->crossFade("Standing Idle", table.aniCrossFadeFloat);
}

void KlutzPlayer::frameStep() {
    IDC& idc = IDC::Instance(world());
    if (idc.isTimeOut) {
        StartLose();
        idc.isTimeOut = false;
    }
    if (isGameOver || !m_warden) return;
    const auto& touches = world().input().touches();
    if (!touches.empty()) {
        if (isFirstTouch) {
            // The touch that started the race is not a step.
            isFirstTouch = false;
            return;
        }
        RunWithTouch(touches.front().delta);
    } else if (m_warden->isPlayerMoving) {
        StopMove();
    }
}

void KlutzPlayer::RunWithTouch(const glm::vec2& fingerMovement) {
    const ConfigTableSO& table = LoadedTable(world(), "KlutzPlayer");
    if (!m_warden->isPlayerMoving) {
        PlayEffect(world(), "FootSteps");
        if (prisonerAni) prisonerAni->crossFade("Run", table.aniCrossFadeFloat);
        m_warden->isPlayerMoving = true;
    }
    ff::Transform& t = transform();
    t.translate({0.0f, 0.0f, table.playerMoveSpeed * world().time().deltaTime()});
    // The limit acts on the heading left by earlier frames, before this frame's turn.
    const float limit = std::sin(glm::radians(playerCanRotAngle) / 2.0f);
    glm::quat heading = t.localRotation();
    heading.y = std::clamp(heading.y, -limit, limit);
    t.setLocalRotation(heading);
    t.rotate({0.0f, fingerMovement.x * playerRotDpi, 0.0f}, ff::Space::World);
}

void KlutzPlayer::StopMove() {
    StopEffect(world());
    transform().setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (prisonerAni) CrossFadeToStopPose(*prisonerAni, LoadedTable(world(), "KlutzPlayer"));
    m_warden->isPlayerMoving = false;
}

void KlutzPlayer::triggerEnter(ff::Component& otherCollider) {
    if (otherCollider.gameObject().compareTag("Redline")) StartWin();
}

// A round ends once. A time-out leaves the warden's moving flag set, so its next kill phase
// runs onPlayerDeath again; a time-out can also come after the win. Neither may count the
// round twice or open a second popup.
void KlutzPlayer::StartWin() {
    if (isGameOver) return;
    startRoutine(Win());
}

void KlutzPlayer::StartLose() {
    if (isGameOver) return;
    startRoutine(Lose());
}

ff::Routine KlutzPlayer::Win() {
    // The table is read anew after each wait: a scene load may replace it meanwhile.
    const float fade = LoadedTable(world(), "KlutzPlayer").aniCrossFadeFloat;
    isGameOver = true;
    onPlayerWin.raise();
    CountMiniGameFinished(world());
    StopEffect(world());
    UIManager::Instance(world()).HideUIView(kWoodenManView);
    // Only the warden's component goes: its animator keeps the pose it has.
    if (m_warden) world().destroy(*m_warden);
    if (prisonerAni) prisonerAni->crossFade("Finish Line", fade);
    StopCountdown(world());
    SaveNextSceneToPlay(world(), kWoodenManScene);
    co_await ff::WaitSeconds{1.0};
    UIManager::Instance(world()).ShowVictoryParticle();
    co_await ff::WaitSeconds{LoadedTable(world(), "KlutzPlayer").uiShowTimeWhenGameWin};
    RequestVictoryPopup(world(), kWoodenManScene, [](ff::World& world) {
        if (ff::GameObject* light = world.findWithTag("Directional Light")) world.destroy(*light);
    });
}

ff::Routine KlutzPlayer::Lose() {
    isGameOver = true;
    CountMiniGameFinished(world());
    UIManager::Instance(world()).HideUIView(kWoodenManView);
    KlutzRayGun::Instance(world()).Shoot(gameObject());
    StopCountdown(world());
    co_await ff::WaitSeconds{LoadedTable(world(), "KlutzPlayer").uiShowTimeWhenGameLose};
    RequestDefeatPopup(world(), kWoodenManScene);
}

}  // namespace fivefold::Klutz
