// Running the fivefold executable from end-to-end tests: its arguments, the automation
// interface's question-and-answer exchange, and the run's log through it.
#pragma once

#include "tests/support/process.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace fftest {

// A headless run on the project's data (or another data directory) with its own save file,
// quiet on the console.
inline std::vector<std::string> gameArgs(const std::filesystem::path& save, std::vector<std::string> extra,
                                         const std::filesystem::path& data = FIVEFOLD_DATA_DIR) {
    std::vector<std::string> a{FIVEFOLD_EXE, "--headless", "--save", save.string(), "--data",
                               data.string(), "--log-level", "warning"};
    a.insert(a.end(), extra.begin(), extra.end());
    return a;
}

// Sends one command and reads its one answer line.
inline nlohmann::json ask(Process& p, const nlohmann::json& command) {
    p.writeLine(command.dump());
    const std::string line = p.readLine();
    EXPECT_FALSE(line.empty()) << "no answer to " << command.dump();
    return line.empty() ? nlohmann::json{{"ok", false}, {"error", "no answer"}} : nlohmann::json::parse(line);
}

// Before the first frame: a saved round (1 unless given) that stands at scene, so the boot
// goes there with that round's table.
inline void saveRoundAt(Process& p, const std::string& scene, int round = 1) {
    ask(p, {{"cmd", "save"}, {"key", "PlayingLevel"}, {"set", round}});
    ask(p, {{"cmd", "save"}, {"key", "PlayingSceneName"}, {"set", scene}});
}

// The names of the events the analytics SDK received so far, in order.
inline std::vector<std::string> analyticsEvents(Process& p) {
    const nlohmann::json answer = ask(p, {{"cmd", "events"}, {"since", 0}});
    std::vector<std::string> names;
    for (const nlohmann::json& e : answer["events"])
        if (e["sdk"] == "analytics") names.push_back(e["name"].get<std::string>());
    return names;
}

// The run's log lines so far, each {"i", "level", "text"}.
inline nlohmann::json runLog(Process& p) { return ask(p, {{"cmd", "log"}, {"since", 0}})["lines"]; }

// The texts of the run's log lines that contain text, in order.
inline std::vector<std::string> runLogged(Process& p, const std::string& text) {
    std::vector<std::string> out;
    for (const nlohmann::json& line : runLog(p)) {
        const std::string lineText = line.value("text", "");
        if (lineText.find(text) != std::string::npos) out.push_back(lineText);
    }
    return out;
}

}  // namespace fftest
