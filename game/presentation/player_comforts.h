// What every player expects of a game on a desktop or a phone: it pauses while its window is in
// the background (the game's time and every sound playing) and goes on where it was when the
// window comes back; M mutes and unmutes, and the choice is kept in the save for the next start.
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

    // The sources this pause stopped: only they play again on return, so a sound the game
    // had paused itself stays paused.
    std::vector<ff::Ref<ff::AudioSource>> pausedSources_;
    bool muted_ = false;
};

}  // namespace fivefold
