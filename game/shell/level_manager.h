// Scene loading by name and the round advance after the last mini-game of a cycle.
#pragma once

#include "engine/routine/task.h"
#include "game/shell/singleton.h"

#include <array>
#include <string>

namespace fivefold {

// The fixed cycle of mini-game scenes; each name is also the scene's asset key.
inline constexpr std::array<const char*, 5> kSceneCycle{"WoodenMan", "BuckleSugar", "TugOfWar",
                                                        "GlassBridge", "SmashFangBao"};
inline constexpr const char* kFirstScene = "WoodenMan";

class LevelManager : public Singleton<LevelManager> {
public:
    // Shows "View - Main Menu" and replaces the current scene with targetSceneName's; a scene
    // that cannot be loaded leaves the start screen up saying that the game data is missing.
    void LoadSceneByCatalog(const std::string& targetSceneName);
    // Advances the saved round up to "GameMaxLevelSO"'s GameMaxLevel, reloads the tuning table
    // and starts the cycle again at "WoodenMan". Returns at once.
    void GameLoop();

private:
    ff::Task<void> GameLoopRoutine();
    ff::Task<void> LoadSceneRoutine(std::string targetSceneName);
};

}  // namespace fivefold
