// The world: every live game object and component, the active scene and the surviving objects,
// lookups, removal, and the frame loop in its fixed order.
#pragma once

#include "engine/core/event.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/routine/scheduler.h"
#include "engine/routine/task.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/registry.h"

#include <any>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace ff {

struct ProjectSettings {
    std::vector<std::string> tags{"Untagged"};  // the defined tags; "Untagged" always among them
    std::vector<std::string> scenes;            // scene keys in build order
};

struct ActiveScene {
    std::string name;  // empty before the first scene is created
    int buildIndex = -1;
};

// Points in the frame that services hook into (scene replacement, asset completions, physics).
struct FramePhases {
    Event<> frameStart;      // before input: scene replacement happens here
    Event<> uiEvents;        // after input: the UI event system presses, releases and clicks
    Event<> afterFixedStep;  // after each fixed step's hooks: the physics step and trigger calls
    Event<> routines;        // between timed routines and async continuations: asset completions
    Event<> beforeLateStep;  // animation controllers advance here
    Event<> afterLateStep;   // cameras resolve, the frame renders
};

class World {
public:
    // The world's component and asset types are fixed for its life: without a registry, one
    // with no component types (every type then has its C++ name, order 0 and no fields).
    explicit World(ProjectSettings settings = {}, std::shared_ptr<const TypeRegistry> types = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    const ProjectSettings& settings() const { return settings_; }
    const TypeRegistry& types() const { return *types_; }
    bool isTagDefined(std::string_view tag) const;
    // Throws std::invalid_argument naming the tag when it is not defined.
    void requireTag(std::string_view tag) const;

    // --- objects -------------------------------------------------------------------------
    // A new active object, last among the active scene's roots or its parent's children.
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    // Attaches a component. With runHooks, its creation and enable hooks run at once when its
    // object is active; data loading attaches without hooks and runs them all later (awaken).
    Component& attach(GameObject& object, std::unique_ptr<Component> component,
                      const ComponentType& type, bool runHooks);
    // Creation and enable hooks for new hierarchies, in hierarchy order.
    void awaken(const std::vector<GameObject*>& roots);

    // Removal at the end of the frame (or after a delay in scaled seconds).
    void destroy(GameObject& object, double delaySeconds = 0.0);
    void destroy(Component& component, double delaySeconds = 0.0);
    // Removal at once: the object is absent when the call returns.
    void destroyImmediate(GameObject& object);

    // --- lookups (active scene, then surviving objects, in hierarchy order) ----------------
    GameObject* find(std::string_view name) const;
    std::vector<GameObject*> findAll(std::string_view name, bool includeInactive = false) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    template <typename T>
    T* findObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        forEachObject(includeInactive, [&](const GameObject& o) {
            found = o.getComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    // Services ask for the same types every frame (canvases, cameras), and the answer only
    // changes with the hierarchy, so it is kept until the next change of it.
    template <typename T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        FoundOfType& f = foundOfType(detail::castTarget<std::remove_cv_t<T>>(), includeInactive);
        if (f.version != hierarchyVersion_) {
            f.components.clear();
            forEachObject(includeInactive, [&](const GameObject& o) {
                for (Component* c : o.components())
                    if (c->castTo<T>()) f.components.push_back(c);
                return true;
            });
            f.version = hierarchyVersion_;
        }
        std::vector<T*> out;
        out.reserve(f.components.size());
        for (Component* c : f.components) out.push_back(c->castTo<T>());
        return out;
    }
    // Components whose registered type is `type` or derives from it.
    std::vector<Component*> findComponents(const ComponentType& type, bool includeInactive) const;
    // Depth first over the scene's roots, then the surviving roots; fn returns false to stop.
    void forEachObject(bool includeInactive, const std::function<bool(const GameObject&)>& fn) const;
    std::vector<GameObject*> roots() const;

    // --- scenes --------------------------------------------------------------------------
    const ActiveScene& activeScene() const { return scene_; }
    // Removes the scene's objects (not the surviving ones) as one batch, names the new scene
    // and calls populate, which creates its objects and runs their hooks.
    void replaceScene(ActiveScene next, const std::function<void()>& populate);

    // --- the frame -----------------------------------------------------------------------
    void step();
    const FrameTime& time() const { return time_; }
    float timeScale() const { return timeScale_; }
    // Takes effect from the next frame.
    void setTimeScale(float scale);
    // A pause from outside the game (the window lost its focus): from the next frame the game's
    // time stands still whatever its time scale, which the game keeps reading and setting as it
    // was; real time goes on. The frame's own time scale (time().timeScale) reads 0 meanwhile.
    void setPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }
    void setClock(std::unique_ptr<Clock> clock);
    Clock& clock() { return *clock_; }
    Input& input() { return input_; }
    Scheduler& scheduler() { return scheduler_; }
    // Asynchronous routines given the world run on its scheduler, tied to no component.
    RoutineContext routineContext() const { return RoutineContext{const_cast<Scheduler*>(&scheduler_), {}}; }
    // The world's one random generator: every draw of game state comes from it, so a seed
    // repeats a run.
    Random& random() { return random_; }
    FramePhases& phases() { return phases_; }
    bool inFrame() const { return inFrame_; }

    // --- services (the save store, the asset store, ...) reached by their interface type ----
    template <typename T>
    void provide(std::shared_ptr<T> service) {
        services_[std::type_index(typeid(T))] = std::move(service);
    }
    // Throws std::logic_error when no service of that type was provided.
    template <typename T>
    T& service() const {
        auto it = services_.find(std::type_index(typeid(T)));
        if (it == services_.end())
            throw std::logic_error(std::string("no service provided for ") + typeid(T).name());
        return *std::any_cast<const std::shared_ptr<T>&>(it->second);
    }
    template <typename T>
    bool hasService() const {
        return services_.count(std::type_index(typeid(T))) != 0;
    }
    // The service, or nullptr when none was provided (for what works without it).
    template <typename T>
    T* findService() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : std::any_cast<const std::shared_ptr<T>&>(it->second).get();
    }

    // --- internals shared with handles and components ------------------------------------
    GameObject* resolveObject(SlotId id) const;
    Component* resolveComponent(SlotId id) const;
    void componentEnabledChanged(Component& component);
    void objectActiveChanged(GameObject& object);
    void reparent(GameObject& object, GameObject* parent);
    void markSurvivor(GameObject& object);
    void objectRenamed() { hierarchyChanged(); }
    std::string describe(const Component& component) const;
    // Calls triggerEnter(other) on the live components of collider's object, in order, while
    // collider and other both stay live (enabled on an active object, no removal requested).
    // The physics world reports trigger entries through it; exceptions are logged.
    void deliverTriggerEnter(Component& collider, Component& other);

private:
    struct ObjectSlot {
        std::unique_ptr<GameObject> object;
        std::uint64_t serial = 0;
    };
    struct ComponentSlot {
        std::unique_ptr<Component> component;
        std::uint64_t serial = 0;
    };
    struct Removal {
        SlotId target;
        bool isObject;
    };
    struct DelayedRemoval {
        Removal removal;
        Ticks due;
    };
    // What find answered for a name, and in which version of the hierarchy: game code asks
    // for the same names every frame, and most of them are absent, which walks every object.
    struct FoundByName {
        std::uint64_t version = 0;
        SlotId object;  // none when the name was not found
    };
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    static constexpr std::size_t kFoundByNameLimit = 1024;  // names a world remembers at most

    struct FoundOfType {
        std::uint64_t version = 0;  // of the hierarchy the answer was found in; 0: never
        std::vector<Component*> components;
    };

    FoundOfType& foundOfType(int castTarget, bool includeInactive) const;

    template <typename Fn>
    void invoke(Component& c, const char* hook, Fn&& fn);
    // The started components whose class may have the step hook, and what it is.
    struct SteppedList {
        void (Component::*hook)();
        const char* name;
        std::uint8_t lacking;  // the component's bit for a class without it
        std::vector<Component*> components;  // sorted by execution order, then creation order
    };
    void runPhase(SteppedList& list);
    static bool stepOrder(const Component* a, const Component* b);
    void runStarts();
    void runFixedSteps();
    void beginFrame();
    void processRemovals();

    void createHooks(Component& c);
    void refreshLive(Component& c);
    void collectSubtree(GameObject& root, std::vector<GameObject*>& out) const;
    void requestRemoval(Removal removal);
    void markRemoval(GameObject& object);
    void runRemovalHooks(Component& c);
    void freeObjectTree(GameObject& root);
    void freeComponent(Component& c);
    void detachFromParent(GameObject& object);
    std::vector<SlotId>& siblingsOf(GameObject& object);
    // After any change to which objects and components exist, their order or which objects
    // are active in the hierarchy: what lookups by type answer.
    void hierarchyChanged();

    ProjectSettings settings_;
    std::shared_ptr<const TypeRegistry> types_;
    Scheduler scheduler_;
    std::unique_ptr<Clock> clock_;
    Input input_;
    FramePhases phases_;
    FrameTime time_;
    float timeScale_ = 1.0f;
    bool paused_ = false;
    Ticks fixedTime_ = 0;
    bool inFrame_ = false;

    std::vector<ObjectSlot> objects_;
    std::vector<ComponentSlot> components_;
    std::vector<std::uint32_t> freeObjects_;
    std::vector<std::uint32_t> freeComponents_;
    std::vector<std::unique_ptr<GameObject>> graveyardObjects_;
    std::vector<std::unique_ptr<Component>> graveyardComponents_;
    std::uint64_t nextSequence_ = 0;
    std::uint64_t lastSerial_ = 0;  // serials are never given out twice in a world
    std::uint64_t hierarchyVersion_ = 1;
    mutable std::vector<FoundOfType> foundOfType_[2];  // by cast target; [1] includes inactive
    mutable std::unordered_map<std::string, FoundByName, NameHash, std::equal_to<>> foundByName_;
    Random random_;

    ActiveScene scene_;
    std::vector<SlotId> sceneRoots_;
    std::vector<SlotId> survivorRoots_;

    SteppedList fixedStepped_{&Component::fixedStep, "fixedStep", Component::kLacksFixedStep, {}};
    SteppedList frameStepped_{&Component::frameStep, "frameStep", Component::kLacksFrameStep, {}};
    SteppedList lateStepped_{&Component::lateStep, "lateStep", Component::kLacksLateStep, {}};
    std::vector<SlotId> pendingStart_;
    std::vector<Removal> removals_;
    std::vector<DelayedRemoval> delayedRemovals_;
    std::map<std::type_index, std::any> services_;
};

template <typename T, typename... Args>
T& GameObject::addComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    world_->attach(*this, std::move(component), world_->types().componentOf<T>(), true);
    return ref;
}

}  // namespace ff
