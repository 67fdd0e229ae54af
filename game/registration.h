// Each module of the game registers its component and asset types through one function;
// registerGame calls them all before any scene loads.
#pragma once

namespace fivefold {

void registerShell();         // shell/: managers, boot, tuning tables, countdown
void registerUi();            // ui/: the registry and the result popups
void registerAudio();         // audio/: the two sound channels
void registerStore();         // store/: the hat catalogue and cosmetics
void registerMonetize();      // monetize/: ads and analytics
void registerPresentation();  // presentation/: sprites and display components
void registerRedLight();      // games/redlight/: the warden, the runners and the ray gun
void registerAutoplay();      // autoplay/: the agent that plays --autoplay runs

}  // namespace fivefold
