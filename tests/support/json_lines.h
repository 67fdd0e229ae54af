// Reading line-per-record JSON (the events file, the events subcommand's output): one parsed
// value per line.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <istream>
#include <string>
#include <vector>

namespace fftest {

inline std::vector<nlohmann::json> jsonLines(std::istream& in) {
    std::vector<nlohmann::json> out;
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

// No lines when the file does not exist.
inline std::vector<nlohmann::json> jsonFileLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    return jsonLines(in);
}

}  // namespace fftest
