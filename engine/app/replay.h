// Recordings of runs and their replays. A recording is a JSON-lines file: the settings that
// shape the run, every input event a frame's begin applied (whatever its source: the
// platform, the automation interface, the autoplay agent) with its frame, and the run's final
// state. A replay feeds those events to a fresh run in place of every live source and compares
// the state it ends in with the recorded one.
#pragma once

#include "engine/app/options.h"
#include "engine/input/input.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace ff {

class App;

// A recording that cannot be read; what() is "<file>:<line>: <reason>".
struct RecordingError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Recording {
    std::filesystem::path file;
    std::string version;  // of the build that made it
    std::string data;     // the identity of the data folder it ran on (see dataIdentity)
    std::uint64_t seed = 0;
    double frameDelta = 1.0 / 60.0;
    int width = 0;
    int height = 0;
    std::string autoplay;  // the agent that played ("perfect", "human"), empty for none
    double reactionMs = 0.0;
    double reactionSpreadMs = 0.0;
    bool dev = false;
    std::map<std::uint64_t, std::vector<InputEvent>> events;  // by frame
    std::uint64_t frames = 0;                                // the run's length
    nlohmann::json state;                                    // see finalState
};

// Throws RecordingError for a file that cannot be read, is not a recording, has a line that is
// not what its place asks for, or stops before the final state.
Recording readRecording(const std::filesystem::path& file);

// "fnv1a64:" and 16 hex digits over every file below dir: its relative path and its bytes, in
// path order. Throws std::runtime_error naming a file that cannot be read.
std::string dataIdentity(const std::filesystem::path& dir);

// What a replay compares: {"save": {key: value} for every saved key, "positions": [[name, x, y,
// z], ...] of every object in lookup order, in world space, and each of the game's state
// sections under its name}.
nlohmann::json finalState(App& app);

// Writes the recording of app's run: its settings when made, each frame's events as the frame
// applies them, and the final state at finish(). Lives no longer than app.
class Recorder {
public:
    // Throws StartError when the file cannot be written.
    Recorder(App& app, std::filesystem::path file);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Writes the final state; false, and logged, when the file could not be written whole.
    bool finish();

private:
    void write(const nlohmann::json& line);

    App& app_;
    std::filesystem::path file_;
    std::ofstream out_;
};

// The run a replay makes: headless, the recording's seed, clock, screen and debug aids, for its
// recorded number of frames, with no agent (its moves are in the recording); the save, data and
// logging are given's.
RunOptions replayOptions(const RunOptions& given, const Recording& recording);

// From now on each frame applies the recording's events for it instead of whatever was queued.
// The recording must outlive app's frames.
void feedRecording(App& app, const Recording& recording);

// One line per part of the final state that differs from the recording (the first difference
// in each), and one when the run's length does; empty when the replay matched.
std::vector<std::string> stateDifferences(const Recording& recording, App& app);

// Logs whether the replay matched, and what differs when not; the exit status: 0 when it
// matched, kReplayMismatch when not.
int reportReplay(const Recording& recording, App& app);
constexpr int kReplayMismatch = 3;

// A folder of its own under the system's temporary directory, removed with what it holds.
class TemporaryFolder {
public:
    TemporaryFolder();  // throws std::runtime_error when it cannot be made
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace ff
