// What the build's data writers (tools/characters, tools/candy) share: their one error type,
// reading a JSON file, writing a file whole or not at all and only when its contents change,
// and the `main` that runs a writer over a description and the data directory.
#pragma once

#include <nlohmann/json.hpp>

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace fivefold::tools {

// A fault in a description or a data file, said in one line that names the file.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline nlohmann::json readJson(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Failure(path.string() + ": cannot be read");
    try {
        return nlohmann::json::parse(in);
    } catch (const nlohmann::json::parse_error& e) {
        throw Failure(path.string() + ": not valid JSON: " + e.what());
    }
}

// Whole or not at all: a reader (another build, a running test) never sees half a file.
inline void writeAtomically(const std::filesystem::path& path, const std::string& contents) {
    std::filesystem::create_directories(path.parent_path());
    std::filesystem::path temporary = path;
    temporary += ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << contents;
        if (!out.flush()) throw Failure(temporary.string() + ": cannot be written");
    }
    std::filesystem::rename(temporary, path);
}

// An unchanged file keeps its time stamp, so nothing that reads it is redone (and a hand-edited
// scene a writer fills is touched only when what it writes there changed).
inline void writeIfChanged(const std::filesystem::path& path, const std::string& contents) {
    std::ifstream in(path, std::ios::binary);
    if (in && std::string(std::istreambuf_iterator<char>(in), {}) == contents) return;
    in.close();
    writeAtomically(path, contents);
}

// `tool DESCRIPTION DATA_DIR`: status 2 for a wrong command line, 1 with the fault's one line.
template <typename Run>
int runWriter(const char* tool, int argc, char** argv, Run run) {
    if (argc != 3) {
        std::cerr << "usage: " << tool << " DESCRIPTION DATA_DIR\n";
        return 2;
    }
    try {
        run(std::filesystem::path(argv[1]), std::filesystem::path(argv[2]));
    } catch (const std::exception& e) {
        std::cerr << tool << ": " << e.what() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace fivefold::tools
