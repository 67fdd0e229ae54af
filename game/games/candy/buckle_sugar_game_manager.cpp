// The candy round: start screen, cut-scenes and the two result routines.
#include "game/games/candy/buckle_sugar_game_manager.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/games/candy/buckle_sugar_player.h"
#include "game/shell/config.h"
#include "game/shell/cut_scenes.h"
#include "game/shell/round.h"
#include "game/ui/ui_manager.h"

namespace fivefold::BuckleSugar {
// Runs the candy round from the start button to the result popup. Creation binds the button, and
// the first frame gathers the timelines, listens to the carving and plays the opening. The
// carving's win or lose event then starts one routine, which closes the round step by step over
// time, with isRoundOver shared by both paths.
void BuckleSugarGameManager::onCreate() {
    const ff::Ref<BuckleSugarGameManager> self(this);
    BindStartScreen(world(), LoadedTable(world(), "BuckleSugarGameManager").buckleSugarStartGameTextValue, [self] {
        if (self) self->StartGame();
    });
}

void BuckleSugarGameManager::StartGame() {
    ShowGameView(world(), kBuckleSugarView);
    world().setTimeScale(1.0f);
    CountMiniGameStarted(world());
}

// Before the start tap, so "Level Start" carries the level number before this game's raise.
void BuckleSugarGameManager::start() {
    TrackLevelStart(world());
    // Play searches this list, so it is filled before the opening is asked for.
    playables = CollectTimelinePlayers(world());
    BuckleSugarPlayer* carving = world().findObjectOfType<BuckleSugarPlayer>();
    if (carving) {
        // The object is kept rather than the carving, and Lose looks the component up again when
        // it needs it.
        player = &carving->gameObject();
        const ff::Ref<BuckleSugarGameManager> self(this);
        // The handle turns null once the manager is gone, so a late event does nothing.
        carving->OnLoseEvent.subscribe([self] {
            if (self) self->StartLose();
        });
        carving->OnWinEvent.subscribe([self] {
            if (self) self->StartWin();
        });
    } else {
        ff::log::warn("BuckleSugarGameManager on '{}': no BuckleSugarPlayer in the scene; "
                      "the candy cannot be carved", gameObject().name());
    }
    // May be null; Play then runs the timeline and skips the animation.
    police = world().find("Police");
    Play(kBeginningTimeLine);
}

void BuckleSugarGameManager::Play(const std::string& playableName, ff::GameObject* aniTarget,
                                  const std::string& aniName) {
    PlayTimelineNamed(playables, playableName);
    if (!aniTarget) return;
    if (ff::Animator* animator = aniTarget->getComponent<ff::Animator>())
        animator->crossFade(aniName, LoadedTable(world(), "BuckleSugarGameManager").aniCrossFadeFloat);
    else
        ff::log::warn("BuckleSugarGameManager: '{}' has no Animator to cross-fade to \"{}\"",
                      aniTarget->name(), aniName);
}

void BuckleSugarGameManager::StartWin() {
    if (isRoundOver) return;
    // Set before the routine starts, so a second event finds it. If a time-out raises the lose
    // event and the held finger breaks the last ring piece in the same step, the win is dropped.
    isRoundOver = true;
    startRoutine(Win());
}

void BuckleSugarGameManager::StartLose() {
    if (isRoundOver) return;
    isRoundOver = true;
    startRoutine(Lose());
}

ff::Routine BuckleSugarGameManager::Win() {
    CountMiniGameFinished(world());
    UIManager::Instance(world()).HideUIView(kBuckleSugarView);
    StopCountdown(world());
    Play(kWinTimeLine);
    UIManager::Instance(world()).ShowVictoryParticle();
    SaveNextSceneToPlay(world(), kBuckleSugarScene);
    co_await ff::WaitSeconds{LoadedTable(world(), "BuckleSugarGameManager").uiShowTimeWhenGameWin};
    RequestVictoryPopup(world(), kBuckleSugarScene);
}

ff::Routine BuckleSugarGameManager::Lose() {
    CountMiniGameFinished(world());
    // Removes only the carving component, so a finger still held breaks nothing more while the
    // candy's object stays in view.
    if (player)
        if (BuckleSugarPlayer* carving = player->getComponent<BuckleSugarPlayer>())
            world().destroy(*carving);
    StopCountdown(world());
    UIManager::Instance(world()).HideUIView(kBuckleSugarView);
    co_await ff::WaitSeconds{1.0};
    Play(kLoseTimeLine, police.get(), "Shooting");
    // This pause follows the one-second one, so a table value of 3 brings the popup 4 seconds
    // after the loss.
    co_await ff::WaitSeconds{LoadedTable(world(), "BuckleSugarGameManager").uiShowTimeWhenGameLose};
    RequestDefeatPopup(world(), kBuckleSugarScene);
}

}  // namespace fivefold::BuckleSugar
