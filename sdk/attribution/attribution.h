// The attribution SDK stand-in: takes events the way the attribution service does (a name and
// a map of values) and records each one in its event journal.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace sdk {
class EventJournal;
}

namespace sdk::attribution {

// A value may be absent: the event then carries its key without a value.
using EventValues = std::map<std::string, std::optional<std::string>>;

class Attribution {
public:
    explicit Attribution(EventJournal& journal) : journal_(journal) {}

    // Records the event as {"sdk": "attribution", "name", "value", "values": {key: value or
    // null}}; "value" is the value of the map's entry named like the event (null when it has
    // none).
    void sendEvent(const std::string& eventName, const EventValues& values);

private:
    EventJournal& journal_;
};

}  // namespace sdk::attribution
