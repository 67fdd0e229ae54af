// The component type registry.
#include "engine/scene/registry.h"

#include <cxxabi.h>

#include <cstdlib>

namespace ff {

ComponentRegistry& ComponentRegistry::instance() {
    static ComponentRegistry registry;
    return registry;
}

const ComponentType* ComponentRegistry::byName(std::string_view name) const {
    auto it = byName_.find(name);
    return it != byName_.end() ? it->second : nullptr;
}

std::vector<std::string> ComponentRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& [name, type] : byName_) out.push_back(name);
    return out;
}

std::string ComponentRegistry::demangle(const char* name) {
    int status = 0;
    char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string out = status == 0 && readable ? readable : name;
    std::free(readable);
    // Drop namespaces: log lines name the class.
    if (auto colon = out.rfind("::"); colon != std::string::npos) out = out.substr(colon + 2);
    return out;
}

}  // namespace ff
