// The sprite library.
#include "engine/render/image.h"

namespace ff {

// Keeps sprites by name, stamping each with the next revision, from 1 up; adding a name again
// destroys its old Sprite, ending any pointer from find() or reference from add() to it.
const Sprite& SpriteLibrary::add(std::string name, Image image, glm::vec4 border) {
    auto sprite = std::make_shared<Sprite>(Sprite{name, std::move(image), border, ++revision_});
    // Moving the shared pointer into the map leaves the Sprite where it is, so this reference
    // stays good.
    const Sprite& ref = *sprite;
    sprites_[std::move(name)] = std::move(sprite);
    return ref;
}

const Sprite* SpriteLibrary::find(std::string_view name) const {
    auto it = sprites_.find(name);
    return it != sprites_.end() ? it->second.get() : nullptr;
}

std::vector<std::string> SpriteLibrary::names() const {
    std::vector<std::string> out;
    for (const auto& [name, sprite] : sprites_) out.push_back(name);
    return out;
}

}  // namespace ff
