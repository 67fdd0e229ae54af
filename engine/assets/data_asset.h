// Plain data assets (tuning tables and the like): a registered type whose file is a JSON object
// of named field values, read with the same codecs as component fields. Included where such a
// type is registered, since the codecs bring in the whole JSON library.
#pragma once

#include "engine/assets/asset_store.h"
#include "engine/scene/fields.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace ff {

// What a data asset type reads: its fields, the ones a file should give, and rules over the
// whole value.
template <typename T>
struct DataAssetSchema {
    std::vector<NamedField<T>> fields;
    std::vector<std::string> expected;
    std::vector<std::function<void(const T&, FieldContext&)>> rules;
};

template <typename T>
class DataAssetBuilder {
public:
    explicit DataAssetBuilder(std::shared_ptr<DataAssetSchema<T>> schema) : schema_(std::move(schema)) {}

    // The member may be declared in a base class of T.
    template <typename Owner, typename M>
        requires std::is_base_of_v<Owner, T>
    DataAssetBuilder& field(std::string name, M Owner::*member) {
        detail::addField(schema_->fields,
                         NamedField<T>{std::move(name), detail::memberReader<T, T>(member),
                                       detail::memberShower<T, T>(member)});
        return *this;
    }

    // Fields a file should give, where a default quietly changes the game: a file without one
    // is warned about when it loads, naming the field.
    DataAssetBuilder& expected(std::initializer_list<const char*> names) {
        schema_->expected.insert(schema_->expected.end(), names.begin(), names.end());
        return *this;
    }

    // A rule over the value, run once when a file is read; it fails through the context
    // (see failAt) for a value that cannot work.
    DataAssetBuilder& rule(std::function<void(const T&, FieldContext&)> check) {
        schema_->rules.push_back(std::move(check));
        return *this;
    }

private:
    std::shared_ptr<DataAssetSchema<T>> schema_;
};

// Fails at the file's field `key`: "file: /key: message".
[[noreturn]] inline void failAt(FieldContext& ctx, const std::string& key,
                                const std::string& message) {
    auto scope = ctx.at(key);
    ctx.fail(message);
}

void warnMissing(const FieldContext& ctx, const std::string& key, const std::string& typeName);

// A plain data asset: its file is a JSON object of named field values, read with the same
// codecs as component fields; a name that is not a registered field or a broken rule is an
// error.
template <typename T>
DataAssetBuilder<T> registerDataAsset(TypeRegistry& types, std::string name) {
    auto schema = std::make_shared<DataAssetSchema<T>>();
    AssetType& type = registerAssetType<T>(
        types, name, [schema, name](const nlohmann::json& j, FieldContext& ctx) {
            auto value = std::make_shared<T>();
            readFields(*value, schema->fields, j, name, ctx);
            for (const std::string& key : schema->expected)
                if (!j.contains(key)) warnMissing(ctx, key, name);
            for (const auto& check : schema->rules) check(*value, ctx);
            return value;
        });
    type.showFields = [schema](const void* asset) {
        std::vector<ShownField> shown;
        for (const NamedField<T>& field : schema->fields)
            shown.push_back({field.name, field.show(*static_cast<const T*>(asset))});
        return shown;
    };
    return DataAssetBuilder<T>(schema);
}

}  // namespace ff
