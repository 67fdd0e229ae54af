// The tuning-table asset types and IDC's survival across scene loads.
#include "game/shell/config.h"

#include "engine/assets/asset_store.h"
#include "engine/assets/data_asset.h"
#include "engine/core/random.h"

namespace fivefold {

float FloatRange::Draw(ff::Random& random) const { return random.range(min, max); }

std::string RoundKey(int round) { return "Round" + std::to_string(round); }

void IDC::CreationHook() { gameObject().markSurviveSceneLoad(); }

void registerConfigAssets(ff::TypeRegistry& types) {
    ff::registerDataAsset<GameMaxLevelSO>(types, "GameMaxLevelSO")
        .field("GameMaxLevel", &GameMaxLevelSO::GameMaxLevel);
    using C = ConfigTableSO;
    ff::registerDataAsset<C>(types, "ConfigTableSO")
        .field("aniCrossFadeFloat", &C::aniCrossFadeFloat)
        .field("uiShowTimeWhenGameWin", &C::uiShowTimeWhenGameWin)
        .field("uiShowTimeWhenGameLose", &C::uiShowTimeWhenGameLose)
        .field("victoryParticleTemplate", &C::victoryParticleTemplate)
        .field("woodenManStartGameTextValue", &C::woodenManStartGameTextValue)
        .field("playerMoveSpeed", &C::playerMoveSpeed)
        .field("playerCanRotAngle", &C::playerCanRotAngle)
        .field("playerAngleControllDpi", &C::playerAngleControllDpi)
        .field("prisonerAITemplate", &C::prisonerAITemplate)
        .field("prisonerAIMoveSpeed", &C::prisonerAIMoveSpeed)
        .field("prisonerAIRandomStopTime", &C::prisonerAIRandomStopTime)
        .field("prisonerAINum", &C::prisonerAINum)
        .field("animationsForStopPose", &C::animationsForStopPose)
        .field("prisonerAIDestroyTime", &C::prisonerAIDestroyTime)
        .field("waitHintTunrForwardTime", &C::waitHintTunrForwardTime)
        .field("waitForwardTime", &C::waitForwardTime)
        .field("waitHintTunrBackTime", &C::waitHintTunrBackTime)
        .field("waitBackTime", &C::waitBackTime)
        .field("rayParticleTemplate", &C::rayParticleTemplate)
        .field("bloodParticleTemplate", &C::bloodParticleTemplate)
        .field("buckleSugarStartGameTextValue", &C::buckleSugarStartGameTextValue)
        .field("sugarTemplate", &C::sugarTemplate)
        .field("tugOfWarStartGameTextValue", &C::tugOfWarStartGameTextValue)
        .field("initLifeOfNum", &C::initLifeOfNum)
        .field("moveToDeadSpeed", &C::moveToDeadSpeed)
        .field("moveToLifeSpeed", &C::moveToLifeSpeed)
        .field("forceForTeamLose", &C::forceForTeamLose)
        .field("glassBridgeStartGameTextValue", &C::glassBridgeStartGameTextValue)
        .field("glassNum", &C::glassNum)
        .field("aiNum", &C::aiNum)
        .field("glassBridgePlayerMoveSpeed", &C::glassBridgePlayerMoveSpeed)
        .field("glassBridgeAIMoveSpeed", &C::glassBridgeAIMoveSpeed)
        .field("glassBridgeAIDepartureInterval", &C::glassBridgeAIDepartureInterval)
        .field("glassBridgeAIJumpInterval", &C::glassBridgeAIJumpInterval)
        .field("smashFangBaoStartGameTextValue", &C::smashFangBaoStartGameTextValue)
        .field("smashFangBaoPointerRotateAngle", &C::smashFangBaoPointerRotateAngle)
        .field("smashFangBaoPointerRotateSpeed", &C::smashFangBaoPointerRotateSpeed)
        .field("smashFangBaoWinPointerRangeMinValue", &C::smashFangBaoWinPointerRangeMinValue)
        .field("smashFangBaoWinPointerRangeMaxValue", &C::smashFangBaoWinPointerRangeMaxValue)
        .field("smashFangBaoShotIconMoveXRange", &C::smashFangBaoShotIconMoveXRange)
        .field("smashFangBaoShotIconMoveYRange", &C::smashFangBaoShotIconMoveYRange)
        .field("smashFangBaoShotIconRangeXMinValue", &C::smashFangBaoShotIconRangeXMinValue)
        .field("smashFangBaoShotIconRangeXMaxValue", &C::smashFangBaoShotIconRangeXMaxValue)
        .field("smashFangBaoShotIconRangeYMinValue", &C::smashFangBaoShotIconRangeYMinValue)
        .field("smashFangBaoShotIconRangeYMaxValue", &C::smashFangBaoShotIconRangeYMaxValue);
}

}  // namespace fivefold

void ff::FieldCodec<fivefold::FloatRange>::read(const nlohmann::json& j, fivefold::FloatRange& out,
                                                ff::FieldContext& ctx) {
    float values[2];
    ff::detail::readFloats(j, values, 2, ctx);
    out = {values[0], values[1]};
}
