// The report of a tuning table or catalogue that cannot be loaded.
#include "game/shell/data_problem.h"

#include "game/shell/config.h"
#include "game/ui/ui_manager.h"

namespace fivefold {

namespace {

// Shown as well: the level loop reports after the last game's popup, with no screen up.
void Tell(const ff::World& world, MessageScreen screen, const std::string& message) {
    if (!UIManager::Exists(world)) return;
    UIManager& ui = UIManager::Instance(world);
    ui.ShowUIView(screen.view);
    ui.SetTxt(screen.label, message);
}

}  // namespace

void ReportMissingData(const ff::World& world, const std::string& key, MessageScreen screen) {
    // The asset store has logged what is wrong with the file.
    ff::log::info("the game data \"{}\" cannot be loaded; the game stops on \"{}\"", key,
                  screen.view);
    Tell(world, screen, "Game data \"" + key + "\" is missing.\nPlease reinstall the game.");
}

void ReportRoundNotInThisBuild(const ff::World& world, int round, MessageScreen screen) {
    ff::log::error("the save has reached round {}, but this build has no tuning table \"{}\"; the game "
                   "stops on \"{}\"",
                   round, RoundKey(round), screen.view);
    Tell(world, screen,
         "Your save has reached round " + std::to_string(round) +
             ",\nwhich this version of the game does not have.\nPlease update the game.");
}

}  // namespace fivefold
