// Objects as the game's scene files describe them, for tests that write scenes or spawn the
// shell's surviving objects: plain objects, UI objects (a rect and one control), the
// "Managers" object and the master canvas.
#pragma once

#include "game/ui/ui_manager.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace fftest::desc {

using nlohmann::json;

using Objects = std::vector<json>;

// components: scene-file type names.
inline json object(const std::string& name, const std::vector<std::string>& components = {},
                   const Objects& children = {}) {
    json list = json::array();
    for (const std::string& type : components) list.push_back({{"type", type}});
    json out = {{"name", name}, {"components", list}};
    if (!children.empty()) out["children"] = children;
    return out;
}

// A UI object: its rect and, unless type is empty, one control of that type.
inline json ui(const std::string& name, const std::string& type, const Objects& children = {}) {
    std::vector<std::string> components{"UIRect"};
    if (!type.empty()) components.push_back(type);
    return object(name, components, children);
}
inline json label(const std::string& name) { return ui(name, "Text"); }
inline json image(const std::string& name) { return ui(name, "Image"); }
// A button drawn by an image, filling its parent.
inline json button(const std::string& name) { return object(name, {"UIRect", "Image", "Button"}); }
inline json view(const std::string& name, const Objects& children = {}) {
    return ui(name, "UIView", children);
}
inline json popup(const std::string& name, const Objects& children = {}) {
    return ui(name, "UIPopup", children);
}

// The surviving "Managers" object with these manager types.
inline json managers(const std::vector<std::string>& types) {
    json out = object("Managers", types);
    out["survive"] = true;
    return out;
}
// The surviving master canvas holding these UI objects.
inline json masterCanvas(const Objects& children = {}) {
    json out = object(fivefold::kMasterCanvas, {"Canvas"}, children);
    out["survive"] = true;
    return out;
}

}  // namespace fftest::desc
