// The analytics events file: bytes written as an events file and read back the way
// `fivefold events` reads one; every record it yields must come back the same once written out.
#include "fuzz/fuzz_game.h"

#include "sdk/event_journal.h"

#include <algorithm>
#include <fstream>

namespace fuzz::events {

void run(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = scratch() / "events.jsonl";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const sdk::FileEvents events = sdk::readEventsFile(file);
    const auto lines = static_cast<std::size_t>(std::count(data, data + size, '\n')) + 1;
    require(events.records.size() + events.problems.size() <= lines,
            "at most one record or problem a line");
    for (const sdk::EventRecord& record : events.records) {
        const nlohmann::json line = sdk::toJson(record);
        require(sdk::toJson(sdk::recordFromJson(line)) == line, "a record reads back the same");
    }
}

const Target target("events", run, [] {});

}  // namespace fuzz::events
