// The engine's component and asset types, registered in one place.
#include "engine/app/engine_types.h"

#include "engine/anim/anim_assets.h"
#include "engine/audio/audio_assets.h"
#include "engine/camera/virtual_camera.h"
#include "engine/particles/particle_emitter.h"
#include "engine/physics/physics_world.h"
#include "engine/rope/rope.h"
#include "engine/timeline/timeline.h"
#include "engine/ui/ui_system.h"
#include "engine/visual/visual_components.h"

namespace ff {

// Passes the caller's registry by reference to nine registration functions in a fixed order and
// keeps no state of its own; an exception from one call leaves the later ones unmade.
void registerEngineTypes(TypeRegistry& types) {
    registerAudio(types);
    registerAnimation(types);
    registerPhysicsComponents(types);
    registerVisualComponents(types);
    registerUiComponents(types);
    registerVirtualCameras(types);
    registerRope(types);
    registerParticles(types);
    registerTimelines(types);
}

}  // namespace ff
