// The tug of war's pull, its physical end and the result sequence.
#include "game/games/tugofwar/tug_of_war_player_controller.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/rope/rope.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/graphics.h"
#include "game/audio/audio_manager.h"
#include "game/shell/config.h"
#include "game/shell/round.h"
#include "game/store/skin_manager.h"
#include "game/ui/ui_manager.h"

#include <algorithm>

namespace fivefold::TugOfWar {
namespace {

// A tap changes the bar by the tap's strength less this, times a tenth of the frame time.
constexpr float kTapLoss = 0.6f;
constexpr float kBarPerMetre = 0.1f;

// Components on the team's active objects, enabled or not, depth first.
template <typename T>
std::vector<T*> InTeam(ff::GameObject* team) {
    return team ? team->getComponentsInChildren<T>() : std::vector<T*>{};
}

}  // namespace

void TugOfWarPlayerController::onCreate() {
    const ff::Ref<TugOfWarPlayerController> self(this);
    BindStartScreen(world(), LoadedTable(world(), "TugOfWarPlayerController").tugOfWarStartGameTextValue, [self] {
        if (self) self->StartGame();
    });
    UIManager::Instance(world()).InitTimeText();
}

void TugOfWarPlayerController::StartGame() {
    PlayMusic(world(), "TugOfWar");
    ShowGameView(world(), kTugOfWarView);
    world().setTimeScale(1.0f);
    CountMiniGameStarted(world());
}

// Before the start tap, so "Level Start" carries the level number before this game's raise.
void TugOfWarPlayerController::start() {
    TrackLevelStart(world());
    const ConfigTableSO& table = LoadedTable(world(), "TugOfWarPlayerController");
    moveToDeadSpeed = table.moveToDeadSpeed;
    moveToLifeSpeed = table.moveToLifeSpeed;
    progressTargetImage = UIManager::LookUp(UIManager::Instance(world()).imageDic, kProgressImage);
    if (progressTargetImage)
        SetProgress(table.initLifeOfNum);
    else
        ff::log::error("TugOfWarPlayerController on '{}': no image \"{}\" in the UI registry; "
                       "the pull cannot be shown or decided", gameObject().name(), kProgressImage);
    if (SkinManager::Exists(world())) SkinManager::Instance(world()).InitAISkin();
}

float TugOfWarPlayerController::Progress() const {
    return progressTargetImage ? progressTargetImage->fillAmount : 0.0f;
}

// The bar keeps its fill within 0..1, as an image's fill amount does.
void TugOfWarPlayerController::SetProgress(float value) {
    if (progressTargetImage) progressTargetImage->fillAmount = std::clamp(value, 0.0f, 1.0f);
}

void TugOfWarPlayerController::frameStep() {
    IDC& idc = IDC::Instance(world());
    if (idc.isTimeOut) {
        Lose();
        idc.isTimeOut = false;
    }
    if (isGameOver || !progressTargetImage) return;
    if (Progress() <= 0.0f) Lose();
    if (Progress() >= 1.0f) Win();
    // Still run in the frame the pull ended; the next frame stops above.
    const float dt = world().time().deltaTime();
    if (world().input().pointerDown()) {
        transform().translate({0.0f, 0.0f, -moveToLifeSpeed * dt});
        SetProgress(Progress() + (moveToLifeSpeed - kTapLoss) * dt * kBarPerMetre);
    } else {
        transform().translate({0.0f, 0.0f, moveToDeadSpeed * dt});
        SetProgress(Progress() - moveToDeadSpeed * dt * kBarPerMetre);
    }
}

// A pull ends once: only the first of the two ends, or of a time-out, counts.
void TugOfWarPlayerController::Lose() {
    if (isGameOver) return;
    isLose = true;
    isGameOver = true;
    OnTeamLose(kPlayerTeam, kEnemyTeam);
}

void TugOfWarPlayerController::Win() {
    if (isGameOver) return;
    isGameOver = true;
    UIManager::Instance(world()).ShowVictoryParticle();
    SaveNextSceneToPlay(world(), kTugOfWarScene);
    OnTeamLose(kEnemyTeam, kPlayerTeam);
}

void TugOfWarPlayerController::OnTeamLose(const char* loseTeamTag, const char* winTeamTag) {
    if (ff::Rope* rope = world().findObjectOfType<ff::Rope>()) rope->setEnabled(true);
    float force = LoadedTable(world(), "TugOfWarPlayerController").forceForTeamLose;
    ff::GameObject* losers = world().findWithTag(loseTeamTag);
    ff::GameObject* winners = world().findWithTag(winTeamTag);
    if (!losers || !winners)
        ff::log::warn("TugOfWarPlayerController: no object tagged \"{}\"; that team stays as it is",
                      losers ? winTeamTag : loseTeamTag);
    for (ff::Animator* animator : InTeam<ff::Animator>(winners)) animator->setSpeed(0.0f);
    for (ff::Animator* animator : InTeam<ff::Animator>(losers)) animator->setEnabled(false);
    for (ff::Collider* collider : InTeam<ff::Collider>(losers)) collider->setEnabled(true);
    for (ff::Rigidbody* body : InTeam<ff::Rigidbody>(winners)) body->freezeAll = true;
    // Toward the gap: the player's team stands on the -z side, the enemy's on +z.
    const glm::vec3 push = std::string_view(loseTeamTag) == kPlayerTeam ? glm::vec3(0, 0, 1) : glm::vec3(0, 0, -1);
    for (ff::Rigidbody* body : InTeam<ff::Rigidbody>(losers)) {
        // The bodies follow the animation while it runs; gravity takes them from now on.
        body->isKinematic = false;
        body->useGravity = true;
        if (world().random().range(0, 2) == 1) continue;
        body->addImpulse(push * force);
        force += 1.0f;
    }
    startRoutine(ShowUI());
}

ff::Routine TugOfWarPlayerController::ShowUI() {
    StopMusic(world());
    CountMiniGameFinished(world());
    if (!isLose) PlayEffect(world(), "Winning Cheer");
    UIManager::Instance(world()).HideUIView(kTugOfWarView);
    StopCountdown(world());
    if (isLose) {
        co_await ff::WaitSeconds{LoadedTable(world(), "TugOfWarPlayerController").uiShowTimeWhenGameLose};
        RequestDefeatPopup(world(), kTugOfWarScene);
    } else {
        co_await ff::WaitSeconds{kVictoryPauseSeconds};
        RequestVictoryPopup(world(), kTugOfWarScene);
    }
}

}  // namespace fivefold::TugOfWar
