// Logger set-up and the in-memory record of recent lines.
#include "engine/core/log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <algorithm>
#include <deque>
#include <mutex>

namespace ff::log {
namespace {

// Sets up the default spdlog logger with an in-memory sink plus optional console and file sinks,
// and answers queries about recent lines from that memory. configure builds the sinks and keeps a
// second reference to the memory sink in record(), which the free functions since and latest read;
// before the first configure they return empty results. Messages arrive in sink_it_ with the base
// sink's mutex held, and the readers lock the same mutex. A FileSink attaches to whichever logger
// is the default when it is constructed, so configure has to come first.
Level toLevel(spdlog::level::level_enum level) {
    if (level >= spdlog::level::err) return Level::Error;
    if (level == spdlog::level::warn) return Level::Warning;
    return Level::Info;
}

// Keeps the last N formatted messages with a running index. Lines below information level
// (debug, trace) are not part of the record.
class RecordSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    explicit RecordSink(std::size_t kept) : kept_(kept) {}

    Recent since(std::uint64_t from) {
        std::lock_guard lock(mutex_);
        Recent out;
        out.next = next_;
        // Indices are consecutive, so the oldest kept one follows from the count: with next_ at 10
        // and 4 lines kept, first is 6, and asking from 5 sets dropped while asking from 6 does
        // not.
        std::uint64_t first = next_ - lines_.size();
        out.dropped = from < first;
        for (const Line& line : lines_)
            if (line.index >= from) out.lines.push_back(line);
        return out;
    }

    std::vector<Line> latest(std::size_t count) {
        std::lock_guard lock(mutex_);
        // The clamp keeps the unsigned subtraction from wrapping: with 3 lines kept, a count of 10
        // starts at 0 and returns all 3.
        const std::size_t from = lines_.size() - std::min(count, lines_.size());
        return {lines_.begin() + static_cast<std::ptrdiff_t>(from), lines_.end()};
    }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        if (msg.level < spdlog::level::info) return;
        // next_ advances only for recorded messages, so skipped debug lines leave no gaps, which
        // since relies on.
        lines_.push_back(Line{next_++, toLevel(msg.level),
                              std::string(msg.payload.data(), msg.payload.size())});
        if (lines_.size() > kept_) lines_.pop_front();
    }
    void flush_() override {}

private:
    std::size_t kept_;
    std::deque<Line> lines_;
    std::uint64_t next_ = 0;
};

// Null until configure assigns it, which is what the free functions test for.
std::shared_ptr<RecordSink>& record() {
    static std::shared_ptr<RecordSink> sink;
    return sink;
}

}  // namespace

namespace {

spdlog::sink_ptr openFile(const std::filesystem::path& file, spdlog::level::level_enum level) {
    // A bare file name has an empty parent path, so the current folder stands in for it.
    std::filesystem::create_directories(file.parent_path().empty() ? std::filesystem::path(".")
                                                                  : file.parent_path());
    auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(file.string());
    sink->set_level(level);
    return sink;
}

}  // namespace

void configure(const Options& options) {
    std::vector<spdlog::sink_ptr> sinks;
    auto rec = std::make_shared<RecordSink>(options.keptLines);
    rec->set_level(spdlog::level::info);
    sinks.push_back(rec);
    if (options.console) {
        auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        console->set_level(options.consoleLevel);
        sinks.push_back(console);
    }
    if (options.file) sinks.push_back(openFile(*options.file, options.consoleLevel));
    auto logger = std::make_shared<spdlog::logger>("fivefold", sinks.begin(), sinks.end());
    // The logger lets everything through so that each sink's own level decides; a stricter level
    // here would discard debug lines before a console set to debug saw them.
    logger->set_level(spdlog::level::trace);
    logger->set_pattern("[%H:%M:%S.%e] [%l] %v");
    logger->flush_on(spdlog::level::warn);
    spdlog::set_default_logger(logger);
    record() = rec;
}

FileSink::FileSink(const std::filesystem::path& file, spdlog::level::level_enum level)
    : logger_(spdlog::default_logger()), sink_(openFile(file, level)) {
    logger_->sinks().push_back(sink_);
}

// Works on the logger held since construction, so the sink leaves the right list even if configure
// has installed another logger meanwhile. Flushing comes first, while the sink is still in that
// list.
FileSink::~FileSink() {
    logger_->flush();
    auto& sinks = logger_->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
}

Recent since(std::uint64_t from) {
    if (!record()) return {};
    return record()->since(from);
}

std::vector<Line> latest(std::size_t count) {
    if (!record()) return {};
    return record()->latest(count);
}

// An exception_ptr can only be inspected by rethrowing it; error must not be null.
std::string describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "a non-standard exception";
    }
}

const char* levelName(Level level) {
    switch (level) {
        case Level::Info: return "info";
        case Level::Warning: return "warning";
        case Level::Error: return "error";
    }
    return "info";
}

// The match is exact and case-sensitive: "warning" is accepted, "Warning" gives nothing.
std::optional<spdlog::level::level_enum> parseLevel(const std::string& name) {
    static const std::pair<const char*, spdlog::level::level_enum> names[] = {
        {"debug", spdlog::level::debug}, {"info", spdlog::level::info},
        {"warning", spdlog::level::warn}, {"error", spdlog::level::err},
        {"off", spdlog::level::off}};
    for (const auto& [n, level] : names)
        if (name == n) return level;
    return std::nullopt;
}

}  // namespace ff::log
