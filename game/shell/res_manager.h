// Loading data assets and sounds by key: the asset store's loads, passed on unchanged (an
// unknown key or bad data fails the task at the caller's await).
#pragma once

#include "engine/assets/asset_store.h"
#include "engine/routine/task.h"
#include "game/shell/singleton.h"

#include <memory>
#include <string>

namespace fivefold {

class ResManager : public Singleton<ResManager> {
public:
    template <typename T>
    ff::Task<std::shared_ptr<const T>> LoadAssetByCatalog(std::string key) {
        co_return co_await world().service<ff::AssetStore>().load<T>(std::move(key));
    }

    // At once, from the built-in resources folder.
    template <typename T>
    std::shared_ptr<const T> LoadAssetsByResources(const std::string& path) {
        return world().service<ff::AssetStore>().loadResource<T>(path);
    }
};

}  // namespace fivefold
