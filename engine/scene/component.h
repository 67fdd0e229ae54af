// The component base: an `enabled` flag, the lifecycle hooks the frame loop calls, and the
// timed routines that run on a component.
#pragma once

#include "engine/routine/routine.h"
#include "engine/routine/task.h"
#include "engine/scene/handle.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace ff {

class GameObject;
class Transform;
class World;
struct ComponentType;
class TypeRegistry;

namespace detail {
// What one component class can be cast to, learnt one target type at a time. Lookups by type
// ask every component they pass whether it is a T, frame after frame, and a dynamic_cast that
// fails walks the class hierarchy comparing type names; the answer never changes for a class.
struct CastAnswers {
    std::vector<std::int8_t> known;  // by target: 0 not asked yet, 1 yes, -1 no
};
CastAnswers& castAnswersFor(const std::type_info& concreteClass);
int nextCastTarget();
template <typename T>
int castTarget() {
    static const int target = nextCastTarget();
    return target;
}
}  // namespace detail

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;

    bool enabled() const { return enabled_; }
    // Runs the enable or disable hook at once when the change takes effect.
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // True from the moment a removal was requested (the object stays readable until freed).
    bool removalRequested() const { return removalRequested_; }

    SlotId id() const { return id_; }
    // The registered type: its name and execution order.
    const ComponentType& type() const { return *type_; }
    const std::string& typeName() const;

    // This component as a T, or nullptr: what dynamic_cast answers, remembered for its class.
    template <typename T>
    T* castTo() {
        // Every component is a Component: nothing to ask or remember.
        if constexpr (std::is_same_v<std::remove_cv_t<T>, Component>) {
            return this;
        } else {
            if (!casts_) return dynamic_cast<T*>(this);
            const auto target = static_cast<std::size_t>(detail::castTarget<std::remove_cv_t<T>>());
            if (casts_->known.size() <= target) casts_->known.resize(target + 1, 0);
            std::int8_t& answer = casts_->known[target];
            if (answer == 0) answer = dynamic_cast<T*>(this) ? 1 : -1;
            if (answer < 0) return nullptr;
            if constexpr (std::is_base_of_v<Component, T>)
                return static_cast<T*>(this);
            else
                return dynamic_cast<T*>(this);
        }
    }

    // Starts a timed routine: it runs at once, up to its first wait, inside this call.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    // Asynchronous routines that are members of a component run tied to it: cancelled when the
    // component is removed or its scene unloads (Task::detach() unties one).
    RoutineContext routineContext() const;

protected:
    // Lifecycle hooks, called by the frame loop only.
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}
    // The step hooks run for every started component, fixed steps several times a frame, and
    // most classes override none of them: the base versions note that the class lacks them, so
    // the frame loop stops calling them on this component. An override must not call them.
    virtual void fixedStep() { lacksHooks_ |= kLacksFixedStep; }
    virtual void frameStep() { lacksHooks_ |= kLacksFrameStep; }
    virtual void lateStep() { lacksHooks_ |= kLacksLateStep; }
    virtual void triggerEnter(Component& /*otherCollider*/) {}
    virtual void onDestroy() {}

private:
    friend class World;

    GameObject* owner_ = nullptr;
    const ComponentType* type_ = nullptr;
    detail::CastAnswers* casts_ = nullptr;  // for its class; set when attached
    SlotId id_;
    std::uint64_t sequence_ = 0;  // creation order
    bool enabled_ = true;
    bool created_ = false;        // creation hook has run
    bool live_ = false;           // enable hook ran and disable hook has not
    bool startQueued_ = false;
    bool started_ = false;
    bool removalRequested_ = false;
    static constexpr std::uint8_t kLacksFixedStep = 1, kLacksFrameStep = 2, kLacksLateStep = 4;
    std::uint8_t lacksHooks_ = 0;  // the step hooks this component's class leaves to the base
};

}  // namespace ff
