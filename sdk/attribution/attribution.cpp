// The attribution stand-in's one operation.
#include "sdk/attribution/attribution.h"

#include "sdk/event_journal.h"

namespace sdk::attribution {

void Attribution::sendEvent(const std::string& eventName, const EventValues& values) {
    // Starts as an object because a default json is null, so an event with no values still records
    // "values" as {}.
    nlohmann::json map = nlohmann::json::object();
    for (const auto& [key, value] : values) map[key] = value ? nlohmann::json(*value) : nlohmann::json(nullptr);
    // For "level" with {"level": "3", "mode": absent}, value becomes "3" and "mode" stays in the
    // map as null.
    const auto own = values.find(eventName);
    EventRecord record{"attribution", eventName,
                       own == values.end() ? std::nullopt : own->second,
                       nlohmann::json{{"values", map}}};
    journal_.add(std::move(record));
}

}  // namespace sdk::attribution
