// The game's inspector panels.
#include "game/presentation/dev_tools_panels.h"

#include "engine/devtools/dev_tools.h"
#include "engine/scene/world.h"
#include "game/monetize/sdk_stand_ins.h"
#include "game/shell/config.h"
#include "game/shell/level_manager.h"
#include "game/shell/save_manager.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace fivefold {
namespace {

// The table keeps each mini-game's fields together, starting with its start screen's text,
// "<scene name, first letter lower-case>StartGameTextValue"; the fields before the first such
// group are every game's.
constexpr std::string_view kTuningGroupStart = "StartGameTextValue";

bool StartsTuningGroup(const std::string& field) { return field.ends_with(kTuningGroupStart); }

// Scene "Duel" gives "duelStartGameTextValue". The cast to unsigned char matters because tolower
// is undefined for negative char values; an empty scene name gives the bare suffix.
std::string TuningGroupStartOf(const std::string& scene) {
    std::string key = scene;
    if (!key.empty()) key[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(key[0])));
    return key + std::string(kTuningGroupStart);
}

}  // namespace

ff::InspectorPanel TuningPanel(const ff::World& world) {
    ff::InspectorPanel panel{"Tuning", {}};
    const std::string& scene = world.activeScene().name;
    panel.rows.push_back({"mini-game", scene});
    if (SaveManager::Exists(world))
        panel.rows.push_back({"round", std::to_string(SaveManager::Instance(world).GetPlayingLevel())});
    // Exists is asked first so that a world without the config object still gets a panel: a null
    // table, like a type that cannot list its fields, ends in the "none loaded" row.
    const ConfigTableSO* table = IDC::Exists(world) ? IDC::Instance(world).configTableSO.get() : nullptr;
    const ff::AssetType* type = world.types().assetByType(typeid(ConfigTableSO));
    if (!table || !type || !type->showFields) {
        panel.rows.push_back({"table", "none loaded"});
        return panel;
    }
    const bool inGame = std::find(kSceneCycle.begin(), kSceneCycle.end(), scene) != kSceneCycle.end();
    const std::string ownGroup = TuningGroupStartOf(scene);
    bool shown = true;  // the shared fields come first
    for (const ff::ShownField& field : type->showFields(table)) {
        // Only a group's first field changes the flag, and the fields after it inherit the result
        // until the next group starts. In the mini-game "Race", the order shared,
        // duelStartGameTextValue, duelSpeed, raceStartGameTextValue, raceSpeed shows the first,
        // hides two and shows the last two. A mini-game with no group of its own gets just the
        // shared fields.
        if (StartsTuningGroup(field.name)) shown = !inGame || field.name == ownGroup;
        if (shown) panel.rows.push_back({field.name, field.value.text});
    }
    return panel;
}

ff::InspectorPanel EventsPanel(const ff::World& world) {
    const sdk::EventJournal& journal = Sdks(world).journal;
    const std::uint64_t next = journal.since(UINT64_MAX).next;
    // The comparison guards an unsigned subtraction: with next at 250 reading starts from 150,
    // while with next at 40 it starts from 0 instead of wrapping round.
    const sdk::RecordsSince recent = journal.since(next > kInspectorEvents ? next - kInspectorEvents : 0);
    ff::InspectorPanel panel{"Events", {}};
    // The test runs before the decrement, so the body sees size - 1 down to 0 and an empty list is
    // skipped.
    for (std::size_t i = recent.records.size(); i-- > 0;) {
        const sdk::EventRecord& record = recent.records[i];
        // Numbered by place in the journal, not by row, so an event keeps its number as newer ones
        // push it down: with first at 150 and 100 records, the rows run from #249 to #150.
        panel.rows.push_back({"#" + std::to_string(recent.first + i) + " " + record.sdk,
                              record.value ? record.name + " = " + *record.value : record.name});
    }
    return panel;
}

void AddInspectorPanels(ff::Inspector& inspector) {
    inspector.addPanel(TuningPanel);
    inspector.addPanel(EventsPanel);
}

}  // namespace fivefold
