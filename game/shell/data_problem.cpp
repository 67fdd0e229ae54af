// The report of a tuning table or catalogue that cannot be loaded.
#include "game/shell/data_problem.h"

#include "game/ui/ui_manager.h"

namespace fivefold {

void ReportMissingData(const ff::World& world, const std::string& key, MessageScreen screen,
                       const std::exception_ptr& error) {
    ff::log::error("cannot load the game data \"{}\" ({}); the game stops on \"{}\"", key,
                   ff::log::describe(error), screen.view);
    if (UIManager::Exists(world))
        UIManager::Instance(world).SetTxt(screen.label,
                                     "Game data \"" + key + "\" is missing.\nPlease reinstall the game.");
}

}  // namespace fivefold
