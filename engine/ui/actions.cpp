// Data listeners: running a type's action on the target, and their scene-file codec.
#include "engine/ui/actions.h"

#include "engine/core/log.h"
#include "engine/scene/fields.h"
#include "engine/scene/game_object.h"

#include <fmt/format.h>

#include <algorithm>

namespace ff {

// Runs the listeners that scene data binds to UI events, and decodes them. Decoding checks the
// component type, its action and the target's components, so a wrong name fails at load. Running
// the call checks again, because the target or its component may be gone by then, and logs a
// warning instead of failing.
void UiActionCall::invoke(std::string_view source) const {
    if (!component) {
        log::warn("{}: a data listener names no component type", source);
        return;
    }
    GameObject* object = target.get();
    if (!object) {
        log::warn("{}: the target of {}.{} is gone", source, component->name, action);
        return;
    }
    // Looked up by name on each call, so an action registered again under that name takes effect.
    const ComponentType::Action* run = component->action(action);
    if (!run) {
        log::warn("{}: {} has no action \"{}\"", source, component->name, action);
        return;
    }
    for (Component* c : object->components()) {
        // The stored action casts the component to its type without a check, so isInstance() must
        // hold first. Components awaiting removal are passed over, and only the first match runs.
        if (component->isInstance(*c) && !c->removalRequested()) {
            (*run)(*c);
            return;
        }
    }
    log::warn("{}: '{}' has no {} for the action \"{}\"", source, object->name(), component->name,
              action);
}

void FieldCodec<UiActionCall>::read(const nlohmann::json& j, UiActionCall& out,
                                    FieldContext& ctx) {
    ctx.checkKeys(j, {"target", "component", "action"});
    // Returns a reference into j. It relies on ctx.fail() not returning, since the iterator is
    // dereferenced next.
    const auto required = [&](const char* key) -> const nlohmann::json& {
        auto it = j.find(key);
        if (it == j.end()) ctx.fail(fmt::format("missing \"{}\"", key));
        return *it;
    };
    std::string typeName;
    std::string action;
    {
        auto scope = ctx.at("component");
        FieldCodec<std::string>::read(required("component"), typeName, ctx);
    }
    const ComponentType* type = ctx.types().componentByName(typeName);
    if (!type) {
        auto scope = ctx.at("component");
        ctx.failUnknown("component type", typeName, ctx.types().componentNames());
    }
    {
        auto scope = ctx.at("action");
        FieldCodec<std::string>::read(required("action"), action, ctx);
        if (!type->action(action))
            ctx.failUnknown("action of " + type->name, action, type->actionNames());
    }
    const nlohmann::json& target = required("target");
    auto scope = ctx.at("target");
    const std::optional<std::string> id = ctx.referenceKey(target, "object");
    if (!id) ctx.fail("expected {\"object\": \"<id>\"}: an action needs a target object");
    const DeclaredObject& declared = ctx.object(*id);
    // Uses isInstance(), the same test as invoke(), so both agree on which components count.
    const bool carries = std::any_of(declared.components.begin(), declared.components.end(),
                                     [&](const Component* c) { return type->isInstance(*c); });
    if (!carries) ctx.fail(fmt::format("object \"{}\" has no {} component", *id, type->name));
    // Outside binding the target stays empty, though the checks above have all run.
    out.target = ctx.binding() ? Ref<GameObject>(declared.object) : Ref<GameObject>();
    // Points at the registry's own entry, so the registry must outlive the call.
    out.component = type;
    out.action = std::move(action);
}

void readUiActionCalls(const nlohmann::json& j, std::vector<UiActionCall>& out, FieldContext& ctx) {
    FieldCodec<std::vector<UiActionCall>>::read(j, out, ctx);
}

}  // namespace ff
