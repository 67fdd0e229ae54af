// UI events and the actions data can bind to them.
//
// A component type offers named actions without arguments (registerUiAction<Shop>(types, "open",
// &Shop::open)), kept with the type in the registry. A UI event (a button's click, a toggle's
// change, ...) holds two kinds of listener: those set in data, each naming a target object, a
// component type and one of its actions, which stay for the event's life; and those bound by
// code, which removeAllListeners() takes away. Data listeners run first, in their order, then
// code ones.
//
// In scene files an event is an array of data listeners:
//   "onClick": [{"target": {"object": "shop"}, "component": "Shop", "action": "open"}]
// The component type must be registered, the action registered for it, and the target object
// must carry that component.
#pragma once

#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/scene/field_types.h"
#include "engine/scene/game_object.h"
#include "engine/scene/handle.h"
#include "engine/scene/registry.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace ff {

// Adds an action to T's registered type (registering it again replaces); T must be registered
// first, since data finds actions through the type's name.
template <typename T>
void registerUiAction(TypeRegistry& types, std::string name, void (T::*method)()) {
    static_assert(std::is_base_of_v<Component, T>, "UI actions are methods of components");
    ComponentType* type = types.registered<T>();
    if (!type)
        throw std::logic_error("UI action \"" + name + "\": " + types.componentOf<T>().name +
                               " is not a registered component type");
    type->actions.insert_or_assign(std::move(name),
                                   [method](Component& c) { (static_cast<T&>(c).*method)(); });
}

// One data listener.
struct UiActionCall {
    Ref<GameObject> target;
    const ComponentType* component = nullptr;
    std::string action;

    // Runs the action on the first component of that type on the target; logs a warning naming
    // `source` when the target or its component is gone.
    void invoke(std::string_view source) const;
};

template <typename... Args>
class UiEvent {
public:
    Subscription addListener(std::function<void(Args...)> listener) {
        return bound_.subscribe(std::move(listener));
    }
    void removeListener(Subscription id) { bound_.unsubscribe(id); }
    // Only the listeners bound by code: the data listeners stay.
    void removeAllListeners() { bound_.clear(); }
    std::size_t boundListenerCount() const { return bound_.size(); }

    // `source` names the control in warnings about data listeners that cannot run.
    void invoke(std::string_view source, Args... args) const {
        for (const UiActionCall& call : dataListeners) call.invoke(source);
        bound_.raise(args...);
    }

    std::vector<UiActionCall> dataListeners;

private:
    Event<Args...> bound_;
};

template <>
struct FieldCodec<UiActionCall> {
    static void read(const nlohmann::json& j, UiActionCall& out, FieldContext& ctx);
};

// An event's data listeners, as an array of calls.
void readUiActionCalls(const nlohmann::json& j, std::vector<UiActionCall>& out, FieldContext& ctx);

template <typename... Args>
struct FieldCodec<UiEvent<Args...>> {
    static void read(const nlohmann::json& j, UiEvent<Args...>& out, FieldContext& ctx) {
        readUiActionCalls(j, out.dataListeners, ctx);
    }
};

}  // namespace ff
