// What a game brings to the runner: its component and asset types (the engine's among them),
// the set-up its code needs on each run's world and on each automation interface, its own
// subcommands and the parts of its state a replay compares. main fills one through the engine's and the game's registration functions
// before the command line is parsed; runs only read it.
#pragma once

#include "engine/app/options.h"
#include "engine/scene/registry.h"

#include <nlohmann/json.hpp>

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
    // A part of a run's final state that a replay must reproduce, beside the engine's own (the
    // saved values and the objects' positions): label names it in a report of what differs.
    struct StateSection {
        std::string label;
        std::function<nlohmann::json(World&)> read;
    };

    // Every run's world is made with these.
    TypeRegistry types;

    // Adding again under a name replaces; installers run in name order.
    void addRunInstaller(std::string name, RunInstaller installer);
    void addControlInstaller(std::string name, ControlInstaller installer);
    void addSubcommand(Subcommand subcommand);
    void addStateSection(std::string name, StateSection section);

    const std::map<std::string, RunInstaller>& runInstallers() const { return runInstallers_; }
    const std::map<std::string, ControlInstaller>& controlInstallers() const {
        return controlInstallers_;
    }
    const std::map<std::string, Subcommand>& subcommands() const { return subcommands_; }
    const std::map<std::string, StateSection>& stateSections() const { return stateSections_; }

private:
    std::map<std::string, RunInstaller> runInstallers_;
    std::map<std::string, ControlInstaller> controlInstallers_;
    std::map<std::string, Subcommand> subcommands_;
    std::map<std::string, StateSection> stateSections_;
};

}  // namespace ff
