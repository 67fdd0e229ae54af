// What a game brings to the runner: its component and asset types (the engine's among them),
// the set-up its code needs on each run's world and on each automation interface, and its own
// subcommands. main fills one through the engine's and the game's registration functions
// before the command line is parsed; runs only read it.
#pragma once

#include "engine/app/options.h"
#include "engine/scene/registry.h"

#include <functional>
#include <map>
#include <string>

namespace ff {

class App;
class ControlInterface;
class World;

class GameDefinition {
public:
    // Runs on each new world once it has its services (RunOptions and StopRequest among them),
    // before the first scene is asked for.
    using RunInstaller = std::function<void(World&, const RunOptions&)>;
    // Runs on each new automation interface, after the engine's own commands are in.
    using ControlInstaller = std::function<void(ControlInterface&, App&)>;

    // Every run's world is made with these.
    TypeRegistry types;

    // Adding again under a name replaces; installers run in name order.
    void addRunInstaller(std::string name, RunInstaller installer);
    void addControlInstaller(std::string name, ControlInstaller installer);
    void addSubcommand(Subcommand subcommand);

    const std::map<std::string, RunInstaller>& runInstallers() const { return runInstallers_; }
    const std::map<std::string, ControlInstaller>& controlInstallers() const {
        return controlInstallers_;
    }
    const std::map<std::string, Subcommand>& subcommands() const { return subcommands_; }

private:
    std::map<std::string, RunInstaller> runInstallers_;
    std::map<std::string, ControlInstaller> controlInstallers_;
    std::map<std::string, Subcommand> subcommands_;
};

}  // namespace ff
