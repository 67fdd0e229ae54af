// The game definition's tables of installers, subcommands and state sections.
#include "engine/app/game_definition.h"

namespace ff {

// Each adder moves its value into a map through operator[], so a repeated name overwrites the
// earlier entry silently and iteration follows name order, not call order.
void GameDefinition::addRunInstaller(std::string name, RunInstaller installer) {
    runInstallers_[std::move(name)] = std::move(installer);
}

void GameDefinition::addControlInstaller(std::string name, ControlInstaller installer) {
    controlInstallers_[std::move(name)] = std::move(installer);
}

void GameDefinition::addSubcommand(Subcommand subcommand) {
    // Copied, not moved, so the stored Subcommand keeps its name as well as serving as the key.
    std::string name = subcommand.name;
    subcommands_[std::move(name)] = std::move(subcommand);
}

void GameDefinition::addStateSection(std::string name, StateSection section) {
    stateSections_[std::move(name)] = std::move(section);
}

}  // namespace ff
