// Logging: spdlog at information, warning and error level to the console (standard error,
// never standard output, which belongs to the automation interface) and an optional log file,
// plus an in-memory window of recent lines that the automation interface can query.
#pragma once

#include <spdlog/spdlog.h>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ff::log {

enum class Level { Info, Warning, Error };

struct Line {
    std::uint64_t index;  // counts from 0 over the whole run
    Level level;
    std::string text;
};

struct Options {
    bool console = true;
    spdlog::level::level_enum consoleLevel = spdlog::level::info;
    std::optional<std::filesystem::path> file;  // no file when empty
    std::size_t keptLines = 4096;
};

// Installs the process-wide logger. Safe to call again (tests do); the record restarts at 0.
void configure(const Options& options);

// The log file, added to the installed logger for as long as this lives (creating the file's
// folder; throws std::exception when the file cannot be opened). A run adds it only once its
// save store is its own, so a second instance refused the store never writes into the log of
// the one that holds it.
class FileSink {
public:
    FileSink(const std::filesystem::path& file, spdlog::level::level_enum level);
    ~FileSink();
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;

private:
    std::shared_ptr<spdlog::logger> logger_;
    spdlog::sink_ptr sink_;
};

struct Recent {
    std::vector<Line> lines;
    std::uint64_t next = 0;   // index the next line will get
    bool dropped = false;     // lines older than the kept window were asked for
};
// Lines with index >= since that are still kept.
Recent since(std::uint64_t since);
// The newest count lines still kept, oldest first.
std::vector<Line> latest(std::size_t count);

const char* levelName(Level level);
// The message of a caught error, for log lines and error answers.
std::string describe(const std::exception_ptr& error);
std::optional<spdlog::level::level_enum> parseLevel(const std::string& name);

template <typename... Args>
void info(spdlog::format_string_t<Args...> fmt, Args&&... args) {
    spdlog::info(fmt, std::forward<Args>(args)...);
}
template <typename... Args>
void warn(spdlog::format_string_t<Args...> fmt, Args&&... args) {
    spdlog::warn(fmt, std::forward<Args>(args)...);
}
template <typename... Args>
void error(spdlog::format_string_t<Args...> fmt, Args&&... args) {
    spdlog::error(fmt, std::forward<Args>(args)...);
}

}  // namespace ff::log
