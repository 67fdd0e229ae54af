// The automation commands and the subcommand that show what the SDK stand-ins received.
#include "game/monetize/event_commands.h"

#include "engine/app/control.h"
#include "engine/app/options.h"
#include "engine/save/kv_store.h"
#include "engine/app/app.h"
#include "game/monetize/sdk_stand_ins.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

namespace fivefold {

using nlohmann::json;

json eventEntry(std::uint64_t index, const sdk::EventRecord& record) {
    return json{{"i", index},
                {"sdk", record.sdk},
                {"name", record.name},
                {"value", record.value ? json(*record.value) : json(nullptr)}};
}

namespace {

json events(const sdk::EventJournal& journal, const ff::CommandArgs& a) {
    // Without "since" the answer starts from index 0; the lower bound of 0 keeps the cast to
    // unsigned from wrapping.
    const std::uint64_t since =
        a.has("since") ? static_cast<std::uint64_t>(a.integer("since", 0, INT64_MAX)) : 0;
    const sdk::RecordsSince recent = journal.since(since);
    json entries = json::array();
    // Numbering starts at the first index the journal returned, not at since, as the two can
    // differ. With first at 5 and three records, the entries carry 5, 6 and 7.
    std::uint64_t i = recent.first;
    for (const sdk::EventRecord& record : recent.records) entries.push_back(eventEntry(i++, record));
    json out{{"events", entries}, {"next", recent.next}};
    // Present only when true, so a reader must take a missing "dropped" as false.
    if (recent.dropped) out["dropped"] = true;
    return out;
}

// Checks already under way finish first, with what they found, so the answer's "started" is
// settled and the new report applies to the checks that come after it.
json analytics(sdk::analytics::Analytics& sdk, const ff::CommandArgs& a) {
    using sdk::analytics::DependencyStatus;
    sdk.waitForChecks();
    // Without the argument the command is a plain query and leaves the report as it was.
    if (a.has("dependencies")) {
        const bool available = a.choice("dependencies", {"available", "missing"}) == "available";
        sdk.setDependencyReport(available ? DependencyStatus::Available : DependencyStatus::Missing);
    }
    const bool available = sdk.dependencyReport() == DependencyStatus::Available;
    return json{{"dependencies", available ? "available" : "missing"}, {"started", sdk.isStarted()}};
}

}  // namespace

void addEventCommands(ff::GameDefinition& game) {
    game.addControlInstaller("monetize", [](ff::ControlInterface& control, ff::App& app) {
        SdkStandIns& sdks = Sdks(app.world());
        control.addCommand("events", [&sdks](const ff::CommandArgs& a) { return events(sdks.journal, a); });
        control.addCommand("analytics",
                           [&sdks](const ff::CommandArgs& a) { return analytics(sdks.analytics, a); });
    });
    game.addStateSection("events", {"analytics events", [](ff::World& world) {
                                        json records = json::array();
                                        for (const sdk::EventRecord& r : Sdks(world).journal.since(0).records)
                                            records.push_back(sdk::toJson(r));
                                        return records;
                                    }});
}

int printEvents(const std::filesystem::path& savePath, std::ostream& out, std::ostream& err) {
    const std::filesystem::path file = sdk::eventsFileNextTo(savePath);
    // A missing file counts as "nothing recorded", not as a failure: a note goes to err and the
    // status is 0.
    if (!std::filesystem::exists(file)) {
        err << "fivefold: no events recorded beside " << savePath.string() << " (" << file.string()
            << " does not exist)\n";
        return 0;
    }
    const sdk::FileEvents read = sdk::readEventsFile(file);
    std::uint64_t i = 0;
    // Indent -1 keeps each record on one line, and the replace handler swaps invalid UTF-8 for a
    // replacement character where dump would otherwise throw.
    for (const sdk::EventRecord& record : read.records)
        out << eventEntry(i++, record).dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
    for (const std::string& problem : read.problems) err << "fivefold: " << problem << '\n';
    return read.problems.empty() ? 0 : 1;
}

void addEventsSubcommand(ff::GameDefinition& game) {
    game.addSubcommand({"events",
                       "Print the analytics events recorded beside the save file, one JSON line "
                       "each, and exit",
                       [](CLI::App& command) -> std::function<int()> {
                           // The option writes into this string when the command line is parsed,
                           // after this setup function has returned. Shared ownership with the
                           // returned function keeps it alive until then.
                           auto save = std::make_shared<std::string>();
                           command.add_option("--save", *save,
                                              "Save store file (default: the user's data directory)");
                           return [save] {
                               try {
                                   const std::filesystem::path path =
                                       save->empty() ? ff::defaultSavePath() : std::filesystem::path(*save);
                                   return printEvents(path, std::cout, std::cerr);
                               } catch (const std::exception& e) {
                                   // A failure to find or read the file ends as one message and
                                   // status 1 instead of an exception leaving the subcommand.
                                   std::cerr << "fivefold: " << e.what() << '\n';
                                   return 1;
                               }
                           };
                       }});
}

}  // namespace fivefold
