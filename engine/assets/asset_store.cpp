// The asset store: catalogue validation against the world's asset types, deferred loads whose files
// are read on worker threads but delivered at fixed points of the frame, template building
// that tolerates templates naming each other, and scene switching.
#include "engine/assets/asset_store.h"

#include "engine/assets/project_settings.h"
#include "engine/core/log.h"
#include "engine/scene/scene_data.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>

namespace ff {
namespace {

// Why a path from data may not be used: it must stay inside its folder.
std::optional<std::string> outsideProblem(const std::string& text, std::string_view folder) {
    // The check works on the text alone and never touches the disk. A name such as "a..b" passes
    // because only a whole ".." part counts, while "x/../y.json" is refused even though it would
    // end up inside the folder.
    const std::filesystem::path path(text);
    if (text.empty()) return "expected a file path, got an empty string";
    if (path.has_root_path())
        return fmt::format("\"{}\" must be a path relative to {}", text, folder);
    for (const auto& part : path)
        if (part == "..")
            return fmt::format("\"{}\" must stay inside {} (no \"..\")", text, folder);
    return std::nullopt;
}

// Takes the entries whose frame has come, keeping the order of the rest.
template <typename T>
std::vector<T> takeDue(std::vector<T>& list, std::uint64_t now) {
    // With now at 5 and frames 5, 6, 5, the first and third entries are returned in that order and
    // the 6 stays. The list is replaced before the caller runs anything, so an entry added by a
    // running callback lands in the new list and does not disturb the caller's loop.
    std::vector<T> ready;
    std::vector<T> waiting;
    for (T& item : list) (item.frame <= now ? ready : waiting).push_back(std::move(item));
    list = std::move(waiting);
    return ready;
}

}  // namespace

// --- the store ---------------------------------------------------------------------------

AssetStore::AssetStore(World& world, std::filesystem::path dataDir)
    : world_(world), dataDir_(std::move(dataDir)) {
    // The catalogue must be filled before the scene list can be checked against it. Subscribing
    // comes last: a constructor that throws gets no destructor call, so hooks added earlier would
    // stay in the world with a dangling this.
    readCatalogue();
    for (const std::string& scene : world_.settings().scenes)
        if (auto problem = keyProblem(scene, kSceneAssetType))
            throw DataError(
                fmt::format("the project's scene list names \"{}\": {}", scene, *problem));
    frameStart_ = world_.phases().frameStart.subscribe([this] { switchScenes(); });
    routines_ = world_.phases().routines.subscribe([this] { deliver(); });
}

AssetStore::~AssetStore() {
    world_.phases().frameStart.unsubscribe(frameStart_);
    world_.phases().routines.unsubscribe(routines_);
}

void AssetStore::readCatalogue() {
    const std::string shown = label("catalog.json");
    const nlohmann::json document =
        parseJson(readTextFile(dataDir_ / "catalog.json", shown), shown);
    FieldContext ctx(shown);
    ctx.checkKeys(document, {"assets"});
    auto assets = document.find("assets");
    if (assets == document.end()) ctx.fail("missing \"assets\"");
    auto scope = ctx.at("assets");
    if (!assets->is_object()) ctx.expected("an object of assets by key", *assets);
    for (const auto& [key, value] : assets->items()) {
        // Each scope adds a step to the path that error messages show, for as long as it lives. A
        // bad second entry in a list is reported under /assets/<key>/1.
        auto entryScope = ctx.at(key);
        if (key.empty()) ctx.fail("expected a non-empty key");
        if (!value.is_array()) {
            readEntry(key, value, ctx);
            continue;
        }
        // Only readEntry adds to the catalogue, so an empty list would otherwise drop the key
        // silently and later loads would call it unknown.
        if (value.empty()) ctx.fail("expected at least one entry");
        for (std::size_t i = 0; i < value.size(); ++i) {
            auto itemScope = ctx.at(std::to_string(i));
            readEntry(key, value[i], ctx);
        }
    }
}

void AssetStore::readEntry(const std::string& key, const nlohmann::json& value, FieldContext& ctx) {
    ctx.checkKeys(value, {"type", "file"});
    Entry entry;
    std::string file;
    if (!readMember(value, "type", entry.type, ctx)) ctx.fail("missing \"type\"");
    if (!readMember(value, "file", file, ctx)) ctx.fail("missing \"file\"");
    // materialize dereferences the registry's answer for this name without a check, so an unknown
    // type has to be stopped here.
    if (!world_.types().assetByName(entry.type)) {
        auto typeScope = ctx.at("type");
        ctx.failUnknown("asset type", entry.type, world_.types().assetNames());
    }
    // A key and a type together must pick one entry: entryOf returns the first match, and both
    // file reads and loaded values are filed under that pair.
    if (entryOf(key, entry.type)) {
        auto typeScope = ctx.at("type");
        ctx.fail(fmt::format("\"{}\" already names an asset of type \"{}\"", key, entry.type));
    }
    if (auto problem = outsideProblem(file, "the data directory")) {
        auto fileScope = ctx.at("file");
        ctx.fail(*problem);
    }
    // Normalising turns "a/./b.json" into "a/b.json". It comes after the check, since it would
    // fold a ".." away before the check could see it.
    entry.file = std::filesystem::path(file).lexically_normal();
    catalogue_[key].push_back(std::move(entry));
}

// The pointer leads into the catalogue, which is filled during construction and not changed
// afterwards, so it stays valid as long as the store does.
const AssetStore::Entry* AssetStore::entryOf(std::string_view key, std::string_view type) const {
    auto it = catalogue_.find(key);
    if (it == catalogue_.end()) return nullptr;
    for (const Entry& entry : it->second)
        if (entry.type == type) return &entry;
    return nullptr;
}

// The key "TugOfWar" as a scene gives "scene\nTugOfWar". The newline keeps pairs apart as long as
// no type name contains one.
std::string AssetStore::slotOf(std::string_view key, std::string_view type) {
    return fmt::format("{}\n{}", type, key);
}

std::string AssetStore::label(const std::filesystem::path& relative) const {
    return dataFileLabel(dataDir_, relative);
}

std::uint64_t AssetStore::nextFrame() const {
    // Since takeDue accepts a frame equal to the current count, the added one is what keeps a
    // request made during a phase from completing in that same frame.
    return world_.time().frameCount + 1;
}

bool AssetStore::contains(std::string_view key) const {
    return catalogue_.find(key) != catalogue_.end();
}

std::vector<std::string> AssetStore::typesOf(std::string_view key) const {
    std::vector<std::string> out;
    if (auto it = catalogue_.find(key); it != catalogue_.end())
        for (const Entry& entry : it->second) out.push_back(entry.type);
    return out;
}

std::optional<std::string> AssetStore::keyProblem(std::string_view key,
                                                  std::string_view expectedType) const {
    if (!contains(key))
        return fmt::format("no asset with key \"{}\" in {}", key, label("catalog.json"));
    // For a key that names a scene and a sound, asked for as a template, the join fills the quotes
    // to read: is of type "scene", "sound", expected "template".
    if (!entryOf(key, expectedType))
        return fmt::format("asset \"{}\" is of type \"{}\", expected \"{}\"", key,
                           fmt::join(typesOf(key), "\", \""), expectedType);
    return std::nullopt;
}

// --- loading -----------------------------------------------------------------------------

void AssetStore::failed(const std::string& message) {
    log::error("{}", message);
    loadFailed.raise(message);
}

// Nothing is thrown to the caller. A problem found now is kept as text and raised when the entry
// falls due, so a bad key and a bad file both arrive as a failed delivery, one frame later.
void AssetStore::request(std::string key, std::type_index type, Delivery deliver) {
    const AssetType* assetType = world_.types().assetByType(type);
    std::optional<std::string> problem =
        assetType ? keyProblem(key, assetType->name)
                  : fmt::format("no asset type is registered for the C++ type {}", type.name());
    // This must run before the closure below is built, because that moves the key away.
    if (!problem) startRead(key, assetType->name);
    due_.push_back(Due{nextFrame(), [this, key = std::move(key), problem = std::move(problem),
                                     type = assetType ? assetType->name : std::string(),
                                     deliver = std::move(deliver)] {
                           std::shared_ptr<const void> value;
                           std::exception_ptr error;
                           try {
                               if (problem) throw DataError(*problem);
                               value = materialize(key, type);
                           } catch (...) {
                               error = std::current_exception();
                               failed(fmt::format("loading asset \"{}\" failed: {}", key,
                                                  log::describe(error)));
                           }
                           // Delivery happens outside the try block, so an exception thrown by the
                           // receiver is not mistaken for a failed load. The error is null exactly
                           // when the load succeeded.
                           deliver(std::move(value), error);
                       }});
}

void AssetStore::startRead(const std::string& key, const std::string& type) {
    const std::string slot = slotOf(key, type);
    // Requests for the same slot share one read. After a failed load the slot is in neither map,
    // so the next request reads the file again.
    if (loaded_.count(slot) || reading_.count(slot)) return;
    const Entry& entry = *entryOf(key, type);
    // The worker gets copies of everything it touches. The browser build has no threads: there
    // the file is read when it is wanted, from the page's packed data in memory.
#ifdef __EMSCRIPTEN__
    constexpr std::launch kRead = std::launch::deferred;
#else
    // A future from an async launch blocks in its destructor until the thread ends, so destroying
    // the store waits for reads still in progress.
    constexpr std::launch kRead = std::launch::async;
#endif
    // If readTextFile throws on the worker, the future keeps the exception and get() in bytesOf
    // rethrows it on the thread that wants the bytes.
    reading_.emplace(slot, std::async(kRead, readTextFile, dataDir_ / entry.file, label(entry.file)).share());
}

std::string AssetStore::bytesOf(const std::string& key, const Entry& entry) {
    if (auto it = reading_.find(slotOf(key, entry.type)); it != reading_.end()) {
        // The future is taken out of the map before get(), which may throw; a failed read would
        // otherwise stay there and block every retry.
        const std::shared_future<std::string> pending = std::move(it->second);
        reading_.erase(it);
        return pending.get();  // joins the worker
    }
    return readTextFile(dataDir_ / entry.file, label(entry.file));
}

// Asynchronous, immediate and scene loads all pass through here, which is why they share
// instances. The entry must exist, because it is dereferenced unchecked. A value is stored only
// once decoding has succeeded, so a failure leaves the slot free for another try.
std::shared_ptr<const void> AssetStore::materialize(const std::string& key,
                                                    const std::string& type) {
    const std::string slot = slotOf(key, type);
    if (auto it = loaded_.find(slot); it != loaded_.end()) return it->second;
    const Entry& entry = *entryOf(key, type);
    const std::string shown = label(entry.file);
    std::shared_ptr<const void> value;
    if (entry.type == kTemplateAssetType) {
        value = buildTemplate(key, parseJson(bytesOf(key, entry), shown), shown);
    } else {
        // The catalogue only holds types of the world's registry, which never changes.
        value = decode(*world_.types().assetByName(entry.type), key, bytesOf(key, entry), shown);
    }
    loaded_.emplace(slot, value);
    // Suppose template A names B. When B is done, A is still in building_, so B's slot is noted.
    // When A itself is done the map is empty, and A is not noted.
    if (!building_.empty()) loadedInsideBuild_.push_back(slot);
    return value;
}

std::shared_ptr<const void> AssetStore::decode(const AssetType& type, const std::string& key,
                                               const std::string& bytes, const std::string& shown) {
    // The context carries the store, so a decoder can load further assets and re-enter materialize
    // before this call returns.
    FieldContext ctx(shown, FieldContext::Pass::Bind, this);
    std::shared_ptr<const void> value = type.decodeBytes ? type.decodeBytes(bytes, key, ctx)
                                                         : type.decode(parseJson(bytes, shown), ctx);
    // A null value would otherwise be cached and handed out as a successful load.
    if (!value)
        throw DataError(fmt::format("{}: the {} decoder returned nothing", shown, type.name));
    return value;
}

std::shared_ptr<const Template> AssetStore::buildTemplate(const std::string& key,
                                                          const nlohmann::json& document,
                                                          const std::string& shown) {
    // The template exists before its content, so references back to it (from itself or from
    // templates it names) can link to it while it is parsed.
    auto made = std::make_shared<Template>();
    // The parsed content is later assigned into this same object, so links taken during parsing
    // see it once the outermost build is done. The entry must be removed on success and on
    // failure.
    building_.emplace(key, made);
    const bool outermost = building_.size() == 1;
    try {
        *made = parseTemplate(document, shown, this, world_);
    } catch (...) {
        building_.erase(key);
        // Only the outermost build clears the notes. If A names B, B has loaded C and then B
        // fails, the notes stay until the exception reaches A, which then drops C as well.
        if (outermost) {
            for (const std::string& linked : loadedInsideBuild_) loaded_.erase(linked);
            loadedInsideBuild_.clear();
        }
        throw;
    }
    building_.erase(key);
    if (outermost) loadedInsideBuild_.clear();
    return made;
}

// Errors go straight to the caller, without the log entry and loadFailed event of a requested
// load. If a worker is already reading the file, the call waits for it instead of reading twice.
std::shared_ptr<const void> AssetStore::assetNow(const std::string& key, std::type_index type) {
    const AssetType* assetType = world_.types().assetByType(type);
    if (!assetType)
        throw DataError(fmt::format("asset \"{}\": no asset type is registered for the C++ type {}",
                                    key, type.name()));
    if (auto problem = keyProblem(key, assetType->name)) throw DataError(*problem);
    return materialize(key, assetType->name);
}

std::shared_ptr<const Template> AssetStore::templateNow(const std::string& key) {
    // This lookup ends the recursion between templates that name each other. The template returned
    // may still be empty, so a caller that is parsing may keep the pointer but not rely on its
    // content yet.
    if (auto it = building_.find(key); it != building_.end()) return it->second;
    if (auto problem = keyProblem(key, kTemplateAssetType)) throw DataError(*problem);
    return std::static_pointer_cast<const Template>(materialize(key, std::string(kTemplateAssetType)));
}

std::shared_ptr<const void> AssetStore::resourceNow(const std::string& relativePath,
                                                    std::type_index type) {
    if (auto problem = outsideProblem(relativePath, "the resources folder"))
        throw DataError(fmt::format("resource {}", *problem));
    // The normalised path is also the cache key, so "ui/./a.json" and "ui/a.json" give the same
    // instance.
    const std::filesystem::path relative =
        std::filesystem::path("resources") / std::filesystem::path(relativePath).lexically_normal();
    const std::string shown = label(relative);
    const AssetType* assetType = world_.types().assetByType(type);
    if (!assetType)
        throw DataError(
            fmt::format("{}: no asset type is registered for the C++ type {}", shown, type.name()));
    if (auto it = resources_.find(relative.generic_string()); it != resources_.end()) {
        // Cached values carry no C++ type, and loadResource casts them without a check, so a
        // request under another type must fail here.
        if (it->second.type != assetType->name)
            throw DataError(fmt::format("{}: already loaded as \"{}\", asked for \"{}\"", shown,
                                        it->second.type, assetType->name));
        return it->second.value;
    }
    std::shared_ptr<const void> value =
        decode(*assetType, relative.generic_string(), readTextFile(dataDir_ / relative, shown), shown);
    resources_.emplace(relative.generic_string(), Resource{assetType->name, value});
    return value;
}

void AssetStore::deliver() {
    for (Due& due : takeDue(due_, world_.time().frameCount)) due.run();
}

// --- scenes ------------------------------------------------------------------------------

RoutineContext AssetStore::routineContext() const { return world_.routineContext(); }

Task<void> AssetStore::loadScene(std::string key) {
    std::optional<std::string> problem = keyProblem(key, kSceneAssetType);
    return requestScene(std::move(key), std::move(problem));
}

Task<void> AssetStore::reloadActiveScene() {
    const std::string& active = world_.activeScene().name;
    if (active.empty()) return requestScene("", "no scene is active, so there is none to reload");
    // Scene data this store has already loaded comes from the cache, so a reload spawns the same
    // data again and does not pick up changes in the file.
    return loadScene(active);
}

Task<void> AssetStore::requestScene(std::string key, std::optional<std::string> problem) {
    TaskSource<void> source;
    // Reading starts now to give the worker time before the switch, which has to wait for whatever
    // is left.
    if (!problem) startRead(key, std::string(kSceneAssetType));
    sceneRequests_.push_back(SceneRequest{nextFrame(), std::move(key), std::move(problem), source});
    return source.task();
}

void AssetStore::switchScenes() {
    const std::uint64_t now = world_.time().frameCount;
    // Several requests due in one frame are all carried out in order, so the last one that
    // succeeds stays active.
    for (SceneRequest& request : takeDue(sceneRequests_, now)) {
        std::exception_ptr error;
        try {
            if (request.problem) throw DataError(*request.problem);
            // Loading comes before replaceScene, so a missing or broken file throws while the old
            // scene is still untouched.
            const auto scene = std::static_pointer_cast<const SceneData>(
                materialize(request.key, std::string(kSceneAssetType)));
            const auto& order = world_.settings().scenes;
            const auto listed = std::find(order.begin(), order.end(), request.key);
            // The index is the place in the project's scene list: with "boot" and "main" listed,
            // "main" gives 1, and a scene not listed gives -1.
            const int buildIndex =
                listed == order.end() ? -1 : static_cast<int>(listed - order.begin());
            world_.replaceScene(ActiveScene{request.key, buildIndex},
                                [&] { spawn(world_, *scene); });
        } catch (...) {
            error = std::current_exception();
            failed(fmt::format("loading scene \"{}\" failed: {}", request.key, log::describe(error)));
        }
        // The entry uses the current frame rather than the next: a scene requested in frame 6 is
        // switched at the start of frame 7 and its task completes in the routine phase of frame 7.
        due_.push_back(Due{now, [source = request.source, error]() mutable {
                               if (error)
                                   source.fail(error);
                               else
                                   source.complete();
                           }});
    }
}

}  // namespace ff
