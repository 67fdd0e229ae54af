// The type registry a world is made with: each component type declares its name, its execution
// order, its data fields and the actions data may call on it once, so scene files can name the
// type and bind fields by name; each asset type declares its name and its decoder, so the
// catalogue can name it. A world holds its registry read-only; registration fills one before.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <type_traits>
#include <vector>

namespace ff {

class Component;
class FieldContext;

// A field's current value as tools show it (the developer inspector). The simple kinds are
// edited by handing the field's reader a JSON value of that kind, so its checks still apply.
enum class FieldKind { Bool, Int, Float, Text, Other };
struct FieldValue {
    FieldKind kind = FieldKind::Other;
    std::string text;
};
struct ShownField {
    std::string name;
    FieldValue value;
};

struct FieldInfo {
    std::string name;
    // Reads the JSON value into the component's field; reports errors through the context.
    std::function<void(Component&, const nlohmann::json&, FieldContext&)> read;
    std::function<FieldValue(const Component&)> show;
};

struct ComponentType {
    using Action = std::function<void(Component&)>;

    std::string name;
    int executionOrder = 0;  // lower runs first in every phase
    std::type_index type;
    std::function<std::unique_ptr<Component>()> create;  // empty when data cannot create it
    std::function<bool(const Component&)> isInstance;    // the type or a subtype
    std::vector<FieldInfo> fields;
    // Methods without arguments that data (a UI event's listeners) may call by name.
    std::map<std::string, Action, std::less<>> actions;

    const FieldInfo* field(std::string_view fieldName) const {
        for (const FieldInfo& f : fields)
            if (f.name == fieldName) return &f;
        return nullptr;
    }
    const Action* action(std::string_view actionName) const {
        auto it = actions.find(actionName);
        return it != actions.end() ? &it->second : nullptr;
    }
    std::vector<std::string> actionNames() const;
};

struct AssetType {
    std::string name;
    std::type_index type;
    // Builds the asset from its file's JSON, reporting problems through the context.
    std::function<std::shared_ptr<const void>(const nlohmann::json&, FieldContext&)> decode;
    // For binary files (sounds): builds the asset from the file's bytes and its key instead.
    std::function<std::shared_ptr<const void>(std::string_view bytes, const std::string& key,
                                              FieldContext&)>
        decodeBytes;
    // The named fields of a decoded value, for the plain data assets (empty for the others).
    std::function<std::vector<ShownField>(const void* asset)> showFields;
};

namespace detail {
// The class name without its namespaces: log lines name the class.
std::string readableTypeName(const std::type_info& type);

// What a component type that was never registered is: its C++ name, order 0, no fields and
// nothing data can create. Built once per type and never changed.
template <typename T>
const ComponentType& unregisteredType() {
    static const ComponentType type{
        readableTypeName(typeid(T)), 0, typeid(T), {},
        [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }, {}, {}};
    return type;
}
}  // namespace detail

class TypeRegistry {
public:
    // The "scene" and "template" asset types are there from the start.
    TypeRegistry();

    // --- component types -----------------------------------------------------------------
    // Registers T under name; registering again renames it and keeps its fields, order and
    // actions for the caller to replace.
    template <typename T>
    ComponentType& addComponent(std::string name) {
        const std::type_index key(typeid(T));
        auto it = components_.find(key);
        if (it == components_.end())
            it = components_.emplace(key, detail::unregisteredType<T>()).first;
        ComponentType& type = it->second;
        if (auto named = componentNames_.find(type.name);
            named != componentNames_.end() && named->second == key)
            componentNames_.erase(named);
        type.name = std::move(name);
        if constexpr (std::is_default_constructible_v<T>)
            type.create = [] { return std::unique_ptr<Component>(new T()); };
        componentNames_.insert_or_assign(type.name, key);
        return type;
    }
    // The registered type of T, for adding to it; nothing when T was never registered.
    template <typename T>
    ComponentType* registered() {
        auto it = components_.find(typeid(T));
        return it != components_.end() ? &it->second : nullptr;
    }
    // The type of T; a type never registered gets its C++ name and no fields.
    template <typename T>
    const ComponentType& componentOf() const {
        auto it = components_.find(typeid(T));
        return it != components_.end() ? it->second : detail::unregisteredType<T>();
    }
    const ComponentType* componentByName(std::string_view name) const;
    std::vector<std::string> componentNames() const;

    // --- asset types ---------------------------------------------------------------------
    // Registering a name or a C++ type again replaces the earlier registration.
    AssetType& addAsset(AssetType type);
    const AssetType* assetByName(std::string_view name) const;
    const AssetType* assetByType(std::type_index type) const;
    std::vector<std::string> assetNames() const;

private:
    // Map nodes never move, so the types scene data points at stay put while types are added.
    std::map<std::type_index, ComponentType> components_;
    std::map<std::string, std::type_index, std::less<>> componentNames_;
    std::map<std::string, AssetType, std::less<>> assets_;
};

}  // namespace ff
