// The game definition's tables of installers and subcommands.
#include "engine/app/game_definition.h"

namespace ff {

void GameDefinition::addRunInstaller(std::string name, RunInstaller installer) {
    runInstallers_[std::move(name)] = std::move(installer);
}

void GameDefinition::addControlInstaller(std::string name, ControlInstaller installer) {
    controlInstallers_[std::move(name)] = std::move(installer);
}

void GameDefinition::addSubcommand(Subcommand subcommand) {
    std::string name = subcommand.name;
    subcommands_[std::move(name)] = std::move(subcommand);
}

}  // namespace ff
