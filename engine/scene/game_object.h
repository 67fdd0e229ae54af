// Game objects: a name, a tag, an active flag, a place in the hierarchy, a transform and an
// ordered list of components.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/transform.h"

#include <memory>
#include <string>
#include <vector>

namespace ff {

class World;

class GameObject {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name);
    const std::string& tag() const { return tag_; }
    // Throws std::invalid_argument for a tag the project does not define.
    void setTag(const std::string& tag);
    bool compareTag(const std::string& tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    GameObject* parent() const;
    std::vector<GameObject*> children() const;
    std::size_t childCount() const { return children_.size(); }
    GameObject* child(std::size_t i) const;
    // Moves this object under parent (nullptr: to the roots of its scene), last among the
    // children; keeps the world pose when worldPositionStays.
    void setParent(GameObject* parent, bool worldPositionStays = true);
    GameObject* findChild(const std::string& name) const;

    // Keeps this object's root, with its children, when a scene is replaced.
    void markSurviveSceneLoad();
    bool survivesSceneLoad() const;

    bool removalRequested() const { return removalRequested_; }

    template <typename T, typename... Args>
    T& addComponent(Args&&... args);

    template <typename T>
    T* getComponent() const {
        for (Component* c : components_)
            if (auto* t = c->castTo<T>()) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (Component* c : components_)
            if (auto* t = c->castTo<T>()) out.push_back(t);
        return out;
    }
    // This object first, then its children depth first, in order.
    template <typename T>
    T* getComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        visit(includeInactive, [&](const GameObject& o) {
            if (!found) found = o.getComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <typename T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        visit(includeInactive, [&](const GameObject& o) {
            for (T* t : o.getComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    const std::vector<Component*>& components() const { return components_; }

    World& world() const { return *world_; }
    SlotId id() const { return id_; }

    // Depth first over this object and its descendants, skipping inactive ones unless asked;
    // stops when fn returns false. Returns false if stopped.
    template <typename Fn>
    bool visit(bool includeInactive, Fn&& fn) const {
        if (!includeInactive && !activeInHierarchy_) return true;
        if (!fn(*this)) return false;
        for (SlotId c : children_) {
            const GameObject* child = detail::resolveObject(*world_, c);
            if (child && !child->visit(includeInactive, fn)) return false;
        }
        return true;
    }

private:
    friend class World;
    GameObject(World& world, std::string name);

    World* world_;
    SlotId id_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool survives_ = false;  // meaningful on roots
    bool removalRequested_ = false;
    SlotId parent_;
    std::vector<SlotId> children_;
    std::vector<Component*> components_;  // owned by the world's component slots
    Transform transform_{*this};
};

}  // namespace ff
