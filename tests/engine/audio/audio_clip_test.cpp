// Audio clips as assets: WAV decoding, loading by catalogue key (timing, sharing, errors that
// name the file), sources whose clip field names a sound, and the volume field's range.
#include "engine/assets/asset_store.h"
#include "engine/audio/audio_assets.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/fields.h"
#include "tests/engine/audio/audio_support.h"
#include "tests/support/game_types.h"
#include "tests/support/own_data.h"
#include "tests/support/quiet_log.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

using ClipTask = ff::Task<std::shared_ptr<const ff::AudioClip>>;

// Rethrowing is the way to get at the exception behind the pointer. The pointer must not be null,
// so callers check failed() on the task first, and an exception not derived from std::exception
// passes straight through to the test.
std::string messageOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    }
}

// Eight values over two channels make four frames, so the duration is 4 / 8000 = 0.0005 s;
// dividing the raw sample count instead would double it. 32767 and -32768 are the ends of the
// 16-bit range and must come back unchanged. With no backend given, the handle stays null.
TEST(AudioClipDecode, ReadsRateChannelsSamplesAndDuration) {
    const std::vector<int> samples = {0, 1000, -1000, 32767, -32768, 7, -7, 0};  // 4 stereo frames
    const auto clip =
        ff::decodeAudioClip(fftest::wavBytes(samples, 8000, 2), "Pair", "data/pair.wav", nullptr);
    EXPECT_EQ(clip->name, "Pair");
    EXPECT_EQ(clip->sampleRate, 8000);
    EXPECT_EQ(clip->channels, 2);
    EXPECT_EQ(clip->frameCount(), 4u);
    EXPECT_DOUBLE_EQ(clip->duration, 4.0 / 8000);
    EXPECT_EQ(std::vector<int>(clip->samples.begin(), clip->samples.end()), samples);
    EXPECT_EQ(clip->handle, nullptr);
}

// The size in the recorded call is that of the whole file, header included, so the backend must
// receive the original bytes and not the decoded samples.
TEST(AudioClipDecode, GivesTheBackendTheFileToPrepare) {
    fftest::RecordingBackend backend;
    const std::string bytes = fftest::wavBytes({1, 2, 3}, 8000, 1);
    const auto clip = ff::decodeAudioClip(bytes, "Beep", "data/beep.wav", &backend);
    EXPECT_NE(clip->handle, nullptr);
    EXPECT_EQ(backend.calls,
              (std::vector<std::string>{"prepare data/beep.wav " + std::to_string(bytes.size())}));
}

// The name becomes the suffix of the generated test's name, so it must be unique and hold only
// characters googletest accepts there.
struct BadWav {
    const char* name;
    std::string bytes;
    const char* expected;  // part of the message
};

class AudioClipBadFile : public ::testing::TestWithParam<BadWav> {};

TEST_P(AudioClipBadFile, FailsNamingTheFileAndTheProblem) {
    // FAIL() returns from the test and does not throw, so the handler below sees only what the
    // decoder throws. An exception of another type is not caught here and fails the test.
    try {
        ff::decodeAudioClip(GetParam().bytes, "Bad", "data/audio/bad.wav", nullptr);
        FAIL() << "decoded";
    } catch (const ff::DataError& e) {
        EXPECT_NE(std::string(e.what()).find("data/audio/bad.wav: "), std::string::npos)
            << e.what();
        EXPECT_NE(std::string(e.what()).find(GetParam().expected), std::string::npos) << e.what();
    }
}

// Thirty bytes end inside the WAV header, which takes at least 44, so CutShort has no samples at
// all. EightBit is a complete file refused for its sample format, which is why its message differs
// from the other three.
INSTANTIATE_TEST_SUITE_P(
    Audio, AudioClipBadFile,
    ::testing::Values(BadWav{"NotAWavFile", "{\"this\": \"is json\"}", "not a readable WAV file"},
                      BadWav{"Empty", "", "not a readable WAV file"},
                      BadWav{"CutShort", fftest::wavBytes({1, 2, 3, 4}, 8000, 1).substr(0, 30),
                             "not a readable WAV file"},
                      BadWav{"EightBit", fftest::wavBytes({1, 2, 3, 4}, 8000, 1, 8),
                             "expected 16-bit PCM samples, the file has 8-bit PCM"}),
    [](const ::testing::TestParamInfo<BadWav>& info) { return std::string(info.param.name); });

// --- loading by key ----------------------------------------------------------------------

class AudioLoadTest : public ::testing::Test, protected fftest::OwnData {
protected:
    // The catalogue lists "Missing" without any file being written for it, and "Garbled" points at
    // bytes that only begin like a WAV file. These give the load tests one key for each way a load
    // can go wrong.
    AudioLoadTest() {
        fftest::quietLog();
        write("catalog.json", R"({"assets": {
            "Beep":    {"type": "audio", "file": "audio/beep.wav"},
            "Garbled": {"type": "audio", "file": "audio/garbled.wav"},
            "Missing": {"type": "audio", "file": "audio/missing.wav"},
            "menu":    {"type": "scene", "file": "scenes/menu.json"}}})");
        fftest::writeFile(data() / "audio/beep.wav", fftest::wavBytes(beep, 1000, 1));
        write("audio/garbled.wav", "RIFF but not really");
        write("scenes/menu.json", R"({"objects": [{"name": "Speaker", "components": [
            {"type": "AudioSource", "fields": {"clip": {"asset": "Beep"}, "volume": 0.25}}]}]})");
    }

    // The store, provided to the world as the runner does.
    void provide() {
        // Called by each test and not by the constructor, so that a test can first provide a
        // backend or rewrite a file.
        store = std::make_shared<ff::AssetStore>(world, data());
        world.provide<ff::AssetStore>(store);
    }
    // The returned task is still pending; the world has to be stepped before its result or error
    // can be read.
    ClipTask load(const std::string& key) { return store->load<ff::AudioClip>(key); }

    // Steps one frame and returns the load's error text. The function returns a string, so it
    // cannot use a fatal ASSERT; the conditional keeps it from reading the error of a task that
    // did not fail, and returns "" instead.
    std::string failureOf(const std::string& key) {
        ClipTask task = load(key);
        world.step();
        EXPECT_TRUE(task.failed()) << key;
        return task.failed() ? messageOf(task.error()) : "";
    }

    // The parentheses matter: braces would make a vector of the two values 500 and 1200.
    const std::vector<int> beep = std::vector<int>(500, 1200);  // half a second
    ff::World world{{}, fftest::typesOf(ff::registerAudio)};
    // Declared after the world it was built with, so this pointer is let go before the world is
    // destroyed.
    std::shared_ptr<ff::AssetStore> store;
};

TEST_F(AudioLoadTest, AClipLoadsByKeyInALaterFrame) {
    provide();
    ClipTask task = load("Beep");
    // Even a small file must not complete inside load() itself, so callers can count on the result
    // arriving with a later step.
    EXPECT_FALSE(task.done());
    world.step();
    ASSERT_TRUE(task.done());
    const auto& clip = task.result();
    EXPECT_EQ(clip->name, "Beep");
    EXPECT_EQ(clip->frameCount(), 500u);
    EXPECT_DOUBLE_EQ(clip->duration, 0.5);
    EXPECT_EQ(clip->samples.front(), 1200);
}

// Comparing the shared pointers compares addresses, so a second decoded copy with equal samples
// would fail here.
TEST_F(AudioLoadTest, TheSameKeyGivesTheSameClip) {
    provide();
    ClipTask first = load("Beep");
    world.step();
    ClipTask second = load("Beep");
    world.step();
    EXPECT_EQ(first.result(), second.result());
}

// The backend is provided before the store. Only the start of the recorded call is compared, which
// leaves out the byte count that follows the path.
TEST_F(AudioLoadTest, AClipLoadedWithABackendCarriesItsHandle) {
    auto backend = std::make_shared<fftest::RecordingBackend>();
    world.provide<ff::AudioBackend>(backend);
    provide();
    ClipTask task = load("Beep");
    world.step();
    EXPECT_NE(task.result()->handle, nullptr);
    ASSERT_EQ(backend->calls.size(), 1u);
    EXPECT_EQ(backend->calls[0].rfind("prepare data/audio/beep.wav ", 0), 0u) << backend->calls[0];
}

// Each key fails at a different stage: looking up the catalogue, checking the asset's type,
// finding the file and decoding it. The expected paths begin at data/, not at the folder the test
// writes to.
TEST_F(AudioLoadTest, BadKeysAndBadFilesFailWithMessagesNamingThem) {
    provide();
    EXPECT_EQ(failureOf("Nope"), "no asset with key \"Nope\" in data/catalog.json");
    EXPECT_EQ(failureOf("menu"), "asset \"menu\" is of type \"scene\", expected \"audio\"");
    EXPECT_EQ(failureOf("Missing"), "data/audio/missing.wav: no such file");
    EXPECT_NE(failureOf("Garbled").find("data/audio/garbled.wav: not a readable WAV file"),
              std::string::npos);
}

TEST_F(AudioLoadTest, AFailedLoadIsNotRemembered) {
    provide();
    EXPECT_FALSE(failureOf("Garbled").empty());
    // The same store is kept while the file is replaced, so the 500 frames can only come from
    // reading the disk again.
    fftest::writeFile(data() / "audio/garbled.wav", fftest::wavBytes(beep, 1000, 1));
    ClipTask task = load("Garbled");
    world.step();
    EXPECT_EQ(task.result()->frameCount(), 500u);
}

TEST_F(AudioLoadTest, ASceneSourceLoadsItsClipAndPlaysOnCreate) {
    world.provide<ff::AudioBackend>(std::make_shared<ff::NullAudioBackend>());
    provide();
    (void)store->loadScene("menu");
    world.step();  // the scene's objects are created and the clip is asked for
    auto* source = world.findObjectOfType<ff::AudioSource>();
    ASSERT_NE(source, nullptr);
    // The source exists before its clip has loaded, so playing on creation has to wait for the
    // clip.
    EXPECT_FALSE(source->isPlaying());
    // Allows up to three more frames, so the test does not depend on the exact frame in which the
    // clip arrives.
    for (int frame = 0; frame < 3 && !source->isPlaying(); ++frame) world.step();
    EXPECT_TRUE(source->isPlaying());
    ASSERT_NE(source->clip(), nullptr);
    EXPECT_EQ(source->clip()->name, "Beep");
    EXPECT_FLOAT_EQ(source->volume(), 0.25f);
}

// "menu" is a valid key, so the lookup succeeds and the failure comes from the asset's type. The
// scene is rewritten before the store is made.
TEST_F(AudioLoadTest, AClipFieldMustNameASound) {
    write("scenes/menu.json", R"({"objects": [{"name": "Speaker", "components": [
        {"type": "AudioSource", "fields": {"clip": {"asset": "menu"}}}]}]})");
    provide();
    ff::Task<void> task = store->loadScene("menu");
    world.step();
    ASSERT_TRUE(task.failed());
    EXPECT_NE(messageOf(task.error()).find("expected \"audio\""), std::string::npos)
        << messageOf(task.error());
}

struct VolumeCase {
    const char* json;
    const char* problem;  // empty when the value is read
};

class AudioVolumeField : public ::testing::TestWithParam<VolumeCase> {};

// One body serves both outcomes: reading must succeed when the problem is empty and throw a
// DataError containing it otherwise.
TEST_P(AudioVolumeField, IsANumberFromZeroToOne) {
    ff::TypeRegistry types;
    ff::registerAudio(types);
    const ff::FieldInfo* field = types.componentByName("AudioSource")->field("volume");
    ASSERT_NE(field, nullptr);
    ff::World world;
    auto& source = world.createObject("Speaker").addComponent<ff::AudioSource>();
    ff::FieldContext ctx("data/scenes/menu.json");
    const std::string problem = GetParam().problem;
    try {
        field->read(source, nlohmann::json::parse(GetParam().json), ctx);
        EXPECT_EQ(problem, "") << "read " << GetParam().json;
        EXPECT_FLOAT_EQ(source.volume(), nlohmann::json::parse(GetParam().json).get<float>());
    } catch (const ff::DataError& e) {
        // Needed because searching for an empty string succeeds in any message, so the next check
        // alone would let a valid value be refused unnoticed.
        EXPECT_NE(problem, "") << e.what();
        EXPECT_NE(std::string(e.what()).find(problem), std::string::npos) << e.what();
    }
}

// 0 and 1 are accepted, so the range includes both ends. The escaped quotes make "loud" a valid
// JSON string, so it is refused for its type and not by the JSON parser.
INSTANTIATE_TEST_SUITE_P(Audio, AudioVolumeField,
                         ::testing::Values(VolumeCase{"0", ""}, VolumeCase{"1", ""},
                                           VolumeCase{"0.4", ""},
                                           VolumeCase{"1.5", "expected a volume from 0 to 1"},
                                           VolumeCase{"-0.1", "expected a volume from 0 to 1"},
                                           VolumeCase{"\"loud\"", "expected a number"}));

}  // namespace
