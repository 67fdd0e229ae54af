// Component state changes and routines started on a component.
#include "engine/scene/component.h"

#include "engine/scene/registry.h"
#include "engine/scene/world.h"

#include <atomic>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace ff {

namespace detail {
// Links a component to its world and that world's scheduler, both reached through the object that
// owns it. Enabled changes are stored in the component and then reported to the world; routines
// are handed to the scheduler under the component's id, which later finds and cancels them. Only
// the enabled calls tolerate a component without an owner.
SlotId idOf(const Component& component) { return component.id(); }
World& worldOf(const Component& component) { return component.world(); }

CastAnswers& castAnswersFor(const std::type_info& concreteClass) {
    static std::unordered_map<std::type_index, std::unique_ptr<CastAnswers>> classes;
    std::unique_ptr<CastAnswers>& answers = classes[std::type_index(concreteClass)];
    if (!answers) answers = std::make_unique<CastAnswers>();
    return *answers;
}

// Numbers index CastAnswers::known, so they run densely from 0; castTarget draws one per type and
// keeps it.
int nextCastTarget() {
    static std::atomic<int> next{0};
    return next++;
}
}  // namespace detail

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }
const std::string& Component::typeName() const { return type_->name; }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (owner_) owner_->world().componentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy() && !removalRequested_;
}

RoutineId Component::startRoutine(Routine routine) {
    Scheduler& scheduler = world().scheduler();
    // The scheduler takes the routine over before the check below, so even a refused start returns
    // an id.
    const RoutineId id = routine.release(scheduler, id_);
    if (removalRequested_ || !owner_->activeInHierarchy()) {
        scheduler.cancel(id);  // a routine cannot start on an inactive or departing component
        return id;
    }
    scheduler.runNow(id);
    return id;
}

void Component::stopRoutine(RoutineId id) {
    Scheduler& scheduler = world().scheduler();
    // Only this component's own timed routines are searched; an id belonging to another is
    // ignored.
    for (RoutineId own : scheduler.routinesOf(id_, Scheduler::Kind::Timed))
        if (own == id) scheduler.cancel(id);
}

void Component::stopAllRoutines() { world().scheduler().cancelOwnedBy({id_}, false); }

RoutineContext Component::routineContext() const { return RoutineContext{&world().scheduler(), id_}; }

}  // namespace ff
