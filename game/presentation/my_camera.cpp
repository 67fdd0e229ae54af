// The duel camera's late step.
#include "game/presentation/my_camera.h"

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace fivefold {

void MyCamera::lateStep() {
    const ff::GameObject* e = enemy.get();
    const ff::GameObject* p = player.get();
    // A character removed at the end of a round leaves the camera where it was.
    if (!e || !p) return;
    const glm::vec3 playerAt = p->transform().position();
    transform().lookAt((e->transform().position() + playerAt) * 0.5f);
    transform().setPosition(playerAt + offset);
}

}  // namespace fivefold
