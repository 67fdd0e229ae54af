// Particle emitters: emission by rate and bursts on the pass clock, the simulation, and what
// the renderer is handed.
#include "engine/particles/particle_emitter.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/random.h"
#include "engine/scene/fields.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"

namespace ff {

// Reads bursts and colour keys from JSON, emits and moves particles on a tick clock, and hands
// finished copies to the renderer. A frame step goes through advance: it first moves the particles
// already alive, then emits over the elapsed time, cut wherever a pass ends, so a newborn is first
// drawn at the emitter with age 0. Emission needs a play first, which also sorts the colour keys
// that sampling expects in order. The drawing side, appendTo and collectParticles, only reads this
// state.
void FieldCodec<ParticleBurst>::read(const nlohmann::json& j, ParticleBurst& out,
                                     FieldContext& ctx) {
    ctx.checkKeys(j, {"time", "count"});
    readMember(j, "time", out.time, ctx);
    readMember(j, "count", out.count, ctx);
    if (out.time < 0.0f || out.count < 0) ctx.fail("expected a time and a count of at least 0");
}

void FieldCodec<ColorKey>::read(const nlohmann::json& j, ColorKey& out, FieldContext& ctx) {
    ctx.checkKeys(j, {"t", "color"});
    readMember(j, "t", out.t, ctx);
    readMember(j, "color", out.color, ctx);
    if (out.t < 0.0f || out.t > 1.0f) ctx.fail("expected t from 0 to 1");
}

glm::vec4 sampleColorKeys(const std::vector<ColorKey>& keys, float t) {
    if (keys.empty()) return glm::vec4(1.0f);
    if (t <= keys.front().t) return keys.front().color;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const ColorKey& a = keys[i - 1];
        const ColorKey& b = keys[i];
        // The earlier returns leave t above a.t, so b is the first key at or past t. With keys at
        // 0 and 0.5, t = 0.25 gives an even mix of the two colours.
        if (t <= b.t) {
            const float span = b.t - a.t;
            return span > 0.0f ? glm::mix(a.color, b.color, (t - a.t) / span) : b.color;
        }
    }
    return keys.back().color;
}

void ParticleEmitter::registerType(TypeRegistry& types) {
    registerComponent<ParticleEmitter>(types, "ParticleEmitter")
        .field("duration", &ParticleEmitter::duration)
        .field("looping", &ParticleEmitter::looping)
        .field("playOnCreate", &ParticleEmitter::playOnCreate)
        .field("emissionRate", &ParticleEmitter::emissionRate)
        .field("bursts", &ParticleEmitter::bursts)
        .field("startSpeed", &ParticleEmitter::startSpeed)
        .field("startSize", &ParticleEmitter::startSize)
        .field("startLifetime", &ParticleEmitter::startLifetime)
        .field("startColor", &ParticleEmitter::startColor)
        .field("colorOverLife", &ParticleEmitter::colorOverLife)
        .field("sizeOverLife", &ParticleEmitter::sizeOverLife)
        .field("gravity", &ParticleEmitter::gravity)
        .field("spread", &ParticleEmitter::spread)
        .field("maxParticles", &ParticleEmitter::maxParticles);
}

// Restarts the pass clock, drops any fraction still owed and arms onStopped again.
void ParticleEmitter::play() {
    // Sorting happens only here, so keys changed during a play are sampled in the order given
    // until the next play.
    std::sort(colorOverLife.begin(), colorOverLife.end(),
              [](const ColorKey& a, const ColorKey& b) { return a.t < b.t; });
    elapsed_ = 0;
    emissionDebt_ = 0.0f;
    emitting_ = true;
    passStart_ = true;
    ended_ = false;
}

// Raises nothing itself: onStopped follows from the advance that finds no particle left.
void ParticleEmitter::stop() {
    emitting_ = false;
}

void ParticleEmitter::onCreate() {
    if (playOnCreate) play();
}

void ParticleEmitter::frameStep() {
    advance(world().time().deltaTicks);
}

void ParticleEmitter::advance(Ticks dt) {
    simulate(dt);
    if (emitting_) {
        // A negative duration counts as zero, a pass that emits its start and ends.
        const Ticks length = std::max<Ticks>(secondsToTicks(duration), 0);
        Ticks to = elapsed_ + dt;
        // A pass without length cannot loop: it emits its start once and ends.
        while (emitting_ && to >= length) {
            emitOver(elapsed_, length);
            if (!looping || length == 0) {
                emitting_ = false;
                elapsed_ = length;
            } else {
                // Time past the end carries into the next pass. With a looping pass of 1 s, 0.9 s
                // elapsed and a step of 0.3 s, this emits over 0.9 to 1.0, then over 0 to 0.2. A
                // long step may run through several passes.
                to -= length;
                elapsed_ = 0;
                passStart_ = true;
            }
        }
        if (emitting_) {
            emitOver(elapsed_, to);
            elapsed_ = to;
        }
    }
    if (isStopped() && !ended_) {
        // Set before raising, so a listener that calls play again keeps the cleared flag play
        // leaves behind.
        ended_ = true;
        onStopped.raise();
    }
}

void ParticleEmitter::emitOver(Ticks from, Ticks to) {
    int count = 0;
    for (const ParticleBurst& b : bursts) {
        const Ticks at = secondsToTicks(b.time);
        // Each slice excludes its start and includes its end, so a burst on the seam of two slices
        // fires once. passStart_ adds the start of a pass, without which a burst at time 0 would
        // never fire. A burst later than the duration is not reached.
        if ((at > from || (passStart_ && at == from)) && at <= to) count += b.count;
    }
    passStart_ = false;
    // The fraction carries over: at 10 per second and steps of 0.25 s, the first step owes 2.5 and
    // spawns 2, the second owes 3.0 and spawns 3.
    emissionDebt_ += std::max(emissionRate, 0.0f) * static_cast<float>(ticksToSeconds(to - from));
    const float whole = std::floor(emissionDebt_);
    emissionDebt_ -= whole;
    spawn(count + static_cast<int>(whole));
}

void ParticleEmitter::spawn(int count) {
    // Room turns negative when maxParticles is lowered below the live count; the loop then spawns
    // nothing and the live particles stay. Particles over the limit are dropped, not owed.
    const int room = std::max(maxParticles, 0) - static_cast<int>(particles_.size());
    count = std::min(count, room);
    const glm::vec3 origin = transform().position();
    Random& random = world().random();
    for (int i = 0; i < count; ++i) {
        LiveParticle p;
        p.position = origin;
        p.velocity = launchDirection() * random.range(startSpeed.x, startSpeed.y);
        p.lifetime = secondsToTicks(std::max(startLifetime, 0.0f));
        p.size = startSize;
        p.color = startColor;
        particles_.push_back(p);
    }
}

glm::vec3 ParticleEmitter::launchDirection() const {
    // Uniform over the cap of the cone: cos θ uniform between cos(spread) and 1.
    Random& random = world().random();
    const float cosSpread = std::cos(glm::radians(std::clamp(spread, 0.0f, 180.0f)));
    // A spread of 0 always gives 1, straight along local z. At 90 degrees a random value of 0.5
    // gives 0.5, which is 60 degrees off the axis.
    const float cosTheta = 1.0f - random.value() * (1.0f - cosSpread);
    // The max keeps a rounding error from putting a negative number under the root.
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = random.range(0.0f, glm::two_pi<float>());
    const glm::vec3 local(sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta);
    return transform().rotation() * local;
}

void ParticleEmitter::simulate(Ticks ticks) {
    const float dt = static_cast<float>(ticksToSeconds(ticks));
    for (LiveParticle& p : particles_) {
        p.age += ticks;
        // Velocity changes before position, so a step already moves by the new velocity.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    // Runs before emission in advance, so even a particle with zero lifetime survives until the
    // next step.
    std::erase_if(particles_, [](const LiveParticle& p) { return p.age >= p.lifetime; });
}

void ParticleEmitter::appendTo(ParticleBatch& batch) const {
    for (const LiveParticle& p : particles_) {
        const float t = p.lifeFraction();
        // Size runs linearly from birth to death: 0.2 with sizeOverLife 0.5 is 0.15 at half life.
        batch.push_back(Particle{p.position, p.size * glm::mix(1.0f, sizeOverLife, t),
                                 p.color * sampleColorKeys(colorOverLife, t)});
    }
}

void collectParticles(const World& world, ParticleBatch& batch) {
    // A disabled or inactive emitter is left out of the batch but keeps its particles.
    for (const ParticleEmitter* e : world.findObjectsOfType<ParticleEmitter>())
        if (e->isActiveAndEnabled()) e->appendTo(batch);
}

void registerParticles(TypeRegistry& types) {
    ParticleEmitter::registerType(types);
}

}  // namespace ff
