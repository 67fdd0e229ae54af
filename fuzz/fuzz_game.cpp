// The fuzz targets' run of the game: built as main builds it, started as the runner starts a
// headless run, with a first frame so the boot scene's surviving managers are in place.
#include "fuzz/fuzz_game.h"

#include "engine/app/engine_types.h"
#include "engine/app/game_definition.h"
#include "engine/core/log.h"
#include "engine/scene/fields.h"
#include "game/game.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <variant>
#include <vector>

namespace fuzz {
namespace {

// Holds what the fuzz targets share: their list, the single game run, its scratch folder and the
// set of roots it began with. Target constructors add themselves during static initialization,
// whose order across source files is unspecified, so the list is a function-local static, made on
// first use. LLVMFuzzerInitialize then chooses one target by the executable's name and prepares
// it; only after that can inputs be passed to it.
std::vector<const Target*>& targets() {
    static std::vector<const Target*> all;
    return all;
}

const Target* chosen = nullptr;

std::set<const ff::GameObject*>& baseline() {
    static std::set<const ff::GameObject*> roots;
    return roots;
}

std::unique_ptr<ff::App> start(std::initializer_list<const char*> extra) {
    auto definition = std::make_shared<ff::GameDefinition>();
    ff::registerEngineTypes(definition->types);
    fivefold::registerGame(*definition);
    // Kept in a named string because args holds only its pointer, which must stay valid through
    // parsing.
    const std::string save = (scratch() / "save.db").string();
    std::vector<const char*> args = {"fivefold", "--headless", "--seed", "1", "--save", save.c_str(),
                                     "--data", FIVEFOLD_DATA_DIR, "--log-level", "off"};
    args.insert(args.end(), extra.begin(), extra.end());
    auto parsed = ff::parseOptions(static_cast<int>(args.size()), const_cast<char**>(args.data()),
                                   FIVEFOLD_DATA_DIR, definition->subcommands());
    if (!std::holds_alternative<ff::RunOptions>(parsed))
        throw std::logic_error("fuzz: the run's options were refused");
    ff::log::Options quiet;
    quiet.console = false;
    ff::log::configure(quiet);
    // The definition is moved away here, so its subcommands had to be read first.
    auto app = std::make_unique<ff::App>(std::get<ff::RunOptions>(parsed), std::move(definition));
    app->step();
    // Recorded after the first frame, so objects made by booting count as original and
    // removeNewRoots spares them.
    for (const ff::GameObject* root : app->world().roots()) baseline().insert(root);
    return app;
}

}  // namespace

// The list keeps this address, so a Target must have static storage, as the namespace-scope ones
// do.
Target::Target(const char* name, void (*run)(const std::uint8_t*, std::size_t), void (*start)())
    : name(name), run(run), start(start) {
    targets().push_back(this);
}

const std::filesystem::path& scratch() {
    // Made before the run that keeps its save in it, so it goes after the run at exit.
    struct Folder {
        std::filesystem::path path;
        ~Folder() {
            // The error_code overload keeps a failed removal from throwing out of a destructor.
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "fivefold-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("fuzz: cannot make a temporary folder");
        // mkdtemp has replaced the X's in place. The returned Folder is built directly in the
        // static; a temporary copy would delete the directory when destroyed.
        return Folder{pattern};
    }();
    return folder.path;
}

// Only the call that creates the run uses extra; later calls ignore theirs. A target needing its
// own options must therefore call first, from its start function.
ff::App& game(std::initializer_list<const char*> extra) {
    static const std::unique_ptr<ff::App> app = start(extra);
    return *app;
}

std::shared_ptr<const void> decodeAsset(std::string_view type, std::string_view bytes,
                                        const std::string& shown) {
    ff::AssetStore& assets = game().assets();
    const ff::AssetType* assetType = assets.world().types().assetByName(type);
    // An unknown type name is a mistake in the target, so it throws logic_error, which the
    // targets' DataError handlers let through.
    if (!assetType) throw std::logic_error("fuzz: no asset type " + std::string(type));
    ff::FieldContext ctx(shown, ff::FieldContext::Pass::Bind, &assets);
    std::shared_ptr<const void> value = assetType->decode(ff::parseJson(bytes, shown), ctx);
    if (!value) throw std::logic_error("fuzz: the " + std::string(type) + " decoder returned nothing");
    return value;
}

// Aborting, unlike throwing, cannot be swallowed by a target's catch block. The explicit length is
// needed because a string_view may lack a terminating null.
void require(bool holds, std::string_view what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz: broken invariant: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

void removeNewRoots() {
    ff::World& world = game().world();
    for (ff::GameObject* root : world.roots())
        if (!baseline().count(root)) world.destroyImmediate(*root);
}

}  // namespace fuzz

// The target is the one the executable is called by: <name>_fuzz.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Folders are dropped before matching: build/fuzz/scene_fuzz becomes scene_fuzz, which selects
    // "scene".
    const std::string called = std::filesystem::path(*argc > 0 ? (*argv)[0] : "").filename().string();
    for (const fuzz::Target* target : fuzz::targets())
        if (called == std::string(target->name) + "_fuzz") fuzz::chosen = target;
    if (!fuzz::chosen) {
        std::fprintf(stderr, "fuzz: run this as <target>_fuzz (a link to it); the targets:");
        for (const fuzz::Target* target : fuzz::targets()) std::fprintf(stderr, " %s", target->name);
        std::fprintf(stderr, "\n");
        std::exit(2);
    }
    // A target with its own start function decides what gets made: control starts the game with
    // extra options, while events passes an empty function and starts none.
    if (fuzz::chosen->start)
        fuzz::chosen->start();
    else
        fuzz::game();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::chosen->run(data, size);
    return 0;
}
