// fivefold_characters DESCRIPTION DATA_DIR: writes the character templates that carry hats, and
// the characters that scenes hold as objects of their own.
//
// The body of every character is one template (the description's "base"); the hat models are
// listed once in the description. For each character the description names, the tool copies
// the base, renames its root, tags its hat anchor and puts every hat under the anchor as a
// disabled MeshRenderer on an object named like the hat, so wearing a hat is enabling one
// renderer. A character may also tag its root, add components to it (a runner template's
// trigger and behaviour) and write its body's colliders disabled (a runner the game moves,
// whose rag-doll must shove nothing until it falls). Every hat of the store's catalogue must
// have a model and every model a catalogue entry: a hat the player can buy but never see would
// be a silent fault.
//
// A character that is no crowd member or player (the candy game's guard) keeps the base's bones,
// so the character controller drives it, but looks its own: "colors" repaints named body parts,
// "attach" adds objects (a cap, a blaster) under named body objects. Without "anchorTag" it
// carries no hats, so the cosmetics never dress it; without "file" it is written into scenes only.
// The store's preview character carries every hat on an anchor tagged "Untagged": the store shows
// one hat at a time on it, and neither the player's dressing nor the crowd's finds it.
//
// A scene cannot copy a template into itself, so a character that a scene holds as an object
// (the red-light player) is written into the scene: the described object keeps its name, tag,
// placement, its own components and its own children (a marker), and takes the character's root
// components and body in front of them; the scene is rewritten only when that changes it. The
// build runs the tool whenever the description, the base or the catalogue changes. A scene may
// need its copy of a character to start otherwise than the template: "startState" names the
// animator state it starts in (a tug-of-war team at the rope), "collidersEnabled": false writes
// the body's colliders disabled, so a rag-doll pushes nothing until the game enables them.
#include "tools/common/data_files.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

using fivefold::tools::Failure;
using fivefold::tools::readJson;
using fivefold::tools::writeAtomically;
using fivefold::tools::writeIfChanged;

// The member must be there and of the wanted kind.
const json& member(const json& object, const std::string& key, json::value_t kind,
                   const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) throw Failure(where + ": missing \"" + key + "\"");
    if (it->type() != kind)
        throw Failure(where + "/" + key + ": expected " + json(kind).type_name() + ", got " +
                      it->type_name());
    return *it;
}

std::string text(const json& object, const std::string& key, const std::string& where) {
    return member(object, key, json::value_t::string, where).get<std::string>();
}

// A hat of the description as a template object: its renderer starts disabled.
json hatObject(const json& hat, const std::string& where) {
    if (!hat.is_object()) throw Failure(where + ": expected an object");
    for (const auto& [key, value] : hat.items())
        if (key != "name" && key != "position" && key != "rotation" && key != "renderer")
            throw Failure(where + "/" + key + ": unknown key (known: name, position, rotation, renderer)");
    json object{{"name", text(hat, "name", where)}};
    for (const char* key : {"position", "rotation"})
        if (hat.contains(key)) object[key] = hat[key];
    object["components"] = json::array({{{"type", "MeshRenderer"},
                                         {"enabled", false},
                                         {"fields", member(hat, "renderer", json::value_t::object, where)}}});
    return object;
}

// Every object of the tree named `name`, depth first.
void collectNamed(json& object, const std::string& name, std::vector<json*>& out) {
    if (object.value("name", "") == name) out.push_back(&object);
    if (auto it = object.find("children"); it != object.end() && it->is_array())
        for (json& child : *it) collectNamed(child, name, out);
}

std::set<std::string> catalogueHats(const json& catalogue, const std::string& where) {
    std::set<std::string> names;
    const json& home = member(catalogue, "storeItemHome", json::value_t::array, where);
    for (std::size_t i = 0; i < home.size(); ++i) {
        const std::string at = where + "/storeItemHome/" + std::to_string(i);
        const json& items = member(home[i], "storeItemList", json::value_t::array, at);
        for (std::size_t k = 0; k < items.size(); ++k)
            names.insert(text(items[k], "Sprite", at + "/storeItemList/" + std::to_string(k)));
    }
    return names;
}

// The one object of the body named `name`; a look that names a part the base lacks (or has twice)
// would silently leave the character half dressed.
json& bodyPart(json& root, const std::string& name, const std::string& where) {
    std::vector<json*> found;
    collectNamed(root, name, found);
    if (found.size() != 1)
        throw Failure(where + ": expected one body object named \"" + name + "\", found " +
                      std::to_string(found.size()));
    return *found.front();
}

// "colors": {part: [r, g, b, a]} replaces the colour of each part's MeshRenderer.
void repaint(json& root, const json& character, const std::string& where) {
    if (!character.contains("colors")) return;
    for (const auto& [name, color] : member(character, "colors", json::value_t::object, where).items()) {
        const std::string at = where + "/colors/" + name;
        if (!color.is_array() || color.size() != 4)
            throw Failure(at + ": expected a colour [r, g, b, a]");
        json& object = bodyPart(root, name, at);
        json* renderer = nullptr;
        if (auto it = object.find("components"); it != object.end() && it->is_array())
            for (json& component : *it)
                if (component.value("type", "") == "MeshRenderer") renderer = &component;
        if (!renderer) throw Failure(at + ": the body object has no MeshRenderer to repaint");
        (*renderer)["fields"]["color"] = color;
    }
}

// "attach": {part: [objects]} adds the objects after the part's own children.
void attach(json& root, const json& character, const std::string& where) {
    if (!character.contains("attach")) return;
    for (const auto& [name, objects] : member(character, "attach", json::value_t::object, where).items()) {
        const std::string at = where + "/attach/" + name;
        if (!objects.is_array()) throw Failure(at + ": expected a list of objects");
        json& children = bodyPart(root, name, at)["children"];
        if (!children.is_array()) children = json::array();
        for (const json& object : objects) {
            if (!object.is_object() || !object.contains("name"))
                throw Failure(at + ": expected objects with a \"name\"");
            children.push_back(object);
        }
    }
}

// Every collider of the body, the root's included, written enabled or disabled.
void setCollidersEnabled(json& object, bool enabled) {
    if (auto it = object.find("components"); it != object.end() && it->is_array())
        for (json& component : *it) {
            const std::string type = component.value("type", "");
            if (type.size() > 8 && type.ends_with("Collider")) component["enabled"] = enabled;
        }
    if (auto it = object.find("children"); it != object.end() && it->is_array())
        for (json& child : *it) setCollidersEnabled(child, enabled);
}

// The character's own additions to its root: a tag, its body's colliders switched, and
// components after the base's.
void addRootExtras(json& root, const json& character, const std::string& where) {
    for (const auto& [key, value] : character.items())
        if (key != "file" && key != "name" && key != "anchorTag" && key != "tag" && key != "components" &&
            key != "colors" && key != "attach" && key != "collidersEnabled")
            throw Failure(where + "/" + key +
                          ": unknown key (known: file, name, anchorTag, tag, components, colors, attach, "
                          "collidersEnabled)");
    if (character.contains("tag")) root["tag"] = text(character, "tag", where);
    // Before the root's own components: a runner's trigger stays as described.
    if (character.contains("collidersEnabled"))
        setCollidersEnabled(root, member(character, "collidersEnabled", json::value_t::boolean, where).get<bool>());
    if (!character.contains("components")) return;
    const json& extra = member(character, "components", json::value_t::array, where);
    json& components = root["components"];
    if (!components.is_array()) components = json::array();
    for (const json& component : extra) components.push_back(component);
}

// body's list under member, then the items of object's list whose key no item of body's has.
json bodyFirst(const json& body, const json& object, const char* member, const char* key) {
    std::set<std::string> taken;
    json merged = json::array();
    for (const json& item : body.value(member, json::array())) {
        taken.insert(item.value(key, ""));
        merged.push_back(item);
    }
    for (const json& item : object.value(member, json::array()))
        if (!taken.count(item.value(key, ""))) merged.push_back(item);
    return merged;
}

// Ids are per file, so two characters in one scene would declare the base's ids twice: a body
// written into a scene takes ids scoped by its object's name, and its references follow them.
void collectIds(const json& object, std::set<std::string>& ids) {
    if (auto it = object.find("id"); it != object.end() && it->is_string()) ids.insert(it->get<std::string>());
    if (auto it = object.find("children"); it != object.end() && it->is_array())
        for (const json& child : *it) collectIds(child, ids);
}

void scopeIds(json& value, const std::set<std::string>& ids, const std::string& scope) {
    if (value.is_array()) {
        for (json& item : value) scopeIds(item, ids, scope);
        return;
    }
    if (!value.is_object()) return;
    for (const char* key : {"id", "object"})
        if (auto it = value.find(key); it != value.end() && it->is_string() && ids.count(it->get<std::string>()))
            *it = scope + "/" + it->get<std::string>();
    for (auto& [key, member] : value.items()) scopeIds(member, ids, scope);
}

// The root's Animator starts in the named state rather than the controller's first.
void setStartState(json& root, const std::string& state, const std::string& where) {
    if (auto it = root.find("components"); it != root.end() && it->is_array())
        for (json& component : *it)
            if (component.value("type", "") == "Animator") {
                component["fields"]["startState"] = state;
                return;
            }
    throw Failure(where + "/startState: the character's root has no Animator to start in \"" + state + "\"");
}

// Writes a built character into the described scene object (see the file comment). Running it
// again gives the same file: the character's root components replace their earlier copies.
void placeInScene(const json& entry, const std::map<std::string, json>& built, const fs::path& dataDir,
                  const std::string& where) {
    if (!entry.is_object()) throw Failure(where + ": expected an object");
    for (const auto& [key, value] : entry.items())
        if (key != "scene" && key != "object" && key != "character" && key != "startState" &&
            key != "collidersEnabled")
            throw Failure(where + "/" + key +
                          ": unknown key (known: scene, object, character, startState, collidersEnabled)");
    const std::string characterName = text(entry, "character", where);
    auto character = built.find(characterName);
    if (character == built.end())
        throw Failure(where + "/character: no character named \"" + characterName + "\" is described");
    json body = character->second;
    if (entry.contains("startState")) setStartState(body, text(entry, "startState", where), where);
    if (entry.contains("collidersEnabled"))
        setCollidersEnabled(body, member(entry, "collidersEnabled", json::value_t::boolean, where).get<bool>());

    const fs::path scenePath = dataDir / text(entry, "scene", where);
    json scene = readJson(scenePath);
    member(scene, "objects", json::value_t::array, scenePath.string());
    const std::string objectName = text(entry, "object", where);
    std::vector<json*> found;
    for (json& root : scene["objects"]) collectNamed(root, objectName, found);
    if (found.size() != 1)
        throw Failure(scenePath.string() + ": expected one object named \"" + objectName + "\", found " +
                      std::to_string(found.size()));
    json& object = *found.front();
    std::set<std::string> ids;
    collectIds(body, ids);
    scopeIds(body, ids, objectName);

    // The body's components and children first; the scene's own (a marker, a prop in hand)
    // stay beside them unless the body has one of the same type or name.
    object["components"] = bodyFirst(body, object, "components", "type");
    object["children"] = bodyFirst(body, object, "children", "name");
    writeIfChanged(scenePath, scene.dump(1) + "\n");
}

void run(const fs::path& descriptionPath, const fs::path& dataDir) {
    const std::string described = descriptionPath.string();
    const json description = readJson(descriptionPath);

    std::vector<json> hats;
    std::set<std::string> modelled;
    const json& hatList = member(description, "hats", json::value_t::array, described);
    for (std::size_t i = 0; i < hatList.size(); ++i) {
        const std::string where = described + ": /hats/" + std::to_string(i);
        hats.push_back(hatObject(hatList[i], where));
        if (!modelled.insert(hats.back()["name"].get<std::string>()).second)
            throw Failure(where + ": hat \"" + hats.back()["name"].get<std::string>() +
                          "\" is described twice");
    }

    const fs::path cataloguePath = dataDir / text(description, "catalogue", described);
    const std::set<std::string> sold = catalogueHats(readJson(cataloguePath), cataloguePath.string());
    for (const std::string& name : sold)
        if (!modelled.count(name))
            throw Failure(described + ": the catalogue sells \"" + name + "\" but no hat model has that name");
    for (const std::string& name : modelled)
        if (!sold.count(name))
            throw Failure(described + ": hat model \"" + name + "\" is not in the catalogue " +
                          cataloguePath.string());

    const fs::path basePath = dataDir / text(description, "base", described);
    const json base = readJson(basePath);
    const std::string anchorName = text(description, "anchor", described);
    const json& characters = member(description, "characters", json::value_t::array, described);
    std::map<std::string, json> built;  // the characters' roots by name
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const std::string where = described + ": /characters/" + std::to_string(i);
        json character = base;
        member(character, "template", json::value_t::object, basePath.string());
        json& root = character["template"];
        root["name"] = text(characters[i], "name", where);
        if (characters[i].contains("anchorTag")) {
            json& anchor = bodyPart(root, anchorName, basePath.string());
            anchor["tag"] = text(characters[i], "anchorTag", where);
            json& children = anchor["children"];
            if (!children.is_array()) children = json::array();
            for (const json& hat : hats) children.push_back(hat);
        }
        addRootExtras(root, characters[i], where);
        repaint(root, characters[i], where);
        attach(root, characters[i], where);
        if (characters[i].contains("file"))
            writeAtomically(dataDir / text(characters[i], "file", where), character.dump(1) + "\n");
        if (!built.emplace(root["name"].get<std::string>(), root).second)
            throw Failure(where + ": character \"" + root["name"].get<std::string>() + "\" is described twice");
    }

    if (description.contains("sceneObjects")) {
        const json& placed = member(description, "sceneObjects", json::value_t::array, described);
        for (std::size_t i = 0; i < placed.size(); ++i)
            placeInScene(placed[i], built, dataDir, described + ": /sceneObjects/" + std::to_string(i));
    }
}

}  // namespace

int main(int argc, char** argv) { return fivefold::tools::runWriter("fivefold_characters", argc, argv, run); }
