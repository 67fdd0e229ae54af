// The card-flip duel: its start, the two phases of a frame, the win test and the two ends.
#include "game/games/cardflip/smash_fang_bao_player.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect.h"
#include "game/shell/config.h"
#include "game/shell/round.h"
#include "game/shell/time_manager.h"
#include "game/ui/ui_manager.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace fivefold::SmashFangBao {
namespace {

constexpr const char* kCardFlipWho = "SmashFangBaoPlayer";

// The z component of the quaternion of a turn by this many degrees about z: sin(angle / 2).
float TurnZ(float degrees) {
    return glm::angleAxis(degrees * kDegreesToRadians, glm::vec3(0.0f, 0.0f, 1.0f)).z;
}

}  // namespace

void SmashFangBaoPlayer::onCreate() {
    const ConfigTableSO& table = LoadedTable(world(), kCardFlipWho);
    const ff::Ref<SmashFangBaoPlayer> self(this);
    BindStartScreen(world(), table.smashFangBaoStartGameTextValue, [self] {
        if (self) self->StartGame();
    });
    FindSceneParts();
    CopyTuning(table);
    isReady = ReportMissingParts();
    if (!isReady) return;
    smashFangBaoPointer->transform().setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    smashFangBaoShotIcon->transform().setPosition(glm::vec3(0.0f));
    smashFangBaoShotIcon->gameObject().setActive(true);
    SmashFangBaoRedZone->setActive(false);
    FitRedZoneToWindow();
}

// The red zone shows the round's winning angles, so that a narrower round shows a narrower
// zone: it keeps its height above the pointer's pivot and spans there the angles of the
// window. A positive turn about z swings the tip to the left. An empty window (minimum at or
// above maximum) shows no zone, since no stop wins.
void SmashFangBaoPlayer::FitRedZoneToWindow() {
    ff::UiRect* zone = SmashFangBaoRedZone->getComponent<ff::UiRect>();
    const ff::UiRect* pivot = smashFangBaoPointer->getComponent<ff::UiRect>();
    if (!zone || !pivot) return;
    const float radius = zone->anchoredPosition().y - pivot->anchoredPosition().y;
    const float low = std::sin(glm::radians(smashFangBaoWinPointerRangeMinValue));
    const float high = std::sin(glm::radians(smashFangBaoWinPointerRangeMaxValue));
    zone->sizeDelta.x = std::max(0.0f, radius * (high - low));
    zone->setAnchoredPosition({pivot->anchoredPosition().x - radius * (high + low) / 2.0f,
                               zone->anchoredPosition().y});
}

void SmashFangBaoPlayer::FindSceneParts() {
    playerAni = gameObject().getComponent<ff::Animator>();
    ff::GameObject* police = world().find(kPoliceObject);
    policeAni = police ? police->getComponent<ff::Animator>() : nullptr;
    const UiDic<ff::UiImage>& images = UIManager::Instance(world()).imageDic;
    if (ff::UiImage* redZone = UIManager::LookUp(images, kRedZoneImage))
        SmashFangBaoRedZone = &redZone->gameObject();
    if (ff::UiImage* pointer = UIManager::LookUp(images, kPointerImage))
        smashFangBaoPointer = &pointer->gameObject();
    imageShotIcon = UIManager::LookUp(images, kShotIconImage);
    if (imageShotIcon)
        smashFangBaoShotIcon = imageShotIcon->gameObject().getComponent<ff::UiRect>();
}

void SmashFangBaoPlayer::CopyTuning(const ConfigTableSO& table) {
    smashFangBaoPointerRotateAngle = table.smashFangBaoPointerRotateAngle;
    smashFangBaoPointerRotateSpeed = table.smashFangBaoPointerRotateSpeed;
    smashFangBaoWinPointerRangeMinValue = table.smashFangBaoWinPointerRangeMinValue;
    smashFangBaoWinPointerRangeMaxValue = table.smashFangBaoWinPointerRangeMaxValue;
    smashFangBaoShotIconMoveXRange = table.smashFangBaoShotIconMoveXRange;
    smashFangBaoShotIconMoveYRange = table.smashFangBaoShotIconMoveYRange;
    smashFangBaoShotIconRangeXMinValue = table.smashFangBaoShotIconRangeXMinValue;
    smashFangBaoShotIconRangeXMaxValue = table.smashFangBaoShotIconRangeXMaxValue;
    smashFangBaoShotIconRangeYMinValue = table.smashFangBaoShotIconRangeYMinValue;
    smashFangBaoShotIconRangeYMaxValue = table.smashFangBaoShotIconRangeYMaxValue;
}

// True when nothing is missing; otherwise one error names every missing part.
bool SmashFangBaoPlayer::ReportMissingParts() const {
    std::vector<std::string> missing;
    if (!playerAni) missing.push_back(fmt::format("an Animator on '{}'", gameObject().name()));
    if (!policeAni)
        missing.push_back(fmt::format("an active object \"{}\" with an Animator", kPoliceObject));
    if (!SmashFangBaoRedZone) missing.push_back(fmt::format("the image \"{}\"", kRedZoneImage));
    if (!smashFangBaoPointer) missing.push_back(fmt::format("the image \"{}\"", kPointerImage));
    if (!imageShotIcon)
        missing.push_back(fmt::format("the image \"{}\"", kShotIconImage));
    else if (!smashFangBaoShotIcon)
        missing.push_back(fmt::format("a UIRect on the image \"{}\"", kShotIconImage));
    if (missing.empty()) return true;
    ff::log::error(
        "SmashFangBaoPlayer on '{}': the card flip cannot run without {} (the images "
        "from the UI registry); only a time-out can end this round",
        gameObject().name(), fmt::join(missing, ", "));
    return false;
}

void SmashFangBaoPlayer::StartGame() {
    ShowGameView(world(), kSmashFangBaoView);
    world().setTimeScale(1.0f);
    startFrame = world().time().frameCount;
    setEnabled(true);
    CountMiniGameStarted(world());
}

// After the start tap, so "Level Start" carries the level number this game's start raised.
void SmashFangBaoPlayer::start() {
    TrackLevelStart(world());
    playables = CollectTimelinePlayers(world());
    (void)Play(kBeginningTimeLine, 0, {}, {});
}

void SmashFangBaoPlayer::frameStep() {
    IDC& idc = IDC::Instance(world());
    if (idc.isTimeOut) {
        StartEnd(false);
        idc.isTimeOut = false;
    }
    if (isGameOver || !isReady) return;
    const float dt = world().time().deltaTime();
    if (isChoosePower)
        SwingPointer(dt);
    else
        MoveShotIcon(dt);
    if (!TappedThisFrame()) return;
    if (isChoosePower)
        GameOver();
    else
        ChoosePower();
}

// A click that fires in the frame of its press (press and release together) is also that
// frame's pointer press; it started the round and is not the first tap.
bool SmashFangBaoPlayer::TappedThisFrame() const {
    return world().input().pointerDown() && world().time().frameCount != startFrame;
}

float SmashFangBaoPlayer::PointerZ() const {
    return smashFangBaoPointer->transform().rotation().z;
}

void SmashFangBaoPlayer::SwingPointer(float dt) {
    const float z = PointerZ();
    const float h = TurnZ(smashFangBaoPointerRotateAngle);
    if (z > h) isMoveToNeg = true;
    if (z < -h) isMoveToNeg = false;
    const float step = smashFangBaoPointerRotateSpeed * kPointerSpeedFactor * dt;
    smashFangBaoPointer->transform().rotate({0.0f, 0.0f, isMoveToNeg ? -step : step},
                                            ff::Space::Self);
}

void SmashFangBaoPlayer::MoveShotIcon(float dt) {
    ff::UiRect& icon = *smashFangBaoShotIcon;
    glm::vec2 at = icon.anchoredPosition();
    if (-1.0f < at.x && at.x < 1.0f && -1.0f < at.y && at.y < 1.0f) {
        isMoveX = world().random().range(0, 2) == 0;
        at = glm::vec2(0.0f);
        icon.setAnchoredPosition(at);
    }
    const int axis = isMoveX ? 0 : 1;
    const float range = isMoveX ? smashFangBaoShotIconMoveXRange : smashFangBaoShotIconMoveYRange;
    if (at[axis] > range) isMoveToNeg = true;
    if (at[axis] < -range) isMoveToNeg = false;
    glm::vec3 step(0.0f);
    step[axis] = (isMoveToNeg ? -1.0f : 1.0f) * smashFangBaoPointerRotateSpeed * kShotIconUnit * dt;
    icon.transform().translate(step, ff::Space::Self);
    imageShotIcon->color = ShotIconInTarget() ? kInsideColor : kOutsideColor;
}

bool SmashFangBaoPlayer::ShotIconInTarget() const {
    const glm::vec2 at = smashFangBaoShotIcon->anchoredPosition();
    return smashFangBaoShotIconRangeXMinValue <= at.x &&
           at.x <= smashFangBaoShotIconRangeXMaxValue &&
           smashFangBaoShotIconRangeYMinValue <= at.y && at.y <= smashFangBaoShotIconRangeYMaxValue;
}

// The icon keeps where it stopped: the win test reads it.
void SmashFangBaoPlayer::ChoosePower() {
    isChoosePower = true;
    SmashFangBaoRedZone->setActive(true);
    smashFangBaoShotIcon->gameObject().setActive(false);
}

// Only the countdown's component goes, so its label stays on screen with the time it showed.
void SmashFangBaoPlayer::GameOver() {
    isGameOver = true;
    if (TimeManager* countdown = world().findObjectOfType<TimeManager>())
        world().destroy(*countdown);
    const float z = PointerZ();
    const bool won = z > TurnZ(smashFangBaoWinPointerRangeMinValue) &&
                     z < TurnZ(smashFangBaoWinPointerRangeMaxValue) && ShotIconInTarget();
    StartEnd(won);
}

// A second countdown left in the scene could still time out after the second tap; the round
// keeps the end it has.
void SmashFangBaoPlayer::StartEnd(bool won) {
    if (isEnding) return;
    isEnding = true;
    startRoutine(won ? Win() : Lose());
}

ff::Routine SmashFangBaoPlayer::Win() {
    CountMiniGameFinished(world());
    UIManager::Instance(world()).HideUIView(kSmashFangBaoView);
    (void)Play(kWinTimeLine, kEndCutSceneSeconds, playerAni, kVictoryState);
    SaveNextSceneToPlay(world(), kSmashFangBaoScene);
    co_await ff::WaitSeconds{kEndCutSceneSeconds};
    UIManager::Instance(world()).ShowVictoryParticle();
    co_await ff::WaitSeconds{LoadedTable(world(), kCardFlipWho).uiShowTimeWhenGameWin};
    RequestVictoryPopup(world(), kSmashFangBaoScene);
}

ff::Routine SmashFangBaoPlayer::Lose() {
    isGameOver = true;
    CountMiniGameFinished(world());
    UIManager::Instance(world()).HideUIView(kSmashFangBaoView);
    (void)Play(kLoseTimeLine, 0, {}, {});
    co_await ff::WaitSeconds{LoadedTable(world(), kCardFlipWho).uiShowTimeWhenGameLose +
                             kEndCutSceneSeconds};
    RequestDefeatPopup(world(), kSmashFangBaoScene);
}

ff::Task<void> SmashFangBaoPlayer::Play(std::string playableName, int waitForPlayAniTime,
                                        ff::Ref<ff::Animator> aniTarget, std::string aniName) {
    PlayTimelineNamed(playables, playableName);
    if (!aniTarget) co_return;
    co_await ff::Delay{std::int64_t{waitForPlayAniTime} * 1000};
    aniTarget->crossFade(aniName, LoadedTable(world(), kCardFlipWho).aniCrossFadeFloat);
}

}  // namespace fivefold::SmashFangBao
