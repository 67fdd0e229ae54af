// Scene and template files: the parser with its validation pass over scratch components, and
// spawning a blueprint: objects first, then components, then fields, then creation hooks.
#include "engine/scene/scene_data.h"

#include <fmt/format.h>

#include <algorithm>

namespace ff {
namespace {

// Turns scene and template JSON into a blueprint tree, and turns such a tree into live objects.
// The parser builds the descriptions together with one throwaway component for each, then reads
// every field into those throwaways so that mistakes surface at parse time. Spawning walks the
// same tree, creates and attaches real components, and runs the same field reader again in its
// bind pass. In both directions fields wait until all objects and components exist, because a
// reference may name something later in the file. Creation hooks come last, once every field is
// bound.
class Parser {
public:
    // The context is given the addresses of the id table and of the blueprint's template links
    // while both are still empty; parsing fills them. The blueprint passed as out must therefore
    // outlive the parser.
    Parser(const std::string& file, AssetStore* assets, const World& world, Blueprint& out)
        : ctx_(file, FieldContext::Pass::Validate, assets, &world.types()),
          project_(world.settings()),
          out_(out) {
        out_.file = file;
        ctx_.setObjects(&declared_);
        ctx_.recordTemplatesInto(&out_.templates);
    }

    void scene(const nlohmann::json& document) {
        ctx_.checkKeys(document, {"objects"});
        eachElement(document, "objects", "an array of objects",
                    [&](const nlohmann::json& o) { out_.roots.push_back(object(o, true)); });
        validateFields();
    }

    // The single object counts as top level, so it may carry "survive"; spawning then ignores that
    // flag when the copy gets a parent.
    void templateFile(const nlohmann::json& document) {
        ctx_.checkKeys(document, {"template"});
        auto it = document.find("template");
        if (it == document.end()) ctx_.fail("missing \"template\"");
        {
            // This scope ends before validateFields runs, because the paths stored for fields
            // already start at the document root.
            auto scope = ctx_.at("template");
            out_.roots.push_back(object(*it, true));
        }
        validateFields();
    }

private:
    // Calls fn on every element of the array parent[key], if there is one.
    template <typename Fn>
    void eachElement(const nlohmann::json& parent, const std::string& key, std::string_view what,
                     Fn&& fn) {
        // A missing key means an empty list, while a key that is present with null or another
        // non-array value is an error.
        auto it = parent.find(key);
        if (it == parent.end()) return;
        auto scope = ctx_.at(key);
        if (!it->is_array()) ctx_.expected(what, *it);
        for (std::size_t i = 0; i < it->size(); ++i) {
            auto element = ctx_.at(i);
            fn((*it)[i]);
        }
    }

    // Reads one object and recurses into its children. Components come before children, and
    // validateFields must visit them in that same order to find the matching scratch components.
    ObjectDesc object(const nlohmann::json& j, bool topLevel) {
        ctx_.checkKeys(j, {"name", "id", "tag", "active", "survive", "position", "rotation",
                           "scale", "components", "children"});
        ObjectDesc o;
        if (!readMember(j, "name", o.name, ctx_)) ctx_.fail("missing \"name\"");
        // Stays null for an object without an id, whose components then go unrecorded since no
        // reference can reach them. It is used for this object's components only, before the
        // children add entries of their own.
        DeclaredObject* declared = nullptr;
        if (readMember(j, "id", o.id, ctx_)) declared = declare(o.id);
        // Only a tag written in the file is looked up; the default is taken without a check
        // against the project's list.
        if (readMember(j, "tag", o.tag, ctx_) &&
            std::find(project_.tags.begin(), project_.tags.end(), o.tag) == project_.tags.end()) {
            auto scope = ctx_.at("tag");
            ctx_.failUnknown("tag", o.tag, project_.tags);
        }
        readMember(j, "active", o.active, ctx_);
        // A nested object may still say "survive": false; only true is refused there.
        if (readMember(j, "survive", o.survive, ctx_) && o.survive && !topLevel) {
            auto scope = ctx_.at("survive");
            ctx_.fail("\"survive\" is only allowed on top-level objects");
        }
        readMember(j, "position", o.position, ctx_);
        glm::vec3 euler{0.0f};
        if (readMember(j, "rotation", euler, ctx_)) o.rotation = Transform::fromEuler(euler);
        readMember(j, "scale", o.scale, ctx_);

        eachElement(j, "components", "an array of components", [&](const nlohmann::json& c) {
            o.components.push_back(component(c, declared));
        });
        eachElement(j, "children", "an array of objects", [&](const nlohmann::json& child) {
            o.children.push_back(object(child, false));
        });
        return o;
    }

    // Reserves the id in the table that references are checked against. During parsing the entry
    // receives scratch components but no object.
    DeclaredObject* declare(const std::string& id) {
        auto scope = ctx_.at("id");
        if (id.empty()) ctx_.fail("expected a non-empty id");
        // The emplace leaves an existing entry alone, so on a duplicate at->second is still the
        // path of the first declaration for the message.
        auto [at, fresh] = idPaths_.emplace(id, ctx_.path());
        if (!fresh)
            ctx_.fail(fmt::format("duplicate id \"{}\" (first declared at {})", id, at->second));
        return &declared_[id];
    }

    ComponentDesc component(const nlohmann::json& j, DeclaredObject* declared) {
        ctx_.checkKeys(j, {"type", "enabled", "fields"});
        ComponentDesc c;
        std::string typeName;
        if (!readMember(j, "type", typeName, ctx_)) ctx_.fail("missing \"type\"");
        {
            auto scope = ctx_.at("type");
            c.type = ctx_.types().componentByName(typeName);
            if (!c.type)
                ctx_.failUnknown("component type", typeName, ctx_.types().componentNames());
            // An empty create function marks a type that data cannot build, and it is called
            // further down, so it must be ruled out here.
            if (!c.type->create)
                ctx_.fail(
                    fmt::format("component type \"{}\" cannot be created from data "
                                "(it has no default constructor)",
                                typeName));
        }
        readMember(j, "enabled", c.enabled, ctx_);
        if (auto it = j.find("fields"); it != j.end()) c.fields = *it;
        // Kept as a full path, such as /template/components/1/fields, so that errors found later,
        // in validation or in a spawn, still point into the file. It is set even when the
        // component has no "fields".
        c.fieldsPath = nlohmann::json::json_pointer(ctx_.path()) / "fields";
        // Its fields are read once every object and component of the file is known, so that
        // references may point forward.
        scratch_.push_back(c.type->create());
        // The raw pointer stays good while scratch_ grows, since growing moves the owning pointers
        // and not the components.
        if (declared) declared->components.push_back(scratch_.back().get());
        return c;
    }

    void validateFields() {
        std::size_t next = 0;
        for (const ObjectDesc& root : out_.roots) validateFields(root, next);
    }

    // The cursor next is shared by the whole walk and must never restart per object. For a root
    // with components A and B and a child with C, scratch_ holds A, B, C, and the walk takes slots
    // 0, 1 and 2.
    void validateFields(const ObjectDesc& o, std::size_t& next) {
        for (const ComponentDesc& c : o.components) {
            auto scope = ctx_.at(c.fieldsPath);
            readFields(*scratch_[next++], c.type->fields, c.fields, c.type->name, ctx_);
        }
        for (const ObjectDesc& child : o.children) validateFields(child, next);
    }

    FieldContext ctx_;
    const ProjectSettings& project_;
    Blueprint& out_;
    ObjectTable declared_;
    std::map<std::string, std::string, std::less<>> idPaths_;
    std::vector<std::unique_ptr<Component>> scratch_;  // in file order
};

// Holds the state of one spawn: the ids of this copy, the components still to be bound and the
// roots to undo on failure. The bindings point into the blueprint, which must stay unchanged until
// they are read.
struct Spawner {
    World& world;
    ObjectTable declared;
    std::vector<std::pair<Component*, const ComponentDesc*>> bindings;
    std::vector<GameObject*> roots;

    void create(const ObjectDesc& desc, GameObject* parent, bool root) {
        GameObject& o = world.createObject(desc.name, parent);
        if (root) roots.push_back(&o);  // at once, so a failure below can take it away again
        o.setTag(desc.tag);
        o.transform().setLocalPosition(desc.position);
        o.transform().setLocalRotation(desc.rotation);
        o.transform().setLocalScale(desc.scale);
        if (!desc.active) o.setActive(false);
        if (desc.survive && !parent) o.markSurviveSceneLoad();
        // A fresh table for each spawn is what makes references in a copy point into that copy.
        // The entry is used only before the recursion into children below.
        DeclaredObject* entry = desc.id.empty() ? nullptr : &declared[desc.id];
        if (entry) entry->object = &o;
        for (const ComponentDesc& c : desc.components) {
            std::unique_ptr<Component> made = c.type->create();
            // Set before attaching, so the component enters the world with its final enabled
            // state.
            made->setEnabled(c.enabled);
            Component& attached = world.attach(o, std::move(made), *c.type, false);
            if (entry) entry->components.push_back(&attached);
            // Binding is put off because a field on the first root may name an object in the last
            // one, which does not exist yet.
            bindings.emplace_back(&attached, &c);
        }
        for (const ObjectDesc& child : desc.children) create(child, &o, false);
    }
};

}  // namespace

SceneData parseScene(const nlohmann::json& document, const std::string& file, AssetStore* assets,
                     const World& world) {
    SceneData out;
    Parser(file, assets, world, out).scene(document);
    return out;
}

Template parseTemplate(const nlohmann::json& document, const std::string& file, AssetStore* assets,
                       const World& world) {
    Template out;
    Parser(file, assets, world, out).templateFile(document);
    return out;
}

std::vector<GameObject*> spawn(World& world, const Blueprint& blueprint, GameObject* parent) {
    Spawner spawner{world, {}, {}, {}};
    try {
        for (const ObjectDesc& root : blueprint.roots) spawner.create(root, parent, true);
        // No store is passed: templates named by fields are looked up in the links that parsing
        // recorded in the blueprint.
        FieldContext ctx(blueprint.file, FieldContext::Pass::Bind, nullptr, &world.types());
        ctx.setObjects(&spawner.declared);
        ctx.resolveTemplatesFrom(&blueprint.templates);
        for (const auto& [component, desc] : spawner.bindings) {
            auto scope = ctx.at(desc->fieldsPath);
            readFields(*component, desc->type->fields, desc->fields, desc->type->name, ctx);
        }
    } catch (...) {
        // No hook has run yet, so the half-made copy goes without a trace.
        for (GameObject* root : spawner.roots) world.destroyImmediate(*root);
        throw;
    }
    // Outside the try block on purpose of order: once hooks run, an exception from one of them no
    // longer destroys the new objects here.
    world.awaken(spawner.roots);
    return spawner.roots;
}

// The parent is checked before anything is created, so a refused call leaves the world as it was.
// Taking front() relies on the one root that templateFile puts in every parsed template.
GameObject& instantiate(World& world, const Template& source, GameObject* parent) {
    if (parent && &parent->world() != &world)
        throw std::invalid_argument("instantiate: the parent '" + parent->name() + "' belongs to another world");
    return *spawn(world, source, parent).front();
}

}  // namespace ff
