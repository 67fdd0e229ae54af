// The ad network's settings file (data/ads/network.json): bytes decoded as the asset store
// decodes it; loaded settings written back out must read back the same.
#include "fuzz/fuzz_game.h"

#include "engine/scene/field_types.h"
#include "game/monetize/ad_network_settings.h"

#include <nlohmann/json.hpp>

namespace fuzz::ad_settings {

void run(const std::uint8_t* data, std::size_t size) {
    try {
        const auto settings = std::static_pointer_cast<const fivefold::AdNetworkSettings>(
            decodeAsset("AdNetworkSettings", text(data, size), "data/ads/fuzz.json"));
        const nlohmann::json written = sdk::ads::toJson(settings->behaviour);
        require(sdk::ads::toJson(sdk::ads::behaviourFromJson(written)) == written,
                "loaded settings read back the same");
    } catch (const ff::DataError&) {
    }
}

const Target target("ad_settings", run);

}  // namespace fuzz::ad_settings
