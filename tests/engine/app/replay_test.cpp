// Reading recordings back: a whole one, and the files a replay must refuse, each named by its
// file and line; and the data folder's identity.
#include "engine/app/replay.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

using nlohmann::json;

// Writes recordings as text files of one JSON object per line, reads them back with readRecording,
// and checks either the fields it returns or the error it throws; a last test does the same for
// the identity of a data folder. A recording is a settings line, then events in frame order, then
// a closing line with the frame count and final state. The function below gives a valid settings
// line, and the tests for bad files change one value in a copy of it, so a single thing is wrong.
json settingsLine() {
    return json{{"recording", "fivefold"}, {"format", 1},       {"version", "0.1.0"},  {"data", "fnv1a64:00"},
                {"seed", 18446744073709551615ull},             {"frameDelta", 0.02}, {"width", 540},
                {"height", 960},          {"autoplay", "human"}, {"reactionMs", 300.0}, {"reactionSpreadMs", 40.0},
                {"dev", true}};
}

// dump() without an indent writes no line breaks, so one object fills exactly one line. The last
// line ends with a newline as well.
std::string lines(const std::vector<json>& all) {
    std::string text;
    for (const json& line : all) text += line.dump() + "\n";
    return text;
}

// The final state shared by the good file and the broken ones. Where the state itself is not what
// a case is about, the closing line built from it is valid.
const json kState{{"save", {{"PlayerMoney", 100}}}, {"positions", json::array()}};

TEST(ReadRecording, ReadsTheSettingsTheEventsByFrameAndTheFinalState) {
    fftest::TempDir dir;
    fftest::writeFile(dir / "run.jsonl",
                      lines({settingsLine(),
                             {{"frame", 3}, {"pointer", "down"}, {"x", 270.25}, {"y", 0.1f}},
                             {{"frame", 3}, {"key", "F11"}, {"down", true}},
                             {{"frame", 9}, {"focus", false}},
                             {{"frame", 9}, {"pointer", "up"}, {"x", 1.0}, {"y", 2.0}},
                             {{"frames", 12}, {"state", kState}}}));
    const ff::Recording r = ff::readRecording(dir / "run.jsonl");
    EXPECT_EQ(r.version, "0.1.0");
    // The largest unsigned 64-bit value. It fits neither a signed 64-bit integer nor a double
    // without loss, so a reader that went through either would change it.
    EXPECT_EQ(r.seed, 18446744073709551615ull) << "every 64-bit seed";
    EXPECT_EQ(r.frameDelta, 0.02);
    EXPECT_EQ(r.width, 540);
    EXPECT_EQ(r.height, 960);
    EXPECT_EQ(r.autoplay, "human");
    EXPECT_EQ(r.reactionMs, 300.0);
    EXPECT_TRUE(r.dev);
    // Comes from the closing line and not from the last event, which is at frame 9.
    EXPECT_EQ(r.frames, 12u);
    EXPECT_EQ(r.state, kState);
    // Counts frames that have events, not the events: four events fall in two frames. Inside a
    // frame they keep the order of the file.
    ASSERT_EQ(r.events.size(), 2u);
    const std::vector<ff::InputEvent>& third = r.events.at(3);
    ASSERT_EQ(third.size(), 2u);
    const auto& down = std::get<ff::PointerEvent>(third[0]);
    EXPECT_EQ(down.action, ff::PointerAction::Down);
    // 0.1f becomes a double when it enters the JSON, dump writes enough digits to restore that
    // double, and narrowing it gives the same float again.
    EXPECT_EQ(down.position, glm::vec2(270.25f, 0.1f)) << "a float's position comes back exactly";
    EXPECT_EQ(std::get<ff::KeyEvent>(third[1]).name, "F11");
    const std::vector<ff::InputEvent>& ninth = r.events.at(9);
    ASSERT_EQ(ninth.size(), 2u);
    EXPECT_FALSE(std::get<ff::FocusEvent>(ninth[0]).focused);
    EXPECT_EQ(std::get<ff::PointerEvent>(ninth[1]).action, ff::PointerAction::Up);
}

TEST(ReadRecording, ABrokenFileIsRefusedNamingItsLineAndWhatIsWrong) {
    const std::string settings = settingsLine().dump() + "\n";
    const std::string end = json{{"frames", 12}, {"state", kState}}.dump() + "\n";
    const std::string tap = R"({"frame":3,"pointer":"down","x":1,"y":2})" "\n";
    json noSeed = settingsLine();
    noSeed.erase("seed");
    json negativeSeed = settingsLine();
    negativeSeed["seed"] = -4;
    json tinyScreen = settingsLine();
    tinyScreen["width"] = 4;
    struct Case {
        const char* what;
        std::string text;
        int line;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", "", 1, "the file is empty"},
        {"not a recording", R"({"frame":1,"focus":true})" "\n" + end, 1, "not a Fivefold recording"},
        {"not JSON", "hello\n", 1, "not a JSON line"},
        {"no seed", noSeed.dump() + "\n" + end, 1, "\"seed\" is missing"},
        {"negative seed", negativeSeed.dump() + "\n" + end, 1, "\"seed\" must be a whole number of at least 0"},
        {"tiny screen", tinyScreen.dump() + "\n" + end, 1, "16 to 16384 pixels a side, not 4x960"},
        {"cut inside a line", settings + tap + R"({"frame":4,"poi)", 3, "was the file cut short"},
        {"cut before the end", settings + tap + tap, 3, "before the run's final state: it was cut short"},
        {"an array line", settings + "[1,2]\n" + end, 2, "each line must be a JSON object"},
        {"frame zero", settings + R"({"frame":0,"focus":true})" "\n" + end, 2, "\"frame\" counts from 1"},
        {"frames out of order", settings + R"({"frame":5,"focus":true})" "\n" + tap + end, 3,
         "an event at frame 3 after one at frame 5"},
        {"unknown action", settings + R"({"frame":3,"pointer":"drag","x":1,"y":2})" "\n" + end, 2,
         "\"pointer\" must be \"down\", \"move\" or \"up\", not \"drag\""},
        {"position not a number", settings + R"({"frame":3,"pointer":"up","x":"1","y":2})" "\n" + end, 2,
         "\"x\" must be a number"},
        {"unknown key", settings + R"({"frame":3,"key":"Hyper","down":true})" "\n" + end, 2,
         "\"Hyper\" is not a key name"},
        {"no kind of event", settings + R"({"frame":3,"touch":1})" "\n" + end, 2,
         "a \"pointer\", \"key\" or \"focus\" event"},
        {"event after the last frame", settings + R"({"frame":30,"focus":true})" "\n" + end, 3,
         "the run lasted 12 frames, but an event is at frame 30"},
        {"state not an object", settings + R"({"frames":12,"state":[]})" "\n", 2, "\"state\" must be an object"},
        {"a line after the end", settings + end + tap, 3, "a line after the final state"},
    };
    fftest::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path file = dir / "run.jsonl";
        fftest::writeFile(file, c.text);
        try {
            (void)ff::readRecording(file);
            ADD_FAILURE() << "read without an error";
        } catch (const ff::RecordingError& e) {
            const std::string message = e.what();
            // rfind with position 0 can match only at the very start, so this tests that the
            // message begins with the file, the line and a colon.
            EXPECT_EQ(message.rfind(file.string() + ":" + std::to_string(c.line) + ": ", 0), 0u) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
    }
    // A file that does not exist gives the same error type as a broken one.
    EXPECT_THROW((void)ff::readRecording(dir / "absent.jsonl"), ff::RecordingError);
}

TEST(DataIdentity, FollowsEveryFilesNameAndBytes) {
    fftest::TempDir dir;
    fftest::writeFile(dir / "a/scene.json", "{\"x\": 1}");
    fftest::writeFile(dir / "b.json", "[]");
    const std::string original = ff::dataIdentity(dir.path());
    EXPECT_EQ(original.rfind("fnv1a64:", 0), 0u) << original;
    EXPECT_EQ(ff::dataIdentity(dir.path()), original) << "the same files, the same identity";

    // The new text has the same length, so the identity has to depend on the bytes and not merely
    // on names and sizes.
    fftest::writeFile(dir / "a/scene.json", "{\"x\": 2}");
    const std::string edited = ff::dataIdentity(dir.path());
    EXPECT_NE(edited, original) << "a changed byte";

    std::filesystem::rename(dir / "b.json", dir / "c.json");
    // Compared with the identity just before the rename, so the new name is the only difference
    // between the two.
    EXPECT_NE(ff::dataIdentity(dir.path()), edited) << "a renamed file";
}

}  // namespace
