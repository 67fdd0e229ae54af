// Writing recordings, reading them back and comparing a replay's final state with the recorded.
#include "engine/app/replay.h"

#include "engine/app/app.h"
#include "engine/core/log.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>

namespace ff {
namespace {

using nlohmann::json;

// Turns a run into one JSON object per line, reads such a file back under strict checks, and
// judges a replay by the state it ends in. Recorder hooks the app's input feed and writes the
// settings, then events under their frame number, then the state. readRecording sends each line
// through LineReader into a Recording, from which replayOptions and feedRecording shape a second
// run. Both runs are described by finalState, so reportReplay compares like with like. A feed has
// to be set before the first frame, and the state taken after the last.
constexpr int kFormat = 1;

// readEvent matches these same words, so a change here has to be made there too, or new recordings
// are refused. The return after the switch covers a value outside the enumerators.
const char* actionName(PointerAction action) {
    switch (action) {
        case PointerAction::Down: return "down";
        case PointerAction::Move: return "move";
        case PointerAction::Up: return "up";
    }
    return "down";
}

// The field that is present, "pointer", "key" or "focus", is what tells readEvent the kind of
// event. The last branch takes whatever is left to be a focus event; std::get throws
// std::bad_variant_access for any other kind.
json eventLine(std::uint64_t frame, const InputEvent& event) {
    json line{{"frame", frame}};
    if (const auto* pointer = std::get_if<PointerEvent>(&event)) {
        line["pointer"] = actionName(pointer->action);
        line["x"] = pointer->position.x;
        line["y"] = pointer->position.y;
    } else if (const auto* key = std::get_if<KeyEvent>(&event)) {
        line["key"] = key->name;
        line["down"] = key->down;
    } else {
        line["focus"] = std::get<FocusEvent>(event).focused;
    }
    return line;
}

// Reading one line's fields, with errors that name the file, the line and what was expected.
class LineReader {
public:
    // Keeps references to the path and the parsed line, so a reader must not outlive either;
    // readRecording makes a new one for each line.
    LineReader(const std::filesystem::path& file, std::size_t number, const json& line)
        : file_(file), number_(number), line_(line) {}

    // Being [[noreturn]] lets callers carry on after a failed check without an else, and lets
    // readEvent end in a call to it with no return value.
    [[noreturn]] void fail(const std::string& reason) const {
        throw RecordingError(fmt::format("{}:{}: {}", file_.string(), number_, reason));
    }
    bool has(const char* field) const { return line_.contains(field); }
    const json& at(const char* field) const {
        // The check has to come first: operator[] on a const json does not add or report a missing
        // key, it requires the key to exist.
        if (!has(field)) fail(fmt::format("\"{}\" is missing", field));
        return line_[field];
    }
    std::uint64_t count(const char* field) const {
        const json& v = at(field);
        // The parser stores whole numbers without a sign as unsigned, so 7 passes while -7 and 7.0
        // are both refused.
        if (!v.is_number_unsigned()) fail(fmt::format("\"{}\" must be a whole number of at least 0, not {}", field, v.dump()));
        return v.get<std::uint64_t>();
    }
    double number(const char* field) const {
        const json& v = at(field);
        // is_number() is tested first because get<double>() throws its own exception for a string
        // or an object, which would lose the file and line.
        if (!v.is_number() || !std::isfinite(v.get<double>()))
            fail(fmt::format("\"{}\" must be a number, not {}", field, v.dump()));
        return v.get<double>();
    }
    bool boolean(const char* field) const {
        const json& v = at(field);
        if (!v.is_boolean()) fail(fmt::format("\"{}\" must be true or false, not {}", field, v.dump()));
        return v.get<bool>();
    }
    std::string string(const char* field) const {
        const json& v = at(field);
        if (!v.is_string()) fail(fmt::format("\"{}\" must be a string, not {}", field, v.dump()));
        return v.get<std::string>();
    }

private:
    const std::filesystem::path& file_;
    std::size_t number_;
    const json& line_;
};

// The marker and the format are checked before any other field, so a foreign file or another
// format is named as such instead of failing on some missing field.
void readSettings(const LineReader& r, Recording& out) {
    if (!r.has("recording") || r.at("recording") != "fivefold")
        r.fail("not a Fivefold recording: its first line must be the run's settings, {\"recording\": \"fivefold\", ...}");
    // Only an exact match is accepted, so raising kFormat makes every recording with the earlier
    // number unreadable.
    if (r.count("format") != kFormat)
        r.fail(fmt::format("format {} is not one this build reads (it reads {})", r.at("format").dump(), kFormat));
    out.version = r.string("version");
    out.data = r.string("data");
    out.seed = r.count("seed");
    out.frameDelta = r.number("frameDelta");
    // Sixty frames a second, about 0.0167, lies well inside the range; 0.5 or 0 is refused.
    // number() has already ruled out values that are not finite.
    if (out.frameDelta < 1e-4 || out.frameDelta > 1.0 / 3.0)
        r.fail(fmt::format("\"frameDelta\" must be between 0.0001 and 1/3 of a second, not {}", out.frameDelta));
    const std::uint64_t width = r.count("width"), height = r.count("height");
    if (width < 16 || height < 16 || width > 16384 || height > 16384)
        r.fail(fmt::format("the screen must be 16 to 16384 pixels a side, not {}x{}", width, height));
    // The narrowing is lossless because both sides were just limited to 16384.
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.autoplay = r.string("autoplay");
    out.reactionMs = r.number("reactionMs");
    out.reactionSpreadMs = r.number("reactionSpreadMs");
    out.dev = r.boolean("dev");
}

InputEvent readEvent(const LineReader& r) {
    if (r.has("pointer")) {
        const std::string action = r.string("pointer");
        PointerEvent e;
        if (action == "down") e.action = PointerAction::Down;
        else if (action == "move") e.action = PointerAction::Move;
        else if (action == "up") e.action = PointerAction::Up;
        else r.fail(fmt::format("\"pointer\" must be \"down\", \"move\" or \"up\", not \"{}\"", action));
        // The positions were widened from float to double when written, so narrowing them again
        // gives back the same floats.
        e.position = {static_cast<float>(r.number("x")), static_cast<float>(r.number("y"))};
        return e;
    }
    if (r.has("key")) {
        const std::string name = r.string("key");
        // Only the canonical spelling is accepted. A name that canonicalKey knows but would change
        // is refused too, so the replay gets exactly the name in the file.
        const std::optional<std::string> known = Input::canonicalKey(name);
        if (!known || *known != name) r.fail(fmt::format("\"{}\" is not a key name", name));
        return KeyEvent{name, r.boolean("down")};
    }
    if (r.has("focus")) return FocusEvent{r.boolean("focus")};
    r.fail("an event must be a \"pointer\", \"key\" or \"focus\" event");
}

// A run's final state as written to a file and read back, so floats compare as the file
// keeps them.
json asStored(const json& state) { return json::parse(state.dump()); }

// What a value looks like in a message: its JSON, cut short when long.
std::string shown(const json& value) {
    std::string text = value.dump();
    // 157 bytes and three dots make 160, so a text of 161 bytes comes out as 160 and one of
    // exactly 160 stays whole.
    if (text.size() > 160) text = text.substr(0, 157) + "...";
    return text;
}

// The first difference between two values of a state part, in words.
std::string firstDifference(const std::string& label, const json& recorded, const json& replayed) {
    // The two values must already be known to differ, as stateDifferences ensures. Two equal
    // arrays would run past the shared entries and index one beyond the end.
    if (recorded.is_object() && replayed.is_object()) {
        // The sorted union of both key sets finds keys that only one side has, and makes the
        // reported difference the first by key name on every run.
        std::set<std::string> keys;
        for (const auto& [key, value] : recorded.items()) keys.insert(key);
        for (const auto& [key, value] : replayed.items()) keys.insert(key);
        for (const std::string& key : keys) {
            if (!recorded.contains(key))
                return fmt::format("{}: the replay has \"{}\" = {}, which the recording has not", label, key,
                                   shown(replayed[key]));
            if (!replayed.contains(key))
                return fmt::format("{}: the recording has \"{}\" = {}, which the replay has not", label, key,
                                   shown(recorded[key]));
            if (recorded[key] != replayed[key])
                return fmt::format("{}: \"{}\" was recorded as {} and replays as {}", label, key,
                                   shown(recorded[key]), shown(replayed[key]));
        }
    }
    if (recorded.is_array() && replayed.is_array()) {
        const std::size_t common = std::min(recorded.size(), replayed.size());
        for (std::size_t i = 0; i < common; ++i)
            if (recorded[i] != replayed[i])
                return fmt::format("{}: entry {} was recorded as {} and replays as {}", label, i,
                                   shown(recorded[i]), shown(replayed[i]));
        // Reached only when all shared entries match, so the lengths differ and entry number
        // common exists in the longer array. With 5 recorded and 3 replayed, common is 3 and entry
        // 3 is the first missing.
        const bool fewer = replayed.size() < recorded.size();
        return fmt::format("{}: the recording has {} entries, the replay {}; the first {} is entry {}: {}", label,
                           recorded.size(), replayed.size(), fewer ? "missing" : "extra", common,
                           shown(fewer ? recorded[common] : replayed[common]));
    }
    return fmt::format("{}: recorded {}, replays as {}", label, shown(recorded), shown(replayed));
}

// The parts of the final state in the order a report names them, each with its label.
std::vector<std::pair<std::string, std::string>> stateParts(const GameDefinition& game) {
    // The names must be the keys finalState writes, because stateDifferences looks them up in the
    // replayed state without checking. The labels serve only the messages.
    std::vector<std::pair<std::string, std::string>> parts{{"save", "saved values"}};
    for (const auto& [name, section] : game.stateSections()) parts.emplace_back(name, section.label);
    parts.emplace_back("positions", "object positions");
    return parts;
}

// -1, 0 or 1 as version a is older than, the same as or newer than b, comparing dotted numbers.
int compareVersions(const std::string& a, const std::string& b) {
    // Splits at dots into numbers, so "1.10" gives {1, 10} and ranks above "1.9", which a text
    // comparison would get wrong. Anything after a number other than a dot ends the parsing.
    auto numbers = [](const std::string& v) {
        std::vector<long> out;
        const char* p = v.c_str();
        while (*p) {
            char* end = nullptr;
            out.push_back(std::strtol(p, &end, 10));
            p = *end == '.' ? end + 1 : end + std::strlen(end);
        }
        return out;
    };
    const std::vector<long> x = numbers(a), y = numbers(b);
    // Vectors compare element by element and a shorter one comes first when it is a prefix, so
    // "1.2" is older than "1.2.0". Texts with equal numbers fall back to plain string order, which
    // keeps 0 for identical versions.
    if (x == y) return a == b ? 0 : (a < b ? -1 : 1);
    return x < y ? -1 : 1;
}

// How the recording's build and data differ from this run's, in words; empty when they do not.
std::vector<std::string> originNotes(const Recording& recording, const App& app) {
    // Each note is a phrase without a subject, because reportReplay fits it into the middle of its
    // own sentences.
    std::vector<std::string> notes;
    if (recording.version != FIVEFOLD_VERSION) {
        const int order = compareVersions(recording.version, FIVEFOLD_VERSION);
        notes.push_back(fmt::format("was recorded by {} build (version {}, this is {})",
                                    order < 0 ? "an older" : order > 0 ? "a newer" : "another",
                                    recording.version, FIVEFOLD_VERSION));
    }
    std::string data;
    // An unreadable data folder becomes a note, not an exception, so the replay's verdict is still
    // reported.
    try {
        data = dataIdentity(app.options().dataDir);
    } catch (const std::exception& e) {
        data = std::string("unreadable: ") + e.what();
    }
    if (recording.data != data)
        notes.push_back(fmt::format("was recorded on other game data (data {}, this run's is {})", recording.data, data));
    return notes;
}

}  // namespace

Recording readRecording(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw RecordingError(fmt::format("{}: cannot be read: {}", file.string(), std::strerror(errno)));
    Recording out;
    out.file = file;
    std::string text;
    std::size_t number = 0;
    bool ended = false;
    std::uint64_t lastFrame = 0;
    while (std::getline(in, text)) {
        ++number;
        json line;
        try {
            line = json::parse(text);
        } catch (const json::parse_error& e) {
            throw RecordingError(fmt::format("{}:{}: not a JSON line ({}); was the file cut short or edited?",
                                             file.string(), number, e.what()));
        }
        const LineReader r(file, number, line);
        if (!line.is_object()) r.fail("each line must be a JSON object");
        // This check comes before the line is sorted by kind, so a second state line is refused as
        // well as a late event.
        if (ended) r.fail("a line after the final state, which must be the last line");
        if (number == 1) {
            readSettings(r, out);
        } else if (r.has("state")) {
            out.frames = r.count("frames");
            if (!r.at("state").is_object()) r.fail("\"state\" must be an object");
            // Comparing the last event's frame is enough, since the events were held to frame
            // order. An event at frame 120 in a run of 100 frames would never be replayed.
            if (lastFrame > out.frames)
                r.fail(fmt::format("the run lasted {} frames, but an event is at frame {}", out.frames, lastFrame));
            out.state = line["state"];
            ended = true;
        } else {
            const std::uint64_t frame = r.count("frame");
            if (frame == 0) r.fail("\"frame\" counts from 1");
            // Equal frames are allowed: several events can belong to one frame, and push_back
            // below keeps them in file order.
            if (frame < lastFrame)
                r.fail(fmt::format("an event at frame {} after one at frame {}: events must be in frame order", frame,
                                   lastFrame));
            lastFrame = frame;
            out.events[frame].push_back(readEvent(r));
        }
    }
    if (number == 0) throw RecordingError(fmt::format("{}:1: the file is empty, not a recording", file.string()));
    // A file cut exactly between two lines still parses line by line, so the absent state line is
    // the only sign that the end is gone.
    if (!ended)
        throw RecordingError(fmt::format(
            "{}:{}: the recording stops here, before the run's final state: it was cut short", file.string(), number));
    return out;
}

// Hashes into one running value, so the result changes when a file is added, removed, renamed or
// edited. Paths are taken relative to dir with forward slashes, so moving the whole folder leaves
// it unchanged.
std::string dataIdentity(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file()) files.push_back(entry.path().lexically_relative(dir).generic_string());
    // Directory iteration has no specified order, and the hash depends on order, so without the
    // sort equal folders could give different identities.
    std::sort(files.begin(), files.end());
    std::uint64_t hash = 0xcbf29ce484222325ull;
    auto add = [&hash](const char* bytes, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            hash ^= static_cast<unsigned char>(bytes[i]);
            hash *= 0x100000001b3ull;
        }
    };
    std::vector<char> buffer(1 << 16);
    for (const std::string& name : files) {
        add(name.c_str(), name.size() + 1);  // with its terminator, so names and bytes cannot run together
        std::ifstream in(dir / name, std::ios::binary);
        if (!in) throw std::runtime_error(fmt::format("{}: cannot be read", (dir / name).string()));
        // The last, short block makes read() fail but still leaves a count, hence the second test.
        // A file of 70000 bytes arrives as 65536, then 4464, then a count of 0 ends the loop.
        while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)
            add(buffer.data(), static_cast<std::size_t>(in.gcount()));
    }
    return fmt::format("fnv1a64:{:016x}", hash);
}

json finalState(App& app) {
    json save = json::object();
    for (const std::string& key : app.save().keys()) {
        const std::optional<SaveValue> value = app.save().get(key);
        if (!value) continue;
        if (const auto* n = std::get_if<std::int32_t>(&*value))
            save[key] = *n;
        else
            save[key] = std::get<std::string>(*value);
    }
    // An array and not an object keyed by name, so objects that share a name each keep an entry.
    // The order counts too: firstDifference compares entry by entry.
    json positions = json::array();
    app.world().forEachObject(true, [&](const GameObject& o) {
        const glm::vec3 p = o.transform().position();
        positions.push_back(json::array({o.name(), p.x, p.y, p.z}));
        return true;
    });
    json state{{"save", std::move(save)}, {"positions", std::move(positions)}};
    // Sections land beside the two built-in parts, so one named "save" or "positions" would
    // overwrite that part.
    for (const auto& [name, section] : app.game().stateSections()) state[name] = section.read(app.world());
    return state;
}

Recorder::Recorder(App& app, std::filesystem::path file) : app_(app), file_(std::move(file)) {
    const RunOptions& o = app.options();
    std::string data;
    try {
        data = dataIdentity(o.dataDir);
    } catch (const std::exception& e) {
        throw StartError(fmt::format("cannot record the data folder's identity: {}", e.what()));
    }
    if (file_.has_parent_path()) {
        std::error_code ignored;  // a folder that cannot be made fails the open below, which says so
        std::filesystem::create_directories(file_.parent_path(), ignored);
    }
    out_.open(file_, std::ios::binary | std::ios::trunc);
    if (!out_)
        throw StartError(fmt::format("cannot write the recording {}: {}", file_.string(), std::strerror(errno)));
    write(json{{"recording", "fivefold"},
               {"format", kFormat},
               {"version", FIVEFOLD_VERSION},
               {"data", data},
               {"seed", o.seed.value_or(0)},
               {"frameDelta", o.frameDelta},
               {"width", app.screenWidth()},
               {"height", app.screenHeight()},
               {"autoplay", o.autoplay},
               {"reactionMs", o.reactionMs},
               {"reactionSpreadMs", o.reactionSpreadMs},
               {"dev", o.dev}});
    // The feed only reads the events and leaves them as they are, so recording does not alter the
    // run. The frame number comes from the same counter that feedRecording looks up.
    app_.world().input().setFeed([this](std::vector<InputEvent>& events) {
        const std::uint64_t frame = app_.world().time().frameCount;
        for (const InputEvent& e : events) write(eventLine(frame, e));
    });
}

// The feed holds a pointer to this recorder, so it must be gone before the recorder is. Without
// finish() the file has no state line, and readRecording refuses it.
Recorder::~Recorder() { app_.world().input().setFeed({}); }

void Recorder::write(const json& line) { out_ << line.dump() << '\n'; }

bool Recorder::finish() {
    // Unhooked first so that no event line can follow the final state, which has to be the last
    // line.
    app_.world().input().setFeed({});
    write(json{{"frames", app_.framesRun()}, {"state", finalState(app_)}});
    out_.flush();
    // Stream errors stick, so after the flush this one test also catches a write that failed many
    // frames earlier.
    if (!out_) {
        log::error("the recording {} could not be written whole: {}", file_.string(), std::strerror(errno));
        return false;
    }
    log::info("recorded {} frames to {}", app_.framesRun(), file_.string());
    return true;
}

// Starts from default options and copies by name, so an option not listed here, such as record or
// screenshot, does not carry over. A new setting that shapes a run has to be added here, in the
// Recorder's settings line and in readSettings.
RunOptions replayOptions(const RunOptions& given, const Recording& recording) {
    RunOptions o;
    o.headless = true;
    o.savePath = given.savePath;
    o.dataDir = given.dataDir;
    o.logLevel = given.logLevel;
    o.logFile = given.logFile;
    o.seed = recording.seed;
    o.frameDelta = recording.frameDelta;
    o.width = recording.width;
    o.height = recording.height;
    o.dev = recording.dev;
    o.frames = recording.frames;
    o.reactionMs = recording.reactionMs;
    o.reactionSpreadMs = recording.reactionSpreadMs;
    return o;
}

void feedRecording(App& app, const Recording& recording) {
    app.world().input().setFeed([&app, &recording](std::vector<InputEvent>& events) {
        const auto at = recording.events.find(app.world().time().frameCount);
        // A frame without recorded events still has to drop what was queued, or live input would
        // leak into the replay.
        if (at == recording.events.end())
            events.clear();
        else
            events = at->second;
    });
}

std::vector<std::string> stateDifferences(const Recording& recording, App& app) {
    std::vector<std::string> out;
    if (app.framesRun() != recording.frames)
        out.push_back(fmt::format("length: the recording ran {} frames, the replay {}", recording.frames,
                                  app.framesRun()));
    // The round trip through text matters for numbers that are not finite: they are written as
    // null, so a recorded null would not equal a NaN still held in memory.
    const json replayed = asStored(finalState(app));
    std::set<std::string> known;
    for (const auto& [name, label] : stateParts(app.game())) {
        known.insert(name);
        if (!recording.state.contains(name))
            out.push_back(fmt::format("{}: the recording has none", label));
        else if (recording.state[name] != replayed[name])
            out.push_back(firstDifference(label, recording.state[name], replayed[name]));
    }
    // Catches the opposite case, a part found only in the recording, which the loop over this
    // build's own parts cannot see.
    for (const auto& [name, value] : recording.state.items())
        if (!known.count(name)) out.push_back(fmt::format("\"{}\": a part of the state this build does not keep", name));
    return out;
}

int reportReplay(const Recording& recording, App& app) {
    const std::vector<std::string> differences = stateDifferences(recording, app);
    const std::vector<std::string> notes = originNotes(recording, app);
    const std::string file = recording.file.string();
    // The state alone decides the result. A different build or other data gives a warning when the
    // states agree, and serves as the likely explanation when they do not.
    if (differences.empty()) {
        for (const std::string& note : notes) log::warn("the replay of {} {}; it still matches", file, note);
        log::info("the replay of {} matched: {} frames, the same saved values, events and object positions", file,
                  app.framesRun());
        return 0;
    }
    if (notes.empty())
        log::error("the replay of {} does not match the recording:", file);
    for (const std::string& note : notes)
        log::error("the replay of {} does not match: it {} and no longer matches", file, note);
    for (const std::string& difference : differences) log::error("  {}", difference);
    return kReplayMismatch;
}

TemporaryFolder::TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fivefold-replay-XXXXXX").string();
    // mkdtemp creates the folder and replaces the X characters in place, so it needs a writable
    // buffer, and pattern holds the real path afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error(fmt::format("cannot make a temporary folder {}: {}", pattern, std::strerror(errno)));
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    // The error_code form does not throw on a file system error, which matters in a destructor; a
    // folder that cannot be removed is left behind.
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace ff
