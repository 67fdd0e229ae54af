// The player's durable state: every read and write goes straight to the save store, nothing is
// cached. This file fixes the saved keys and their defaults.
#pragma once

#include "game/shell/singleton.h"

#include <array>
#include <optional>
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
// Keys the save adds beside the fixed ones start with this mark, which the hat catalogue
// refuses in hat names, so no hat can ever be saved under one of them.
inline constexpr char kOwnKeyMark = '#';
// The victory claim that has been offered and not yet paid (see PendingClaim).
inline constexpr const char* PendingClaim = "#PendingClaim";
// The player's sound choice: 1 while muted (M), absent or 0 otherwise.
inline constexpr const char* Muted = "#Muted";
// The player's window choice: 1 while the window fills the screen (F11), absent or 0 otherwise.
inline constexpr const char* Fullscreen = "#Fullscreen";
}  // namespace SaveKeys

// What an open victory popup pays when claimed, saved while it is open so that a process ended
// before the claim offers the same popup again at the next start. Stored as one JSON string:
// {"next": scene, "levelLoop": bool, "wins": int}.
struct PendingClaim {
    std::string nextSceneName;
    bool isNeedGameLoop = false;
    int playerWinsTemp = 0;  // the win count the claim is paid for
    bool operator==(const PendingClaim&) const = default;
};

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
    // One win more than the save counts; a count already at the largest int stays there.
    int GetPlayerWinsAfterThisOne() const;
    void SetPlayerMoney(int playerMoney);
    int GetPlayerMoney() const;

    // The win count (claim.playerWinsTemp) and the claim offered for it, in one write.
    void SetPlayerWinsAndPendingClaim(const PendingClaim& claim);
    void SetPlayingSceneNameAndPendingClaim(const PendingClaim& claim);
    // The balance after a claim and the end of the pending claim, in one write: a process that
    // dies around it has either both or neither.
    void SetPlayerMoneyAndClearPendingClaim(int playerMoney);
    // The claim still to pay, if any. A record that cannot be read (a scene outside the cycle,
    // no win, not JSON) is logged with what is wrong and removed, so it is told once.
    std::optional<PendingClaim> ReadPendingClaim();

    void SetMuted(bool muted);
    bool GetMuted() const;
    void SetFullscreen(bool fullscreen);
    bool GetFullscreen() const;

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
