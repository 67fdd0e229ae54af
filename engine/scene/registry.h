// The component type registry: each component type declares its name, its execution order and
// its data fields once, so scene files can name the type and bind fields by name.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace ff {

class Component;
class FieldContext;

struct FieldInfo {
    std::string name;
    // Reads the JSON value into the component's field; reports errors through the context.
    std::function<void(Component&, const nlohmann::json&, FieldContext&)> read;
};

struct ComponentType {
    std::string name;
    int executionOrder = 0;  // lower runs first in every phase
    std::type_index type;
    std::function<std::unique_ptr<Component>()> create;  // empty when data cannot create it
    std::function<bool(const Component&)> isInstance;    // the type or a subtype
    std::vector<FieldInfo> fields;

    const FieldInfo* field(std::string_view fieldName) const {
        for (const FieldInfo& f : fields)
            if (f.name == fieldName) return &f;
        return nullptr;
    }
};

class ComponentRegistry {
public:
    static ComponentRegistry& instance();

    // Registers T under name (again: replaces the earlier registration's order and fields).
    template <typename T>
    ComponentType& add(std::string name) {
        ComponentType& t = entry<T>();
        byName_.erase(t.name);
        t.name = std::move(name);
        if constexpr (std::is_default_constructible_v<T>)
            t.create = [] { return std::unique_ptr<Component>(new T()); };
        byName_[t.name] = &t;
        return t;
    }

    // The type of T; a type never registered gets its C++ name and no fields.
    template <typename T>
    const ComponentType& typeOf() {
        return entry<T>();
    }

    const ComponentType* byName(std::string_view name) const;
    std::vector<std::string> names() const;

private:
    template <typename T>
    ComponentType& entry() {
        const std::type_index key(typeid(T));
        auto it = byType_.find(key);
        if (it != byType_.end()) return *it->second;
        auto t = std::make_unique<ComponentType>(ComponentType{
            demangle(typeid(T).name()), 0, key, {},
            [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }, {}});
        ComponentType& ref = *t;
        byType_.emplace(key, std::move(t));
        return ref;
    }
    static std::string demangle(const char* name);

    std::map<std::type_index, std::unique_ptr<ComponentType>> byType_;
    std::map<std::string, ComponentType*, std::less<>> byName_;
};

}  // namespace ff
