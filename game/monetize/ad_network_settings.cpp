// The ad network's settings file: read through the asset store, checked with the network's own
// reader, errors placed at the key that caused them.
#include "game/monetize/ad_network_settings.h"

#include "engine/assets/asset_store.h"
#include "engine/core/log.h"
#include "engine/scene/fields.h"
#include "engine/scene/world.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <stdexcept>
#include <string>

namespace fivefold {

sdk::ads::Behaviour adNetworkSettingsFromJson(const nlohmann::json& document, ff::FieldContext& ctx) {
    if (!document.is_object()) ctx.expected("an object of ad network settings", document);
    try {
        return sdk::ads::behaviourFromJson(document);
    } catch (const std::invalid_argument& e) {
        // The reader's messages begin with the key at fault: report it at that key's path.
        const std::string message = e.what();
        for (const auto& [key, value] : document.items()) {
            const std::string prefix = key + ": ";
            if (message.rfind(prefix, 0) != 0) continue;
            auto scope = ctx.at(key);
            ctx.fail(message.substr(prefix.size()));
        }
        ctx.fail(message);
    }
}

void registerAdNetworkSettings(ff::TypeRegistry& types) {
    ff::registerAssetType<AdNetworkSettings>(
        types, "AdNetworkSettings", [](const nlohmann::json& j, ff::FieldContext& ctx) {
            auto settings = std::make_shared<AdNetworkSettings>();
            settings->behaviour = adNetworkSettingsFromJson(j, ctx);
            return settings;
        });
}

void applyAdNetworkSettings(ff::World& world, sdk::ads::AdNetwork& network) {
    auto* assets = world.findService<ff::AssetStore>();
    if (!assets || !assets->contains(kAdNetworkSettingsKey)) return;
    try {
        network.behaviour() = assets->loadNow<AdNetworkSettings>(kAdNetworkSettingsKey)->behaviour;
    } catch (const std::exception& e) {
        ff::log::error("loading asset \"{}\" failed: {}; the ad network keeps its default behaviour",
                       kAdNetworkSettingsKey, e.what());
    }
}

}  // namespace fivefold
