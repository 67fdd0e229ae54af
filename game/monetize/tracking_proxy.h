// The one way game code sends an analytics event: the same name and value, unchanged, to the
// attribution SDK and to the analytics SDK.
#pragma once

#include <optional>
#include <string>

namespace ff {
class World;
}

namespace fivefold {

class TrackingProxy {
public:
    // To the world's SDK stand-ins. value absent: the event carries no value
    // ("Level_Achieved_{0}").
    static void Track(const ff::World& world, const std::string& eventName,
                      const std::optional<std::string>& value);
};

}  // namespace fivefold
