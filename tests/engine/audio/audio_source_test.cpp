// Audio sources: playback state on the unscaled clock (as the null backend runs it), what the
// backend is told, playing on creation and enabling, and silence on removal.
#include "engine/audio/audio_assets.h"
#include "engine/audio/audio_source.h"
#include "tests/engine/audio/audio_support.h"
#include "tests/support/game_types.h"
#include "tests/support/quiet_log.h"
#include "tests/support/stepping.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {


class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() {
        // Each step moves the clock a tenth of a second, so a one-second clip lasts ten steps.
        fftest::quietLog();
        // Every frame is 0.1 s.
        world.setClock(std::make_unique<ff::VirtualClock>(ff::kTicksPerSecond / 10));
        world.step();  // the clock is running before anything plays
    }

    // The object's active state is set before the component is added. With active false, the flag
    // and the clip are both in place before the source first becomes active, which the
    // play-on-create tests depend on.
    ff::AudioSource& makeSource(bool playOnCreate, std::shared_ptr<const ff::AudioClip> clip,
                                bool active = true) {
        ff::GameObject& object = world.createObject("Speaker");
        object.setActive(active);
        auto& source = object.addComponent<ff::AudioSource>();
        source.setPlayOnCreate(playOnCreate);
        source.setClip(std::move(clip));
        return source;
    }

    ff::World world{{}, fftest::typesOf(ff::registerAudio)};
};

// --- state, as the null backend reports it -----------------------------------------------

struct StateCase {
    // Used as the suffix of the test's name, so it must be unique among the cases.
    const char* name;
    // play, pause, resume, stop, loop, noloop, frozen (time scale 0), +N (N frames of 0.1 s)
    const char* script;
    // The expected state after the whole script. The time is the position within the current pass,
    // so it falls back to 0 at each wrap and when the sound ends or is stopped.
    bool playing;
    bool paused;
    double time;
};

// AudioSourceTest already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class AudioStateTest : public AudioSourceTest, public ::testing::WithParamInterface<StateCase> {
protected:
    // Takes the words in order, split at white space. "+12" drops its sign and steps 12 frames. An
    // unknown word ends only this function: the failure is recorded, but the caller goes on to its
    // own checks.
    void run(ff::AudioSource& source, const std::string& script) {
        std::istringstream words(script);
        std::string word;
        while (words >> word) {
            if (word == "play")
                source.play();
            else if (word == "pause")
                source.pause();
            else if (word == "resume")
                source.resume();
            else if (word == "stop")
                source.stop();
            else if (word == "loop")
                source.setLoop(true);
            else if (word == "noloop")
                source.setLoop(false);
            else if (word == "frozen")
                world.setTimeScale(0.0f);
            else if (word[0] == '+')
                fftest::steps(world, std::stoi(word.substr(1)));
            else
                FAIL() << "unknown step " << word;
        }
    }
};

TEST_P(AudioStateTest, FollowsTheScriptOnTheUnscaledClock) {
    const StateCase& c = GetParam();
    world.provide<ff::AudioBackend>(std::make_shared<ff::NullAudioBackend>());
    // Playing on creation is off, so nothing but the script starts the sound.
    ff::AudioSource& source = makeSource(false, fftest::clipOf(1.0));  // one second long
    run(source, c.script);
    EXPECT_EQ(source.isPlaying(), c.playing) << c.script;
    EXPECT_EQ(source.isPaused(), c.paused) << c.script;
    // The tolerance absorbs rounding, since tenths of a second have no exact binary form.
    EXPECT_NEAR(source.time(), c.time, 1e-9) << c.script;
}

// With a one-second clip, "+9" leaves a one-shot playing at 0.9, while "+10" reaches the duration
// and counts as ended. A loop after 23 frames is 2.3 s in, which wraps to 0.3. Leaving a loop
// after 15 frames, at 0.5 in its second pass, still plays four frames later at 0.9 and has ended
// after five.
INSTANTIATE_TEST_SUITE_P(
    Audio, AudioStateTest,
    ::testing::Values(
        StateCase{"NothingPlaysUntilAsked", "+3", false, false, 0.0},
        StateCase{"PlayAdvancesTheTime", "play +3", true, false, 0.3},
        StateCase{"PauseHoldsThePosition", "play +3 pause +5", false, true, 0.3},
        StateCase{"ResumeGoesOnFromThere", "play +3 pause +5 resume +2", true, false, 0.5},
        StateCase{"StopRewinds", "play +3 stop", false, false, 0.0},
        StateCase{"StopThenResumeDoesNothing", "play +3 stop resume +2", false, false, 0.0},
        StateCase{"PlayWhilePlayingRestarts", "play +6 play +2", true, false, 0.2},
        StateCase{"PlayWhilePausedRestarts", "play +6 pause play +1", true, false, 0.1},
        StateCase{"AOneShotIsPlayingJustBeforeItsEnd", "play +9", true, false, 0.9},
        StateCase{"AOneShotEndsAfterItsDuration", "play +10", false, false, 0.0},
        StateCase{"AFinishedOneShotDoesNotResume", "play +12 resume +1", false, false, 0.0},
        StateCase{"PausingAFinishedOneShotDoesNothing", "play +12 pause", false, false, 0.0},
        StateCase{"ALoopKeepsPlayingAndWraps", "loop play +23", true, false, 0.3},
        StateCase{"ALoopPausedMidPassKeepsItsPlace", "loop play +14 pause +3", false, true, 0.4},
        StateCase{"LeavingALoopFinishesTheCurrentPass", "loop play +15 noloop +4", true, false,
                  0.9},
        StateCase{"LeavingALoopEndsAtThePassEnd", "loop play +15 noloop +5", false, false, 0.0},
        StateCase{"TurningLoopOnKeepsAOneShotGoing", "play +5 loop +10", true, false, 0.5},
        StateCase{"TimeScaleZeroDoesNotStopTheSound", "frozen play +4", true, false, 0.4}),
    [](const ::testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

TEST_F(AudioSourceTest, WithoutAClipDoesNotPlay) {
    world.provide<ff::AudioBackend>(std::make_shared<ff::NullAudioBackend>());
    // Both ways of starting are tried, the play-on-create flag and a direct play(), and neither
    // may start anything without a clip.
    ff::AudioSource& source = makeSource(true, nullptr);
    source.play();
    fftest::steps(world, 1);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.time(), 0.0);
}

TEST_F(AudioSourceTest, SetClipStopsTheOldSound) {
    world.provide<ff::AudioBackend>(std::make_shared<ff::NullAudioBackend>());
    ff::AudioSource& source = makeSource(false, fftest::clipOf(1.0));
    source.play();
    fftest::steps(world, 2);
    source.setClip(fftest::clipOf(2.0, "Other"));
    // The new clip does not take over the playing state; it has to be started with its own play().
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.clip()->name, "Other");
}

// --- what the backend hears --------------------------------------------------------------

class AudioBackendCallsTest : public AudioSourceTest {
protected:
    // The backend member is initialised before this body runs, and the base class has built the
    // world by then. The fixture keeps its own pointer so that tests can read the recorded calls.
    AudioBackendCallsTest() { world.provide<ff::AudioBackend>(backend); }
    std::shared_ptr<fftest::RecordingBackend> backend =
        std::make_shared<fftest::RecordingBackend>();
};

// The first setVolume() sends nothing, as no voice is held yet; its value goes out with play. The
// voice is acquired at the first play and kept through stop, so the second play uses voice 3
// without another acquire. The clamped volume of 1 also carries over to that play.
TEST_F(AudioBackendCallsTest, ControlsReachTheBackendOnTheSourcesOwnVoice) {
    ff::AudioSource& source = makeSource(false, fftest::clipOf(1.0));
    source.setVolume(0.5f);
    source.play();
    fftest::steps(world, 2);
    source.pause();
    source.resume();
    source.setVolume(2.0f);  // clamped
    source.stop();
    source.play();
    EXPECT_EQ(backend->calls,
              (std::vector<std::string>{"acquire 3", "play 3 Tone loop=0 volume=0.5", "pause 3",
                                        "resume 3", "volume 3 1", "stop 3",
                                        "play 3 Tone loop=0 volume=1"}));
}

TEST_F(AudioBackendCallsTest, LoopChangesWhilePlayingTellTheBackendWhatIsLeft) {
    ff::AudioSource& source = makeSource(false, fftest::clipOf(1.0));
    source.setLoop(true);  // not playing: nothing to tell
    source.play();
    // Fourteen frames are 1.4 s, which is 0.4 s into the second pass, so 0.6 s of the clip is left
    // when looping is turned off.
    fftest::steps(world, 14);
    source.setLoop(false);
    EXPECT_EQ(backend->calls, (std::vector<std::string>{"acquire 3", "play 3 Tone loop=1 volume=1",
                                                        "loop 3 0 remaining=0.6"}));
}

TEST_F(AudioBackendCallsTest, RemovingTheObjectStopsTheSoundAndFreesTheVoice) {
    ff::AudioSource& source = makeSource(false, fftest::clipOf(1.0));
    // A looping sound cannot end by itself, so the recorded stop must come from the removal.
    source.setLoop(true);
    source.play();
    // Drops the acquire and play calls, leaving only what the removal causes. The stop has to come
    // before the release, while the source still holds the voice.
    backend->calls.clear();
    world.destroy(source.gameObject());
    fftest::steps(world, 1);
    EXPECT_EQ(backend->calls, (std::vector<std::string>{"stop 3", "release 3"}));
}

TEST_F(AudioBackendCallsTest, RemovingTheComponentStopsTheSound) {
    ff::AudioSource& source = makeSource(false, fftest::clipOf(1.0));
    source.play();
    backend->calls.clear();
    // Destroys only the component; its object stays in the world, and the voice must be given back
    // all the same.
    world.destroy(source);
    fftest::steps(world, 1);
    EXPECT_EQ(backend->calls, (std::vector<std::string>{"stop 3", "release 3"}));
}

// Creating a source with a clip acquires nothing, and removing it must not stop or release a voice
// it never had.
TEST_F(AudioBackendCallsTest, ASourceThatNeverPlayedTakesNoVoice) {
    ff::AudioSource& source = makeSource(false, fftest::clipOf(1.0));
    world.destroy(source.gameObject());
    fftest::steps(world, 1);
    EXPECT_TRUE(backend->calls.empty());
}

// --- playing on creation -----------------------------------------------------------------

TEST_F(AudioBackendCallsTest, PlayOnCreateStartsWhenTheObjectBecomesActive) {
    // Both objects start inactive and differ only in the flag, so activation is the one event that
    // can start a sound.
    ff::AudioSource& eager = makeSource(true, fftest::clipOf(1.0), false);
    ff::AudioSource& quiet = makeSource(false, fftest::clipOf(1.0), false);
    EXPECT_FALSE(eager.isPlaying());
    eager.gameObject().setActive(true);
    quiet.gameObject().setActive(true);
    // Checked without a step in between: the sound starts within setActive() itself.
    EXPECT_TRUE(eager.isPlaying());
    EXPECT_FALSE(quiet.isPlaying());
}

// The source is 0.4 s in when disabled. One frame after it is enabled again the time is 0.1, which
// shows a fresh start; going on from the old position would give 0.5.
TEST_F(AudioBackendCallsTest, DisablingStopsAndReenablingPlaysFromTheStart) {
    ff::AudioSource& source = makeSource(true, fftest::clipOf(1.0), false);
    source.gameObject().setActive(true);
    fftest::steps(world, 4);
    source.setEnabled(false);
    EXPECT_FALSE(source.isPlaying());
    source.setEnabled(true);
    fftest::steps(world, 1);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.1, 1e-9);
}

}  // namespace
