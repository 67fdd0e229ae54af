// The steps with which every mini-game starts and ends its round, one small operation each, so
// that a game calls them in the order its own round gives, between steps of its own
// (docs/architecture.md lists each game's order). The scene that follows a game, and whether its
// victory runs the level loop, come from the shell's cycle rather than from the game.
#pragma once

#include "game/shell/level_manager.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ff {
class World;
}

namespace fivefold {

// The scene after `scene` in the cycle; after the last one the cycle starts again at the first.
// Throws std::invalid_argument for a name that is not in the cycle.
constexpr const char* NextSceneInCycle(std::string_view scene) {
    for (std::size_t i = 0; i < kSceneCycle.size(); ++i)
        if (scene == kSceneCycle[i]) return kSceneCycle[(i + 1) % kSceneCycle.size()];
    throw std::invalid_argument("NextSceneInCycle: \"" + std::string(scene) +
                                "\" is not a scene of the mini-game cycle");
}

// The cycle's last scene: winning it ends the round, so its victory popup runs the level loop.
// Throws std::invalid_argument for a name that is not in the cycle.
constexpr bool EndsCycle(std::string_view scene) {
    // By text: two copies of one literal need not share an address once the optimiser runs.
    return std::string_view(NextSceneInCycle(scene)) == kSceneCycle.front();
}

// The start screen of a mini-game: its title in "Start title", and onStart as the only code
// callback of "UIButton - tap to start".
void BindStartScreen(ff::World& world, const std::string& startTitle, std::function<void()> onStart);

// Shows the game's view, then hides the start screen "View - Main Menu".
void ShowGameView(ff::World& world, const std::string& gameView);

// "<current level number>,<total number of playgrounds>" from the save, the level read first:
// the value analytics events start with.
std::string LevelAndPlaygrounds(const ff::World& world);

// The tags rewarded-video events end with: a bonus (the victory's extra coins, a free hat) and
// a save (the defeat's skip, a free hat granted).
inline constexpr const char* kRvBonusTag = "BONUSBONUS";
inline constexpr const char* kRvSaveTag = "SAVESAVE";
// LevelAndPlaygrounds followed by "," and tag: the value of a rewarded-video event.
std::string RewardedEventValue(const ff::World& world, const char* tag);

// The two saved counters every analytics value carries: one more mini-game started (the start
// tap), one more finished (either end).
void CountMiniGameStarted(ff::World& world);
void CountMiniGameFinished(ff::World& world);

// "Level Start" with "<current level number>,<total number of playgrounds>" as saved now.
void TrackLevelStart(ff::World& world);

// Removes the countdown's object (as TimeManager::Stop does), so no time-out can follow; a
// scene without a countdown is left as it is.
void StopCountdown(ff::World& world);

// A victory in `scene` saves the scene after it as the one to play (and to boot into), and in
// the same write the claim the victory popup will offer: a process that ends before the popup
// (during the celebration or the interstitial) still owes the win at the next start.
void SaveNextSceneToPlay(ff::World& world, std::string_view scene);

// Run inside the interstitial's completion, before the result sound and popup.
using BeforePopup = std::function<void(ff::World&)>;

// Requests the interstitial; its completion runs beforePopup (when given), plays "Victory" and
// opens the victory popup for the scene after `scene`, with the level loop when `scene` ends
// the cycle. Then sends "Show Ad Int" with the counters as saved after the request. With no ad
// to show the completion runs at once, inside the request.
void RequestVictoryPopup(ff::World& world, std::string_view scene, BeforePopup beforePopup = {});
// The same for a defeat: "Defeat" and the defeat popup for the scene after `scene`, never with
// the level loop (a skip past the last game replays the same round).
void RequestDefeatPopup(ff::World& world, std::string_view scene, BeforePopup beforePopup = {});

}  // namespace fivefold
