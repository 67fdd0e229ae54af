// Command-line parsing with CLI11.
#include "engine/app/options.h"

#include "engine/core/log.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <regex>
#include <vector>

namespace ff {
namespace {

// Checks that say in words what a value must be: CLI11's own range check prints its bounds as
// 300-digit numbers.
CLI::Validator positiveCount(const char* unit) {
    // CLI11 takes an empty string from the check as acceptance and other text as the error
    // message. The lambda keeps only the unit pointer, so the text must outlive the validator; the
    // callers here pass string literals.
    return CLI::Validator(
        [unit](std::string& value) -> std::string {
            std::uint64_t n = 0;
            const char* end = value.data() + value.size();
            const auto [stop, error] = std::from_chars(value.data(), end, n);
            // from_chars skips no spaces and takes no sign here, so " 60", "+60" and "-1" fail at
            // once. "60x" parses 60 but stops before the end, and a number beyond 64 bits comes
            // back as an error code.
            if (value.empty() || error != std::errc() || stop != end || n == 0)
                return fmt::format("expected a whole number of {} above 0, got \"{}\"", unit, value);
            return "";
        },
        "COUNT");
}

CLI::Validator positiveSeconds() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            char* stop = nullptr;
            // strtod sets errno on a range error but does not clear it on success, so a value left
            // by an earlier call would reject good input.
            errno = 0;
            const double seconds = std::strtod(value.c_str(), &stop);
            // "10s" leaves stop at the "s", and "1e999" sets ERANGE. strtod also reads "inf" and
            // "nan" as numbers, which the isfinite test turns away.
            if (value.empty() || *stop != '\0' || errno == ERANGE || !std::isfinite(seconds) || seconds <= 0)
                return fmt::format("expected a number of seconds above 0, got \"{}\"", value);
            return "";
        },
        "SECONDS");
}

// A replay takes the run's settings from its recording, and a recording needs the virtual
// clock, whose frames are the same every time.
std::string recordingProblem(const CLI::App& cli, const RunOptions& o) {
    if (o.replay) {
        // count() sees what was typed, not the value, so even "--window 540x960", which equals the
        // default, is refused. Options outside this list, such as --data and --log-level, may go
        // with a replay.
        for (const char* name : {"--record", "--control", "--offscreen", "--screenshot", "--seed", "--dt",
                                 "--window", "--frames", "--seconds", "--dev", "--autoplay", "--reaction-ms",
                                 "--reaction-spread-ms", "--autoplay-games"})
            if (cli.count(name) != 0)
                return fmt::format("--replay takes the run's settings from the recording; {} cannot be given with it",
                                   name);
        return "";
    }
    // A screenshot run passes too, because presentationOf makes it offscreen.
    if (o.record && !o.headless && !o.offscreen && !o.screenshot && !o.control)
        return "--record needs the virtual clock: add --headless, --offscreen or --control";
    return "";
}

}  // namespace

// Works in stages: bind options to variables, parse, then check the combinations that no single
// option's check can see. A subcommand returns before those later checks. CLI11 writes through
// references, so the bound locals must live until parsing is over.
std::variant<RunOptions, ExitNow> parseOptions(
    int argc, char** argv, const std::filesystem::path& defaultDataDir,
    const std::map<std::string, Subcommand>& subcommands) {
    RunOptions o;
    o.dataDir = defaultDataDir;
    CLI::App cli{"Fivefold: five mini-games in a fixed cycle", "fivefold"};
    cli.set_version_flag("--version", std::string("fivefold ") + FIVEFOLD_VERSION);
    // The default goes through the same pattern and range checks as a typed size.
    std::string window = "540x960";
    std::string saveArg, dataArg, logFileArg;
    cli.add_flag("--headless", o.headless, "No window and no sound device; the virtual clock");
    std::string screenshotArg;
    cli.add_flag("--offscreen", o.offscreen,
                 "Render every frame to an offscreen surface (works without a display)");
    cli.add_option("--screenshot", screenshotArg,
                   "Write a PNG of the last frame here when the run ends (implies --offscreen)");
    cli.add_flag("--control", o.control,
                 "Automation: one JSON command per line on standard input, one answer per line");
    cli.add_option("--seed", o.seed, "Seed of the game's random generator");
    cli.add_option("--save", saveArg, "Save store file (default: the user's data directory)");
    cli.add_option("--data", dataArg, "Data directory")->check(CLI::ExistingDirectory);
    cli.add_option("--dt", o.frameDelta, "Virtual frame delta in seconds")
        ->check(CLI::Range(1e-4, 1.0 / 3.0));
    cli.add_option("--window", window, "Screen size WxH (a window's, or the virtual screen's)");
    cli.add_option("--frames", o.frames, "Run this many frames, then exit 0")->check(positiveCount("frames"));
    cli.add_option("--seconds", o.seconds, "Run this many seconds, then exit 0")->check(positiveSeconds());
    cli.add_option("--log-level", o.logLevel, "Console and file log level")
        ->check(CLI::IsMember({"debug", "info", "warning", "error", "off"}));
    cli.add_option("--log-file", logFileArg, "Log file (default: fivefold.log beside the save)");
    cli.add_flag("--dev", o.dev, "Development run: debug aids work (R reloads the active scene)");
    // The leading "!" makes the flag store false when given, so antiAliasing keeps its default of
    // true otherwise.
    cli.add_flag("!--no-anti-aliasing", o.antiAliasing,
                 "Draw the 3D scene without smoothing its edges (cheaper on slow drivers)");
    // A bare --autoplay stores "perfect"; without the option the string stays empty, which the
    // check near the end reads as autoplay being off.
    cli.add_option("--autoplay", o.autoplay,
                   "The game plays itself by injected input, as the perfect player (the default) or "
                   "as a human-like one; without --frames or --seconds it runs until the agent "
                   "stops it or the window closes")
        ->expected(0, 1)
        ->default_str("perfect")
        ->check(CLI::IsMember({"perfect", "human"}));
    cli.add_option("--reaction-ms", o.reactionMs, "The human-like player's mean reaction time (default 250)")
        ->check(CLI::Range(0.0, 5000.0));
    cli.add_option("--reaction-spread-ms", o.reactionSpreadMs,
                   "The standard deviation of its reaction times (default 80)")
        ->check(CLI::Range(0.0, 2000.0));
    cli.add_option("--autoplay-games", o.autoplayGames,
                   "The agent ends the run once this many games have ended")
        ->check(positiveCount("games"));
    std::string recordArg, replayArg;
    cli.add_option("--record", recordArg,
                   "Write the run's settings, every input event and its final state to this file");
    cli.add_option("--replay", replayArg,
                   "Play a recording back headless from a fresh save and compare the final state")
        ->check(CLI::ExistingFile);
    std::vector<std::pair<CLI::App*, std::function<int()>>> commands;
    // define has to run before the parse, since it adds the options that the subcommand will
    // accept. The action it returns is kept with its CLI::App and called only if that subcommand
    // was parsed.
    for (const auto& [name, command] : subcommands) {
        CLI::App* sub = cli.add_subcommand(name, command.description);
        commands.emplace_back(sub, command.define(*sub));
    }
    try {
        cli.parse(argc, argv);
        // The action runs inside the try block, so a CLI11 parse error it throws is reported like
        // a bad option.
        for (const auto& [sub, run] : commands)
            if (sub->parsed()) return ExitNow{run()};
        static const std::regex size(R"((\d{2,5})x(\d{2,5}))");
        std::smatch m;
        // The whole text must match: "540x960" gives 540 and 960, while "8x960" fails for having
        // one digit. At most five digits per side keeps stoi from overflowing; "10x960" gets
        // through here and fails the range test below.
        if (!std::regex_match(window, m, size))
            throw CLI::ValidationError("--window", "expected WIDTHxHEIGHT, for example 540x960, got " + window);
        o.width = std::stoi(m[1]);
        o.height = std::stoi(m[2]);
        if (o.width < 16 || o.height < 16 || o.width > 16384 || o.height > 16384)
            throw CLI::ValidationError("--window", "each side must be between 16 and 16384 pixels");
    } catch (const CLI::CallForHelp& e) {
        // Help and version requests derive from ParseError in CLI11, so they must be caught before
        // it, or they would end with status 2 as errors.
        return ExitNow{cli.exit(e)};
    } catch (const CLI::CallForVersion& e) {
        return ExitNow{cli.exit(e)};
    } catch (const CLI::ParseError& e) {
        std::cerr << "fivefold: " << e.what() << " (see --help)\n";
        return ExitNow{2};
    }
    // An argument not given leaves its field as it was: dataDir keeps the default passed in, and
    // savePath stays empty.
    if (!saveArg.empty()) o.savePath = saveArg;
    if (!dataArg.empty()) o.dataDir = dataArg;
    if (!logFileArg.empty()) o.logFile = logFileArg;
    if (!screenshotArg.empty()) {
        // With --control the commands decide when the run ends, so no limit is needed.
        // --autoplay-games does not count as a limit here.
        if (!o.frames && !o.seconds && !o.control) {
            std::cerr << "fivefold: --screenshot needs --frames or --seconds (or --control) to know "
                         "when the run ends (see --help)\n";
            return ExitNow{2};
        }
        o.screenshot = screenshotArg;
    }
    if (!recordArg.empty()) o.record = recordArg;
    if (!replayArg.empty()) o.replay = replayArg;
    // Comes after the record, replay and screenshot fields are filled, because recordingProblem
    // reads them.
    if (const std::string problem = recordingProblem(cli, o); !problem.empty()) {
        std::cerr << "fivefold: " << problem << " (see --help)\n";
        return ExitNow{2};
    }
    // The reaction times have non-zero defaults, so only count() can tell whether they were given;
    // autoplayGames is optional and shows it by holding a value.
    if (o.autoplay.empty() && (o.autoplayGames || cli.count("--reaction-ms") || cli.count("--reaction-spread-ms"))) {
        std::cerr << "fivefold: --reaction-ms, --reaction-spread-ms and --autoplay-games need --autoplay "
                     "(see --help)\n";
        return ExitNow{2};
    }
    return o;
}

Presentation presentationOf(const RunOptions& options) {
    // Tested before headless, so "--headless --screenshot out.png" still renders its frames. The
    // screenshot path alone is enough, as parsing leaves the offscreen flag unset.
    if (options.offscreen || options.screenshot) return Presentation::Offscreen;
    return options.headless ? Presentation::Headless : Presentation::Window;
}

}  // namespace ff
