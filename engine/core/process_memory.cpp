// The resident set, from the kernel's per-process page counts.
#include "engine/core/process_memory.h"

#include <fstream>

#include <unistd.h>

namespace ff {

std::optional<std::size_t> residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t totalPages = 0, residentPages = 0;
    if (!(statm >> totalPages >> residentPages)) return std::nullopt;
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pageSize <= 0) return std::nullopt;
    return residentPages * static_cast<std::size_t>(pageSize);
}

}  // namespace ff
