// Logging for tests: the in-memory record only, nothing on the console.
#pragma once

#include "engine/core/log.h"

namespace fftest {

inline void quietLog() {
    ff::log::Options options;
    options.console = false;
    ff::log::configure(options);
}

}  // namespace fftest
