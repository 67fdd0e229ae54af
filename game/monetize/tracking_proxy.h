// The one way game code sends an analytics event: the same name and value, unchanged, to the
// attribution SDK and to the analytics SDK.
#pragma once

#include <optional>
#include <string>

namespace fivefold {

class TrackingProxy {
public:
    // value absent: the event carries no value ("Level_Achieved_{0}").
    static void Track(const std::string& eventName, const std::optional<std::string>& value);
};

}  // namespace fivefold
