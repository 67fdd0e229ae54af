// The world: slots and handles, the lifecycle of objects and components, removal batches,
// scene replacement and the frame loop.
#include "engine/scene/world.h"

#include "engine/core/log.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <stdexcept>

namespace ff {
namespace detail {
// These free functions are the way to a world's slots and an object's id and world for code that
// only sees their declarations; each one just forwards.
GameObject* resolveObject(const World& world, SlotId id) { return world.resolveObject(id); }
Component* resolveComponent(const World& world, SlotId id) { return world.resolveComponent(id); }
SlotId idOf(const GameObject& object) { return object.id(); }
World& worldOf(const GameObject& object) { return object.world(); }
// The argument completes the sentence, so "object" gives "the object this reference points to has
// been removed".
void throwMissing(const char* what) {
    throw MissingObjectError(std::string("the ") + what + " this reference points to has been removed");
}
}  // namespace detail

// A null registry is replaced by an empty one, so types() can dereference its pointer without a
// check.
World::World(ProjectSettings settings, std::shared_ptr<const TypeRegistry> types)
    : settings_(std::move(settings)),
      types_(types ? std::move(types) : std::make_shared<const TypeRegistry>()),
      clock_(std::make_unique<VirtualClock>()) {
    // Keeps the rule that "Untagged" is a defined tag: a list of only "Enemy" becomes "Untagged",
    // "Enemy", while a list that already has it keeps its order.
    if (std::find(settings_.tags.begin(), settings_.tags.end(), "Untagged") == settings_.tags.end())
        settings_.tags.insert(settings_.tags.begin(), "Untagged");
    // Both callbacks capture this world's address, which holds because a world can be neither
    // copied nor moved. The scheduler knows owners by id only, so a removed owner shows up as
    // nullptr.
    scheduler_.resolveOwner = [this](SlotId id) -> const Component* { return resolveComponent(id); };
    scheduler_.describeOwner = [this](SlotId id) {
        const Component* c = resolveComponent(id);
        return c ? describe(*c) : std::string("a removed component");
    };
}

World::~World() {
    // Routine frames go first: their locals may still name objects.
    scheduler_.destroyAll();
    // Outdates the remembered lookups, whose component pointers are about to dangle. No onDisable
    // or onDestroy hook runs in this destructor. The slots' components go before the slots'
    // objects, because each component points to its owner.
    hierarchyChanged();
    for (SteppedList* list : {&fixedStepped_, &frameStepped_, &lateStepped_}) list->components.clear();
    components_.clear();
    objects_.clear();
    graveyardComponents_.clear();
    graveyardObjects_.clear();
}

bool World::isTagDefined(std::string_view tag) const {
    return std::find(settings_.tags.begin(), settings_.tags.end(), tag) != settings_.tags.end();
}

void World::requireTag(std::string_view tag) const {
    if (!isTagDefined(tag))
        throw std::invalid_argument("tag \"" + std::string(tag) + "\" is not defined in the project settings");
}

std::string World::describe(const Component& c) const {
    return c.typeName() + " on '" + c.gameObject().name() + "'";
}

// --- slots ------------------------------------------------------------------------------

GameObject* World::resolveObject(SlotId id) const {
    // Serial 0 marks a free slot, so an id with serial 0 must never match one. A reused slot gets
    // a new serial: after slot 3 goes from serial 7 to 12, the old id {3, 7} no longer matches and
    // gives nullptr.
    if (id.serial == 0 || id.index >= objects_.size()) return nullptr;
    const ObjectSlot& slot = objects_[id.index];
    return slot.serial == id.serial ? slot.object.get() : nullptr;
}

Component* World::resolveComponent(SlotId id) const {
    if (id.serial == 0 || id.index >= components_.size()) return nullptr;
    const ComponentSlot& slot = components_[id.index];
    return slot.serial == id.serial ? slot.component.get() : nullptr;
}

GameObject& World::createObject(std::string name, GameObject* parent) {
    std::uint32_t index;
    if (!freeObjects_.empty()) {
        index = freeObjects_.back();
        freeObjects_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(objects_.size());
        objects_.emplace_back();
    }
    // This reference into the vector is only good until another object is created, since growth
    // moves the slots. The GameObject itself is on the heap and keeps its address.
    ObjectSlot& slot = objects_[index];
    // Objects and components draw from the same counter, which starts at 0 and is raised first, so
    // a slot in use has a serial of at least 1.
    slot.serial = ++lastSerial_;
    slot.object.reset(new GameObject(*this, std::move(name)));
    GameObject& object = *slot.object;
    object.id_ = SlotId{index, slot.serial};
    if (parent) {
        object.parent_ = parent->id();
        parent->children_.push_back(object.id_);
        // Taken from the parent, so a child created under an inactive parent starts out inactive,
        // and attach then holds back its components' hooks.
        object.activeInHierarchy_ = parent->activeInHierarchy_;
    } else {
        sceneRoots_.push_back(object.id_);
    }
    hierarchyChanged();
    return object;
}

Component& World::attach(GameObject& object, std::unique_ptr<Component> component,
                         const ComponentType& type, bool runHooks) {
    std::uint32_t index;
    if (!freeComponents_.empty()) {
        index = freeComponents_.back();
        freeComponents_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(components_.size());
        components_.emplace_back();
    }
    ComponentSlot& slot = components_[index];
    slot.serial = ++lastSerial_;
    slot.component = std::move(component);
    Component& c = *slot.component;
    c.owner_ = &object;
    // Only the address is kept, so the type must outlive the component.
    c.type_ = &type;
    // typeid on the reference gives the component's most derived class, not Component.
    c.casts_ = &detail::castAnswersFor(typeid(c));
    c.id_ = SlotId{index, slot.serial};
    c.sequence_ = ++nextSequence_;
    object.components_.push_back(&c);
    hierarchyChanged();
    // On an inactive object the hooks are held back until objectActiveChanged finds the component
    // not yet created and calls createHooks.
    if (runHooks && object.activeInHierarchy_) createHooks(c);
    return c;
}

// --- lifecycle --------------------------------------------------------------------------

template <typename Fn>
void World::invoke(Component& c, const char* hook, Fn&& fn) {
    // An exception ends only the hook that threw it; the batch or phase around it goes on. Callers
    // set their flags before calling, so a hook that failed is not tried again.
    try {
        fn();
    } catch (const std::exception& e) {
        log::error("{}.{} on '{}' threw: {}", c.typeName(), hook, c.gameObject().name(), e.what());
    } catch (...) {
        log::error("{}.{} on '{}' threw a non-standard exception", c.typeName(), hook,
                   c.gameObject().name());
    }
}

void World::createHooks(Component& c) {
    if (c.created_ || c.removalRequested_) return;
    // Set before the hook runs, so that a hook leading back here cannot run onCreate twice. The
    // start is queued before the hook too, which puts this component ahead of those its own
    // onCreate adds.
    c.created_ = true;
    pendingStart_.push_back(c.id_);
    const SlotId self = c.id_;
    invoke(c, "onCreate", [&] { c.onCreate(); });
    // Asked by id because the hook may have freed the slot; a removal that is only requested still
    // resolves here, and refreshLive then keeps the component from being enabled.
    if (!resolveComponent(self)) return;  // removed at once by its own creation hook
    refreshLive(c);
}

void World::refreshLive(Component& c) {
    // live_ records whether onEnable was the last of the two hooks to be called. Comparing it with
    // the wanted state makes the hooks alternate: enabling a component on an inactive object calls
    // nothing until the object becomes active.
    const bool want = c.created_ && c.enabled_ && !c.removalRequested_ &&
                      c.owner_->activeInHierarchy_;
    if (want == c.live_) return;
    // Changed before the hook, so if onEnable disables its own component, the nested call sees
    // live_ as true and runs onDisable.
    c.live_ = want;
    if (want)
        invoke(c, "onEnable", [&] { c.onEnable(); });
    else
        invoke(c, "onDisable", [&] { c.onDisable(); });
}

void World::awaken(const std::vector<GameObject*>& roots) {
    // Ids are gathered before any hook runs, since hooks may create, remove or move objects and so
    // disturb the walk. Objects that hooks create are not in this list; attach runs the hooks of
    // their components.
    std::vector<SlotId> order;
    for (GameObject* root : roots) {
        root->visit(false, [&](const GameObject& o) {
            order.push_back(o.id());
            return true;
        });
    }
    for (SlotId id : order) {
        GameObject* object = resolveObject(id);
        // An earlier hook may have removed or deactivated this object. If it is deactivated, its
        // components get their hooks when it becomes active.
        if (!object || !object->activeInHierarchy_) continue;
        // Copy: a creation hook may add components to its own object.
        const std::vector<Component*> components = object->components_;
        for (Component* c : components) {
            createHooks(*c);
            if (!resolveObject(id)) break;  // the object removed itself at once
        }
    }
}

void World::componentEnabledChanged(Component& c) {
    // Before creation there is nothing to switch; createHooks reads enabled_ when its turn comes.
    if (!c.created_) return;
    refreshLive(c);
}

void World::objectActiveChanged(GameObject& object) {
    // The subtree lists parents before children, so each object reads a parent value that is
    // already up to date. Switching off A with child B first makes A inactive; B then reads that
    // and becomes inactive, though its own activeSelf_ stays true.
    std::vector<GameObject*> subtree;
    collectSubtree(object, subtree);
    std::vector<GameObject*> changed;
    for (GameObject* o : subtree) {
        const GameObject* parent = o->parent();
        const bool active = o->activeSelf_ && (!parent || parent->activeInHierarchy_);
        if (active != o->activeInHierarchy_) {
            o->activeInHierarchy_ = active;
            changed.push_back(o);
        }
    }
    // All flags are settled and old lookups outdated before the first hook runs, so hooks see the
    // new state of the whole subtree.
    if (!changed.empty()) hierarchyChanged();
    std::vector<SlotId> stopped;
    for (GameObject* o : changed) {
        const SlotId oid = o->id();
        const std::vector<Component*> components = o->components_;
        for (Component* c : components) {
            if (!resolveObject(oid)) break;
            // Read again for each component, because a hook may have switched the object back in
            // the meantime.
            if (o->activeInHierarchy_) {
                if (!c->created_)
                    createHooks(*c);
                else
                    refreshLive(*c);
            } else {
                refreshLive(*c);
                stopped.push_back(c->id_);
            }
        }
    }
    // Timed routines end with their object's deactivation.
    if (!stopped.empty()) scheduler_.cancelOwnedBy(stopped, false);
}

void World::collectSubtree(GameObject& root, std::vector<GameObject*>& out) const {
    // Parent first, then each child's subtree, inactive objects included. objectActiveChanged
    // depends on this order.
    out.push_back(&root);
    for (SlotId c : root.children_)
        if (GameObject* child = resolveObject(c)) collectSubtree(*child, out);
}

// --- hierarchy --------------------------------------------------------------------------

std::vector<SlotId>& World::siblingsOf(GameObject& object) {
    // Finds the list that holds the object now, from its parent and survives_. Callers must
    // therefore detach it before they change either one, or the search goes to the wrong list and
    // leaves the id behind in the old one.
    if (GameObject* parent = object.parent()) return parent->children_;
    if (object.survives_) return survivorRoots_;
    return sceneRoots_;
}

void World::detachFromParent(GameObject& object) {
    std::vector<SlotId>& list = siblingsOf(object);
    list.erase(std::remove(list.begin(), list.end(), object.id()), list.end());
    hierarchyChanged();
}

// Nothing is cleared here: a remembered answer counts only while its version equals this one, so
// raising the number outdates them all at once.
void World::hierarchyChanged() { ++hierarchyVersion_; }

World::FoundOfType& World::foundOfType(int castTarget, bool includeInactive) const {
    auto& byTarget = foundOfType_[includeInactive ? 1 : 0];
    const auto index = static_cast<std::size_t>(castTarget);
    // Target 5 in a list of 3 grows it to 6. New entries have version 0, which never matches since
    // the hierarchy starts at 1. Growth moves the entries, so a returned reference must not be
    // kept across another call.
    if (byTarget.size() <= index) byTarget.resize(index + 1);
    return byTarget[index];
}

void World::reparent(GameObject& object, GameObject* parent) {
    // The walk starts at the new parent itself, so it also catches an object parented to itself.
    // It throws before anything has changed.
    for (GameObject* p = parent; p; p = p->parent())
        if (p == &object) throw std::invalid_argument("cannot parent '" + object.name() + "' under itself");
    detachFromParent(object);
    // A surviving root that is moved loses its mark: given no parent, it becomes a root of the
    // active scene and goes with it.
    object.survives_ = false;
    if (parent) {
        object.parent_ = parent->id();
        parent->children_.push_back(object.id());
    } else {
        object.parent_ = {};
        sceneRoots_.push_back(object.id());
    }
    // The new parent may be inactive, or the old one may have been, so activity is worked out
    // again for the whole subtree and the hooks follow.
    objectActiveChanged(object);
}

void World::markSurvivor(GameObject& object) {
    // Survival belongs to the root, so marking a child keeps its whole tree, siblings included.
    GameObject* root = &object;
    while (GameObject* p = root->parent()) root = p;
    if (root->survives_) return;
    detachFromParent(*root);
    root->survives_ = true;
    survivorRoots_.push_back(root->id());
}

// --- lookups ----------------------------------------------------------------------------

void World::forEachObject(bool includeInactive, const std::function<bool(const GameObject&)>& fn) const {
    for (const auto* list : {&sceneRoots_, &survivorRoots_}) {
        // Copy: a callback may create objects.
        const std::vector<SlotId> roots = *list;
        for (SlotId id : roots) {
            const GameObject* root = resolveObject(id);
            // visit gives false once fn has asked to stop, and returning here skips the surviving
            // roots as well.
            if (root && !root->visit(includeInactive, fn)) return;
        }
    }
}

std::vector<GameObject*> World::roots() const {
    std::vector<GameObject*> out;
    for (const auto* list : {&sceneRoots_, &survivorRoots_})
        for (SlotId id : *list)
            if (GameObject* o = resolveObject(id)) out.push_back(o);
    return out;
}

GameObject* World::find(std::string_view name) const {
    // A match needs no walk, even for a name that was absent: that is remembered with an empty id,
    // which resolves to nullptr. Renames raise the version as well, through objectRenamed.
    if (auto it = foundByName_.find(name); it != foundByName_.end() && it->second.version == hierarchyVersion_)
        return resolveObject(it->second.object);
    GameObject* found = nullptr;
    forEachObject(false, [&](const GameObject& o) {
        if (o.name() == name) found = const_cast<GameObject*>(&o);
        return found == nullptr;
    });
    // Forgetting everything at the limit bounds the memory when names are generated on the fly;
    // the cost is one new walk for each name still in use.
    if (foundByName_.size() >= kFoundByNameLimit) foundByName_.clear();
    foundByName_.insert_or_assign(std::string(name), FoundByName{hierarchyVersion_, found ? found->id() : SlotId{}});
    return found;
}

std::vector<GameObject*> World::findAll(std::string_view name, bool includeInactive) const {
    std::vector<GameObject*> out;
    forEachObject(includeInactive, [&](const GameObject& o) {
        if (o.name() == name) out.push_back(const_cast<GameObject*>(&o));
        return true;
    });
    return out;
}

GameObject* World::findWithTag(std::string_view tag) const {
    // An undefined tag throws, which sets a misspelled tag apart from a defined one that no active
    // object has.
    requireTag(tag);
    GameObject* found = nullptr;
    forEachObject(false, [&](const GameObject& o) {
        if (o.tag() == tag) found = const_cast<GameObject*>(&o);
        return found == nullptr;
    });
    return found;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
    requireTag(tag);
    std::vector<GameObject*> out;
    forEachObject(false, [&](const GameObject& o) {
        if (o.tag() == tag) out.push_back(const_cast<GameObject*>(&o));
        return true;
    });
    return out;
}

std::vector<Component*> World::findComponents(const ComponentType& type, bool includeInactive) const {
    std::vector<Component*> out;
    forEachObject(includeInactive, [&](const GameObject& o) {
        for (Component* c : o.components())
            if (type.isInstance(*c)) out.push_back(c);
        return true;
    });
    return out;
}

// --- removal ----------------------------------------------------------------------------

void World::destroy(GameObject& object, double delaySeconds) {
    // The due time is fixed now, in scaled time, so it does not come closer during a pause. Until
    // then the target is not marked and runs as usual. A delay of zero or less means the next
    // removal batch.
    if (delaySeconds > 0.0) {
        delayedRemovals_.push_back({{object.id(), true}, time_.scaledTime + secondsToTicks(delaySeconds)});
        return;
    }
    requestRemoval({object.id(), true});
}

void World::destroy(Component& component, double delaySeconds) {
    if (delaySeconds > 0.0) {
        delayedRemovals_.push_back(
            {{component.id_, false}, time_.scaledTime + secondsToTicks(delaySeconds)});
        return;
    }
    requestRemoval({component.id_, false});
}

void World::requestRemoval(Removal removal) {
    std::vector<SlotId> doomed;
    if (removal.isObject) {
        GameObject* object = resolveObject(removal.target);
        // A second request for the same target does nothing. A child requested before its parent
        // does leave two entries; processRemovals copes by resolving each id again.
        if (!object || object->removalRequested_) return;
        std::vector<GameObject*> subtree;
        collectSubtree(*object, subtree);
        for (GameObject* o : subtree) {
            // Marking is all that happens to the objects here. The phases skip marked components
            // from now on, but handles still resolve and the removal hooks wait for
            // processRemovals.
            o->removalRequested_ = true;
            for (Component* c : o->components_) {
                c->removalRequested_ = true;
                doomed.push_back(c->id_);
            }
        }
    } else {
        Component* c = resolveComponent(removal.target);
        if (!c || c->removalRequested_) return;
        c->removalRequested_ = true;
        doomed.push_back(c->id_);
    }
    scheduler_.cancelOwnedBy(doomed, true);
    removals_.push_back(removal);
}

void World::runRemovalHooks(Component& c) {
    // Each flag is cleared before its hook, so a component reached through two entries of a batch
    // gets each hook once. One that was never created gets neither.
    if (c.live_) {
        c.live_ = false;
        invoke(c, "onDisable", [&] { c.onDisable(); });
    }
    if (c.created_) {
        c.created_ = false;
        invoke(c, "onDestroy", [&] { c.onDestroy(); });
    }
}

void World::processRemovals() {
    for (auto it = delayedRemovals_.begin(); it != delayedRemovals_.end();) {
        if (it->due <= time_.scaledTime) {
            requestRemoval(it->removal);
            it = delayedRemovals_.erase(it);
        } else {
            ++it;
        }
    }
    // Destroy hooks may ask for more removals: those join this frame's batch.
    while (!removals_.empty()) {
        // The list is taken out first because hooks that request removals append to removals_,
        // which would upset a loop over it. The outer loop then handles those in another round.
        const std::vector<Removal> batch = std::exchange(removals_, {});
        for (const Removal& r : batch) {
            if (r.isObject) {
                GameObject* object = resolveObject(r.target);
                if (!object) continue;
                std::vector<GameObject*> subtree;
                collectSubtree(*object, subtree);
                for (GameObject* o : subtree)
                    for (Component* c : std::vector<Component*>(o->components_)) runRemovalHooks(*c);
            } else if (Component* c = resolveComponent(r.target)) {
                runRemovalHooks(*c);
            }
        }
        // Freeing is a second pass so that the hooks of the whole batch ran while its objects
        // could still be resolved. An entry inside a tree already freed resolves to nullptr and is
        // skipped.
        for (const Removal& r : batch) {
            if (r.isObject) {
                if (GameObject* object = resolveObject(r.target)) freeObjectTree(*object);
            } else if (Component* c = resolveComponent(r.target)) {
                freeComponent(*c);
            }
        }
    }
    // The stepped lists hold plain pointers and freeComponent leaves them alone, so they must be
    // swept before the graveyard is emptied; the test itself reads the component's memory.
    for (SteppedList* list : {&fixedStepped_, &frameStepped_, &lateStepped_})
        std::erase_if(list->components, [](const Component* c) { return c->removalRequested_; });
    graveyardComponents_.clear();
    graveyardObjects_.clear();
}

void World::freeComponent(Component& c) {
    GameObject& owner = *c.owner_;
    owner.components_.erase(std::remove(owner.components_.begin(), owner.components_.end(), &c),
                            owner.components_.end());
    hierarchyChanged();
    // Set here as well because the sweep of the stepped lists goes by this flag, whichever way the
    // component came to be freed.
    c.removalRequested_ = true;
    ComponentSlot& slot = components_[c.id_.index];
    slot.serial = 0;
    // The memory stays until the end of the frame, so a hook still on the stack is safe.
    graveyardComponents_.push_back(std::move(slot.component));
    // The slot may be reused within the same frame: its memory has moved to the graveyard, and the
    // new serial keeps old ids from matching.
    freeComponents_.push_back(c.id_.index);
}

void World::freeObjectTree(GameObject& root) {
    detachFromParent(root);
    std::vector<GameObject*> subtree;
    // Must come before any serial is zeroed, since children are found by resolving their ids.
    collectSubtree(root, subtree);
    for (GameObject* o : subtree) {
        for (Component* c : std::vector<Component*>(o->components_)) freeComponent(*c);
        o->removalRequested_ = true;
        ObjectSlot& slot = objects_[o->id_.index];
        slot.serial = 0;
        hierarchyChanged();
        graveyardObjects_.push_back(std::move(slot.object));
        freeObjects_.push_back(o->id_.index);
    }
}

void World::destroyImmediate(GameObject& object) {
    std::vector<GameObject*> subtree;
    collectSubtree(object, subtree);
    std::vector<SlotId> doomed;
    for (GameObject* o : subtree)
        for (Component* c : o->components_) doomed.push_back(c->id_);
    // Routines of the whole subtree are cancelled before the first hook runs.
    scheduler_.cancelOwnedBy(doomed, true);
    for (GameObject* o : subtree) {
        o->removalRequested_ = true;
        for (Component* c : std::vector<Component*>(o->components_)) {
            c->removalRequested_ = true;
            runRemovalHooks(*c);
        }
    }
    // Ids stop resolving here, but the memory stays in the graveyard until the next
    // processRemovals, so a component may remove its own object from a hook. If a removal was
    // already queued, its entry later finds nothing.
    freeObjectTree(object);
}

// --- scenes -----------------------------------------------------------------------------

void World::replaceScene(ActiveScene next, const std::function<void()>& populate) {
    for (SlotId id : std::vector<SlotId>(sceneRoots_))
        if (GameObject* o = resolveObject(id)) requestRemoval({o->id(), true});
    // This also empties the graveyard and carries out removals already waiting, so no hook of a
    // removed component may be on the stack. The frameStart phase, before the frame's hooks, is
    // such a point.
    processRemovals();
    // Named before populate runs, so the new objects' hooks already read the new scene from
    // activeScene().
    scene_ = std::move(next);
    populate();
}

// --- the frame --------------------------------------------------------------------------

void World::setTimeScale(float scale) {
    // Written as a negation so that NaN, for which every comparison is false, is refused along
    // with negative numbers; isfinite refuses infinity.
    if (!(scale >= 0.0f) || !std::isfinite(scale))
        throw std::invalid_argument("time scale must be a finite number of at least 0");
    timeScale_ = scale;
}

// The clock must not be null, as beginFrame dereferences it. If the new one reads earlier than the
// last frame, that frame's delta is clamped to 0.
void World::setClock(std::unique_ptr<Clock> clock) { clock_ = std::move(clock); }

void World::beginFrame() {
    const Ticks now = clock_->frameStart();
    // With a limit of 100, a jump from 1000 to 1500 gives a delta of 100. realTime still becomes
    // 1500, so the lost 400 are not made up in later frames.
    const Ticks delta = std::clamp<Ticks>(now - time_.realTime, 0, kMaxFrameDeltaTicks);
    time_.frameCount += 1;
    time_.realTime = now;
    time_.unscaledDeltaTicks = delta;
    time_.unscaledTime += delta;
    time_.timeScale = paused_ ? 0.0f : timeScale_;
    // Rounded to whole ticks: a delta of 10 at scale 0.25 is 2.5 and becomes 3. scaledTime adds
    // this rounded value, so it stays the exact sum of the deltas that game code saw.
    time_.deltaTicks = static_cast<Ticks>(std::llround(static_cast<double>(delta) * time_.timeScale));
    time_.scaledTime += time_.deltaTicks;
    scheduler_.beginFrame(time_.frameCount, time_.scaledTime, time_.realTime);
}

bool World::stepOrder(const Component* a, const Component* b) {
    const int oa = a->type().executionOrder, ob = b->type().executionOrder;
    // Sequence numbers are unique, so two different components never tie and the order is total.
    return oa != ob ? oa < ob : a->sequence_ < b->sequence_;
}

void World::runStarts() {
    std::vector<Component*> ready;
    std::vector<SlotId> waiting;
    // Taken out first, so components created by start hooks gather in a fresh list and are not
    // started in this pass.
    for (SlotId id : std::exchange(pendingStart_, {})) {
        Component* c = resolveComponent(id);
        if (!c || c->removalRequested_ || c->started_) continue;
        if (c->enabled_ && c->owner_->activeInHierarchy_)
            ready.push_back(c);
        else
            waiting.push_back(id);
    }
    // Stable, so components of equal order start in the order they were queued, which is that of
    // their creation hooks.
    std::stable_sort(ready.begin(), ready.end(), [](const Component* a, const Component* b) {
        return a->type().executionOrder < b->type().executionOrder;
    });
    for (Component* c : ready) {
        // Checked again because an earlier start may have disabled or removed this one. A removed
        // one put back here is dropped by the check at the top next frame.
        if (c->removalRequested_ || !c->enabled_ || !c->owner_->activeInHierarchy_) {
            waiting.push_back(c->id_);
            continue;
        }
        c->started_ = true;
        // Joins all three lists before start runs, so a component whose start throws is still
        // stepped. In a list with orders 0, 0, 10, a newer component of order 0 goes in third. No
        // phase is running now, so inserting disturbs no loop.
        for (SteppedList* list : {&fixedStepped_, &frameStepped_, &lateStepped_}) {
            std::vector<Component*>& stepped = list->components;
            stepped.insert(std::upper_bound(stepped.begin(), stepped.end(), c, stepOrder), c);
        }
        invoke(*c, "start", [&] { c->start(); });
    }
    // Components created by start hooks wait for the next frame, after those still waiting.
    waiting.insert(waiting.end(), pendingStart_.begin(), pendingStart_.end());
    pendingStart_ = std::move(waiting);
}

void World::deliverTriggerEnter(Component& collider, Component& other) {
    const auto live = [](const Component& c) { return c.live_ && !c.removalRequested_; };
    // Copy: a hook may add components; removed ones stay readable until the frame ends.
    const std::vector<Component*> receivers = collider.owner_->components_;
    for (Component* c : receivers) {
        // Checked before each receiver, since the previous hook may have disabled or removed
        // either side; the remaining receivers then hear nothing.
        if (!live(collider) || !live(other)) return;
        if (!live(*c)) continue;
        invoke(*c, "triggerEnter", [&] { c->triggerEnter(other); });
    }
}

void World::runPhase(SteppedList& list) {
    const std::size_t n = list.components.size();
    bool lacking = false;
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list.components[i];
        // Read just before each call, so a component that an earlier one disabled or removed in
        // this phase is skipped. Disabled ones keep their place in the list.
        if (!c->enabled_ || c->removalRequested_ || !c->owner_->activeInHierarchy_) continue;
        invoke(*c, list.name, [&] { (c->*list.hook)(); });
        lacking = lacking || (c->lacksHooks_ & list.lacking) != 0;
    }
    // Components whose class lacks this hook are dropped after the loop, because erasing inside it
    // would shift the entries still to come. They remain in the other lists.
    if (lacking)
        std::erase_if(list.components, [&list](const Component* c) { return (c->lacksHooks_ & list.lacking) != 0; });
}

void World::runFixedSteps() {
    // With a step of 20, fixedTime_ at 100 and scaled time at 150, it runs at 120 and 140 and
    // leaves 10 for later frames. A frame may run no step or several; the clamped frame delta
    // limits how many pile up.
    while (fixedTime_ + kFixedStepTicks <= time_.scaledTime) {
        fixedTime_ += kFixedStepTicks;
        runPhase(fixedStepped_);
        phases_.afterFixedStep.raise();
    }
}

void World::step() {
    inFrame_ = true;
    beginFrame();
    phases_.frameStart.raise();
    input_.beginFrame();
    phases_.uiEvents.raise();
    // Starts come before all three phases, so a component's start precedes its first step, which
    // can follow in the same frame.
    runStarts();
    runFixedSteps();
    runPhase(frameStepped_);
    scheduler_.resumeTimed();
    phases_.routines.raise();
    scheduler_.resumeAsync();
    phases_.beforeLateStep.raise();
    runPhase(lateStepped_);
    phases_.afterLateStep.raise();
    // Comes last, so what destroy() was asked to remove during the frame still resolves in all the
    // phases above, rendering included.
    processRemovals();
    inFrame_ = false;
}

}  // namespace ff
