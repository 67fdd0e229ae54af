// The shipped tuning table of a round, as the data directory holds it, for the tests that play
// the shipped rounds' values on a fixture of their own.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace fftest {

inline nlohmann::json shippedRoundTable(int round) {
    const std::filesystem::path file =
        std::filesystem::path(FIVEFOLD_DATA_DIR) / "config" / ("round" + std::to_string(round) + ".json");
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read the shipped table " + file.string());
    return nlohmann::json::parse(in);
}

// Writes the shipped round's values of `keys` over those of a test's own table.
template <typename Keys>
void overlayShippedValues(nlohmann::json& table, int round, const Keys& keys) {
    const nlohmann::json shipped = shippedRoundTable(round);
    for (const char* key : keys) table[key] = shipped.at(key);
}

}  // namespace fftest
