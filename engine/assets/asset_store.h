// The asset store: the catalogue that maps keys to files inside the data directory, the asset
// types with their decoders, loading by key (always completed in a later frame's routine
// phase), synchronous loads from the built-in resources folder, and scene loading.
//
// <data>/catalog.json: {"assets": {"<key>": {"type": "<asset type>", "file": "<relative path>"}}}
// A key may name assets of several types (a scene and a sound both called "TugOfWar") with a
// list of entries, at most one per type: "<key>": [{"type": ..., "file": ...}, ...]; a load asks
// for a type, so it always finds at most one. Keys are only ever looked up in the catalogue,
// never used as paths; catalogue paths must be relative and may not climb out of the data
// directory.
#pragma once

#include "engine/core/event.h"
#include "engine/routine/task.h"
#include "engine/scene/field_types.h"
#include "engine/scene/world.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace ff {

// Every type registry has these two.
inline constexpr std::string_view kSceneAssetType = "scene";        // SceneData
inline constexpr std::string_view kTemplateAssetType = "template";  // Template

// decode: (const nlohmann::json&, FieldContext&) -> std::shared_ptr<T>, failing through the
// context (FieldContext::fail and friends) on bad data.
template <typename T, typename Decode>
AssetType& registerAssetType(TypeRegistry& types, std::string name, Decode decode) {
    return types.addAsset(
        AssetType{std::move(name), typeid(T),
                  [decode = std::move(decode)](const nlohmann::json& j,
                                               FieldContext& ctx) -> std::shared_ptr<const void> {
                      std::shared_ptr<const T> value = decode(j, ctx);
                      return value;
                  },
                  {}, {}});
}

// decode: (std::string_view bytes, const std::string& key, FieldContext&) -> std::shared_ptr<T>,
// for files that are not JSON.
template <typename T, typename Decode>
void registerBinaryAssetType(TypeRegistry& types, std::string name, Decode decode) {
    types.addAsset(AssetType{
        std::move(name), typeid(T), {},
        [decode = std::move(decode)](std::string_view bytes, const std::string& key,
                                     FieldContext& ctx) -> std::shared_ptr<const void> {
            std::shared_ptr<const T> value = decode(bytes, key, ctx);
            return value;
        },
        {}});
}

class AssetStore {
public:
    // Reads <dataDir>/catalog.json and checks that every scene the project lists is in it;
    // throws DataError. Hooks into the world's frame: destroy the store before its world.
    AssetStore(World& world, std::filesystem::path dataDir);
    ~AssetStore();
    AssetStore(const AssetStore&) = delete;
    AssetStore& operator=(const AssetStore&) = delete;

    World& world() const { return world_; }
    // Its scene loads run on the world's scheduler, tied to no component.
    RoutineContext routineContext() const;

    bool contains(std::string_view key) const;
    // The types the key names, in catalogue order; empty for an unknown key.
    std::vector<std::string> typesOf(std::string_view key) const;
    // Why key cannot be loaded as an asset of expectedType; nothing when it can.
    std::optional<std::string> keyProblem(std::string_view key,
                                          std::string_view expectedType) const;

    // Completes in the routine phase of the frame after the call (frame 1 before any frame),
    // never inside it, failing with DataError on a bad key or bad data. A loaded asset stays
    // loaded: the same key gives the same instance.
    template <typename T>
    Task<std::shared_ptr<const T>> load(std::string key) {
        TaskSource<std::shared_ptr<const T>> source;
        request(std::move(key), typeid(T),
                [source](std::shared_ptr<const void> value, std::exception_ptr error) mutable {
                    if (error)
                        source.fail(error);
                    else
                        source.complete(std::static_pointer_cast<const T>(std::move(value)));
                });
        return source.task();
    }

    // Synchronous, from <data>/resources/; the path must be relative and stay inside it.
    // Throws DataError. The same path gives the same instance.
    template <typename T>
    std::shared_ptr<const T> loadResource(const std::string& relativePath) {
        return std::static_pointer_cast<const T>(resourceNow(relativePath, typeid(T)));
    }

    // Synchronous, for assets a component needs in the frame it is created (an animator's
    // controller): the same instance load<T> gives. Throws DataError for a bad key or file.
    template <typename T>
    std::shared_ptr<const T> loadNow(const std::string& key) {
        return std::static_pointer_cast<const T>(assetNow(key, typeid(T)));
    }

    // Synchronous: templates that a file being validated names are loaded with it. Throws
    // DataError.
    std::shared_ptr<const Template> templateNow(const std::string& key);

    // Replaces the active scene at the start of the frame after the call: the old scene's
    // objects (not the surviving ones) go, the new ones are created and their creation hooks
    // run; the task completes in that frame's routine phase. A scene that fails to load leaves
    // the current one as it is and fails the task (the error is also logged).
    Task<void> loadScene(std::string key);
    Task<void> reloadActiveScene();

    // Raised with the logged error each time an asset or a scene fails to load: the run
    // decides whether it can go on (see App).
    Event<const std::string&> loadFailed;

private:
    void failed(const std::string& message);
    using Delivery = std::function<void(std::shared_ptr<const void>, std::exception_ptr)>;
    struct Entry {
        std::string type;
        std::filesystem::path file;  // relative to the data directory
    };
    // Loaded and in-flight assets are filed by key and type together.
    static std::string slotOf(std::string_view key, std::string_view type);
    struct Resource {
        std::string type;
        std::shared_ptr<const void> value;
    };
    struct Due {
        std::uint64_t frame;  // completes in this frame's routine phase
        std::function<void()> run;
    };
    struct SceneRequest {
        std::uint64_t frame;  // switches at this frame's start
        std::string key;
        std::optional<std::string> problem;
        TaskSource<void> source;
    };

    void readCatalogue();
    void readEntry(const std::string& key, const nlohmann::json& value, FieldContext& ctx);
    const Entry* entryOf(std::string_view key, std::string_view type) const;
    std::string label(const std::filesystem::path& relative) const;
    std::uint64_t nextFrame() const;
    void request(std::string key, std::type_index type, Delivery deliver);
    Task<void> requestScene(std::string key, std::optional<std::string> problem);
    // The entry of key and type must exist (keyProblem said so).
    void startRead(const std::string& key, const std::string& type);
    std::string bytesOf(const std::string& key, const Entry& entry);
    std::shared_ptr<const void> materialize(const std::string& key, const std::string& type);
    std::shared_ptr<const void> assetNow(const std::string& key, std::type_index type);
    // Decodes a file's bytes: as JSON unless the type reads binary files.
    std::shared_ptr<const void> decode(const AssetType& type, const std::string& key,
                                       const std::string& bytes, const std::string& shown);
    std::shared_ptr<const Template> buildTemplate(const std::string& key,
                                                  const nlohmann::json& document,
                                                  const std::string& shown);
    std::shared_ptr<const void> resourceNow(const std::string& relativePath, std::type_index type);
    void switchScenes();
    void deliver();

    World& world_;
    std::filesystem::path dataDir_;
    std::map<std::string, std::vector<Entry>, std::less<>> catalogue_;
    std::map<std::string, std::shared_ptr<const void>, std::less<>> loaded_;  // by slot
    std::map<std::string, Resource, std::less<>> resources_;  // by path inside resources/
    std::map<std::string, std::shared_future<std::string>, std::less<>> reading_;  // by slot, on workers
    // Templates being parsed, so that templates naming each other (or themselves) resolve.
    std::map<std::string, std::shared_ptr<Template>, std::less<>> building_;
    // Loaded while an outer template was being built: they may link to it, so they go with it
    // if it fails.
    std::vector<std::string> loadedInsideBuild_;  // slots
    std::vector<Due> due_;
    std::vector<SceneRequest> sceneRequests_;
    Subscription frameStart_ = 0;
    Subscription routines_ = 0;
};

}  // namespace ff
