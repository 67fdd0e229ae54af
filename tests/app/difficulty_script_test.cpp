// `bash tools/difficulty.sh` in its short form on the built game: every game of the first round
// played once by the human-like player, the table printed and saved, the chart written.
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

TEST(DifficultyScript, PlaysEveryGameAndPrintsTheTableAndTheChart) {
    fftest::TempDir out;
    const fftest::Finished run =
        fftest::runToEnd({"/bin/bash", std::string(FIVEFOLD_SOURCE_DIR) + "/tools/difficulty.sh", "--exe", FIVEFOLD_EXE,
                          "--seeds", "1", "--rounds", "1", "--players", "human:250", "--jobs", "2", "--out",
                          out.path().string()});
    ASSERT_EQ(run.status, 0) << run.stderrText;
    std::ifstream saved(out.path() / "difficulty.txt");
    std::stringstream table;
    table << saved.rdbuf();
    EXPECT_NE(table.str().find("commonest defeat"), std::string::npos) << table.str();
    for (const char* game : {"WoodenMan", "BuckleSugar", "TugOfWar", "GlassBridge", "SmashFangBao"})
        EXPECT_NE(table.str().find(std::string(game) + " "), std::string::npos) << game << "\n" << table.str();
    EXPECT_GT(std::filesystem::file_size(out.path() / "difficulty.png"), 1000u);
}

}  // namespace
