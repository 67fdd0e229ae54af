// Plain data assets: the warning for a field a file should give.
#include "engine/assets/data_asset.h"

#include "engine/core/log.h"

namespace ff {

void warnMissing(const FieldContext& ctx, const std::string& key, const std::string& typeName) {
    log::warn("{}: /{}: missing, so this {} keeps the field's default", ctx.file(), key, typeName);
}

}  // namespace ff
