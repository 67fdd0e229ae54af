// Gathering the inspector's model and editing a field.
#include "engine/devtools/dev_tools_model.h"

#include "engine/save/kv_store.h"
#include "engine/scene/fields.h"
#include "engine/scene/world.h"

#include <exception>
#include <variant>

namespace ff {
namespace {

// Copies a world's state into plain values for the inspector and writes single edited fields back.
// gatherInspector passes the scene roots, the selected object, the save store and the game's
// panels through small helpers that return values, so the model holds no pointers into the world;
// inspectorTabs derives the tab titles from that model. editField goes the other way, handing a
// JSON value to the field's reader.
InspectorNode inspectedNode(const GameObject& object) {
    InspectorNode node{object.id(), object.name(), object.activeSelf(), object.activeInHierarchy(), {}};
    for (const GameObject* child : object.children()) node.children.push_back(inspectedNode(*child));
    return node;
}

InspectorComponent inspectedComponent(const Component& component) {
    InspectorComponent out{component.id(), component.typeName(), component.enabled(), {}};
    // Fields without a show function are left out.
    for (const FieldInfo& field : component.type().fields)
        if (field.show) out.fields.push_back({field.name, field.show(component)});
    return out;
}

InspectorObject inspectedObject(const GameObject& object) {
    InspectorObject out{object.id(), object.name(), object.tag(), object.activeSelf(),
                        object.activeInHierarchy(), {}, {}};
    const Transform& t = object.transform();
    out.transform = {{"position", detail::showField(t.localPosition())},
                     {"rotation", detail::showField(t.localEulerAngles())},
                     {"scale", detail::showField(t.localScale())},
                     {"world position", detail::showField(t.position())}};
    // A component whose removal was requested can still be in the object's list, so it is filtered
    // here.
    for (const Component* component : object.components())
        if (!component->removalRequested()) out.components.push_back(inspectedComponent(*component));
    return out;
}

std::vector<InspectorRow> inspectedSaved(const KvStore& save) {
    std::vector<InspectorRow> rows;
    for (const std::string& key : save.keys()) {
        const std::optional<SaveValue> value = save.get(key);
        // Stays in place when the store returns no value, so the key is still listed.
        std::string shown = "(unreadable)";
        // Integers print bare and strings as quoted JSON, so the integer 5 and the string "5" look
        // different. The replace handler substitutes invalid UTF-8, where the default one would
        // throw and end the whole gathering.
        if (value && std::holds_alternative<std::int32_t>(*value))
            shown = std::to_string(std::get<std::int32_t>(*value));
        else if (value)
            shown = nlohmann::json(std::get<std::string>(*value))
                        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        rows.push_back({key, std::move(shown)});
    }
    return rows;
}

// Catching per source lets the other panels still appear when one fails. Only std::exception is
// caught; anything else thrown passes through to the caller of gatherInspector.
InspectorPanel inspectedPanel(const InspectorPanelSource& source, const World& world) {
    try {
        return source(world);
    } catch (const std::exception& e) {
        return InspectorPanel{"(panel failed)", {{"error", e.what()}}};
    }
}

}  // namespace

InspectorModel gatherInspector(const World& world, const Inspector& inspector) {
    InspectorModel model;
    model.scene = world.activeScene().name;
    for (const GameObject* root : world.roots()) model.hierarchy.push_back(inspectedNode(*root));
    if (const GameObject* selected = world.resolveObject(inspector.selected()))
        model.selected = inspectedObject(*selected);
    if (const KvStore* save = world.findService<KvStore>()) model.saved = inspectedSaved(*save);
    model.log = log::latest(kInspectorLogLines);
    // log::latest returns oldest first, while the model promises newest first.
    std::reverse(model.log.begin(), model.log.end());
    for (const InspectorPanelSource& source : inspector.panels())
        model.panels.push_back(inspectedPanel(source, world));
    return model;
}

// With game panels titled "A" and "B" the result is Objects, A, B, Save, Log. A panel whose source
// failed appears under its replacement title.
std::vector<std::string> inspectorTabs(const InspectorModel& model) {
    std::vector<std::string> tabs{kObjectsTab};
    for (const InspectorPanel& panel : model.panels) tabs.push_back(panel.title);
    tabs.insert(tabs.end(), {kSaveTab, kLogTab});
    return tabs;
}

std::string editField(Component& component, std::string_view field, const nlohmann::json& value) {
    const ComponentType& type = component.type();
    const FieldInfo* info = type.field(field);
    if (!info) return type.name + " has no field \"" + std::string(field) + "\"";
    try {
        // The trial run: if the reader throws on the scratch component, the catch below returns
        // before the live one is touched. A type without a create function skips the trial, and
        // its value goes straight to the live component.
        if (type.create) {
            FieldContext scratchContext("inspector: " + type.name);
            const std::unique_ptr<Component> scratch = type.create();
            info->read(*scratch, value, scratchContext);
        }
        FieldContext context("inspector: " + type.name, FieldContext::Pass::Bind);
        info->read(component, value, context);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

}  // namespace ff
