// Plain data assets (tuning tables and the like): a registered type whose file is a JSON object
// of named field values, read with the same codecs as component fields. Included where such a
// type is registered, since the codecs bring in the whole JSON library.
#pragma once

#include "engine/assets/asset_store.h"
#include "engine/scene/fields.h"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace ff {

template <typename T>
class DataAssetBuilder {
public:
    explicit DataAssetBuilder(std::shared_ptr<std::vector<NamedField<T>>> fields)
        : fields_(std::move(fields)) {}

    // The member may be declared in a base class of T.
    template <typename Owner, typename M>
        requires std::is_base_of_v<Owner, T>
    DataAssetBuilder& field(std::string name, M Owner::*member) {
        detail::addField(*fields_,
                         NamedField<T>{std::move(name), detail::memberReader<T, T>(member)});
        return *this;
    }

private:
    std::shared_ptr<std::vector<NamedField<T>>> fields_;
};

// A plain data asset: its file is a JSON object of named field values, read with the same
// codecs as component fields; a name that is not a registered field is an error.
template <typename T>
DataAssetBuilder<T> registerDataAsset(TypeRegistry& types, std::string name) {
    auto fields = std::make_shared<std::vector<NamedField<T>>>();
    registerAssetType<T>(types, name, [fields, name](const nlohmann::json& j, FieldContext& ctx) {
        auto value = std::make_shared<T>();
        readFields(*value, *fields, j, name, ctx);
        return value;
    });
    return DataAssetBuilder<T>(fields);
}

}  // namespace ff
