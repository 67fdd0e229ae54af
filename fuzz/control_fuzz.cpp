// The automation interface (`--control`): the input's lines handed one by one to the command
// interface of a running headless game, as standard input hands them; every answer must be one
// line of JSON saying whether the command worked. The run stops running frames after a second
// of game time, so commands asking for millions of frames stay quick.
#include "fuzz/fuzz_game.h"

#include "engine/app/control.h"

#include <nlohmann/json.hpp>

namespace fuzz::control {

ff::ControlInterface& commands() {
    static ff::ControlInterface interface(game({"--control", "--frames", "60"}));
    return interface;
}

void run(const std::uint8_t* data, std::size_t size) {
    std::string_view rest = text(data, size);
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        const std::string answer = commands().handle(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
        require(answer.find('\n') == std::string::npos, "an answer is one line");
        const nlohmann::json parsed = nlohmann::json::parse(answer, nullptr, false);
        require(parsed.is_object() && parsed.contains("ok") && parsed["ok"].is_boolean(),
                "an answer is a JSON object saying whether the command worked");
    }
}

const Target target("control", run, [] { commands(); });

}  // namespace fuzz::control
