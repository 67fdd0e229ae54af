// Registers the shell's managers, the boot component and the tuning-table assets.
#include "game/registration.h"

#include "engine/scene/fields.h"
#include "game/shell/config.h"
#include "game/shell/game_initer.h"
#include "game/shell/level_manager.h"
#include "game/shell/res_manager.h"
#include "game/shell/save_manager.h"
#include "game/shell/time_manager.h"

namespace fivefold {

void registerShell(ff::TypeRegistry& types) {
    registerConfigAssets(types);
    // Managers are created before the components that use them in the same frame.
    ff::registerComponent<SaveManager>(types, "SaveManager").order(-100);
    ff::registerComponent<ResManager>(types, "ResManager").order(-100);
    ff::registerComponent<IDC>(types, "IDC").order(-100);
    ff::registerComponent<LevelManager>(types, "LevelManager").order(-100);
    ff::registerComponent<GameIniter>(types, "GameIniter")
        .field("isNeedLoadDataRes", &GameIniter::isNeedLoadDataRes)
        .field("isNeedInitUI", &GameIniter::isNeedInitUI)
        .field("isNeedLoadScene", &GameIniter::isNeedLoadScene)
        .field("isNeedInitPlayerData", &GameIniter::isNeedInitPlayerData);
    registerCountdown(types);
}

}  // namespace fivefold
