// What every player expects of a game on a desktop or a phone: it pauses while its window is in
// the background (the game's time and every sound playing) and goes on where it was when the
// window comes back; M mutes and unmutes; the sound and fullscreen (F11) choices are kept in the
// save and the next start begins with them.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

#include <vector>

namespace fivefold {

class PlayerComforts : public ff::Component {
public:
    bool muted() const { return muted_; }

protected:
    void start() override;
    void frameStep() override;

private:
    void PauseWhileAway(bool away);
    void ToggleMute();
    void ApplyMute();
    void RememberWindowMode();

    // The sources this pause stopped: only they play again on return, so a sound the game
    // had paused itself stays paused.
    std::vector<ff::Ref<ff::AudioSource>> pausedSources_;
    bool muted_ = false;
    bool fullscreen_ = false;  // the window choice the save holds
};

}  // namespace fivefold
