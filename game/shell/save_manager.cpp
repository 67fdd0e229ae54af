// The save manager's operations: one or two store accesses each, in the documented order.
#include "game/shell/save_manager.h"

#include "engine/save/kv_store.h"

namespace fivefold {

ff::KvStore& SaveManager::store() const { return world().service<ff::KvStore>(); }

void SaveManager::SetPlayingLevelAndPlayingSceneName(int playingLevel,
                                                     const std::string& playingSceneName) {
    SetPlayingLevel(playingLevel);
    SetPlayingSceneName(playingSceneName);
}

void SaveManager::GetPlayingLevelAndPlayingSceneName(int& playingLevel,
                                                     std::string& playingSceneName) const {
    playingLevel = GetPlayingLevel();
    playingSceneName = GetPlayingSceneName();
}

void SaveManager::SetPlayingLevel(int v) { store().setInt(SaveKeys::PlayingLevel, v); }
int SaveManager::GetPlayingLevel() const { return store().getInt(SaveKeys::PlayingLevel); }
void SaveManager::SetPlayingSceneName(const std::string& v) {
    store().setString(SaveKeys::PlayingSceneName, v);
}
std::string SaveManager::GetPlayingSceneName() const {
    return store().getString(SaveKeys::PlayingSceneName);
}

void SaveManager::SetCurrentLevelNumber(int v) { store().setInt(SaveKeys::CurrentLevelNumber, v); }
int SaveManager::GetCurrentLevelNumber() const {
    return store().getInt(SaveKeys::CurrentLevelNumber);
}
void SaveManager::UpdateCurrentLevelNumber() { SetCurrentLevelNumber(GetCurrentLevelNumber() + 1); }

void SaveManager::SetTotalNumberOfPlaygrounds(int v) {
    store().setInt(SaveKeys::TotalNumberOfPlaygrounds, v);
}
int SaveManager::GetTotalNumberOfPlaygrounds() const {
    return store().getInt(SaveKeys::TotalNumberOfPlaygrounds);
}
void SaveManager::UpdateTotalNumberOfPlaygrounds() {
    SetTotalNumberOfPlaygrounds(GetTotalNumberOfPlaygrounds() + 1);
}

void SaveManager::SetPlayerWins(int v) { store().setInt(SaveKeys::PlayerWins, v); }
int SaveManager::GetPlayerWins() const { return store().getInt(SaveKeys::PlayerWins); }
void SaveManager::SetPlayerMoney(int v) { store().setInt(SaveKeys::PlayerMoney, v); }
int SaveManager::GetPlayerMoney() const { return store().getInt(SaveKeys::PlayerMoney); }

void SaveManager::SetPlayerUsingHeadwear(const std::string& itemName) {
    store().setString(SaveKeys::PlayerUsingHeadwear, itemName);
}
std::string SaveManager::GetPlayerUsingHeadwear() const {
    return store().getString(SaveKeys::PlayerUsingHeadwear);
}
bool SaveManager::CheckPlayerUsingHeadwear(const std::string& itemName) const {
    return itemName == GetPlayerUsingHeadwear();
}

void SaveManager::SetPlayerHatOrSkin(const std::string& itemName) {
    if (!store().has(itemName)) store().setString(itemName, "");
}
bool SaveManager::CheckPlayerOwnedHatOrSkin(const std::string& itemName) const {
    return store().has(itemName);
}
void SaveManager::RemovePlayerOwnHatOrSkin(const std::string& itemName) { store().remove(itemName); }

}  // namespace fivefold
