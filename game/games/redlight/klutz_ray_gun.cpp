// One shot of the ray gun, and the effect copies' end.
#include "game/games/redlight/klutz_ray_gun.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/particles/particle_emitter.h"
#include "engine/scene/game_object.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/world.h"
#include "game/audio/audio_manager.h"
#include "game/games/redlight/klutz_common.h"

namespace fivefold::Klutz {
namespace {

// A copy of the effect template, or none (logged) when the table lacks it.
ff::GameObject* CopyEffect(ff::World& world, const ff::TemplateRef& effect, const char* field) {
    // The copy is a new scene object that the caller still has to place. A null result lets the
    // shot go on without this effect.
    if (effect) return &ff::instantiate(world, *effect.get());
    ff::log::error("KlutzRayGun: the tuning table's {} is not set; the shot shows no such effect",
                   field);
    return nullptr;
}

}  // namespace

void KlutzRayGun::Shoot(ff::GameObject& target) {
    const ConfigTableSO& table = LoadedTable(world(), "KlutzRayGun");
    const glm::vec3 targetPosition = target.transform().position();
    ff::GameObject* ray = CopyEffect(world(), table.rayParticleTemplate, "rayParticleTemplate");
    ff::GameObject* blood = CopyEffect(world(), table.bloodParticleTemplate, "bloodParticleTemplate");
    if (ray) {
        ray->transform().setPosition(transform().position());
        // Comes after the move, since the direction runs from the ray's own position to the
        // target.
        ray->transform().lookAt(targetPosition);
        if (auto* effect = ray->getComponentInChildren<ff::ParticleEmitter>()) effect->play();
    }
    if (blood) {
        blood->transform().setPosition(targetPosition);
        if (auto* effect = blood->getComponent<ff::ParticleEmitter>()) effect->play();
    }
    PlayEffect(world(), "Shoot");
    if (auto* animator = target.getComponent<ff::Animator>())
        animator->crossFade("Shot Down", table.aniCrossFadeFloat);
    else
        ff::log::warn("KlutzRayGun: '{}' has no Animator to play \"Shot Down\"", target.name());
    // The drawn delay keeps an AI body in the scene for its fall. The player's object has to stay,
    // because KlutzPlayer::Lose still waits on it before requesting the defeat popup.
    if (!target.compareTag("Player"))
        world().destroy(target, table.prisonerAIDestroyTime.Draw(world().random()));
}

// Watched is asked here rather than in a constructor, where the derived class's override could not
// be reached yet. When it finds no effect, nothing is subscribed.
void KlutzEffectStopper::onCreate() {
    watched = Watched();
    if (!watched) return;
    const ff::Ref<KlutzEffectStopper> self(this);
    stoppedSub = watched->onStopped.subscribe([self] {
        if (!self) return;
        // The watched emitter may belong to a child, so the one on this object is looked up
        // separately and may be absent.
        if (auto* own = self->gameObject().getComponent<ff::ParticleEmitter>()) own->stop();
    });
}

void KlutzEffectStopper::onDestroy() {
    // The emitter can be gone before this component; the subscription is then left alone.
    if (watched) watched->onStopped.unsubscribe(stoppedSub);
}

ff::ParticleEmitter* KlutzRay::Watched() const {
    return gameObject().getComponentInChildren<ff::ParticleEmitter>();
}

ff::ParticleEmitter* KlutzRayBlood::Watched() const {
    return gameObject().getComponent<ff::ParticleEmitter>();
}

}  // namespace fivefold::Klutz
