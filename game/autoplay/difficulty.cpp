// The difficulty measurement: trials played in this process one after another, each a whole
// headless run of the game on a save of its own, stopped by the agent once its game has ended;
// their outcomes as JSON lines, and the table and chart they sum up to.
#include "game/autoplay/difficulty.h"

#include "engine/app/app.h"
#include "engine/app/engine_types.h"
#include "engine/app/game_definition.h"
#include "engine/core/log.h"
#include "engine/render/png.h"
#include "engine/render/text.h"
#include "engine/save/kv_store.h"
#include "game/autoplay/autoplay_agent.h"
#include "game/game.h"
#include "game/shell/level_manager.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iostream>
#include <map>
#include <stdexcept>

namespace fivefold::difficulty {
namespace {

// A trial that has not ended after this much game time (the longest countdown is 90 s, and a
// result's popups take a few seconds) never will.
constexpr double kTrialLimitSeconds = 300.0;

// Takes its values by copy because it sorts them. An even count averages the two middle values: 1,
// 3, 2, 10 sorts to 1, 2, 3, 10, mid is 2, and the result is (2 + 3) / 2 = 2.5. The empty check
// must come first, since mid - 1 would wrap below zero.
double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2.0;
}

// Splits at commas and drops empty pieces, so "1,,2," gives "1" and "2". Spaces are kept as part
// of a piece.
std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (from <= text.size()) {
        // Without a further comma, find gives npos, which min turns into the end of the text. The
        // last piece is then cut there, and from moves one past the size, which ends the loop.
        const std::size_t comma = std::min(text.find(',', from), text.size());
        if (comma > from) parts.push_back(text.substr(from, comma - from));
        from = comma + 1;
    }
    return parts;
}

}  // namespace

// The inverse of name(): outcomes store the player as text, and the report reads it back here.
PlayerKind PlayerKind::parse(const std::string& text) {
    if (text == "perfect") return {};
    constexpr std::string_view prefix = "human:";
    if (text.starts_with(prefix)) {
        std::size_t used = 0;
        try {
            const double ms = std::stod(text.substr(prefix.size()), &used);
            // stod stops at the first character it can't use, so used must cover the whole
            // remainder: "human:250ms" reads 3 of 5 characters and is refused. What stod throws
            // for no number or one out of range is swallowed above the common error below, so each
            // bad text gets the same message.
            if (used == text.size() - prefix.size() && ms >= 0.0) return {true, ms};
        } catch (const std::exception&) {
        }
    }
    throw std::invalid_argument("expected \"perfect\" or \"human:MS\" (a reaction time in milliseconds), got \"" +
                                text + "\"");
}

// The {:g} format drops trailing zeros, so 250.0 gives "human:250", the same form that parse
// accepts. This text is also the label in the table and the chart's legend.
std::string PlayerKind::name() const { return human ? fmt::format("human:{:g}", reactionMs) : "perfect"; }

// Writes the save first, steps an App until it hits the time limit or asks to quit, then reads the
// agent's record of its games. The scratch directory is removed whole before and after, so it must
// hold nothing worth keeping, and two plays must not share one at the same time.
Outcome play(const Trial& trial, std::shared_ptr<const ff::GameDefinition> game,
             const std::filesystem::path& dataDir, const std::filesystem::path& scratch) {
    std::filesystem::remove_all(scratch);
    ff::RunOptions options;
    options.headless = true;
    options.seed = trial.seed;
    options.savePath = scratch / "save.db";
    options.dataDir = dataDir;
    options.logLevel = "warning";
    options.autoplay = trial.player.human ? "human" : "perfect";
    options.reactionMs = trial.player.reactionMs;
    // One game is enough: the agent ends the run after it, and only the first game on its list is
    // read below.
    options.autoplayGames = 1;
    options.seconds = kTrialLimitSeconds;
    {
        // The inner scope lets go of the store before the App starts on the same save path.
        const auto store = ff::SqliteKvStore::open(options.savePath);
        store->set("PlayingLevel", trial.round);
        store->set("PlayingSceneName", trial.scene);
    }
    Outcome outcome;
    outcome.trial = trial;
    {
        // The App lives in a scope of its own so that it is destroyed before the scratch directory
        // with its save is removed. What the outcome needs must be copied out inside this scope,
        // because games refers to a list owned by the agent's service.
        ff::App app(options, std::move(game));
        while (!app.limitReached() && !app.quitRequested()) app.step();
        app.finish();
        const std::vector<AutoplayAgent::Game>& games = app.world().service<AutoplayAgent>().games();
        // A run that played nothing, or opened on a different game than the trial asked for, must
        // not count as a result for this game. The outcome then keeps its defaults, a defeat of 0
        // seconds, and only the cause tells what happened.
        if (games.empty() || games.front().scene != trial.scene) {
            outcome.cause = games.empty() ? "never started" : "started " + games.front().scene;
        } else {
            // The time limit can cut a game short; its record then reads "unfinished", which
            // counts as a defeat with the cause "no result".
            const AutoplayAgent::Game& played = games.front();
            outcome.won = std::string_view(played.outcome) == "won";
            outcome.seconds = played.endedAt - played.startedAt;
            outcome.countdown = played.countdown;
            outcome.cause = std::string_view(played.outcome) == "unfinished" ? "no result" : played.cause;
        }
    }
    std::filesystem::remove_all(scratch);
    return outcome;
}

// One outcome as a flat object whose keys outcomeFromJson reads back, so a renamed key makes older
// outcome files unreadable.
nlohmann::json toJson(const Outcome& o) {
    nlohmann::json line{{"game", o.trial.scene}, {"round", o.trial.round}, {"player", o.trial.player.name()},
                        {"seed", o.trial.seed},  {"won", o.won},           {"seconds", o.seconds},
                        {"cause", o.cause}};
    // The key is written even without a countdown, as null, so each line has the same fields.
    line["countdown"] = o.countdown ? nlohmann::json(*o.countdown) : nlohmann::json();
    return line;
}

// Uses at() for the required fields so that a missing one throws instead of leaving a default. The
// player's text goes through parse, which throws std::invalid_argument for an unknown form.
Outcome outcomeFromJson(const nlohmann::json& line) {
    Outcome o;
    o.trial.scene = line.at("game").get<std::string>();
    o.trial.round = line.at("round").get<int>();
    o.trial.player = PlayerKind::parse(line.at("player").get<std::string>());
    o.trial.seed = line.at("seed").get<std::uint64_t>();
    o.won = line.at("won").get<bool>();
    o.seconds = line.at("seconds").get<double>();
    o.cause = line.at("cause").get<std::string>();
    // The countdown may be missing or null; both leave it empty.
    if (const auto it = line.find("countdown"); it != line.end() && !it->is_null()) o.countdown = it->get<int>();
    return o;
}

// Sorts a copy of the outcomes so that those of the same game, round and player stand side by
// side, then walks it once and folds each run into a row. Outcomes from several files, in whatever
// order, therefore end up in the same rows.
std::vector<Row> summarize(const std::vector<Outcome>& outcomes) {
    // Games in the cycle's order, then rounds, then players as they first appear.
    std::vector<PlayerKind> players;
    for (const Outcome& o : outcomes)
        if (std::find(players.begin(), players.end(), o.trial.player) == players.end())
            players.push_back(o.trial.player);
    // A scene outside the cycle gets the cycle's length as its place and so sorts after the known
    // ones.
    const auto gameOrder = [](const std::string& scene) {
        return std::find(kSceneCycle.begin(), kSceneCycle.end(), scene) - kSceneCycle.begin();
    };
    const auto playerOrder = [&](const PlayerKind& p) { return std::find(players.begin(), players.end(), p) - players.begin(); };
    std::vector<Outcome> sorted = outcomes;
    std::stable_sort(sorted.begin(), sorted.end(), [&](const Outcome& a, const Outcome& b) {
        // The scene's name follows its place in the cycle because unknown scenes share one place;
        // without it their outcomes could interleave and one game would be split over several
        // rows.
        return std::tuple(gameOrder(a.trial.scene), a.trial.scene, a.trial.round, playerOrder(a.trial.player)) <
               std::tuple(gameOrder(b.trial.scene), b.trial.scene, b.trial.round, playerOrder(b.trial.player));
    });
    std::vector<Row> rows;
    for (std::size_t i = 0; i < sorted.size();) {
        // Refers to the first outcome of the run and stays valid while i moves on, since sorted no
        // longer changes.
        const Trial& first = sorted[i].trial;
        Row row;
        row.scene = first.scene;
        row.round = first.round;
        row.player = first.player;
        std::vector<double> used;
        std::map<std::string, int> causes;
        // The inner loop advances i past the whole run, and always by at least one since the first
        // outcome matches itself, so the outer loop needs no step of its own.
        for (; i < sorted.size() && sorted[i].trial.scene == first.scene && sorted[i].trial.round == first.round &&
               sorted[i].trial.player == first.player;
             ++i) {
            const Outcome& o = sorted[i];
            ++row.trials;
            row.wins += o.won;
            // Won and lost trials alike count toward the median time.
            used.push_back(o.seconds);
            // Trials without a countdown don't erase one seen earlier; where several have one, the
            // last is kept.
            if (o.countdown) row.countdown = o.countdown;
            if (!o.won) ++causes[o.cause];
        }
        row.medianSeconds = median(used);
        int most = 0;
        // The map walks the causes in alphabetical order and only a greater count replaces the
        // leader, so a tie goes to the alphabetically first cause. With no defeats the map is
        // empty and commonCause stays empty.
        for (const auto& [cause, count] : causes)
            if (count > most) {
                most = count;
                row.commonCause = cause;
            }
        rows.push_back(row);
    }
    return rows;
}

// The column widths here and in the row format below must match, or the heading drifts from its
// columns. Longer text isn't cut; it pushes the rest of its line to the right.
std::string table(const std::vector<Row>& rows) {
    std::string out = fmt::format("{:<13} {:>5}  {:<10} {:>12}  {:>16}  {}\n", "game", "round", "player", "wins",
                                  "median time", "commonest defeat");
    for (const Row& r : rows) {
        // 17 wins in 20 trials read "17/20  85%"; the percentage is padded to three places so that
        // 100% lines up with the rest.
        const std::string wins = fmt::format("{}/{} {:>3.0f}%", r.wins, r.trials, 100.0 * r.winRate());
        const std::string time = r.countdown ? fmt::format("{:.1f} s of {} s", r.medianSeconds, *r.countdown)
                                             : fmt::format("{:.1f} s", r.medianSeconds);
        out += fmt::format("{:<13} {:>5}  {:<10} {:>12}  {:>16}  {}\n", r.scene, r.round, r.player.name(), wins, time,
                           r.commonCause.empty() ? "-" : r.commonCause);
    }
    return out;
}

namespace {

struct Colour {
    std::uint8_t r, g, b;
};

// Fills the half-open rectangle from (x0, y0) up to but not including (x1, y1), clipped to the
// image. If an end is not past its start nothing is drawn, which is how a bar for a win rate of 0
// vanishes.
void fill(ff::Image& image, int x0, int y0, int x1, int y1, Colour c) {
    for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x) {
            std::uint8_t* p = image.pixel(x, y);
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
        }
}

// Text with its left edge at x (or centred on x) and its top at y, blended by its coverage.
void write(ff::Image& image, ff::TextEngine& text, const std::string& s, int x, int y, float size, Colour c,
           bool centred = false) {
    const ff::Image glyphs = text.rasterize(s, size);
    if (centred) x -= glyphs.width / 2;
    for (int gy = 0; gy < glyphs.height; ++gy)
        for (int gx = 0; gx < glyphs.width; ++gx) {
            const int px = x + gx, py = y + gy;
            if (px < 0 || py < 0 || px >= image.width || py >= image.height) continue;
            // The glyph image's alpha is the coverage. Each channel moves that share of the way to
            // the text colour: at half coverage, 250 under ink of 40 becomes 145. The target's own
            // alpha is left alone.
            const float a = glyphs.pixel(gx, gy)[3] / 255.0f;
            std::uint8_t* p = image.pixel(px, py);
            p[0] = std::uint8_t(p[0] + (c.r - p[0]) * a);
            p[1] = std::uint8_t(p[1] + (c.g - p[1]) * a);
            p[2] = std::uint8_t(p[2] + (c.b - p[2]) * a);
        }
}

// The win rates a round is tuned to for the human-like player at the usual reaction time.
struct Band {
    double low, high;
};
// Indexed by round - 1, so round 2 aims at 0.6 to 0.85. The chart tests for rounds 1 to 3 before
// it looks here; a further band needs that test widened too.
constexpr Band kRoundBands[] = {{0.9, 1.0}, {0.6, 0.85}, {0.3, 0.6}};

}  // namespace

// Collects the players and the game-and-round groups in order of appearance, sizes the image to
// them, then paints back to front: background, grid, then each group's band, bars and labels, and
// the legend last. Rows of one game must be adjacent, as summarize leaves them, since the game's
// name is centred over a span of neighbouring groups.
ff::Image chart(const std::vector<Row>& rows, ff::TextEngine& text) {
    std::vector<PlayerKind> players;
    std::vector<std::pair<std::string, int>> groups;
    for (const Row& r : rows) {
        if (std::find(players.begin(), players.end(), r.player) == players.end()) players.push_back(r.player);
        if (std::find(groups.begin(), groups.end(), std::pair(r.scene, r.round)) == groups.end())
            groups.emplace_back(r.scene, r.round);
    }
    constexpr Colour kBackground{250, 247, 240}, kInk{40, 40, 52}, kGrid{222, 218, 208}, kBand{206, 236, 214};
    constexpr Colour kBars[] = {{52, 96, 170}, {236, 150, 60}, {214, 84, 74}, {128, 72, 150}, {60, 150, 120}};
    const int bar = 14, gap = 30, left = 70, top = 70, plotHeight = 360;
    constexpr float kNameSize = 16;
    // Groups wide enough for their bars, and for each game's name under its rounds.
    int groupWidth = int(players.size()) * bar + gap;
    for (const auto& [scene, round] : groups) {
        const auto rounds = std::count_if(groups.begin(), groups.end(), [&scene = scene](const auto& g) { return g.first == scene; });
        // A game's name may spread over all its rounds, so each group needs only its share: 100
        // pixels of text over 3 rounds asks for 112 / 3 + 1 = 38. Four players already need 4 * 14
        // + 30 = 86, so there the bars decide. The count is at least 1, because the scene comes
        // from groups itself.
        groupWidth = std::max(groupWidth, int(text.measure(scene, kNameSize).x + 12) / int(rounds) + 1);
    }
    ff::Image image(std::max(760, left + int(groups.size()) * groupWidth + 40), top + plotHeight + 110);
    fill(image, 0, 0, image.width, image.height, kBackground);
    write(image, text, "Win rate by game and round (shaded: the aim for human:250)", 20, 18, 20, kInk);
    // Image rows grow downwards, so a higher rate gives a smaller y: 1.0 lands at 70, 0.25 at 340
    // and 0.0 at 430.
    const auto yOf = [&](double rate) { return top + int((1.0 - rate) * plotHeight); };
    for (int pct = 0; pct <= 100; pct += 25) {
        fill(image, left, yOf(pct / 100.0), image.width - 30, yOf(pct / 100.0) + 1, kGrid);
        write(image, text, fmt::format("{}%", pct), left - 50, yOf(pct / 100.0) - 9, 15, kInk);
    }
    for (std::size_t g = 0; g < groups.size(); ++g) {
        // Centres the bars in their group: with 4 players and a width of 86, they start (86 - 56)
        // / 2 = 15 pixels in.
        const int x = left + int(g) * groupWidth + (groupWidth - int(players.size()) * bar) / 2;
        const int round = groups[g].second;
        if (round >= 1 && round <= 3) {
            const Band band = kRoundBands[round - 1];
            // The high end comes first because it has the smaller y; swapped, fill would draw
            // nothing. Painted before the bars, the band stays behind them.
            fill(image, x - 3, yOf(band.high), x + int(players.size()) * bar + 3, yOf(band.low), kBand);
        }
        for (const Row& r : rows) {
            if (r.scene != groups[g].first || r.round != round) continue;
            // The colour and slot come from the player's place in players, not from the row's, so
            // a player missing from one group leaves a gap and keeps its colour elsewhere.
            const int p = int(std::find(players.begin(), players.end(), r.player) - players.begin());
            const int bx = x + p * bar;
            fill(image, bx, yOf(r.winRate()), bx + bar - 2, yOf(0.0), kBars[p % std::size(kBars)]);
        }
        write(image, text, fmt::format("{}", round), x + int(players.size()) * bar / 2, yOf(0.0) + 6, 14, kInk, true);
        // The name is written once, at the first group of each game, centred over the width of all
        // its rounds.
        if (g == 0 || groups[g - 1].first != groups[g].first) {
            const auto rounds = std::count_if(groups.begin(), groups.end(),
                                              [&](const auto& other) { return other.first == groups[g].first; });
            const int span = int(rounds) * groupWidth;
            write(image, text, groups[g].first, left + int(g) * groupWidth + span / 2, yOf(0.0) + 26, kNameSize, kInk,
                  true);
        }
    }
    int lx = left;
    for (std::size_t p = 0; p < players.size(); ++p) {
        // Uses the same index into the colours as the bars. They repeat after the fifth player.
        fill(image, lx, image.height - 40, lx + 16, image.height - 24, kBars[p % std::size(kBars)]);
        write(image, text, players[p].name(), lx + 22, image.height - 42, 16, kInk);
        lx += 150;
    }
    return image;
}

namespace {

// Options of both modes. The defaults make 5 games, 3 rounds, 4 players and 20 seeds, which is
// 1200 trials.
struct PlayArgs {
    std::string games = "WoodenMan,BuckleSugar,TugOfWar,GlassBridge,SmashFangBao";
    std::string rounds = "1,2,3";
    std::string players = "perfect,human:200,human:250,human:350";
    std::uint64_t seeds = 20;
    std::uint64_t firstSeed = 1;
    std::string dataDir;
    std::string scratch;
    std::string out;
    std::vector<std::string> report;
    std::string chartPath;
};

// Parses the players and rounds and opens the output before the first trial, so a mistake there
// costs no playing time. The trials then run strictly one after another and reuse one game
// definition and one scratch directory.
int runPlays(const PlayArgs& a) {
    auto game = std::make_shared<ff::GameDefinition>();
    ff::registerEngineTypes(game->types);
    registerGame(*game);
    std::vector<PlayerKind> players;
    for (const std::string& p : splitList(a.players)) players.push_back(PlayerKind::parse(p));
    std::vector<int> rounds;
    for (const std::string& r : splitList(a.rounds)) {
        int round = 0;
        const auto [end, error] = std::from_chars(r.data(), r.data() + r.size(), round);
        // from_chars must consume the whole piece, so "2x" and "1.5" are refused, as is 0 because
        // rounds count from 1.
        if (error != std::errc() || end != r.data() + r.size() || round < 1)
            throw std::invalid_argument("--rounds: expected rounds from 1 up, like 1,2,3, got \"" + r + "\"");
        rounds.push_back(round);
    }
    std::ofstream file;
    if (!a.out.empty()) {
        // Append mode lets several runs gather in one file, which --report can then sum up.
        file.open(a.out, std::ios::app);
        if (!file) throw std::runtime_error("cannot open " + a.out + " to add the outcomes to");
    }
    std::ostream& out = a.out.empty() ? std::cout : file;
    // The process id keeps runs started side by side from removing each other's saves when no
    // directory is given.
    const std::filesystem::path scratch =
        a.scratch.empty() ? std::filesystem::temp_directory_path() / fmt::format("fivefold-difficulty-{}", ::getpid())
                          : std::filesystem::path(a.scratch);
    ff::log::Options quiet;
    quiet.consoleLevel = spdlog::level::err;  // a trial's warnings are its own business
    ff::log::configure(quiet);
    for (const std::string& scene : splitList(a.games)) {
        if (std::find(kSceneCycle.begin(), kSceneCycle.end(), scene) == kSceneCycle.end())
            throw std::invalid_argument("--games: \"" + scene + "\" is none of the five games");
        for (int round : rounds)
            for (const PlayerKind& player : players)
                for (std::uint64_t seed = a.firstSeed; seed < a.firstSeed + a.seeds; ++seed)
                    out << toJson(play({scene, round, player, seed}, game, a.dataDir, scratch)).dump() << '\n'
                        << std::flush;
    }
    return 0;
}

// Reads all the files into one list before summing up, so trials of the same game, round and
// player merge across files.
int runReport(const PlayArgs& a) {
    std::vector<Outcome> outcomes;
    for (const std::string& path : a.report) {
        std::ifstream in(path);
        if (!in) throw std::runtime_error("cannot read the outcomes in " + path);
        std::string line;
        // n also counts the blank lines that are skipped, so the number in an error matches the
        // line in the file.
        for (int n = 1; std::getline(in, line); ++n) {
            if (line.empty()) continue;
            try {
                outcomes.push_back(outcomeFromJson(nlohmann::json::parse(line)));
            } catch (const std::exception& e) {
                // Adds the file and line to whatever parsing threw. One bad line ends the report
                // rather than being left out of the figures.
                throw std::runtime_error(fmt::format("{} line {}: {}", path, n, e.what()));
            }
        }
    }
    const std::vector<Row> rows = summarize(outcomes);
    std::cout << table(rows);
    if (!a.chartPath.empty()) {
        writePng(chart(rows, *ff::TextEngine::create()), a.chartPath);
        std::cout << "chart: " << a.chartPath << '\n';
    }
    return 0;
}

}  // namespace

void addDifficultySubcommand(ff::GameDefinition& game) {
    game.addSubcommand(
        {"difficulty",
         "Play each game of each round with the perfect agent and the human-like player over a set of seeds "
         "(JSON lines of outcomes), or sum outcomes up as a table and a chart (--report)",
         [](CLI::App& command) -> std::function<int()> {
             // The options write into these fields when the command line is parsed, after this
             // function has returned. Shared ownership through the returned action keeps the
             // fields alive until it runs.
             auto a = std::make_shared<PlayArgs>();
             command.add_option("--games", a->games, "Comma-separated games to play");
             command.add_option("--rounds", a->rounds, "Comma-separated rounds");
             command.add_option("--players", a->players, "Comma-separated players: perfect or human:MS");
             command.add_option("--seeds", a->seeds, "Seeds per game, round and player");
             command.add_option("--first-seed", a->firstSeed, "The first seed");
             command.add_option("--data", a->dataDir, "The game's data directory")->check(CLI::ExistingDirectory);
             command.add_option("--scratch", a->scratch, "Directory for the trials' saves (emptied)");
             command.add_option("--out", a->out, "Add the outcomes to this file (default: standard output)");
             command.add_option("--report", a->report, "Outcome files to sum up instead of playing");
             command.add_option("--chart", a->chartPath, "With --report: write the chart as a PNG here");
             return [a] {
                 try {
                     // Given outcome files, the command only reports and ignores the options for
                     // playing.
                     if (!a->report.empty()) return runReport(*a);
                     // Checked here rather than marked as required, since a report works without
                     // the game's data.
                     if (a->dataDir.empty()) throw std::invalid_argument("--data: the game's data directory is needed to play");
                     return runPlays(*a);
                 } catch (const std::exception& e) {
                     // Errors go to standard error because standard output may be carrying the
                     // JSON lines; the 1 tells the caller that the command failed.
                     std::cerr << "fivefold difficulty: " << e.what() << '\n';
                     return 1;
                 }
             };
         }});
}

}  // namespace fivefold::difficulty
