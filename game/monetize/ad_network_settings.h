// The ad network's behaviour settings file (data/ads/network.json, catalogue key "AdNetwork"):
// the fills, the failures to come, who ends a shown ad and the delays, as the automation
// interface's `{"cmd":"ads","set":{...}}` takes them. Keys left out keep the network's defaults.
#pragma once

#include "sdk/ads/ad_network.h"

#include <nlohmann/json_fwd.hpp>

namespace ff {
class FieldContext;
class TypeRegistry;
class World;
}  // namespace ff

namespace fivefold {

inline constexpr const char* kAdNetworkSettingsKey = "AdNetwork";

// The asset: the behaviour the file describes.
struct AdNetworkSettings {
    sdk::ads::Behaviour behaviour;
};

// Reads a settings document over the defaults; throws ff::DataError naming the context's file,
// the key and what was expected there ("data/ads/network.json: /loadSeconds: expected seconds
// from 0 to 3600").
sdk::ads::Behaviour adNetworkSettingsFromJson(const nlohmann::json& document, ff::FieldContext& ctx);

// The "AdNetworkSettings" asset type.
void registerAdNetworkSettings(ff::TypeRegistry& types);

// Gives the network the behaviour of the world's settings file, when its catalogue lists one.
// A file that cannot be read is logged as an error (file and key) and the network keeps the
// behaviour it has.
void applyAdNetworkSettings(ff::World& world, sdk::ads::AdNetwork& network);

}  // namespace fivefold
