// Shared set-up of the monetize tests: the shell's world, with SDK stand-ins and ad slots of
// its own.
#pragma once

#include "tests/support/shell_world.h"

namespace fftest {

// Each test's world starts as a fresh run would: nothing recorded, dependencies available, the
// analytics SDK not started.
class MonetizeTest : public ShellWorld {
protected:
    MonetizeTest() { open({}); }

    sdk::analytics::Analytics& analytics() const { return sdks().analytics; }
};

}  // namespace fftest
