// The manager singleton base: one registered instance per manager class. A later duplicate
// removes its own scene object at once; the class's creation hook runs after registration.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/world.h"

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
    // The registered instance; a removed one counts as absent.
    static bool Exists() { return static_cast<bool>(instance_); }
    // Throws MissingManagerError naming the manager when there is none.
    static T& Instance() {
        if (T* t = instance_.get()) return *t;
        throw MissingManagerError("no " + ff::ComponentRegistry::instance().typeOf<T>().name +
                                  " is registered (is its manager object in the scene?)");
    }

protected:
    // The creation step; managers fill CreationHook instead.
    void onCreate() override {
        if (instance_) {
            world().destroyImmediate(gameObject());
            return;
        }
        instance_ = ff::Ref<T>(static_cast<T*>(this));
        CreationHook();
    }
    virtual void CreationHook() {}

private:
    static inline ff::Ref<T> instance_;
};

}  // namespace fivefold
