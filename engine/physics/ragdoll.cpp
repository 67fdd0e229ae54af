// The rag-doll switch: every body of the figure goes to the simulation at once.
#include "engine/physics/ragdoll.h"

#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"

namespace ff {

void Ragdoll::activate() {
    // The simulation keeps the velocity it measured while the bodies followed their transforms.
    for (Rigidbody* body : gameObject().getComponentsInChildren<Rigidbody>(true)) {
        body->isKinematic = false;
        body->useGravity = true;
    }
    active_ = true;
}

}  // namespace ff
