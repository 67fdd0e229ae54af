// Particle emitters: a component that spawns and simulates world-space particles on scaled game
// time in the frame step, drawing every random value from the world's generator so a seed gives
// the same effect headless or windowed. What it simulates is handed to the renderer through
// collectParticles, which never changes the simulation.
#pragma once

#include <algorithm>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/time.h"
#include "engine/scene/component.h"
#include "engine/scene/field_types.h"
#include "engine/visual/particles.h"

namespace ff {

class World;

// `count` particles at once when the effect's clock reaches `time` seconds (each loop again).
struct ParticleBurst {
    float time = 0.0f;
    int count = 0;
};

// A colour multiplier at `t` through a particle's life (0 born, 1 dying).
struct ColorKey {
    float t = 0.0f;
    glm::vec4 color{1.0f};
};

template <>
struct FieldCodec<ParticleBurst> {
    static void read(const nlohmann::json& j, ParticleBurst& out, FieldContext& ctx);
};
template <>
struct FieldCodec<ColorKey> {
    static void read(const nlohmann::json& j, ColorKey& out, FieldContext& ctx);
};

// Keys sorted by t; the colour at t, held flat before the first and after the last key, and
// white without keys.
glm::vec4 sampleColorKeys(const std::vector<ColorKey>& keys, float t);

struct LiveParticle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    Ticks age = 0;  // on exact ticks, so lifetimes end on the frame they should
    Ticks lifetime = kTicksPerSecond;
    float size = 0.1f;      // at birth
    glm::vec4 color{1.0f};  // at birth

    float lifeFraction() const {
        return lifetime > 0
                   ? static_cast<float>(std::min(age, lifetime)) / static_cast<float>(lifetime)
                   : 1.0f;
    }
};

class ParticleEmitter : public Component {
public:
    // Registers the component as "ParticleEmitter" with its fields.
    static void registerType(TypeRegistry& types);

    // --- data ----------------------------------------------------------------------------
    float duration = 1.0f;  // seconds of emission per pass
    bool looping = false;
    bool playOnCreate = true;
    float emissionRate = 0.0f;  // particles per second, spread evenly
    std::vector<ParticleBurst> bursts;
    glm::vec2 startSpeed{1.0f, 1.0f};  // min, max in units per second
    float startSize = 0.1f;
    float startLifetime = 1.0f;  // seconds
    glm::vec4 startColor{1.0f};
    std::vector<ColorKey> colorOverLife;  // multiplies startColor
    float sizeOverLife = 1.0f;            // size at death as a multiple of the start size
    glm::vec3 gravity{0.0f};              // acceleration in units per second squared
    float spread = 0.0f;                  // cone half angle about forward, in degrees
    int maxParticles = 1000;

    // Raised once each time the effect has ended: emission over (or stopped) and every
    // particle gone.
    Event<> onStopped;

    // From the start of a pass; particles still alive stay.
    void play();
    // Ends emission; particles already out live their lives.
    void stop();
    // Emitting (the pass has not run out and stop has not been called).
    bool isPlaying() const { return emitting_; }
    // Not emitting and no particle alive.
    bool isStopped() const { return !emitting_ && particles_.empty(); }

    const std::vector<LiveParticle>& particles() const { return particles_; }
    // Seconds into the current pass.
    float elapsed() const { return static_cast<float>(ticksToSeconds(elapsed_)); }

    // Appends the particles as the renderer draws them: size and colour over life applied.
    void appendTo(ParticleBatch& batch) const;

protected:
    void onCreate() override;
    void frameStep() override;

private:
    void advance(Ticks dt);
    void emitOver(Ticks from, Ticks to);
    void spawn(int count);
    glm::vec3 launchDirection() const;
    void simulate(Ticks dt);

    std::vector<LiveParticle> particles_;
    Ticks elapsed_ = 0;
    float emissionDebt_ = 0.0f;  // fractional particles owed by the rate
    bool emitting_ = false;
    bool passStart_ = false;  // bursts at the pass's first instant are still due
    bool ended_ = true;       // onStopped has been raised for the current play (or none ran)
};

// Every live emitter's particles, for the renderer.
void collectParticles(const World& world, ParticleBatch& batch);

// The "ParticleEmitter" component type.
void registerParticles(TypeRegistry& types);

}  // namespace ff
