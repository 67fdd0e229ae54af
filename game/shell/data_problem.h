// Loads of the shell's own data assets that report a failure instead of ending silently: the
// asset store logs what is wrong with the file, and the screen that is up says that the game
// data is missing.
#pragma once

#include "engine/core/log.h"
#include "engine/routine/task.h"
#include "game/shell/res_manager.h"

#include <memory>
#include <string>

namespace fivefold {

// A screen that can tell the player about missing data: its view and its message label.
struct MessageScreen {
    const char* view;
    const char* label;
};
inline constexpr MessageScreen kLoadingScreen{"View - Loading", "Loading message"};
inline constexpr MessageScreen kStartScreen{"View - Main Menu", "Main Menu message"};

// Logs where the game stops, naming the key and the screen, shows the screen and writes the
// short message on it.
void ReportMissingData(const ff::World& world, const std::string& key, MessageScreen screen);

// A saved round this build has no tuning table for (a save from a build with more rounds):
// logs it and says so on the screen, which it shows.
void ReportRoundNotInThisBuild(const ff::World& world, int round, MessageScreen screen);

// The asset, or null after ReportMissingData. Runs tied to caller, the component that waits
// for it.
template <typename T>
ff::Task<std::shared_ptr<const T>> LoadOrReport(ff::Component& caller, std::string key, MessageScreen screen) {
    try {
        co_return co_await ResManager::Instance(caller.world()).LoadAssetByCatalog<T>(key);
    } catch (...) {
        // Logged by the store; the player gets the message below.
    }
    ReportMissingData(caller.world(), key, screen);
    co_return nullptr;
}

}  // namespace fivefold
