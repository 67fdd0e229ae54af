// The save manager's operations: one or two store accesses each, in the documented order;
// the pending victory claim is one JSON string whose writes go in one batch with the counts.
#include "game/shell/save_manager.h"

#include "engine/core/log.h"
#include "engine/save/kv_store.h"
#include "game/shell/level_manager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace fivefold {

// Maps the player's state onto keys of the world's key-value store, which the other methods reach
// through this accessor. A victory claim is turned into text by pendingClaimText, written together
// with the win count or the next scene, and read back through parsePendingClaim. It stays stored
// until the money write clears it or a read finds it unusable. Hat ownership has no list of its
// own: the item's name is the key.
ff::KvStore& SaveManager::store() const { return world().service<ff::KvStore>(); }

// Two separate writes, level first, unlike the claim methods, which batch theirs.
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
// Saves nothing, so repeated calls give the same number until the count itself is written. The
// limit is tested before adding, because going past the largest int is undefined behaviour.
int SaveManager::GetPlayerWinsAfterThisOne() const {
    const int wins = GetPlayerWins();
    return wins < std::numeric_limits<int>::max() ? wins + 1 : wins;
}
void SaveManager::SetPlayerMoney(int v) { store().setInt(SaveKeys::PlayerMoney, v); }
int SaveManager::GetPlayerMoney() const { return store().getInt(SaveKeys::PlayerMoney); }
void SaveManager::SetMuted(bool muted) { store().setInt(SaveKeys::Muted, muted ? 1 : 0); }
// Any non-zero int counts as muted, not just the 1 that SetMuted writes.
bool SaveManager::GetMuted() const { return store().getInt(SaveKeys::Muted) != 0; }
void SaveManager::SetFullscreen(bool fullscreen) { store().setInt(SaveKeys::Fullscreen, fullscreen ? 1 : 0); }
bool SaveManager::GetFullscreen() const { return store().getInt(SaveKeys::Fullscreen) != 0; }

namespace {

// The three member names must match those parsePendingClaim looks for, or every saved claim would
// be dropped at the next read. Their order in the text does not matter.
std::string pendingClaimText(const PendingClaim& claim) {
    return nlohmann::json{{"next", claim.nextSceneName},
                          {"levelLoop", claim.isNeedGameLoop},
                          {"wins", claim.playerWinsTemp}}
        .dump();
}

// The claim a record describes, or why it describes none.
struct ParsedClaim {
    // Set only when every check passed; problem is then empty.
    std::optional<PendingClaim> claim;
    std::string problem;
};

// Checks shape, then scene, then win count; the first failure decides the problem text.
ParsedClaim parsePendingClaim(const std::string& text) {
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // and so fails the shape check below.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    // The order matters: each member is tested for presence before it is indexed, since indexing a
    // const json object with an absent key is not allowed. A win count written as 5.0 is a float
    // and is refused.
    if (!j.is_object() || !j.contains("next") || !j["next"].is_string() || !j.contains("levelLoop") ||
        !j["levelLoop"].is_boolean() || !j.contains("wins") || !j["wins"].is_number_integer())
        return {std::nullopt, "expected {\"next\": scene, \"levelLoop\": bool, \"wins\": int}"};
    // The win count stays 0 until its range has been checked.
    PendingClaim claim{j["next"].get<std::string>(), j["levelLoop"].get<bool>(), 0};
    if (std::find(kSceneCycle.begin(), kSceneCycle.end(), claim.nextSceneName) == kSceneCycle.end())
        return {std::nullopt, "\"" + claim.nextSceneName + "\" is not a scene of the mini-game cycle"};
    // Read as 64 bits so that a count such as 3000000000 is seen and refused instead of being
    // narrowed to some other int. Zero is refused too, as a claim is paid for at least one win.
    const auto wins = j["wins"].get<std::int64_t>();
    if (wins < 1 || wins > std::numeric_limits<int>::max())
        return {std::nullopt, "the win count " + std::to_string(wins) + " is not a count of wins"};
    claim.playerWinsTemp = static_cast<int>(wins);
    return {claim, {}};
}

}  // namespace

// Both records take the count from the same claim: with playerWinsTemp 5, PlayerWins becomes 5 and
// the text holds "wins":5.
void SaveManager::SetPlayerWinsAndPendingClaim(const PendingClaim& claim) {
    store().apply({{SaveKeys::PlayerWins, ff::SaveValue(claim.playerWinsTemp)},
                   {SaveKeys::PendingClaim, ff::SaveValue(pendingClaimText(claim))}});
}

// PlayerWins is not touched here, so the claim may be one win ahead of the saved count.
void SaveManager::SetPlayingSceneNameAndPendingClaim(const PendingClaim& claim) {
    store().apply({{SaveKeys::PlayingSceneName, ff::SaveValue(claim.nextSceneName)},
                   {SaveKeys::PendingClaim, ff::SaveValue(pendingClaimText(claim))}});
}

void SaveManager::SetPlayerMoneyAndClearPendingClaim(int playerMoney) {
    // playerMoney replaces the balance rather than being added to it; the empty value stands for
    // removing the claim's key.
    store().apply({{SaveKeys::PlayerMoney, ff::SaveValue(playerMoney)}, {SaveKeys::PendingClaim, std::nullopt}});
}

std::optional<PendingClaim> SaveManager::ReadPendingClaim() {
    // The raw value is fetched so that an absent key, which is normal and not logged, can be told
    // from one holding the wrong type.
    const std::optional<ff::SaveValue> value = store().get(SaveKeys::PendingClaim);
    if (!value) return std::nullopt;
    // Null when the key holds an int, which is then reported like any other bad record.
    const auto* text = std::get_if<std::string>(&*value);
    ParsedClaim parsed = text ? parsePendingClaim(*text) : ParsedClaim{std::nullopt, "expected a string, found an int"};
    if (!parsed.claim) {
        ff::log::error("save: the pending victory claim under \"{}\" cannot be read ({}); it is dropped",
                       SaveKeys::PendingClaim, parsed.problem);
        store().remove(SaveKeys::PendingClaim);
    }
    // A good claim is returned but left in the store, so reading it does not use it up.
    return parsed.claim;
}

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
    // An item already owned causes no second write.
    if (!store().has(itemName)) store().setString(itemName, "");
}
bool SaveManager::CheckPlayerOwnedHatOrSkin(const std::string& itemName) const {
    return store().has(itemName);
}
// The bare name is the key, so passing "PlayerMoney" would erase the balance; the hat catalogue
// refuses such names. The hat saved as worn is left unchanged.
void SaveManager::RemovePlayerOwnHatOrSkin(const std::string& itemName) { store().remove(itemName); }

}  // namespace fivefold
