// Shared set-up of the monetize tests: a world with its own SDK stand-ins and ad slots, a data
// directory of one scene that holds the analytics start-up, and reading a recorded events file.
#pragma once

#include "engine/scene/world.h"
#include "game/monetize/ad_manager.h"
#include "game/monetize/sdk_stand_ins.h"
#include "tests/support/quiet_log.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace fftest {

// Each test's world starts as a fresh run would: nothing recorded, dependencies available, the
// analytics SDK not started.
class MonetizeTest : public ::testing::Test {
protected:
    MonetizeTest() {
        quietLog();
        fivefold::installMonetize(*world);
    }

    fivefold::SdkStandIns& sdks() const { return fivefold::Sdks(*world); }
    sdk::EventJournal& journal() const { return sdks().journal; }
    sdk::analytics::Analytics& analytics() const { return sdks().analytics; }

    // The events file's lines, each parsed.
    static std::vector<nlohmann::json> fileLines(const std::filesystem::path& file) {
        std::vector<nlohmann::json> out;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    static std::vector<std::string> logged(const std::string& text) {
        std::vector<std::string> out;
        for (const ff::log::Line& line : ff::log::since(0).lines)
            if (line.text.find(text) != std::string::npos) out.push_back(line.text);
        return out;
    }

    // data/: one scene "Boot" whose object "Analytics" holds an AnalyticsManager.
    std::filesystem::path analyticsData() const {
        const std::filesystem::path data = dir / "data";
        writeFile(data / "project.json", R"({"tags": ["Untagged"], "scenes": ["Boot"]})");
        writeFile(data / "catalog.json",
                  R"({"assets": {"Boot": {"type": "scene", "file": "scenes/boot.json"}}})");
        writeFile(data / "scenes/boot.json",
                  R"({"objects": [{"name": "Analytics", "components": [{"type": "AnalyticsManager"}]}]})");
        return data;
    }

    TempDir dir;
    std::unique_ptr<ff::World> world = std::make_unique<ff::World>();
};

}  // namespace fftest
