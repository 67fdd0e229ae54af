// The autoplay agent's decisions, one set per frame, made before the frame's input is applied
// so that what it queues arrives in that same frame.
#include "game/autoplay/autoplay_agent.h"

#include "engine/app/options.h"
#include "engine/app/stop_request.h"
#include "engine/core/log.h"
#include "engine/core/process_memory.h"
#include "engine/input/input.h"
#include "engine/scene/world.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/panel.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_system.h"
#include "game/games/cardflip/smash_fang_bao_player.h"
#include "game/monetize/ad_screen.h"
#include "game/shell/level_manager.h"
#include "game/shell/round.h"
#include "game/shell/save_manager.h"
#include "game/shell/time_manager.h"
#include "game/ui/ui_manager.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace fivefold {
namespace {

// Turns what the screen shows into queued pointer events, at most one decision a frame. The
// frame-start handler runs `act`, which first releases the last frame's tap, then notes a change
// of scene, and then offers the frame to the ad, result popup and start screen handlers in that
// order; the first to claim it ends the frame, and otherwise the scene's own play routine runs. A
// finger is tracked in one of two ways: `pendingTap_` is released by `act` one frame later, while
// `holding_` stays down until a handler lifts it. Each start tap appends a record to `games_`, the
// answer to a result popup completes it, and the closing of that popup reports it.
constexpr const char* kMainMenu = "View - Main Menu";
constexpr const char* kStartButton = "UIButton - tap to start";
constexpr const char* kRedLightView = "View - WoodenMan";

// Each result popup and the button that answers it (the rewarded ones need an ad service).
struct PopupAnswer {
    // Both names are keys into the UI manager's dictionaries, so they have to match the registered
    // names exactly.
    const char* popup;
    const char* button;
    const char* outcome;  // of the game that opened it
    bool lost;
};
// Checked in this order, and the first popup that is shown takes the frame. A `Game` keeps the
// outcome pointer itself, so the outcomes must stay string literals or other static storage.
constexpr PopupAnswer kPopupAnswers[] = {{"UIPopup - Victory", "UIButton - Normal Claim", "won", false},
                                         {"UIPopup - Defeat", "UIButton - Retry", "lost", true}};

// The lights are lit white and dark black; anything brighter than mid-grey counts as lit.
bool lit(const UIManager& ui, const char* image) {
    const ff::UiImage* light = UIManager::LookUp(ui.imageDic, image);
    if (!light || !light->gameObject().activeInHierarchy()) return false;
    // The sum of three channels against 1.5 is an average against 0.5: white gives 3.0 and is lit,
    // black gives 0. A fully saturated pure green gives 1.0 and counts as dark.
    return light->color.r + light->color.g + light->color.b > 1.5f;
}

AutoplayAgent::Light lightOf(const UIManager& ui) {
    const bool green = lit(ui, "Green Light"), yellow = lit(ui, "Yellow Light"), red = lit(ui, "Red Light");
    // Red outranks yellow and yellow outranks green, so Green comes back only when it is the one
    // light lit. With green and yellow lit together the answer is Yellow, which makes the runner
    // stop early.
    if (red) return AutoplayAgent::Light::Red;
    if (yellow) return AutoplayAgent::Light::Yellow;
    return green ? AutoplayAgent::Light::Green : AutoplayAgent::Light::None;
}

const char* nameOf(AutoplayAgent::Light light) {
    switch (light) {
        case AutoplayAgent::Light::Green: return "green";
        case AutoplayAgent::Light::Yellow: return "yellow";
        case AutoplayAgent::Light::Red: return "red";
        case AutoplayAgent::Light::None: break;
    }
    return "no";  // "no light"
}

// Up, and no show or hide animation running (a panel that is animating may take no clicks).
bool settled(const ff::UiPanel* panel) { return panel && panel->isShown() && !panel->isAnimating(); }

int coinsOf(const ff::World& world) {
    return SaveManager::Exists(world) ? SaveManager::Instance(world).GetPlayerMoney() : 0;
}

bool isMiniGame(const std::string& scene) {
    return std::find(kSceneCycle.begin(), kSceneCycle.end(), scene) != kSceneCycle.end();
}

// The seconds a countdown label shows as minutes and seconds ("01:30" is 90); null for any
// other text.
std::optional<int> secondsShown(const std::string& text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) return std::nullopt;
    int minutes = 0, seconds = 0;
    const char* end = text.data() + text.size();
    const auto [m, me] = std::from_chars(text.data(), text.data() + colon, minutes);
    const auto [sec, se] = std::from_chars(text.data() + colon + 1, end, seconds);
    // Each number must fill its side of the colon completely. "01:30" gives 1 * 60 + 30 = 90,
    // while "1:30 left" fails because parsing stops before the end, and ":30" fails because an
    // empty side is a parse error.
    if (me != std::errc() || se != std::errc() || m != text.data() + colon || sec != end) return std::nullopt;
    return minutes * 60 + seconds;
}

}  // namespace

void AutoplayAgent::install(ff::World& world) {
    if (!world.hasService<ff::StopRequest>())
        throw std::logic_error("the autoplay agent needs the world's StopRequest service to sum up the run's end");
    // Without run options these defaults stand: the perfect player, seed 0 and no limit on the
    // games.
    Player player;
    std::uint64_t seed = 0;
    std::optional<std::uint64_t> games;
    if (world.hasService<ff::RunOptions>()) {
        const ff::RunOptions& options = world.service<ff::RunOptions>();
        // Any autoplay value other than "human" gives the perfect player; the two reaction figures
        // are then carried along but not used.
        player = {options.autoplay == "human", options.reactionMs, options.reactionSpreadMs};
        seed = options.seed.value_or(0);
        games = options.autoplayGames;
    }
    auto agent = std::make_shared<AutoplayAgent>(world, player, seed, games);
    world.provide<AutoplayAgent>(agent);
    // The weak pointer keeps this subscription from owning the agent. If the agent is already gone
    // when the run ends, no summary is written.
    world.service<ff::StopRequest>().ending.subscribe([weak = std::weak_ptr<AutoplayAgent>(agent)] {
        if (const auto alive = weak.lock()) alive->summarize();
    });
    if (player.human)
        ff::log::info("autoplay: on, as a human-like player (reactions {:g} ms, spread {:g} ms); playing by "
                      "injected pointer input only",
                      player.reactionMs, player.reactionSpreadMs);
    else
        ff::log::info("autoplay: on; playing by injected pointer input only");
}

AutoplayAgent::AutoplayAgent(ff::World& world, const Player& player, std::uint64_t seed,
                             std::optional<std::uint64_t> gamesToPlay)
    : world_(world), gamesToPlay_(gamesToPlay) {
    // Whether `human_` holds a value is what later selects the human-like branches, so the perfect
    // agent draws no random numbers from it.
    if (player.human) human_.emplace(seed, player.reactionMs, player.reactionSpreadMs);
    // The handler captures `this`, which is why the destructor has to unsubscribe it and why the
    // world must outlive the agent.
    subscription_ = world_.phases().frameStart.subscribe([this] {
        try {
            // An exception costs the rest of this one decision and not the run. State changed
            // before the throw stays changed, and the next frame decides again from there.
            act();
        } catch (const std::exception& e) {
            ff::log::error("autoplay: this frame's decision failed: {}", e.what());
        }
    });
}

AutoplayAgent::~AutoplayAgent() { world_.phases().frameStart.unsubscribe(subscription_); }

void AutoplayAgent::summarize() const {
    std::string results;
    for (const Game& game : games_)
        results += fmt::format("{}{} {}", results.empty() ? "" : ", ", game.scene, game.outcome);
    ff::log::info("autoplay: the run is over: {} game{} played ({}); {} coins; {:.1f} s of game time",
                  games_.size(), games_.size() == 1 ? "" : "s", results.empty() ? "none started" : results,
                  coinsOf(world_), world_.time().time());
}

void AutoplayAgent::reportEnded() const {
    // A result popup can be answered without the agent having tapped a start button, and then
    // there is no record to report.
    if (games_.empty()) return;
    const Game& game = games_.back();
    if (game.cause.empty())
        ff::log::info("autoplay: {} {}; {} coins; {:.1f} s", game.scene, game.outcome, coinsOf(world_),
                      game.endedAt - game.startedAt);
    else
        ff::log::info("autoplay: {} {} ({}); {} coins; {:.1f} s", game.scene, game.outcome, game.cause,
                      coinsOf(world_), game.endedAt - game.startedAt);
    if (EndsCycle(game.scene)) reportCycleEnded();
    // The newest record is the game that just ended, so the size counts finished games here. With
    // a limit of 3, the stop is requested as the third result popup closes. A retry after a defeat
    // is a new record and counts too.
    if (gamesToPlay_ && games_.size() >= *gamesToPlay_ && world_.hasService<ff::StopRequest>())
        world_.service<ff::StopRequest>().request(
            fmt::format("the autoplay agent played the {} game{} it was asked to", *gamesToPlay_,
                        *gamesToPlay_ == 1 ? "" : "s"));
}

// Soak runs read the memory at each cycle's end: a leak shows as growth from cycle to cycle.
void AutoplayAgent::reportCycleEnded() const {
    // Counted afresh from the records, the game just reported included. A closing scene that is
    // lost and played again therefore adds one for each attempt.
    const auto cycles = std::count_if(games_.begin(), games_.end(), [](const Game& g) { return EndsCycle(g.scene); });
    if (const std::optional<std::size_t> resident = ff::residentBytes())
        ff::log::info("autoplay: cycle {} over; resident memory {:.1f} MiB", cycles, *resident / 1048576.0);
    else
        ff::log::info("autoplay: cycle {} over", cycles);
}

double AutoplayAgent::now() const { return ff::ticksToSeconds(world_.time().unscaledTime); }

// Keeps the pointer, not a copy, so callers must pass text that outlives the game, such as a
// literal. A later risk replaces an earlier one.
void AutoplayAgent::noteRisk(const char* cause) { risk_ = cause; }

void AutoplayAgent::readCountdown(UIManager& ui) {
    // The search through the world runs until the label is found; after that the cached reference
    // serves until `noteScene` clears it for the next scene instance.
    if (!countdownLabel_) {
        const auto* countdown = world_.findObjectOfType<TimeManager>();
        if (!countdown) return;
        countdownLabel_ = UIManager::LookUp(ui.textLabelDic, countdown->textObjName);
    }
    if (countdownLabel_) {
        // Text that is not a time leaves the last readable value in place, so a defeat is judged
        // by the last time actually shown.
        if (const std::optional<int> shown = secondsShown(countdownLabel_->text)) countdownShown_ = shown;
    }
}

void AutoplayAgent::act() {
    // The release comes one frame after the press and takes the whole frame, so no new press
    // shares a frame with it. It runs before the scene check so that a tap that caused a scene
    // change is still completed.
    if (pendingTap_) {
        world_.input().queuePointer(ff::PointerAction::Up, pendingTap_->at);
        ff::log::info("autoplay: released \"{}\"", pendingTap_->button);
        pendingTap_.reset();
        return;
    }
    // Must precede the handlers, which rely on `sceneName_` and on the per-scene state being
    // reset.
    noteScene();
    if (handleAd()) return;
    if (!UIManager::Exists(world_)) return;
    UIManager& ui = UIManager::Instance(world_);
    // Read before the popups and the start screen, because the first takes a defeat's cause from
    // this value and the second records it as the game's starting countdown.
    if (isMiniGame(sceneName_)) readCountdown(ui);
    if (handlePopups(ui) || handleStartScreen(ui)) return;
    if (sceneName_ == "WoodenMan") playRedLight(ui);
    if (sceneName_ == "BuckleSugar") playCandy(ui);
    if (sceneName_ == "TugOfWar") playTugOfWar(ui);
    if (sceneName_ == "GlassBridge") playGlassBridge(ui);
    if (sceneName_ == SmashFangBao::kSmashFangBaoScene) playCardFlip(ui);
}

// A scene instance ends when its name changes or when every root it had is gone (a retry
// loads the same scene again; a scene of surviving objects only is never seen to reload).
void AutoplayAgent::noteScene() {
    const std::string& name = world_.activeScene().name;
    // The same name with at least one old root alive is the same instance. After a retry the name
    // matches but every remembered root is gone, so the state below is reset.
    const bool same = name == sceneName_ &&
                      (sceneRoots_.empty() || std::any_of(sceneRoots_.begin(), sceneRoots_.end(),
                                                          [](const auto& root) { return bool(root); }));
    if (same) return;
    sceneName_ = name;
    sceneRoots_.clear();
    for (ff::GameObject* root : world_.roots())
        if (!root->survivesSceneLoad()) sceneRoots_.emplace_back(root);
    // `holding_`, `tappedPopup_` and `games_` are not reset with the rest: a finger may still be
    // down across the load, and an answered popup is reported only once it is seen to have closed.
    // `tugHand_` also carries over, as a trait of the player.
    startTapped_ = false;
    candyTarget_ = {};
    candyStrokes_.clear();
    candyMoveAt_.reset();
    candyGiveUpAt_ = 0.0;
    tugTapping_ = false;
    tugPullSeenAt_.reset();
    bridgeSafe_.clear();
    runnerLastAt_.reset();
    bridgeCrossing_ = false;
    bridgeWaiting_ = false;
    bridgeKnown_.clear();
    bridgeSpan_.reset();
    bridgeLitAt_.reset();
    bridgeRunners_.clear();
    bridgeJump_.reset();
    iconLastAt_.reset();
    pointerLast_.reset();
    pointerBefore_.reset();
    cardFlipWatch_ = {};
    countdownLabel_ = {};
    countdownShown_.reset();
    risk_ = nullptr;
    redLightIntents_.clear();
    redLightSeen_ = Light::None;
    if (!name.empty()) ff::log::info("autoplay: scene \"{}\" is up", name);
}

bool AutoplayAgent::handlePopups(UIManager& ui) {
    for (const PopupAnswer& answer : kPopupAnswers) {
        const ff::UiPopup* popup = UIManager::LookUp(ui.uIPopupDic, answer.popup);
        if (!popup || !popup->isShown()) {
            // A popup that was answered and is no longer shown has closed: this is the one moment
            // its game is reported. Clearing the name also lets the next opening of the same popup
            // be answered.
            if (tappedPopup_ != answer.popup) continue;
            tappedPopup_.clear();
            reportEnded();
            continue;
        }
        // The held finger goes up first and the button is tapped in a later frame, so a press
        // never starts while another is down.
        if (holding_) {
            // `tap` stands last because it queues the press. When it fails, nothing is recorded
            // and the next frame tries again; once it succeeds, the stored name prevents a second
            // tap while the popup hides.
            lift("a result popup is up");
        } else if (tappedPopup_ != answer.popup && settled(popup) && tap(ui, answer.button)) {
            tappedPopup_ = answer.popup;
            if (!games_.empty()) {
                Game& game = games_.back();
                game.outcome = answer.outcome;
                game.endedAt = world_.time().time();
                // A countdown last seen at zero outranks any noted risk, and "unknown" remains
                // when neither applies. A countdown never read is an empty optional, which does
                // not equal 0.
                if (answer.lost) game.cause = countdownShown_ == 0 ? kTimeRanOut : risk_ ? risk_ : "unknown";
            }
            ff::log::info("autoplay: \"{}\" is up; tapped \"{}\"", answer.popup, answer.button);
        }
        return true;
    }
    return false;
}

// A full-screen ad covers the game: the agent closes it as a person would, once its close button
// shows, and a rewarded video only once the screen says the reward is earned.
bool AutoplayAgent::handleAd() {
    if (!world_.find(kAdScreenName)) return false;
    if (holding_) {
        lift("an ad is up");
        return true;
    }
    const ff::GameObject* status = world_.find(kAdStatusName);
    const ff::UiLabel* statusText = status ? status->getComponentInChildren<ff::UiLabel>() : nullptr;
    // A status label marks an ad that must be watched to its end, so the agent waits until the
    // text says the reward is earned. An ad without that label is closed as soon as its button can
    // be tapped.
    if (statusText && statusText->text != kRewardEarnedText) return true;
    ff::GameObject* close = world_.find(kAdCloseName);
    if (close && tapControl(close->getComponent<ff::Button>(), kAdCloseName))
        ff::log::info("autoplay: an ad is up; tapped \"{}\"", kAdCloseName);
    // Claims the frame even when nothing was tapped, so the game under the ad gets no input.
    return true;
}

bool AutoplayAgent::handleStartScreen(UIManager& ui) {
    // One start tap for each scene instance; `noteScene` clears the flag when a new one comes up.
    if (startTapped_ || !isMiniGame(sceneName_)) return false;
    glm::vec2 centre;
    // Checked before the finger is lifted, so a menu that is still animating or covered does not
    // disturb a held finger. `tap` repeats the check before it presses.
    if (!settled(UIManager::LookUp(ui.uIViewDic, kMainMenu)) || !tappable(ui, kStartButton, centre))
        return false;
    if (holding_) {
        lift("the start screen is up");
        return true;
    }
    if (tap(ui, kStartButton)) {
        startTapped_ = true;
        Game game;
        game.scene = sceneName_;
        game.startedAt = world_.time().time();
        game.countdown = countdownShown_;
        games_.push_back(game);
        // A risk noted before this tap must not explain a defeat in the game that starts now.
        risk_ = nullptr;
        ff::log::info("autoplay: start screen of \"{}\"; tapped \"{}\"", sceneName_, kStartButton);
    }
    return true;
}

// Run on green only: the finger goes down when the green light is the only one lit and comes
// up as soon as anything else shows, well before the warden's grace time after the turn ends.
// The human-like player does each of these a reaction time after the light changed.
void AutoplayAgent::playRedLight(UIManager& ui) {
    const bool racing = startTapped_ &&
                        [&] {
                            const ff::UiView* view = UIManager::LookUp(ui.uIViewDic, kRedLightView);
                            return view && view->isShown();
                        }();
    const Light light = racing ? lightOf(ui) : Light::None;
    if (!racing) {
        // Drops reactions still pending, so none of them can press the finger down after the race
        // or in the next one.
        redLightIntents_.clear();
        if (holding_) lift("the race is over");
        return;
    }
    bool run = light == Light::Green;
    if (human_) {
        // One reaction to the green light going on or out, however many lights change meanwhile.
        if (run != (redLightSeen_ == Light::Green)) redLightIntents_.push_back({now() + human_->reaction(), run});
        redLightSeen_ = light;
        // Starts from what the finger does now and applies the due intents in order, the last one
        // winning. Green on at 10.0 s with a 0.30 s reaction is due at 10.30; green out at 10.1 s
        // with 0.15 s is due at 10.25 but waits behind it. At 10.30 both are taken and the finger
        // stays up.
        run = holding_.has_value();
        while (!redLightIntents_.empty() && redLightIntents_.front().at <= now()) {
            run = redLightIntents_.front().hold;
            redLightIntents_.pop_front();
        }
    }
    if (run && !holding_) {
        if (const std::optional<glm::vec2> at = freePoint()) {
            press(*at);
            holding_ = at;
            ff::log::info("autoplay: green light; finger down at ({:.0f}, {:.0f})", at->x, at->y);
        }
    } else if (!run && holding_) {
        lift(std::string(nameOf(light)) + " light");
    }
    // Reached with the finger down on another light only by the human-like player, during its
    // reaction time; the perfect agent has lifted by here.
    if (holding_ && light != Light::Green) noteRisk("caught running");
}

bool AutoplayAgent::tappable(UIManager& ui, const std::string& button, glm::vec2& centre) {
    return tappableControl(UIManager::LookUp(ui.uIButtonDic, button), centre);
}

bool AutoplayAgent::tappableControl(ff::Button* target, glm::vec2& centre) {
    if (!target || !target->gameObject().activeInHierarchy() || !target->interactable) return false;
    ff::UiRect* rect = target->gameObject().getComponent<ff::UiRect>();
    if (!rect) return false;
    ff::UiSystem& system = ff::UiSystem::of(world_);
    // The layout has to be current before the rectangle is read, or the centre could be that of an
    // earlier layout.
    system.updateLayout();
    centre = rect->screenRect().center();
    // The hit test must return this very button, so one covered by another control at its centre
    // is not tappable. `centre` is written even when the answer is false.
    return system.controlAt(centre) == target;
}

bool AutoplayAgent::tap(UIManager& ui, const std::string& button) {
    return tapControl(UIManager::LookUp(ui.uIButtonDic, button), button);
}

bool AutoplayAgent::tapControl(ff::Button* target, const std::string& name) {
    glm::vec2 centre;
    if (!tappableControl(target, centre)) return false;
    press(centre);
    // Hands the release to `act`, which lifts at the same point next frame. Callers make sure
    // beforehand that no finger is held.
    pendingTap_ = PendingTap{centre, name};
    return true;
}

void AutoplayAgent::press(glm::vec2 at) { world_.input().queuePointer(ff::PointerAction::Down, at); }

void AutoplayAgent::lift(const std::string& why) {
    // Dereferences `holding_` unchecked, so call this only while a finger is held; `endTap` is the
    // variant that checks.
    world_.input().queuePointer(ff::PointerAction::Up, *holding_);
    holding_.reset();
    ff::log::info("autoplay: {}; finger up", why);
}

bool AutoplayAgent::endTap() {
    if (!holding_) return false;
    world_.input().queuePointer(ff::PointerAction::Up, *holding_);
    holding_.reset();
    return true;
}

std::optional<glm::vec2> AutoplayAgent::pressFree(Half half) {
    const std::optional<glm::vec2> at = freePoint(half);
    if (!at) return std::nullopt;
    press(*at);
    // Recorded as a held finger and not as a pending tap, so `act` does not release it; the caller
    // must do so through `endTap` or `lift`.
    holding_ = at;
    return at;
}

std::optional<glm::vec2> AutoplayAgent::freePoint(Half half) {
    ff::UiSystem& system = ff::UiSystem::of(world_);
    system.updateLayout();
    const glm::vec2 screen = system.screenSize();
    constexpr float kFractions[] = {0.5f, 0.3f, 0.7f, 0.15f, 0.85f};
    // The height is the outer loop, so the whole middle row is tried before any other. On a 1000
    // by 2000 screen the left half starts at (300, 1000), then (150, 1000), then moves to the row
    // at 600.
    for (float fy : kFractions)
        for (float fx : kFractions) {
            if ((half == Half::Left && fx >= 0.5f) || (half == Half::Right && fx <= 0.5f)) continue;
            const glm::vec2 at = screen * glm::vec2(fx, fy);
            if (!system.controlAt(at)) return at;
        }
    // All the grid points allowed for this half lie on controls, so callers must be ready to go
    // without a press.
    return std::nullopt;
}

}  // namespace fivefold
