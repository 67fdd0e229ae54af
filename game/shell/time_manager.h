// The round countdown of a mini-game scene: whole seconds shown as minutes and seconds in a
// label of the master canvas, raising IDC's time-out flag one second after it shows 00:00.
// Every mini-game scene brings its own; it is found by type, never through Instance.
#pragma once

#include "engine/routine/routine.h"
#include "engine/scene/handle.h"
#include "engine/ui/graphics.h"
#include "game/shell/singleton.h"

#include <string>

namespace fivefold {

class TimeManager : public Singleton<TimeManager> {
public:
    int countdownTime = 1;      // seconds left
    std::string textObjName;    // the label in UIManager's textLabelDic; empty: no display
    bool isTimeScene0 = false;  // hold the game's time until the start button sets it back to 1

    // "0" + minutes + ":" + two-digit seconds of countdownTime: 75 gives "01:15", 600 gives
    // "010:00". A countdown below zero shows as "00:00".
    std::string ComputationTime() const;
    // Removes the countdown's object, which ends the countdown.
    void Stop();

protected:
    // Replaces the singleton's registration: several countdowns may meet (a scene and the one
    // replacing it), and none of them removes another.
    void onCreate() override;
    void start() override;

private:
    ff::Routine Countdown();
    void ShowTime();

    ff::Ref<ff::UiLabel> timeShowText;
};

// Registers "TimeManager" with its three scene fields.
void registerCountdown(ff::TypeRegistry& types);

}  // namespace fivefold
