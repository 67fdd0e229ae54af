// The player's jumps on the glass bridge and the game's start and three ends.
#include "game/games/glassbridge/glass_bridge_player.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/ui_system.h"
#include "game/audio/audio_manager.h"
#include "game/games/glassbridge/glass_bridge_ai.h"
#include "game/games/glassbridge/glass_bridge_ai_manager.h"
#include "game/games/glassbridge/map_behaviour.h"
#include "game/monetize/ad_manager.h"
#include "game/shell/config.h"
#include "game/shell/round.h"
#include "game/ui/ui_manager.h"

namespace fivefold::GlassBridge {
namespace {

// Presses become jumps here, and the game is taken from its start to one of its ends. The start
// unfreezes the scene, plays the hint and enables the dispatcher; from then on each frame checks
// the countdown, then a new press, then the jump under way. A landing may start the win or the
// loss, while the countdown has its own ending. All endings pass through EndGame, whose isGameOver
// flag shuts out further jumps and endings.
constexpr const char* kHintButton = "UIButton - Rv Tip";

}  // namespace

void GlassBridgePlayer::onCreate() {
    const ff::Ref<GlassBridgePlayer> self(this);
    // The callback holds a handle and tests it, so a tap that arrives after this component is gone
    // does nothing.
    BindStartScreen(world(), LoadedTable(world(), "GlassBridgePlayer").glassBridgeStartGameTextValue, [self] {
        if (self) self->StartGame();
    });
    moveSpeed = static_cast<float>(LoadedTable(world(), "GlassBridgePlayer").glassBridgePlayerMoveSpeed);
    ani = gameObject().getComponent<ff::Animator>();
}

// Before the start tap, so "Level Start" carries the level number before this game's raise.
void GlassBridgePlayer::start() {
    if (MapBehaviour* map = world().findObjectOfType<MapBehaviour>()) {
        // These are copies, so the player's jumps use up its own queues and leave the map's whole
        // for the dispatcher, which reads them only after the start tap.
        EnqueueAll(*leftPathQueue, *map->leftPathQueueTemp);
        EnqueueAll(*rightPathQueue, *map->rightPathQueueTemp);
        EnqueueAll(*allPathQueue, *map->allPathQueueTemp);
    } else {
        ff::log::warn("GlassBridgePlayer on '{}': no MapBehaviour in the scene; there is no bridge",
                      gameObject().name());
    }
    TrackLevelStart(world());
}

void GlassBridgePlayer::StartGame() {
    world().setTimeScale(1.0f);
    CountMiniGameStarted(world());
    if (MapBehaviour* map = world().findObjectOfType<MapBehaviour>()) (void)map->ShowLifeBoli();
    // The search must include disabled objects, as the dispatcher is disabled until this very
    // call.
    if (GlassBridgeAIManager* dispatcher = world().findObjectOfType<GlassBridgeAIManager>(true))
        dispatcher->setEnabled(true);
    ShowGameView(world(), kGlassBridgeView);
    const ff::Ref<GlassBridgePlayer> self(this);
    UIManager::Instance(world()).SetButtonListener(kHintButton, [self] {
        if (self) self->OfferHint();
    });
}

// The scene stands still while the video plays; either answer lets it run again.
void GlassBridgePlayer::OfferHint() {
    world().setTimeScale(0.0f);
    const ff::Ref<GlassBridgePlayer> self(this);
    AdManager::ShowRv(
        world(),
        [self] {
            if (!self) return;
            if (MapBehaviour* map = self->world().findObjectOfType<MapBehaviour>()) (void)map->ShowLifeBoli();
            self->world().setTimeScale(1.0f);
        },
        [self] {
            if (self) self->world().setTimeScale(1.0f);
        });
}

void GlassBridgePlayer::frameStep() {
    IDC& idc = IDC::Instance(world());
    // The flag is shared state and is cleared even when the game is already over, so one expiry is
    // handled once. Because it is checked before the movement below, running out of time beats a
    // landing in the same frame.
    if (idc.isTimeOut) {
        if (!isGameOver) (void)TimeOut();
        idc.isTimeOut = false;
    }
    if (isGameOver) return;
    // The time scale is 0 before the start and while the hint video plays, so presses made then do
    // not jump.
    if (world().input().pointerDown() && !isMoving && world().timeScale() == 1.0f) TryJump();
    if (!isMoving || !targetGo) return;
    if (EaseToward(gameObject(), *targetGo, moveSpeed, world().time().deltaTime())) Land();
}

void GlassBridgePlayer::TryJump() {
    ff::UiSystem& ui = ff::UiSystem::of(world());
    // While a UI element is selected, the press is left to it and does not count as a jump.
    if (ui.selected()) return;
    // Each half of the screen is a side; a press on the middle line is neither and consumes
    // nothing (no jump, no sound).
    const int half = static_cast<int>(ui.screenSize().x) / 2;
    const float x = world().input().pointerPosition().x;
    if (x == static_cast<float>(half)) return;
    // The half is a whole number: on a screen 1081 wide it is 540, so 539 jumps left and 541 jumps
    // right.
    const bool left = x < static_cast<float>(half);
    PlayEffect(world(), "Jump");
    if (ani) ani->play("Jump");
    // The row's other pane is taken off as well, so both queues stay at the same row. After the
    // last row both hold the same win point, and either side leads to it.
    targetGo = Dequeue(left ? *leftPathQueue : *rightPathQueue);
    (void)Dequeue(left ? *rightPathQueue : *leftPathQueue);
    isMoving = true;
}

void GlassBridgePlayer::Land() {
    isMoving = false;
    if (targetGo->compareTag(kDeadBoli)) StartLose();
    // A pane that is neither breaking nor the win point starts no ending; the runner stands there
    // until the next press.
    if (targetGo && IsWinPoint(*targetGo, winPos)) StartWin();
}

void GlassBridgePlayer::StartWin() {
    if (!isGameOver) startRoutine(Win());
}

void GlassBridgePlayer::StartLose() {
    if (!isGameOver) startRoutine(Lose());
}

void GlassBridgePlayer::EndGame(const char* message) {
    isGameOver = true;
    CountMiniGameFinished(world());
    ff::log::info("{}", message);
    UIManager::Instance(world()).HideUIView(kGlassBridgeView);
    StopCountdown(world());
}

void GlassBridgePlayer::ShowFallCamera() {
    PlayEffect(world(), "Screaming");
    const glm::vec3 at = transform().position();
    // The fall camera may wait inactive until the follow camera goes.
    const std::vector<ff::GameObject*> fall = world().findAll(kFallCamera, true);
    // The camera keeps the runner's x and z at a fixed height: a fall at x 2, z 17 puts it at (2,
    // 10, 17).
    if (!fall.empty()) fall.front()->transform().setPosition({at.x, kFallCameraHeight, at.z});
    if (ff::GameObject* follow = world().find(kFollowCamera)) follow->setActive(false);
}

ff::Routine GlassBridgePlayer::Win() {
    EndGame("你赢了！！！");
    if (ani) ani->crossFade("Victory", 0.0f);
    UIManager::Instance(world()).ShowVictoryParticle();
    // This is done before the pause, not along with the popup, so it has already happened if the
    // scene ends during the wait.
    SaveNextSceneToPlay(world(), kGlassBridgeScene);
    co_await ff::WaitSeconds{LoadedTable(world(), "GlassBridgePlayer").uiShowTimeWhenGameWin};
    RequestVictoryPopup(world(), kGlassBridgeScene);
}

ff::Routine GlassBridgePlayer::Lose() {
    EndGame("你输了！！！");
    Smash(world(), targetGo.get());
    RagDollOn(gameObject());
    co_await ff::WaitSeconds{0.5};
    ShowFallCamera();
    // Together with the half second above, a configured value of 2 gives 5.5 seconds between the
    // fall and the popup.
    co_await ff::WaitSeconds{LoadedTable(world(), "GlassBridgePlayer").uiShowTimeWhenGameLose + 3.0};
    RequestDefeatPopup(world(), kGlassBridgeScene);
}

// On real time, whole seconds of the lose pause only.
ff::Task<void> GlassBridgePlayer::TimeOut() {
    EndGame("你输了！！！");
    // The loop runs over its own copy of the queue, which holds both panes of every row, so safe
    // panes break too.
    for (const ff::Ref<ff::GameObject>& pane : PathQueue(*allPathQueue)) Smash(world(), pane.get());
    RagDollOn(gameObject());
    co_await ff::Delay{500};
    ShowFallCamera();
    // The cast drops the fraction before multiplying: 2.7 becomes 2 and waits 2000 ms. Unlike
    // Lose, no 3 seconds are added.
    co_await ff::Delay{static_cast<std::int64_t>(LoadedTable(world(), "GlassBridgePlayer").uiShowTimeWhenGameLose) * 1000};
    RequestDefeatPopup(world(), kGlassBridgeScene);
}

}  // namespace fivefold::GlassBridge
