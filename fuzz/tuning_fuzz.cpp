// The round tuning tables: bytes decoded as a round's table and as the round limit, as the asset
// store decodes data/config/ files, and every range of a table drawn from once.
#include "fuzz/fuzz_game.h"

#include "engine/core/random.h"
#include "engine/scene/field_types.h"
#include "game/shell/config.h"

#include <algorithm>

namespace fuzz::tuning {

void drawEach(const fivefold::ConfigTableSO& table) {
    ff::Random& random = game().world().random();
    for (const fivefold::FloatRange& range :
         {table.prisonerAIMoveSpeed, table.prisonerAIRandomStopTime, table.prisonerAIDestroyTime}) {
        const float drawn = range.Draw(random);
        require(drawn >= std::min(range.min, range.max) && drawn <= std::max(range.min, range.max),
                "a range draws between its ends");
    }
}

void run(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = text(data, size);
    try {
        drawEach(*std::static_pointer_cast<const fivefold::ConfigTableSO>(
            decodeAsset("ConfigTableSO", bytes, "data/config/fuzz.json")));
    } catch (const ff::DataError&) {
    }
    try {
        decodeAsset("GameMaxLevelSO", bytes, "data/config/fuzz_max_level.json");
    } catch (const ff::DataError&) {
    }
}

const Target target("tuning", run);

}  // namespace fuzz::tuning
