// The rag-doll switch on a character's root. A rag-doll is a figure of jointed bodies below
// the root that are authored kinematic, so they follow the animated transforms; activate()
// hands them to the simulation, which keeps the speed they had and lets them fall. While
// inert, the bones are hidden from trigger volumes: they still shove dynamic bodies, but a
// character's own trigger (and everyone else's) does not report them, which also spares the
// physics the bone-against-trigger pairs of every character in a crowd.
#pragma once

#include "engine/scene/component.h"

namespace ff {

class Ragdoll : public Component {
public:
    // Every Rigidbody below this object (this one's included) becomes dynamic with gravity,
    // carrying the velocity it had while following its transform. Takes effect at the next
    // fixed step; whatever animates the bones should stop now.
    void activate();
    bool isActive() const { return active_; }

private:
    bool active_ = false;
};

}  // namespace ff
