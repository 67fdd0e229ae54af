// How much memory this process holds, for soak runs that watch it over many rounds.
#pragma once

#include <cstddef>
#include <optional>

namespace ff {

// The resident set (the pages in memory), in bytes; nothing where the system does not say.
std::optional<std::size_t> residentBytes();

}  // namespace ff
