// The type registry: component types by C++ type and by name, asset types by name and by C++
// type, and the two asset types every project has.
#include "engine/scene/registry.h"

#include "engine/assets/asset_store.h"
#include "engine/scene/scene_data.h"

#include <cxxabi.h>

#include <cstdlib>

namespace ff {
namespace {

// Scenes and templates are parsed against the world their store loads for.
const World& worldOf(const FieldContext& ctx) {
    // The world comes from the store on the next line, so a context without one is reported here
    // before that pointer is used.
    if (!ctx.assets()) ctx.fail("scenes and templates are read through an asset store");
    return ctx.assets()->world();
}

}  // namespace

// A name that cannot be demangled stays as the compiler's own spelling, so the caller gets a
// usable string either way. The search for the last "::" then drops the namespaces: "ff::Door"
// becomes "Door".
std::string detail::readableTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler returns a malloc'd buffer that belongs to this function. It is copied into out
    // before the free below, and freeing a null result does nothing.
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && readable ? readable : type.name();
    std::free(readable);
    if (auto colon = out.rfind("::"); colon != std::string::npos) out = out.substr(colon + 2);
    return out;
}

std::vector<std::string> ComponentType::actionNames() const {
    std::vector<std::string> out;
    for (const auto& [actionName, run] : actions) out.push_back(actionName);
    return out;
}

// Both decoders parse into the concrete type and hand it out as a shared pointer to const void,
// which still destroys it correctly. Whoever casts it back must use the exact type recorded beside
// the decoder. The two empty braces leave decodeBytes and showFields unset.
TypeRegistry::TypeRegistry() {
    using Decoded = std::shared_ptr<const void>;
    addAsset(AssetType{std::string(kSceneAssetType), typeid(SceneData),
                       [](const nlohmann::json& j, FieldContext& ctx) -> Decoded {
                           return std::make_shared<SceneData>(
                               parseScene(j, ctx.file(), ctx.assets(), worldOf(ctx)));
                       },
                       {}, {}});
    addAsset(AssetType{std::string(kTemplateAssetType), typeid(Template),
                       [](const nlohmann::json& j, FieldContext& ctx) -> Decoded {
                           return std::make_shared<Template>(
                               parseTemplate(j, ctx.file(), ctx.assets(), worldOf(ctx)));
                       },
                       {}, {}});
}

// Resolves in two steps, name to C++ type and then type to entry. addComponent stores the entry
// before its name, so the at() finds it.
const ComponentType* TypeRegistry::componentByName(std::string_view name) const {
    auto it = componentNames_.find(name);
    return it != componentNames_.end() ? &components_.at(it->second) : nullptr;
}

std::vector<std::string> TypeRegistry::componentNames() const {
    std::vector<std::string> out;
    for (const auto& [name, type] : componentNames_) out.push_back(name);
    return out;
}

// A C++ type keeps one name and a name keeps one type. Adding a type as "b" after "a" drops "a"
// first, and the insert then overwrites whatever "b" held.
AssetType& TypeRegistry::addAsset(AssetType type) {
    std::erase_if(assets_, [&](const auto& entry) { return entry.second.type == type.type; });
    // Copied because type itself is moved into the map in the same call that needs the name as
    // key.
    std::string name = type.name;
    return assets_.insert_or_assign(std::move(name), std::move(type)).first->second;
}

const AssetType* TypeRegistry::assetByName(std::string_view name) const {
    auto it = assets_.find(name);
    return it != assets_.end() ? &it->second : nullptr;
}

// A linear scan is enough for a unique answer, since addAsset removes an earlier entry of the same
// type.
const AssetType* TypeRegistry::assetByType(std::type_index type) const {
    for (const auto& [name, entry] : assets_)
        if (entry.type == type) return &entry;
    return nullptr;
}

std::vector<std::string> TypeRegistry::assetNames() const {
    std::vector<std::string> out;
    for (const auto& [name, entry] : assets_) out.push_back(name);
    return out;
}

}  // namespace ff
