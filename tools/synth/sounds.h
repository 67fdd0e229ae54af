// The game's sounds, each made from oscillators, noise, envelopes and filters.
#pragma once

#include "tools/synth/dsp.h"

#include <string_view>
#include <vector>

namespace synth {

struct Sound {
    std::string_view file;  // written as <file>.wav
    Samples (*render)();
};

// Every sound the game uses, in catalogue order.
const std::vector<Sound>& sounds();

}  // namespace synth
