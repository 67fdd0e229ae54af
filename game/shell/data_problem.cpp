// The report of a tuning table or catalogue that cannot be loaded.
#include "game/shell/data_problem.h"

#include "game/ui/ui_manager.h"

namespace fivefold {

void ReportMissingData(const ff::World& world, const std::string& key, MessageScreen screen) {
    // The asset store has logged what is wrong with the file.
    ff::log::info("the game data \"{}\" cannot be loaded; the game stops on \"{}\"", key,
                  screen.view);
    if (UIManager::Exists(world))
        UIManager::Instance(world).SetTxt(screen.label,
                                     "Game data \"" + key + "\" is missing.\nPlease reinstall the game.");
}

}  // namespace fivefold
