// The player's durable state: every read and write goes straight to the save store, nothing is
// cached. This file fixes the saved keys and their defaults.
#pragma once

#include "game/shell/singleton.h"

#include <array>
#include <string>
#include <string_view>

namespace ff {
class KvStore;
}

namespace fivefold {

namespace SaveKeys {
inline constexpr const char* PlayingLevel = "PlayingLevel";
inline constexpr const char* PlayingSceneName = "PlayingSceneName";
inline constexpr const char* CurrentLevelNumber = "CurrentLevelNumber";
inline constexpr const char* TotalNumberOfPlaygrounds = "TotalNumberOfPlaygrounds";
inline constexpr const char* PlayerWins = "PlayerWins";
inline constexpr const char* PlayerMoney = "PlayerMoney";
inline constexpr const char* PlayerUsingHeadwear = "PlayerUsingHeadwear";
// Store items share the key space with these: no item may be named like one of them.
inline constexpr std::array<std::string_view, 7> fixed{
    PlayingLevel, PlayingSceneName, CurrentLevelNumber, TotalNumberOfPlaygrounds,
    PlayerWins,   PlayerMoney,      PlayerUsingHeadwear};
}  // namespace SaveKeys

class SaveManager : public Singleton<SaveManager> {
public:
    void SetPlayingLevelAndPlayingSceneName(int playingLevel, const std::string& playingSceneName);
    void GetPlayingLevelAndPlayingSceneName(int& playingLevel, std::string& playingSceneName) const;
    void SetPlayingLevel(int playingLevel);
    int GetPlayingLevel() const;
    void SetPlayingSceneName(const std::string& playingSceneName);
    std::string GetPlayingSceneName() const;

    void SetCurrentLevelNumber(int currentLevelNumber);
    int GetCurrentLevelNumber() const;
    void UpdateCurrentLevelNumber();
    void SetTotalNumberOfPlaygrounds(int numberOfPlaygrounds);
    int GetTotalNumberOfPlaygrounds() const;
    void UpdateTotalNumberOfPlaygrounds();

    void SetPlayerWins(int playerWins);
    int GetPlayerWins() const;
    void SetPlayerMoney(int playerMoney);
    int GetPlayerMoney() const;

    // "" takes the hat off.
    void SetPlayerUsingHeadwear(const std::string& itemName);
    std::string GetPlayerUsingHeadwear() const;
    // Exact comparison, so "" is true when no hat is worn.
    bool CheckPlayerUsingHeadwear(const std::string& itemName) const;

    // Ownership is the presence of a key named like the item (its value is always "").
    void SetPlayerHatOrSkin(const std::string& itemName);
    bool CheckPlayerOwnedHatOrSkin(const std::string& itemName) const;
    void RemovePlayerOwnHatOrSkin(const std::string& itemName);

private:
    ff::KvStore& store() const;
};

}  // namespace fivefold
