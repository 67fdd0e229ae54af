// Logging for tests: the in-memory record only, nothing on the console, and searching it.
#pragma once

#include "engine/core/log.h"

#include <optional>
#include <string>
#include <vector>

namespace fftest {

inline void quietLog() {
    ff::log::Options options;
    options.console = false;
    ff::log::configure(options);
}

// The kept log lines that contain text (at that level only, when one is given).
inline std::vector<std::string> logged(const std::string& text,
                                       std::optional<ff::log::Level> level = std::nullopt) {
    std::vector<std::string> out;
    for (const ff::log::Line& line : ff::log::since(0).lines)
        if (line.text.find(text) != std::string::npos && (!level || line.level == *level))
            out.push_back(line.text);
    return out;
}

}  // namespace fftest
