// The player's comforts through the frame loop: a window that loses its focus holds the game's
// time and the sounds playing, and gets both back as they were; M mutes and unmutes every voice;
// the sound and fullscreen choices outlive the run.
#include "game/presentation/player_comforts.h"

#include "engine/audio/audio_source.h"
#include "engine/platform/window_mode.h"
#include "engine/save/kv_store.h"
#include "game/shell/save_manager.h"
#include "tests/engine/audio/audio_support.h"
#include "tests/support/shell_world.h"

namespace {

using fivefold::PlayerComforts;

class PlayerComfortsTest : public fftest::ShellWorld {
protected:
    PlayerComfortsTest() {
        open(fftest::WorldParts().managers({"SaveManager"}));
        world->provide<ff::AudioBackend>(backend);
        comforts = world->createObject("PlayerComforts").addComponent<PlayerComforts>();
        steps(1);
    }
    // A source playing a long clip.
    ff::AudioSource& playing(const std::string& name) {
        ff::AudioSource& source = world->createObject(name).addComponent<ff::AudioSource>();
        source.setClip(fftest::clipOf(60.0, name));
        source.play();
        return source;
    }
    void focus(bool focused) {
        world->input().setFocused(focused);
        steps(1);
    }
    void pressM() {
        world->input().queueKey("M", true);
        steps(1);
        world->input().queueKey("M", false);
        steps(1);
    }

    std::shared_ptr<fftest::RecordingBackend> backend = std::make_shared<fftest::RecordingBackend>();
    ff::Ref<PlayerComforts> comforts;
};

TEST_F(PlayerComfortsTest, AwayTheGamesTimeStandsAndItsSoundsPauseThenBothGoOnAsTheyWere) {
    world->setTimeScale(0.5f);
    ff::AudioSource& music = playing("Music");
    ff::AudioSource& effect = playing("Effect");
    effect.pause();  // the game's own pause
    steps(1);

    focus(false);  // the pause holds from the next frame on
    const ff::Ticks before = world->time().scaledTime;
    advance(2.0);
    EXPECT_TRUE(world->paused());
    EXPECT_EQ(world->time().scaledTime, before) << "the game's time stands still";
    EXPECT_FALSE(music.isPlaying());
    EXPECT_EQ(world->timeScale(), 0.5f) << "the game's own time scale is left alone";

    focus(true);
    steps(1);
    EXPECT_FALSE(world->paused());
    EXPECT_GT(world->time().scaledTime, before);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_FALSE(effect.isPlaying()) << "what the game had paused stays paused";
}

TEST_F(PlayerComfortsTest, MMutesEveryVoiceAndPressedAgainGivesTheSoundBack) {
    pressM();
    EXPECT_TRUE(comforts->muted());
    EXPECT_EQ(backend->masterVolume(), 0.0f);
    pressM();
    EXPECT_FALSE(comforts->muted());
    EXPECT_EQ(backend->masterVolume(), 1.0f);
}

TEST_F(PlayerComfortsTest, TheMuteIsKeptInTheSaveAndTheNextStartBeginsMuted) {
    pressM();
    EXPECT_EQ(save->getInt(fivefold::SaveKeys::Muted), 1);
    // The next run: a fresh backend at full volume, the save as the last run left it.
    backend = std::make_shared<fftest::RecordingBackend>();
    world->provide<ff::AudioBackend>(backend);
    ff::Ref<PlayerComforts> next = world->createObject("Next Comforts").addComponent<PlayerComforts>();
    steps(1);
    EXPECT_TRUE(next->muted());
    EXPECT_EQ(backend->masterVolume(), 0.0f);
}

// The window as the runner shares it: the test plays the platform, carrying out a wish between
// frames and flipping the mode as F11 would.
class PlayerComfortsWindowTest : public fftest::ShellWorld {
protected:
    PlayerComfortsWindowTest() { open(fftest::WorldParts().managers({"SaveManager"})); }
    void startRun(bool windowFullscreen) {
        window = std::make_shared<ff::WindowMode>();
        window->fullscreen = windowFullscreen;
        world->provide<ff::WindowMode>(window);
        world->createObject("PlayerComforts " + std::to_string(++runs)).addComponent<PlayerComforts>();
        frame();  // the comforts start and may wish
        frame();  // the wish is carried out
    }
    void frame() {
        if (window->requested) {
            window->fullscreen = *window->requested;
            window->requested.reset();
        }
        steps(1);
    }
    std::optional<std::int64_t> saved() const {
        return save->has(fivefold::SaveKeys::Fullscreen)
                   ? std::optional<std::int64_t>(save->getInt(fivefold::SaveKeys::Fullscreen))
                   : std::nullopt;
    }

    std::shared_ptr<ff::WindowMode> window;
    int runs = 0;
};

TEST_F(PlayerComfortsWindowTest, TheFullscreenChoiceIsKeptAndTheNextStartOpensTheSameWay) {
    startRun(false);
    frame();
    EXPECT_EQ(saved(), std::nullopt) << "nothing is written before the player chooses";

    window->fullscreen = true;  // F11
    frame();
    EXPECT_EQ(saved(), 1);

    startRun(false);  // the next run opens a window
    EXPECT_TRUE(window->fullscreen) << "the next start fills the screen again";
    frame();
    EXPECT_EQ(saved(), 1) << "the window as it opened is not taken for the player's choice";

    window->fullscreen = false;  // F11 again
    frame();
    EXPECT_EQ(saved(), 0);
    startRun(false);
    frame();
    EXPECT_FALSE(window->fullscreen);
}

}  // namespace
