// The component that starts the game: before its first frame it runs the boot routine, which
// makes sure saved progress exists, fills the UI registry, loads the round's tuning table and
// the hat catalogue, keeps the loading view up a while and loads the saved mini-game scene, over
// which it shows the victory popup again when a claim is still to pay.
#pragma once

#include "engine/routine/task.h"
#include "engine/scene/component.h"

#include <string>

namespace fivefold {

class GameIniter : public ff::Component {
public:
    bool isNeedLoadDataRes = true;
    bool isNeedInitUI = true;
    bool isNeedLoadScene = true;
    bool isNeedInitPlayerData = true;

    // How long the loading view stays up once everything is loaded.
    static constexpr int kLoadingViewMilliseconds = 4400;

protected:
    void start() override;

private:
    ff::Task<void> Boot();
    void InitUI();

    int playingLevel = 0;
    std::string playingSceneName;
};

}  // namespace fivefold
