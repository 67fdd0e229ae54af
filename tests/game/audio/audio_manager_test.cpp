// The sound manager over a catalogue of short WAVs of its own: the background channel's first
// clip for good, the effect channel's last load winning and cutting off the one before, the
// "has a clip" guards, pausing and resuming, and names the store cannot resolve.
#include "engine/app/engine_types.h"
#include "engine/audio/audio_source.h"
#include "game/audio/audio_manager.h"
#include "tests/engine/audio/audio_support.h"
#include "tests/support/shell_world.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

using fivefold::AudioManager;
using nlohmann::json;

// Sound name, file and length in seconds.
struct Sound {
    const char* name;
    const char* file;
    double seconds;
};
constexpr Sound kSounds[] = {{"TugOfWar", "tug.wav", 2.0},
                             {"Victory", "victory.wav", 1.5},
                             {"Shoot", "shoot.wav", 0.5},
                             {"Defeat", "defeat.wav", 1.0}};

class AudioManagerTest : public fftest::ShellWorld {
protected:
    // The manager comes from a scene file, as the game's boot scene holds it.
    AudioManagerTest() {
        json catalogue = {{"Sound", {{"type", "scene"}, {"file", "sound.json"}}}};
        for (const Sound& s : kSounds) {
            catalogue[s.name] = {{"type", "audio"}, {"file", std::string("audio/") + s.file}};
            fftest::writeFile(
                data() / "audio" / s.file,
                fftest::wavBytes(std::vector<int>(static_cast<std::size_t>(s.seconds * 1000)), 1000,
                                 1));
        }
        write("catalog.json", json{{"assets", catalogue}}.dump());
        write("sound.json", R"({"objects": [{"name": "Managers", "components": [
            {"type": "ResManager"}, {"type": "AudioManager"}]}]})");
        open(fftest::WorldParts().scenes({"Sound"}));
        world->provide<ff::AudioBackend>(backend);
        steps(1);
    }

    AudioManager& audio() { return AudioManager::Instance(*world); }
    ff::AudioSource& music() { return *audio().backgroundMusicAudioSource; }
    ff::AudioSource& effect() { return *audio().effectAudioSource; }
    static std::string clipOf(const ff::AudioSource& s) { return s.clip() ? s.clip()->name : ""; }

    // What the backend was asked to play, in order ("Shoot", "Defeat").
    std::vector<std::string> played() const {
        std::vector<std::string> out;
        for (const std::string& call : backend->calls)
            if (call.rfind("play ", 0) == 0) out.push_back(call.substr(call.find(' ', 5) + 1));
        return out;
    }

    std::shared_ptr<fftest::RecordingBackend> backend =
        std::make_shared<fftest::RecordingBackend>();
};

TEST_F(AudioManagerTest, MakesBothChannelsOnItsOwnObject) {
    ff::GameObject& managers = *world->find("Managers");
    const std::vector<ff::AudioSource*> sources = managers.getComponents<ff::AudioSource>();
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0], &music());
    EXPECT_EQ(sources[1], &effect());
    EXPECT_TRUE(music().playOnCreate()) << "the background source keeps the engine's defaults";
    EXPECT_FALSE(music().loop());
    EXPECT_FALSE(effect().playOnCreate());
    EXPECT_FALSE(music().clip());
    EXPECT_FALSE(effect().clip());
}

TEST_F(AudioManagerTest, TheBackgroundKeepsItsFirstClipAndASecondRequestRestartsIt) {
    audio().PlayBackgroundMusic("TugOfWar");
    EXPECT_FALSE(music().clip()) << "a request returns before its load completes";
    steps(1);
    EXPECT_EQ(clipOf(music()), "TugOfWar");
    EXPECT_TRUE(music().isPlaying());
    EXPECT_TRUE(music().loop());

    advance(2.5);  // past the clip's two seconds: it loops
    EXPECT_TRUE(music().isPlaying());
    EXPECT_NEAR(music().time(), 0.5, 0.02);

    audio().PlayBackgroundMusic("Victory");
    steps(1);
    EXPECT_EQ(clipOf(music()), "TugOfWar");
    EXPECT_TRUE(music().isPlaying());
    EXPECT_TRUE(music().loop());
    EXPECT_LT(music().time(), 0.02) << "the second request restarts the first clip";
    EXPECT_EQ(played(),
              (std::vector<std::string>{"TugOfWar loop=1 volume=1", "TugOfWar loop=1 volume=1"}));
}

TEST_F(AudioManagerTest, TheLaterCompletingEffectLoadHoldsTheChannel) {
    audio().PlayEffectAudio("Shoot");
    audio().PlayEffectAudio("Defeat");  // requested in the same frame: its load completes second
    steps(1);
    EXPECT_EQ(clipOf(effect()), "Defeat");
    EXPECT_TRUE(effect().isPlaying());
    EXPECT_FALSE(effect().loop());
    EXPECT_EQ(played(),
              (std::vector<std::string>{"Shoot loop=0 volume=1", "Defeat loop=0 volume=1"}));
    // Shoot was cut off before Defeat started on the same voice.
    const auto& calls = backend->calls;
    auto shoot = std::find(calls.begin(), calls.end(), "play 3 Shoot loop=0 volume=1");
    auto defeat = std::find(calls.begin(), calls.end(), "play 3 Defeat loop=0 volume=1");
    ASSERT_TRUE(shoot != calls.end() && defeat != calls.end());
    EXPECT_NE(std::find(shoot, defeat, "stop 3"), defeat);

    // An effect plays once: Defeat's second is over after a second.
    advance(1.0);
    EXPECT_FALSE(effect().isPlaying());
}

TEST_F(AudioManagerTest, ANewEffectCutsOffTheOneStillSounding) {
    audio().PlayEffectAudio("Defeat");
    steps(1);
    advance(0.5);
    ASSERT_TRUE(effect().isPlaying());
    audio().PlayEffectAudio("Shoot");
    steps(1);
    EXPECT_EQ(clipOf(effect()), "Shoot");
    EXPECT_LT(effect().time(), 0.02);
    advance(0.6);  // Defeat would still be sounding; Shoot's half second is over
    EXPECT_FALSE(effect().isPlaying());
}

TEST_F(AudioManagerTest, PauseResumeAndStopDoNothingBeforeAnyClip) {
    audio().PauseBackgroundMusic();
    audio().UnPauseBackgroundMusic();
    audio().StopBackgroundMusic();
    audio().PauseEffectAudio();
    audio().UnPauseEffectAudio();
    audio().StopEffectAudio();
    steps(1);
    for (ff::AudioSource* s : {&music(), &effect()}) {
        EXPECT_FALSE(s->clip());
        EXPECT_FALSE(s->isPlaying());
        EXPECT_FALSE(s->isPaused());
    }
    EXPECT_TRUE(backend->calls.empty());
}

TEST_F(AudioManagerTest, PauseAndUnPauseHoldAndResumeTheSameClip) {
    audio().PlayBackgroundMusic("TugOfWar");
    steps(1);
    advance(0.5);
    audio().PauseBackgroundMusic();
    EXPECT_TRUE(music().isPaused());
    const double pausedAt = music().time();
    advance(1.0);
    EXPECT_EQ(music().time(), pausedAt);

    audio().UnPauseBackgroundMusic();
    EXPECT_TRUE(music().isPlaying());
    EXPECT_EQ(clipOf(music()), "TugOfWar");
    advance(0.5);
    EXPECT_NEAR(music().time(), pausedAt + 0.5, 0.02);

    // A stopped channel stays stopped: only a paused one resumes.
    audio().StopBackgroundMusic();
    audio().UnPauseBackgroundMusic();
    EXPECT_FALSE(music().isPlaying());
    EXPECT_EQ(clipOf(music()), "TugOfWar") << "stopping keeps the clip";
}

TEST_F(AudioManagerTest, StoppingTheEffectSilencesWhateverPlays) {
    audio().PlayEffectAudio("Shoot");
    steps(1);
    audio().PauseEffectAudio();
    EXPECT_TRUE(effect().isPaused());
    audio().UnPauseEffectAudio();
    EXPECT_TRUE(effect().isPlaying());
    audio().StopEffectAudio();
    EXPECT_FALSE(effect().isPlaying());
    EXPECT_FALSE(effect().isPaused());
}

TEST_F(AudioManagerTest, ANameTheStoreCannotResolveMakesNoSoundAndIsLogged) {
    audio().PlayEffectAudio("Shoot");
    steps(1);
    audio().PlayEffectAudio("Whistle");
    audio().PlayBackgroundMusic("Whistle");
    steps(2);
    EXPECT_EQ(played(), std::vector<std::string>{"Shoot loop=0 volume=1"});
    EXPECT_EQ(clipOf(effect()), "Shoot") << "the channel keeps its state";
    EXPECT_TRUE(effect().isPlaying());
    EXPECT_FALSE(music().clip());
    // Each failed request ends its routine with an error line naming the manager and the key.
    std::size_t named = 0;
    for (const std::string& line : logged("Whistle"))
        if (line.find("AudioManager") != std::string::npos) ++named;
    EXPECT_EQ(named, 2u);
}

TEST_F(AudioManagerTest, ARequestEndsWithItsManager) {
    audio().PlayEffectAudio("Shoot");
    ff::Ref<ff::AudioSource> source = audio().effectAudioSource;
    world->destroy(*world->find("Managers"));
    steps(2);
    EXPECT_FALSE(source);
    EXPECT_FALSE(AudioManager::Exists(*world));
    EXPECT_TRUE(played().empty());
}

}  // namespace
