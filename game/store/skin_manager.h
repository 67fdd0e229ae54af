// Hats on characters: the player's head anchor shows the saved hat, computer-controlled
// characters get random hats. Every hat is a disabled mesh renderer named like it below the anchor.
#pragma once

#include "game/shell/singleton.h"

namespace fivefold {

class SkinManager : public Singleton<SkinManager> {
public:
    // Enables the renderer named like the saved hat under "PlayerHeadTop", disables the others.
    void SetPlayerSkin();
    // Each "AIHeadTop" anchor: two chances in three to enable one of its hats at random.
    void InitAISkin();
};

}  // namespace fivefold
