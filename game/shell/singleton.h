// The manager singleton base: one registered instance per manager class and world. A later
// duplicate in the same world removes its own scene object at once; the class's creation hook
// runs after registration.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/world.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace fivefold {

// Asked for a manager that is not in the world (its object was removed, or never made).
struct MissingManagerError : std::logic_error {
    using std::logic_error::logic_error;
};

template <typename T>
class Singleton : public ff::Component {
public:
    // The instance registered in world; a removed one counts as absent.
    static bool Exists(const ff::World& world) { return registered(world) != nullptr; }
    // Throws MissingManagerError naming the manager when there is none.
    static T& Instance(const ff::World& world) {
        if (T* t = registered(world)) return *t;
        throw MissingManagerError("no " + world.types().componentOf<T>().name +
                                  " is registered (is its manager object in the scene?)");
    }

protected:
    // The creation step; managers fill CreationHook instead.
    void onCreate() override {
        if (Exists(world())) {
            world().destroyImmediate(gameObject());
            return;
        }
        Slot* slot = world().template findService<Slot>();
        if (!slot) {
            auto made = std::make_shared<Slot>();
            slot = made.get();
            world().template provide<Slot>(std::move(made));
        }
        slot->instance = ff::Ref<T>(static_cast<T*>(this));
        CreationHook();
    }
    virtual void CreationHook() {}

private:
    // The world's registration of this manager class, kept among its services.
    struct Slot {
        ff::Ref<T> instance;
    };
    static T* registered(const ff::World& world) {
        const Slot* slot = world.findService<Slot>();
        return slot ? slot->instance.get() : nullptr;
    }
};

}  // namespace fivefold
