// Game object state: tags, activation, hierarchy and survival across scene loads.
#include "engine/scene/game_object.h"

#include "engine/scene/world.h"

namespace ff {

// Relatives are held as slot ids and resolved through the world on each access, so a lookup can
// come back null. Setters update local state, then tell the world; reparenting and survival
// marking are left to the world entirely.
GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

void GameObject::setTag(const std::string& tag) {
    // Throws for an undefined tag before the assignment, so the old tag stays.
    world_->requireTag(tag);
    tag_ = tag;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    world_->objectActiveChanged(*this);
}

GameObject* GameObject::parent() const { return detail::resolveObject(*world_, parent_); }

void GameObject::setName(std::string name) {
    name_ = std::move(name);
    world_->objectRenamed();
}

std::vector<GameObject*> GameObject::children() const {
    std::vector<GameObject*> out;
    for (SlotId id : children_)
        if (GameObject* c = detail::resolveObject(*world_, id)) out.push_back(c);
    return out;
}

GameObject* GameObject::child(std::size_t i) const {
    // The index counts unresolved slots too, so with ids 7, 8, 9 and 8 unresolved, child(2) is
    // children()[1].
    return i < children_.size() ? detail::resolveObject(*world_, children_[i]) : nullptr;
}

void GameObject::setParent(GameObject* parent, bool worldPositionStays) {
    if (parent == this->parent()) return;
    // Copied before reparenting, because the world pose depends on the parent. Scale is not
    // restored.
    const glm::vec3 position = transform_.position();
    const glm::quat rotation = transform_.rotation();
    world_->reparent(*this, parent);
    if (worldPositionStays) {
        transform_.setPosition(position);
        transform_.setRotation(rotation);
    }
}

GameObject* GameObject::findChild(const std::string& name) const {
    for (SlotId id : children_) {
        GameObject* c = detail::resolveObject(*world_, id);
        if (c && c->name_ == name) return c;
    }
    return nullptr;
}

void GameObject::markSurviveSceneLoad() { world_->markSurvivor(*this); }

bool GameObject::survivesSceneLoad() const {
    const GameObject* root = this;
    while (const GameObject* p = root->parent()) root = p;
    // Only the root's flag counts; one set on a descendant is ignored.
    return root->survives_;
}

}  // namespace ff
