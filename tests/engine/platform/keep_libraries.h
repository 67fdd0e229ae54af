// Keeps every shared library loaded so far in memory for the rest of the test run. The GL
// driver keeps a few allocations for its whole life, reachable only from its own globals;
// when SDL unloads the driver with the window those look like leaks to LeakSanitizer, which
// a real run (one window, then exit) never shows. Call it while a context is open.
#pragma once

#include <dlfcn.h>
#include <link.h>

namespace fftest {

inline void keepLoadedLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0] != '\0')
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

}  // namespace fftest
