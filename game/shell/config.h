// The tuning table of one round ("Round<n>"), the last round ("GameMaxLevelSO") and IDC, the
// holder of the loaded table, the hat catalogue and the countdown's time-out flag.
#pragma once

#include "engine/scene/field_types.h"
#include "game/shell/singleton.h"

#include <memory>
#include <string>
#include <vector>

namespace ff {
class Random;
class World;
}  // namespace ff

namespace fivefold {

struct StoreItemListSO;

// A pair (minimum, maximum) from which a reader draws a uniform value; [min, max] in data.
struct FloatRange {
    float min = 0.0f;
    float max = 0.0f;
    // A draw from random (the world's generator in game code); either end may come up.
    float Draw(ff::Random& random) const;
    bool operator==(const FloatRange&) const = default;
};

struct ConfigTableSO {
    float aniCrossFadeFloat = 0.5f;
    float uiShowTimeWhenGameWin = 1.0f;
    float uiShowTimeWhenGameLose = 1.0f;
    ff::TemplateRef victoryParticleTemplate;
    // WoodenMan
    std::string woodenManStartGameTextValue = "Tap To Start";
    float playerMoveSpeed = 1.0f;
    int playerCanRotAngle = 45;
    float playerAngleControllDpi = 0.2f;
    ff::TemplateRef prisonerAITemplate;
    FloatRange prisonerAIMoveSpeed;
    FloatRange prisonerAIRandomStopTime;
    int prisonerAINum = 5;
    std::vector<std::string> animationsForStopPose;  // animation state names
    FloatRange prisonerAIDestroyTime;
    float waitHintTunrForwardTime = 1.0f;
    float waitForwardTime = 1.0f;
    float waitHintTunrBackTime = 1.0f;
    float waitBackTime = 1.0f;
    ff::TemplateRef rayParticleTemplate;
    ff::TemplateRef bloodParticleTemplate;
    // BuckleSugar
    std::string buckleSugarStartGameTextValue = "Tap To Start";
    ff::TemplateRef sugarTemplate;
    // TugOfWar
    std::string tugOfWarStartGameTextValue = "Tap To Start";
    float initLifeOfNum = 0.5f;
    float moveToDeadSpeed = 1.0f;
    float moveToLifeSpeed = 1.0f;
    float forceForTeamLose = 1.0f;
    // GlassBridge
    std::string glassBridgeStartGameTextValue = "Tap To Start";
    int glassNum = 1;
    int aiNum = 1;
    int glassBridgePlayerMoveSpeed = 1;
    int glassBridgeAIMoveSpeed = 1;
    int glassBridgeAIDepartureInterval = 1;
    int glassBridgeAIJumpInterval = 1;
    // SmashFangBao
    std::string smashFangBaoStartGameTextValue = "Tap To Start";
    float smashFangBaoPointerRotateAngle = 45.0f;
    float smashFangBaoPointerRotateSpeed = 1.0f;
    float smashFangBaoWinPointerRangeMinValue = -13.0f;
    float smashFangBaoWinPointerRangeMaxValue = 13.0f;
    float smashFangBaoShotIconMoveXRange = 45.0f;
    float smashFangBaoShotIconMoveYRange = 45.0f;
    float smashFangBaoShotIconRangeXMinValue = -13.0f;
    float smashFangBaoShotIconRangeXMaxValue = 13.0f;
    float smashFangBaoShotIconRangeYMinValue = -13.0f;
    float smashFangBaoShotIconRangeYMaxValue = 13.0f;
};

struct GameMaxLevelSO {
    int GameMaxLevel = 1;
};

// The round's tuning table held in IDC; throws std::logic_error naming `who` (the component
// that needs it) when none is loaded.
const ConfigTableSO& LoadedTable(const ff::World& world, const char* who);

// "Round" immediately followed by the round in decimal: "Round3".
std::string RoundKey(int round);

class IDC : public Singleton<IDC> {
public:
    std::shared_ptr<const ConfigTableSO> configTableSO;
    std::shared_ptr<const StoreItemListSO> storeItemListSO;
    bool isTimeOut = false;

protected:
    void CreationHook() override;
};

// The "ConfigTableSO" and "GameMaxLevelSO" asset types.
void registerConfigAssets(ff::TypeRegistry& types);

}  // namespace fivefold

template <>
struct ff::FieldCodec<fivefold::FloatRange> {
    static void read(const nlohmann::json& j, fivefold::FloatRange& out, ff::FieldContext& ctx);
};
template <>
struct ff::FieldText<fivefold::FloatRange> {
    static std::string show(const fivefold::FloatRange& value);
};
