// The shared start and end steps of a mini-game's round, over the world's managers, ad slots
// and analytics.
#include "game/shell/round.h"

#include "engine/scene/world.h"
#include "game/audio/audio_manager.h"
#include "game/monetize/ad_manager.h"
#include "game/monetize/tracking_proxy.h"
#include "game/shell/save_manager.h"
#include "game/shell/time_manager.h"
#include "game/ui/ui_manager.h"

#include <fmt/format.h>

#include <utility>

namespace fivefold {
namespace {

// Builds analytics values from the saved counters and drives the start and end of a round. Victory
// and defeat requests both go through RequestResultPopup, which asks for the interstitial and
// leaves sound and popup to its completion. No state is kept here, so each value reflects the save
// at the moment of the call.
constexpr const char* kStartTitle = "Start title";
constexpr const char* kStartButton = "UIButton - tap to start";
constexpr const char* kMainMenuView = "View - Main Menu";

// The interstitial, then the result sound and popup in its completion.
void RequestResultPopup(ff::World& world, const char* sound, BeforePopup beforePopup,
                        std::function<void()> openPopup) {
    // The completion may run after this call has returned, so it owns both callbacks. It holds
    // world by reference and sound as a bare pointer, so both must still exist then; the callers
    // pass string literals as sound.
    AdManager::ShowInterstitial(world, [&world, sound, before = std::move(beforePopup),
                                 open = std::move(openPopup)] {
        // beforePopup defaults to an empty function, and calling an empty std::function throws.
        if (before) before(world);
        PlayEffect(world, sound);
        open();
    });
    TrackingProxy::Track(world, "Show Ad Int", LevelAndPlaygrounds(world));
}

}  // namespace

std::string LevelAndPlaygrounds(const ff::World& world) {
    const SaveManager& save = SaveManager::Instance(world);
    const int level = save.GetCurrentLevelNumber();
    return fmt::format("{0},{1}", level, save.GetTotalNumberOfPlaygrounds());
}

// With level 3 and 2 playgrounds, the tag "SAVESAVE" gives "3,2,SAVESAVE".
std::string RewardedEventValue(const ff::World& world, const char* tag) {
    return fmt::format("{},{}", LevelAndPlaygrounds(world), tag);
}

void BindStartScreen(ff::World& world, const std::string& startTitle, std::function<void()> onStart) {
    UIManager& ui = UIManager::Instance(world);
    ui.SetTxt(kStartTitle, startTitle);
    ui.SetButtonListener(kStartButton, std::move(onStart));
}

void ShowGameView(ff::World& world, const std::string& gameView) {
    UIManager& ui = UIManager::Instance(world);
    ui.ShowUIView(gameView);
    ui.HideUIView(kMainMenuView);
}

void CountMiniGameStarted(ff::World& world) { SaveManager::Instance(world).UpdateCurrentLevelNumber(); }

void CountMiniGameFinished(ff::World& world) { SaveManager::Instance(world).UpdateTotalNumberOfPlaygrounds(); }

void TrackLevelStart(ff::World& world) {
    TrackingProxy::Track(world, "Level Start", LevelAndPlaygrounds(world));
}

void StopCountdown(ff::World& world) {
    // Looked up by type: TimeManager replaces the creation step that registers an instance, so
    // Instance would throw even with a countdown in the scene.
    if (TimeManager* countdown = world.findObjectOfType<TimeManager>()) countdown->Stop();
}

void SaveNextSceneToPlay(ff::World& world, std::string_view scene) {
    SaveManager& save = SaveManager::Instance(world);
    // With 4 wins saved the claim carries 5, while PlayerWins itself stays 4 in this write. An
    // unknown scene throws here, before anything is saved.
    const PendingClaim claim{NextSceneInCycle(scene), EndsCycle(scene), save.GetPlayerWinsAfterThisOne()};
    save.SetPlayingSceneNameAndPendingClaim(claim);
}

// The popup's scene is resolved first, so a scene outside the cycle fails before any ad is
// asked for.
void RequestVictoryPopup(ff::World& world, std::string_view scene, BeforePopup beforePopup) {
    const std::string next = NextSceneInCycle(scene);
    const bool levelLoop = EndsCycle(scene);
    // next is an owned string, because the text behind scene may be gone by the time an ad
    // completes.
    RequestResultPopup(world, "Victory", std::move(beforePopup), [&world, next, levelLoop] {
        UIManager::Instance(world).ShowVictoryPopup(next, levelLoop);
    });
}

void RequestDefeatPopup(ff::World& world, std::string_view scene, BeforePopup beforePopup) {
    const std::string next = NextSceneInCycle(scene);
    RequestResultPopup(world, "Defeat", std::move(beforePopup),
                       [&world, next] { UIManager::Instance(world).ShowDefeatPopup(next, false); });
}

}  // namespace fivefold
