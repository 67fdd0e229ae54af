// The gun that shoots caught runners: a ray effect from the gun to the target, blood at the
// target, the "Shoot" sound and the target's fall; an AI runner's body goes after a random
// delay, the player's stays. KlutzRay and KlutzRayBlood are the two effects' components.
#pragma once

#include "engine/core/event.h"
#include "engine/scene/handle.h"
#include "game/shell/singleton.h"

namespace ff {
class GameObject;
class ParticleEmitter;
}

namespace fivefold::Klutz {

class KlutzRayGun : public Singleton<KlutzRayGun> {
public:
    // target: the scene object of the caught runner; its position is where the ray ends.
    void Shoot(ff::GameObject& target);
};

// Stops the particle effect on its own object once the effect it watches has stopped.
class KlutzEffectStopper : public ff::Component {
protected:
    void onCreate() override;
    void onDestroy() override;
    // The effect whose end is watched.
    virtual ff::ParticleEmitter* Watched() const = 0;

private:
    ff::Ref<ff::ParticleEmitter> watched;
    ff::Subscription stoppedSub = 0;
};

// On the ray template: its effect may sit on a child.
class KlutzRay : public KlutzEffectStopper {
protected:
    ff::ParticleEmitter* Watched() const override;
};

// On the blood template: its effect is on its own object.
class KlutzRayBlood : public KlutzEffectStopper {
protected:
    ff::ParticleEmitter* Watched() const override;
};

}  // namespace fivefold::Klutz
