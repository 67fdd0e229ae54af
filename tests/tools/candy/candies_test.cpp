// The candy writer run on descriptions of the test's own: how it carves a disc into tagged
// pieces, that it leaves an unchanged template alone, and that a fault in the description stops
// it with one line naming the file, the place and what was expected, before any file is written.
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// A disc of radius 0.5 on a grid of 0.1: the 81 grid points within it, 5 across from the
// centre each way, with a dot of shape at the centre.
json smallCandy(const std::string& name = "Dot", const std::string& file = "templates/dot.json") {
    // The dot's radius of 0.05 is under one cell, so the centre is the sole grid point inside it.
    // The path in "file" is relative to the data directory.
    return {{"file", file},
            {"name", name},
            {"radius", 0.5},
            {"cell", 0.1},
            {"gap", 0.02},
            {"thickness", 0.03},
            {"colors", {{"shape", {1, 0.9, 0.6}}, {"ring", {0.5, 0.3, 0.1}}, {"filler", {0.8, 0.6, 0.2}}}},
            {"add", {{{"circle", {{"center", {0, 0}}, {"radius", 0.05}}}}}}};
}

// Each test gets its own temporary directory holding both the description and the output, so runs
// within a test share their files and separate tests do not.
class CandyWriter : public ::testing::Test {
protected:
    fs::path description() const { return dir / "candies.json"; }
    fs::path dataDir() const { return dir / "data"; }

    // Replaces the description and waits for the writer to exit. The data directory is left as it
    // was, which lets a test run the writer again over its earlier output. A candy's index in the
    // list is the number in the "/candies/N" of the messages.
    fftest::Finished run(const std::vector<json>& candies) const {
        fftest::writeFile(description(), json{{"candies", candies}}.dump(2));
        return fftest::runToEnd({FIVEFOLD_CANDIES_EXE, description().string(), dataDir().string()});
    }
    // A file that was not written reads as empty text, which json::parse rejects by throwing, so
    // the test fails here.
    json written(const std::string& file) const { return json::parse(fftest::readFile(dataDir() / file)); }

    fftest::TempDir dir;
};

// The tags of the pieces by name.
std::map<std::string, std::string> candyTags(const json& candy) {
    std::map<std::string, std::string> tags;
    for (const json& piece : candy["template"]["children"]) tags[piece["name"]] = piece["tag"];
    return tags;
}

TEST_F(CandyWriter, TheShapeKeepsItsPiecesTheRingSurroundsItAndTheRestIsFiller) {
    json ringed = smallCandy("Ringed", "templates/ringed.json");
    // A cut through the middle of a larger disc of shape: the cut piece is ring inside the shape.
    ringed["add"] = {{{"ellipse", {{"center", {0, 0}}, {"radii", {0.25, 0.15}}}}}};
    // The square reaches 0.05 each way and the next grid points are 0.1 off, so it takes out the
    // centre alone.
    ringed["cut"] = {{{"polygon", {{-0.05, -0.05}, {0.05, -0.05}, {0.05, 0.05}, {-0.05, 0.05}}}}};
    ASSERT_EQ(run({smallCandy(), ringed}).status, 0);

    const json dot = written("templates/dot.json");
    EXPECT_EQ(dot["template"]["name"], "Dot");
    EXPECT_FALSE(dot["template"].contains("position"));
    const json& pieces = dot["template"]["children"];
    // Row by row, a radius of 5 cells holds 11 points in the middle row, 9 in each of the next
    // three rows on either side, then 7, then 1: 11 + 2 * (9 + 9 + 9 + 7 + 1) = 81. The count is
    // taken on the array because a map by name would hide repeated names.
    ASSERT_EQ(pieces.size(), 81u);
    std::map<std::string, int> counts;
    for (const json& piece : pieces) ++counts[piece["tag"].get<std::string>()];
    // One shape piece, its 8 neighbours with the diagonals counted as ring, and 81 - 9 = 72 of
    // filler.
    EXPECT_EQ(counts, (std::map<std::string, int>{{"NegativeTarget", 1}, {"RightTarget", 8},
                                                  {"UnimportantRightTarget", 72}}));

    // Rows run along z and columns along x, from the disc's near left corner.
    std::map<std::string, json> byName;
    for (const json& piece : pieces) byName[piece["name"]] = piece;
    // A name is "row,column" counted from 0, so 5,5 is the centre and 6,4 lies one row up in z and
    // one column down in x: (-0.1, 0, 0.1).
    const json& centre = byName.at("Piece 5,5");
    EXPECT_EQ(centre["tag"], "NegativeTarget");
    EXPECT_EQ(centre["position"], json({0, 0, 0}));
    EXPECT_EQ(byName.at("Piece 6,4")["position"], json({-0.1, 0, 0.1}));
    EXPECT_EQ(byName.at("Piece 6,4")["tag"], "RightTarget");
    EXPECT_EQ(byName.at("Piece 0,5")["position"], json({0, 0, -0.5}));
    // Its centre would be at x -0.1, z -0.5, about 0.51 from the middle and so past the radius of
    // 0.5.
    EXPECT_FALSE(byName.count("Piece 0,4")) << "beyond the disc's edge";
    // The side is the cell less the gap, 0.1 - 0.02 = 0.08, and the height is the thickness. The
    // collider has the same box as the mesh, and the colour gains an alpha of 1.
    EXPECT_EQ(centre["components"], json::parse(R"([
        {"type": "MeshRenderer", "fields": {"shape": "Box", "size": [0.08, 0.03, 0.08], "color": [1, 0.9, 0.6, 1]}},
        {"type": "BoxCollider", "fields": {"size": [0.08, 0.03, 0.08]}}])"));
    EXPECT_EQ(byName.at("Piece 6,4")["components"][0]["fields"]["color"], json({0.5, 0.3, 0.1, 1}));
    EXPECT_EQ(byName.at("Piece 0,5")["components"][0]["fields"]["color"], json({0.8, 0.6, 0.2, 1}));

    const std::map<std::string, std::string> tags = candyTags(written("templates/ringed.json"));
    EXPECT_EQ(tags.at("Piece 5,5"), "RightTarget") << "the cut leaves the centre out of the shape";
    // Along the middle row the ellipse reaches 0.25 in x: column 4 (x -0.1) is shape, column 8 (x
    // 0.3) is outside but touches column 7 (x 0.2), so it is ring, and column 9 is two cells from
    // the shape, so it is filler.
    EXPECT_EQ(tags.at("Piece 5,4"), "NegativeTarget");
    EXPECT_EQ(tags.at("Piece 5,8"), "RightTarget");
    EXPECT_EQ(tags.at("Piece 5,9"), "UnimportantRightTarget");
}

TEST_F(CandyWriter, AnUnchangedTemplateKeepsItsTimeAndAChangedOneIsRewritten) {
    ASSERT_EQ(run({smallCandy()}).status, 0);
    const fs::path file = dataDir() / "templates/dot.json";
    // Set back an hour so that a rewrite shows even where file times are coarse or both runs fall
    // within the same tick.
    const auto old = fs::last_write_time(file) - std::chrono::hours(1);
    fs::last_write_time(file, old);
    ASSERT_EQ(run({smallCandy()}).status, 0);
    EXPECT_EQ(fs::last_write_time(file), old);

    json bigger = smallCandy();
    // 0.12 now takes in the four direct neighbours at 0.1, but not the diagonal ones at about
    // 0.14.
    bigger["add"][0]["circle"]["radius"] = 0.12;
    ASSERT_EQ(run({bigger}).status, 0);
    EXPECT_NE(fs::last_write_time(file), old);
    EXPECT_EQ(candyTags(written("templates/dot.json")).at("Piece 5,6"), "NegativeTarget");
}

TEST_F(CandyWriter, AFaultInTheDescriptionStopsItWithOneLineBeforeAnyFileIsWritten) {
    struct Case {
        const char* what;
        // Changes a valid candy in place, so the one fault is what the case introduces.
        std::function<void(json& candy)> spoil;
        std::string expected;  // after the description's path
    };
    // Some numbers behind the cases: the finest cell is 0.5 / 20 = 0.025; a shape of radius 0.35
    // leaves 0.15 to the edge, less than two cells (0.2); a dot of radius 0.05 centred at 0.05,
    // 0.05 is about 0.07 from its nearest grid points and so holds none. "templates/./dot.json"
    // differs from the first candy's path as text but names the same file.
    const std::vector<Case> cases = {
        {"an unknown key", [](json& c) { c["colour"] = c["colors"]; },
         ": /candies/1/colour: unknown key (known: file, name, radius, cell, gap, thickness, colors, add, cut)"},
        {"an unknown key of a primitive", [](json& c) { c["add"][0]["circle"]["centre"] = {0, 0}; },
         ": /candies/1/add/0/circle/centre: unknown key (known: center, radius)"},
        {"an unknown primitive", [](json& c) { c["cut"] = {{{"square", 1}}}; },
         ": /candies/1/cut/0/square: unknown key (known: circle, ellipse, polygon)"},
        {"a missing member", [](json& c) { c.erase("thickness"); }, ": /candies/1: missing \"thickness\""},
        {"a radius of zero", [](json& c) { c["add"][0]["circle"]["radius"] = 0; },
         ": /candies/1/add/0/circle/radius: expected a number above 0, got 0"},
        {"a colour out of range", [](json& c) { c["colors"]["ring"][2] = 1.5; },
         ": /candies/1/colors/ring/2: expected a number from 0 to 1, got 1.5"},
        {"a polygon of two points", [](json& c) { c["add"] = {{{"polygon", {{0, 0}, {0.1, 0}}}}}; },
         ": /candies/1/add/0/polygon: expected an array of at least 3 points, got [[0,0],[0.1,0]]"},
        {"a gap as wide as the cell", [](json& c) { c["gap"] = 0.1; },
         ": /candies/1/gap: expected a number from 0 up to below the cell (0.1), got 0.1"},
        {"a cell too fine to simulate", [](json& c) { c["cell"] = 0.001; },
         ": /candies/1/cell: expected at least 1/20 of the radius (0.025), got 0.001"},
        {"a shape within two cells of the edge", [](json& c) { c["add"][0]["circle"]["radius"] = 0.35; },
         ": /candies/1: candy \"Second\": the shape reaches within two cells of the disc's edge"},
        {"a shape beyond the disc", [](json& c) { c["add"][0]["circle"]["center"] = {0.5, 0.5}; },
         ": /candies/1: candy \"Second\": the shape reaches within two cells of the disc's edge"},
        {"a shape between the grid's points", [](json& c) { c["add"][0]["circle"]["center"] = {0.05, 0.05}; },
         ": /candies/1: candy \"Second\": no piece's centre lies in the shape"},
        {"a file written twice", [](json& c) { c["file"] = "templates/./dot.json"; },
         ": /candies/1: candy \"Second\": another candy is written to \"templates/./dot.json\" too"},
        {"a name given twice", [](json& c) { c["name"] = "Dot"; },
         ": /candies/1: candy \"Dot\": another candy has that name"},
        {"a file outside the data", [](json& c) { c["file"] = "../dot.json"; },
         ": /candies/1/file: expected a path inside the data directory, got \"../dot.json\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Its own name and file keep it from clashing with the first candy, except in the cases
        // that set out to.
        json second = smallCandy("Second", "templates/second.json");
        c.spoil(second);
        // The good candy comes first, so a writer that saved each candy before checking the next
        // would leave dot.json behind.
        const fftest::Finished f = run({smallCandy(), second});
        EXPECT_EQ(f.status, 1);
        // rfind from position 0 matches at the start alone, so this is a prefix test and text
        // after the expected part is allowed.
        EXPECT_EQ(f.stderrText.rfind("fivefold_candies: " + description().string() + c.expected, 0), 0u)
            << f.stderrText;
        EXPECT_EQ(std::count(f.stderrText.begin(), f.stderrText.end(), '\n'), 1) << f.stderrText;
        // The cases share one data directory, so a file left by one case would fail the later ones
        // as well.
        EXPECT_FALSE(fs::exists(dataDir() / "templates/dot.json")) << "the good candy is written with the bad";
    }
}

}  // namespace
