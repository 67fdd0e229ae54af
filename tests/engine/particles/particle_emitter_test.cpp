// Particle emitters on the virtual clock: the play/stop lifecycle, bursts and rate emission,
// lifetimes, the end event, the particle cap, colour over life, removal while playing, the
// fields read from data and the same effect from the same seed.
#include "engine/particles/particle_emitter.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/assets/asset_store.h"
#include "engine/core/random.h"
#include "engine/scene/scene_data.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "tests/support/game_types.h"
#include "tests/support/quiet_log.h"
#include "tests/support/stepping.h"
#include "tests/support/temp_dir.h"

namespace {

class ParticleTest : public ::testing::Test {
protected:
    explicit ParticleTest(
        std::shared_ptr<const ff::TypeRegistry> types = fftest::typesOf(ff::registerParticles))
        : world({}, std::move(types)) {
        fftest::quietLog();
        // Every frame is 0.1 s.
        world.setClock(std::make_unique<ff::VirtualClock>(ff::kTicksPerSecond / 10));
        world.step();
    }

    // Not playing yet: the test sets it up and plays.
    ff::ParticleEmitter& makeEmitter() {
        ff::GameObject& object = world.createObject("Fx");
        auto& e = object.addComponent<ff::ParticleEmitter>();
        // Stopped before a step can run, so emission begins with the test's own play. The long
        // lifetime then keeps particles alive through a run unless the test shortens it, which
        // makes the live count equal the emitted count.
        e.stop();
        e.startLifetime = 10.0f;
        return e;
    }

    ff::World world;
};

TEST_F(ParticleTest, PlaysForItsDurationThenEndsWhenParticlesDie) {
    ff::ParticleEmitter& e = makeEmitter();
    e.duration = 0.5f;
    e.startLifetime = 0.3f;
    e.bursts = {{0.0f, 3}};
    EXPECT_TRUE(e.isStopped());
    e.play();
    EXPECT_TRUE(e.isPlaying());
    fftest::steps(world, 4);  // 0.4 s: still emitting; the burst's particles died at 0.3 s
    EXPECT_TRUE(e.isPlaying());
    EXPECT_TRUE(e.particles().empty());
    fftest::steps(world, 1);
    // At 0.5 s the duration is over, and with no particle left the emitter goes straight to
    // stopped in the same step.
    EXPECT_FALSE(e.isPlaying());
    EXPECT_TRUE(e.isStopped());
}

TEST_F(ParticleTest, StoppingEndsEmissionButParticlesLiveOn) {
    ff::ParticleEmitter& e = makeEmitter();
    e.looping = true;
    e.startLifetime = 0.25f;
    e.emissionRate = 10.0f;
    e.play();
    fftest::steps(world, 5);
    const std::size_t alive = e.particles().size();
    ASSERT_GT(alive, 0u);
    e.stop();
    // Between playing and stopped lies a third state: emission is over but particles still live,
    // so both answers are false.
    EXPECT_FALSE(e.isPlaying());
    EXPECT_FALSE(e.isStopped());
    fftest::steps(world, 1);
    EXPECT_LT(e.particles().size(), alive);  // ageing, none added
    fftest::steps(world, 3);
    EXPECT_TRUE(e.isStopped());
}

TEST_F(ParticleTest, LoopingRepeatsBurstsEachPass) {
    ff::ParticleEmitter& e = makeEmitter();
    e.duration = 1.0f;
    e.looping = true;
    e.bursts = {{0.0f, 2}, {0.5f, 5}};
    e.play();
    fftest::steps(world, 1);  // 0.1 s: the burst at 0
    EXPECT_EQ(e.particles().size(), 2u);
    fftest::steps(world, 4);  // 0.5 s
    EXPECT_EQ(e.particles().size(), 7u);
    fftest::steps(world, 5);  // 1.0 s: the second pass begins with its burst at 0
    // 2 and 5 from the first pass plus 2 from the second, since nothing has died yet.
    EXPECT_EQ(e.particles().size(), 9u);
    EXPECT_TRUE(e.isPlaying());
    fftest::steps(world, 20);
    EXPECT_TRUE(e.isPlaying());
}

TEST_F(ParticleTest, BurstsFireAtTheirTimes) {
    ff::ParticleEmitter& e = makeEmitter();
    e.duration = 2.0f;
    // 0.35 s falls between two frames, so that burst comes with the step from 0.3 to 0.4 s; the
    // one at 1.0 s comes with the step that reaches it.
    e.bursts = {{0.35f, 4}, {1.0f, 1}};
    e.play();
    fftest::steps(world, 3);  // 0.3 s
    EXPECT_EQ(e.particles().size(), 0u);
    fftest::steps(world, 1);  // 0.4 s
    EXPECT_EQ(e.particles().size(), 4u);
    fftest::steps(world, 5);  // 0.9 s
    EXPECT_EQ(e.particles().size(), 4u);
    fftest::steps(world, 1);  // 1.0 s
    EXPECT_EQ(e.particles().size(), 5u);
}

TEST_F(ParticleTest, RateEmitsItsCountOverASecond) {
    for (float rate : {7.0f, 30.0f, 55.5f}) {
        ff::ParticleEmitter& e = makeEmitter();
        e.duration = 5.0f;
        e.emissionRate = rate;
        // The fraction of a particle left over in a frame has to carry into the next. At 55.5 a
        // second a frame owes 5.55: cutting it to 5 gives 50 in ten frames and rounding to 6 gives
        // 60, both outside the tolerance of 1. At 7 a second cutting would emit none.
        e.play();
        fftest::steps(world, 10);
        EXPECT_NEAR(static_cast<float>(e.particles().size()), rate, 1.0f) << "rate " << rate;
    }
}

TEST_F(ParticleTest, ParticlesDieAfterTheirLifetimeAndMove) {
    ff::ParticleEmitter& e = makeEmitter();
    e.bursts = {{0.0f, 1}};
    e.startLifetime = 0.5f;
    e.startSpeed = {2.0f, 2.0f};
    e.gravity = {0.0f, -10.0f, 0.0f};
    e.play();
    fftest::steps(world, 1);
    ASSERT_EQ(e.particles().size(), 1u);
    // A particle has age 0 at the end of the step that emits it, so after these two steps it is
    // 0.2 s old and not 0.3 s.
    fftest::steps(world, 2);
    ASSERT_EQ(e.particles().size(), 1u);
    const ff::LiveParticle& p = e.particles().front();
    EXPECT_GT(p.position.z, 0.0f);  // launched along forward
    EXPECT_LT(p.velocity.y, 0.0f);  // pulled down
    fftest::steps(world, 2);                      // age 0.4 s
    EXPECT_EQ(e.particles().size(), 1u);
    fftest::steps(world, 1);  // age 0.5 s
    EXPECT_TRUE(e.particles().empty());
}

TEST_F(ParticleTest, StoppedEventRaisedOnceWhenAllIsOver) {
    ff::ParticleEmitter& e = makeEmitter();
    e.duration = 0.2f;
    e.startLifetime = 0.4f;
    e.bursts = {{0.0f, 2}};
    int raised = 0;
    e.onStopped.subscribe([&] { ++raised; });
    e.play();
    fftest::steps(world, 3);  // emission over, particles still alive
    EXPECT_EQ(raised, 0);
    // Runs well past the end, so an event raised again on each stopped step would show as more
    // than 1. Playing again then allows one more.
    fftest::steps(world, 10);
    EXPECT_EQ(raised, 1);
    e.play();
    fftest::steps(world, 10);
    EXPECT_EQ(raised, 2);
}

TEST_F(ParticleTest, MaxParticlesCapsTheLiveCount) {
    ff::ParticleEmitter& e = makeEmitter();
    e.maxParticles = 5;
    e.duration = 3.0f;
    // The bursts alone want 8 and the rate adds 10 a frame, all against a cap of 5. Nothing dies
    // within the 2 s run, so the count must stand at exactly 5.
    e.bursts = {{0.0f, 4}, {0.2f, 4}};
    e.emissionRate = 100.0f;
    e.play();
    fftest::steps(world, 20);
    EXPECT_EQ(e.particles().size(), 5u);
}

struct ColorCase {
    float t;
    glm::vec4 expected;
};

TEST(ParticleColor, KeysInterpolateAndHoldAtTheEnds) {
    const std::vector<ff::ColorKey> keys = {{0.0f, {1, 0, 0, 1}}, {1.0f, {0, 0, 1, 0}}};
    // Halfway between red at full alpha and blue at zero alpha, each channel is the mean, alpha
    // included. Before the first key and after the last the end colours hold.
    const ColorCase cases[] = {{0.0f, {1, 0, 0, 1}},
                               {0.5f, {0.5f, 0, 0.5f, 0.5f}},
                               {1.0f, {0, 0, 1, 0}},
                               {-1.0f, {1, 0, 0, 1}},
                               {2.0f, {0, 0, 1, 0}}};
    for (const ColorCase& c : cases) {
        const glm::vec4 got = ff::sampleColorKeys(keys, c.t);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-5f) << "t " << c.t;
    }
    // No keys give opaque white, which leaves the start colour unchanged when the two are
    // multiplied.
    EXPECT_EQ(ff::sampleColorKeys({}, 0.3f), glm::vec4(1.0f));
}

TEST_F(ParticleTest, RendererGetsColourAndSizeOverLife) {
    ff::ParticleEmitter& e = makeEmitter();
    e.bursts = {{0.0f, 1}};
    e.startLifetime = 1.0f;
    e.startSize = 2.0f;
    // The size factor runs from 1 at birth to this at death, so halfway through the life a start
    // size of 2 gives 1.
    e.sizeOverLife = 0.0f;
    e.startColor = {1, 1, 1, 0.5f};
    e.colorOverLife = {{1.0f, {0, 1, 0, 1}}, {0.0f, {1, 0, 0, 1}}};  // sorted when played
    e.play();
    fftest::steps(world, 1);
    ff::ParticleBatch batch;
    ff::collectParticles(world, batch);
    ASSERT_EQ(batch.size(), 1u);
    EXPECT_FLOAT_EQ(batch[0].size, 2.0f);
    // Start colour times key colour: white at half alpha times red gives red at half alpha.
    EXPECT_EQ(batch[0].color, glm::vec4(1, 0, 0, 0.5f));
    fftest::steps(world, 5);
    batch.clear();
    ff::collectParticles(world, batch);
    ASSERT_EQ(batch.size(), 1u);
    EXPECT_NEAR(batch[0].size, 1.0f, 1e-4f);
    EXPECT_NEAR(batch[0].color.r, 0.5f, 1e-4f);
    EXPECT_NEAR(batch[0].color.g, 0.5f, 1e-4f);
    EXPECT_NEAR(batch[0].color.a, 0.5f, 1e-4f);
}

TEST_F(ParticleTest, RemovedWhilePlayingLeavesNothingBehind) {
    ff::ParticleEmitter& e = makeEmitter();
    e.looping = true;
    e.emissionRate = 50.0f;
    int raised = 0;
    e.onStopped.subscribe([&] { ++raised; });
    e.play();
    fftest::steps(world, 3);
    // Taken away in mid-emission, the emitter must leave no particle to draw. Its removal does not
    // count as an ending, so the event stays silent. The reference e is not to be used once the
    // object is gone.
    world.destroy(e.gameObject());
    fftest::steps(world, 3);
    ff::ParticleBatch batch;
    ff::collectParticles(world, batch);
    EXPECT_TRUE(batch.empty());
    EXPECT_EQ(raised, 0);
}

TEST_F(ParticleTest, SameSeedGivesTheSameEffect) {
    // Seeds the world's shared generator, plays one burst and returns copies of the positions, as
    // the emitter is gone when the caller compares them.
    auto run = [&](std::uint64_t seed) {
        world.random().seed(seed);
        ff::ParticleEmitter& e = makeEmitter();
        e.bursts = {{0.0f, 20}};
        e.startSpeed = {1.0f, 5.0f};
        // The spread is the angle from forward to the edge of the cone, not the full opening; the
        // cosine check at the end relies on this.
        e.spread = 40.0f;
        e.play();
        fftest::steps(world, 3);
        std::vector<glm::vec3> positions;
        for (const ff::LiveParticle& p : e.particles()) positions.push_back(p.position);
        world.destroyImmediate(e.gameObject());
        return positions;
    };
    const auto first = run(7);
    EXPECT_EQ(run(7), first);
    // Shows that the seed matters; equal runs alone would also pass if the effect used no random
    // numbers.
    EXPECT_NE(run(8), first);
    // Inside the cone: no particle is further than 40 degrees from forward.
    for (const glm::vec3& p : first)
        EXPECT_GE(glm::normalize(p).z, std::cos(glm::radians(40.0f)) - 1e-4f);
}

TEST(ParticleData, BadBurstsAndColourKeysNameTheirPath) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Each message holds the file, the path inside the JSON and the reason. The first case has a
    // good burst ahead of the bad one, so the path must say 1 and not 0. An unknown key is an
    // error rather than ignored.
    const Case bursts[] = {
        {R"([{"time": 0, "count": 3}, {"time": -1, "count": 3}])", "fx.json: /1: expected a time"},
        {R"([{"time": 0, "count": -2}])", "fx.json: /0: expected a time and a count"},
        {R"([{"time": 0, "amount": 2}])", "fx.json: /0/amount: unknown key"},
        {R"([{"time": "soon", "count": 2}])", "fx.json: /0/time: "}};
    for (const Case& c : bursts) {
        ff::FieldContext ctx("fx.json");
        std::vector<ff::ParticleBurst> out;
        try {
            ff::FieldCodec<std::vector<ff::ParticleBurst>>::read(nlohmann::json::parse(c.json), out,
                                                                 ctx);
            ADD_FAILURE() << c.json << " was accepted";
        } catch (const ff::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    ff::FieldContext ctx("fx.json");
    std::vector<ff::ColorKey> keys;
    EXPECT_THROW(ff::FieldCodec<std::vector<ff::ColorKey>>::read(
                     nlohmann::json::parse(R"([{"t": 1.5, "color": [1, 1, 1, 1]}])"), keys, ctx),
                 ff::DataError);
}

// The effects the game ships: each loads, plays on creation, throws its particles the way its
// look needs, and ends by itself.
struct ShippedCase {
    const char* key;
    float minSpeedForward;  // the mean speed along the effect's forward at launch, at least
    bool falls;
    // Zero means no tint is checked, as for the confetti with its many colours.
    glm::vec3 tint;  // the dominant start colour, roughly
};

// The shipped effect files under a catalogue of their own, so other asset types stay out.
class ShippedFx : public ParticleTest {
protected:
    // The effects carry game components (the ray gun's).
    ShippedFx() : ParticleTest(fftest::gameTypes()) {
        std::string catalogue = R"({"assets": {)";
        for (const char* key : {"FxConfetti", "FxRay", "FxBlood"}) {
            const std::string file = fileOf(key);
            // copy_file does not make missing folders, so the target folder has to exist first;
            // making it again for the next key does nothing.
            std::filesystem::create_directories(dir / "data" / "templates");
            std::filesystem::copy_file(std::filesystem::path(FIVEFOLD_DATA_DIR) / file,
                                       dir / "data" / file);
            // A comma goes before each entry but the first, which is known by the text still
            // ending in the opening brace; a finished entry ends in a closing one.
            if (catalogue.back() != '{') catalogue += ",";
            catalogue +=
                "\"" + std::string(key) + R"(": {"type": "template", "file": ")" + file + "\"}";
        }
        fftest::writeFile(dir / "data" / "catalog.json", catalogue + "}}");
        store = std::make_shared<ff::AssetStore>(world, dir / "data");
        world.provide<ff::AssetStore>(store);
    }
    // The file the game's catalogue names for key.
    static std::string fileOf(const std::string& key) {
        const auto catalogue = nlohmann::json::parse(ff::readTextFile(
            std::filesystem::path(FIVEFOLD_DATA_DIR) / "catalog.json", "data/catalog.json"));
        return catalogue["assets"][key]["file"].get<std::string>();
    }

    fftest::TempDir dir;
    std::shared_ptr<ff::AssetStore> store;
};

class ParticleShipped : public ShippedFx, public ::testing::WithParamInterface<ShippedCase> {};

TEST_P(ParticleShipped, LoadsPlaysAndEnds) {
    const ShippedCase& c = GetParam();
    ff::GameObject& fx = ff::instantiate(world, *store->templateNow(c.key));
    std::vector<ff::ParticleEmitter*> emitters;
    fx.visit(true, [&](const ff::GameObject& o) {
        for (auto* e : o.getComponents<ff::ParticleEmitter>()) emitters.push_back(e);
        return true;
    });
    ASSERT_FALSE(emitters.empty());
    // One step launches the particles, so their velocities are read before gravity has had time to
    // bend them.
    fftest::steps(world, 1);
    for (ff::ParticleEmitter* e : emitters) {
        // The mean below divides by the count, so an empty list must stop the test here.
        ASSERT_FALSE(e->particles().empty()) << c.key;
        const glm::vec3 forward = e->transform().forward();
        // Each particle leaves inside its cone; together they go forward (a wide cone may send
        // a single one almost sideways).
        const float cosSpread = std::cos(glm::radians(e->spread));
        float forwardSum = 0.0f;
        for (const ff::LiveParticle& p : e->particles()) {
            const float along = glm::dot(p.velocity, forward);
            // The part of the velocity along forward is speed times the cosine of its angle, so
            // this tests the angle without working it out. At speed 10 and a 60 degree spread the
            // part must be at least 5.
            EXPECT_GE(along, glm::length(p.velocity) * cosSpread - 1e-3f) << c.key;
            forwardSum += along;
        }
        EXPECT_GE(forwardSum / static_cast<float>(e->particles().size()), c.minSpeedForward) << c.key;
        if (c.falls) {
            EXPECT_LT(e->gravity.y, 0.0f) << c.key;
        }
        if (c.tint != glm::vec3(0.0f)) {
            EXPECT_LT(glm::distance(glm::vec3(e->startColor), c.tint), 0.3f) << c.key;
        }
    }
    fftest::steps(world, 60);
    for (ff::ParticleEmitter* e : emitters) EXPECT_TRUE(e->isStopped()) << c.key;
}

// The key becomes the last part of each test's name, so the keys must be unique and hold just
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Particle, ParticleShipped,
                         ::testing::Values(ShippedCase{"FxConfetti", 2.0f, true, glm::vec3(0.0f)},
                                           ShippedCase{"FxRay", 20.0f, false, {0.6f, 1, 1}},
                                           ShippedCase{"FxBlood", 0.5f, true, {0.85f, 0.1f, 0.1f}}),
                         [](const auto& info) { return std::string(info.param.key); });

using ParticleShippedConfetti = ShippedFx;

TEST_F(ParticleShippedConfetti, RisesThenFallsInManyColours) {
    ff::GameObject& fx = ff::instantiate(world, *store->templateNow("FxConfetti"));
    // Colours are kept as float lists because glm vectors have no ordering for a set.
    std::set<std::vector<float>> colours;
    fftest::steps(world, 2);
    ff::ParticleBatch early;
    ff::collectParticles(world, early);
    for (const ff::Particle& p : early) colours.insert({p.color.r, p.color.g, p.color.b});
    EXPECT_GE(colours.size(), 4u);
    EXPECT_GE(early.size(), 100u);
    // A sum above zero means the particles are on average higher than the effect's origin, though
    // single ones may be lower.
    float riseSum = 0.0f;
    for (const ff::Particle& p : early) riseSum += p.position.y - fx.transform().position().y;
    EXPECT_GT(riseSum, 0.0f);
    fftest::steps(world, 20);
    ff::ParticleBatch later;
    ff::collectParticles(world, later);
    ASSERT_FALSE(later.empty());
    float below = 0;
    for (const ff::Particle& p : later) below += p.position.y < 0.0f ? 1.0f : 0.0f;
    EXPECT_GT(below, 0.0f);  // gravity has turned some of the first burst around
}

}  // namespace
