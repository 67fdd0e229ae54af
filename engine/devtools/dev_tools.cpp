// The inspector's state and its toggle key.
#include "engine/devtools/dev_tools.h"

#include "engine/scene/world.h"

#include <memory>

namespace ff {

// Subscribes the toggle-key check to the world's uiEvents phase for an Inspector's lifetime; the
// callback captures this, so the destructor must unsubscribe it. installInspector provides the
// inspector to the world.
Inspector::Inspector(World& world) : world_(world) {
    subscription_ = world_.phases().uiEvents.subscribe([this] {
        if (world_.input().keyDown(kToggleKey)) open_ = !open_;
    });
}

Inspector::~Inspector() { world_.phases().uiEvents.unsubscribe(subscription_); }

Inspector& installInspector(World& world) {
    auto inspector = std::make_shared<Inspector>(world);
    world.provide<Inspector>(inspector);
    return *inspector;
}

}  // namespace ff
