// What the SDK stand-ins received: every event either SDK is handed, in order, kept in memory
// and appended to an events file (one JSON object per line) that outlives the process. Each
// running game has its own journal, which both of its SDK stand-ins write to.
//
// Thread-safe: any thread may add and read.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sdk {

struct EventRecord {
    std::string sdk;  // "attribution" or "analytics"
    std::string name;
    std::optional<std::string> value;
    // The receiving SDK's own form of the event: {"values": {...}} for the attribution SDK,
    // {"parameter": {...}} for the analytics SDK.
    nlohmann::json form = nlohmann::json::object();
};

// One line of the events file: {"sdk", "name", "value" (null when absent)} plus the form's keys.
nlohmann::json toJson(const EventRecord& record);
// The record of one line; throws std::invalid_argument naming the field that is wrong.
EventRecord recordFromJson(const nlohmann::json& line);

// The events file that belongs to a save file: "events.jsonl" in the save's directory.
std::filesystem::path eventsFileNextTo(const std::filesystem::path& savePath);

struct RecordsSince {
    std::vector<EventRecord> records;
    std::uint64_t first = 0;  // index of records.front()
    std::uint64_t next = 0;   // index the next record will get
    bool dropped = false;     // records older than the kept window were asked for
};

class EventJournal {
public:
    // Appends every later record to file as well (creating its directory); the same file again
    // changes nothing. A file that cannot be opened is reported once on the log, and records
    // are then kept in memory only.
    void recordTo(const std::filesystem::path& file);
    void add(EventRecord record);
    // The kept records with index >= first; indices count from 0 over the journal's life (or
    // since clear()). Memory keeps the newest kKept records, as the log keeps its lines: a long
    // run's memory stays flat, and the events file keeps every record.
    RecordsSince since(std::uint64_t first) const;
    static constexpr std::size_t kKept = 4096;
    // Forgets the records in memory and stops writing to the file.
    void clear();

private:
    void appendLine(const EventRecord& record);

    mutable std::mutex mutex_;
    std::deque<EventRecord> records_;
    std::uint64_t firstIndex_ = 0;  // of records_.front()
    std::optional<std::filesystem::path> file_;
    std::ofstream out_;
};

// Everything an events file holds, oldest first. A missing file holds no records; a line that
// is not a record is skipped and named in problems ("<file>:<line>: <reason>").
struct FileEvents {
    std::vector<EventRecord> records;
    std::vector<std::string> problems;
};
FileEvents readEventsFile(const std::filesystem::path& file);

}  // namespace sdk
