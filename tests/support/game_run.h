// Running the fivefold executable from end-to-end tests: its arguments and the automation
// interface's question-and-answer exchange.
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

}  // namespace fftest
