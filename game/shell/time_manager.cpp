// The countdown: bound to its label at creation, one step per second of game time from its
// first frame, so it stands still while the time scale is 0.
#include "game/shell/time_manager.h"

#include "engine/core/log.h"
#include "engine/scene/fields.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/shell/config.h"
#include "game/store/skin_manager.h"
#include "game/ui/ui_manager.h"

#include <fmt/format.h>

#include <algorithm>

namespace fivefold {

void TimeManager::onCreate() {
    IDC::Instance(world()).isTimeOut = false;
    if (!textObjName.empty()) {
        // A scene without the registry, or a name it does not hold, runs without display.
        if (UIManager::Exists(world())) {
            const auto& labels = UIManager::Instance(world()).textLabelDic;
            if (auto it = labels.find(textObjName); it != labels.end()) timeShowText = it->second;
        }
        if (timeShowText)
            ShowTime();
        else
            ff::log::warn(
                "TimeManager on '{}': no text label \"{}\" in the UI registry; the "
                "countdown runs without display",
                gameObject().name(), textObjName);
    }
    if (SkinManager::Exists(world())) SkinManager::Instance(world()).SetPlayerSkin();
    if (isTimeScene0) world().setTimeScale(0.0f);
}

void TimeManager::start() {
    startRoutine(Countdown());
}

ff::Routine TimeManager::Countdown() {
    ff::log::info("{}", countdownTime % 60);
    while (true) {
        co_await ff::WaitSeconds{1.0};
        if (countdownTime <= 0) {
            IDC::Instance(world()).isTimeOut = true;
            co_return;
        }
        --countdownTime;
        ShowTime();
    }
}

void TimeManager::ShowTime() {
    if (timeShowText) timeShowText->text = ComputationTime();
}

std::string TimeManager::ComputationTime() const {
    const int left = std::max(countdownTime, 0);
    // Exactly one "0" before the minutes, whatever their number of digits.
    return fmt::format("0{}:{:02}", left / 60, left % 60);
}

void TimeManager::Stop() {
    world().destroy(gameObject());
}

void registerCountdown(ff::TypeRegistry& types) {
    ff::registerComponent<TimeManager>(types, "TimeManager")
        .field("countdownTime", &TimeManager::countdownTime)
        .field("textObjName", &TimeManager::textObjName)
        .field("isTimeScene0", &TimeManager::isTimeScene0);
}

}  // namespace fivefold
