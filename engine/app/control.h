// The automation interface: one JSON command per line in, exactly one JSON answer per line out.
// Frames run only when a command runs them. Later services add commands through addCommand,
// game code through the game definition's control installers.
#pragma once

#include "engine/app/app.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace ff {

// A command's mistake: its answer is {"ok": false, "error": message} and nothing changed.
struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Typed access to a command's fields, with errors that name the field and what was expected.
class CommandArgs {
public:
    explicit CommandArgs(const nlohmann::json& j) : json_(j) {}
    bool has(const char* field) const { return json_.contains(field); }
    std::string string(const char* field) const;
    std::int64_t integer(const char* field, std::int64_t min, std::int64_t max) const;
    double number(const char* field, double min, double max) const;
    bool boolean(const char* field, bool fallback) const;
    // One of the given words.
    std::string choice(const char* field, std::initializer_list<const char*> words) const;
    const nlohmann::json& raw() const { return json_; }

private:
    const nlohmann::json& json_;
};

class ControlInterface {
public:
    using Handler = std::function<nlohmann::json(const CommandArgs&)>;

    explicit ControlInterface(App& app);

    // The answer to one line; sets quitRequested() after "quit".
    std::string handle(std::string_view line);
    bool quitRequested() const { return quit_; }
    void addCommand(std::string name, Handler handler);

    // Runs frames one at a time, stopping early when the run's frame or time limit is reached or
    // the run was asked to stop (the window closed, game code's stop request).
    nlohmann::json runFrames(std::uint64_t count);

private:
    nlohmann::json object(const CommandArgs& args);
    nlohmann::json inspector(const CommandArgs& args);
    nlohmann::json find(const CommandArgs& args);
    nlohmann::json ui(const CommandArgs& args);
    nlohmann::json click(const CommandArgs& args);
    nlohmann::json save(const CommandArgs& args);
    nlohmann::json log(const CommandArgs& args);

    App& app_;
    std::map<std::string, Handler, std::less<>> commands_;
    bool quit_ = false;
};

// Reads commands from stdin until end of input, "quit", the run's limit or a stop request;
// returns the exit status.
int runControl(App& app);

}  // namespace ff
