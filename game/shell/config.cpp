// The tuning-table asset types and IDC's survival across scene loads.
#include "game/shell/config.h"

#include "engine/assets/asset_store.h"
#include "engine/anim/animator_controller.h"
#include "engine/assets/data_asset.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace fivefold {

// The two ends go to the generator in the order they are stored, without sorting or checking. A
// table whose range runs high to low still reaches this call, since checkConfigTable only warns
// about it.
float FloatRange::Draw(ff::Random& random) const { return random.range(min, max); }

// GameIniter uses this key to test whether the table exists, to load it and to report it, and
// LevelManager loads the next round by it. A change of format must therefore be matched by the
// names of the table assets.
std::string RoundKey(int round) { return "Round" + std::to_string(round); }

// The boot routine and the level loop store the table here before they load a mini-game scene.
// Without the mark this object would go with the old scene, and LoadedTable would throw in the new
// one.
void IDC::CreationHook() { gameObject().markSurviveSceneLoad(); }

// The reference points into the table that IDC shares ownership of. The level loop replaces that
// pointer when the round advances, so a caller that needs the table for longer must copy the
// shared pointer instead of keeping the reference.
const ConfigTableSO& LoadedTable(const ff::World& world, const char* who) {
    const auto& table = IDC::Instance(world).configTableSO;
    // The pointer is null until the boot routine has stored the first table, so a component that
    // asks earlier ends up here.
    if (!table)
        throw std::logic_error(std::string(who) + ": no tuning table is loaded in IDC.configTableSO");
    return *table;
}

namespace {

// Asset key of the animation controller whose state names the stop poses are checked against.
constexpr const char* kRunnerAnimator = "CharacterAnimator";

// The runners freeze in one of the stop poses, states of their animation controller.
void checkStopPoses(const ConfigTableSO& c, ff::FieldContext& ctx) {
    ff::AssetStore* assets = ctx.assets();
    // With no store at hand, or no such controller in it, there is nothing to compare the names
    // with, so the table is accepted with its poses unchecked.
    if (!assets || !assets->contains(kRunnerAnimator)) return;
    const auto controller = assets->loadNow<ff::AnimatorController>(kRunnerAnimator);
    // An empty list passes, as no entry is looked up.
    for (std::size_t i = 0; i < c.animationsForStopPose.size(); ++i) {
        const std::string& name = c.animationsForStopPose[i];
        if (controller->state(name)) continue;
        // Both results are kept in named variables so that they live until failUnknown has run; as
        // plain temporaries they would end with their own statements. Together they place the
        // problem at one entry, such as index 2 of animationsForStopPose.
        auto field = ctx.at("animationsForStopPose");
        auto element = ctx.at(i);
        ctx.failUnknown("state of " + controller->file, name, controller->stateNames());
    }
}

// What a round's table cannot work without. Odd but workable values keep their meaning: a
// range given high to low still draws between its ends, so it only earns a warning, and a
// negative number of runners means none.
void checkConfigTable(const ConfigTableSO& c, ff::FieldContext& ctx) {
    // The test is written as a negated comparison so that NaN fails too: NaN > 0 is false, which
    // the negation turns into a failure, while value <= floor would let it through.
    auto above = [&](const char* key, float value, float floor, const char* what) {
        if (!(value > floor)) ff::failAt(ctx, key, fmt::format("expected {}, got {}", what, value));
    };
    // Here the floor itself is accepted: with a floor of 0, a value of 0 passes and -0.1 fails.
    // NaN fails as it does in above.
    auto atLeast = [&](const char* key, float value, float floor, const char* what) {
        if (!(value >= floor)) ff::failAt(ctx, key, fmt::format("expected {}, got {}", what, value));
    };
    // The first entry spells out std::pair because the list's element type is deduced from it; the
    // bare braces that follow give no type of their own. Each key must equal the name registered
    // for that field, or the failure points at the wrong place.
    for (auto [key, wait] : {std::pair{"waitHintTunrForwardTime", c.waitHintTunrForwardTime},
                             {"waitForwardTime", c.waitForwardTime},
                             {"waitHintTunrBackTime", c.waitHintTunrBackTime},
                             {"waitBackTime", c.waitBackTime}})
        above(key, wait, 0.0f, "a wait above zero seconds");
    // Zero is allowed for these times, unlike the waits above.
    for (auto [key, time] : {std::pair{"aniCrossFadeFloat", c.aniCrossFadeFloat},
                             {"uiShowTimeWhenGameWin", c.uiShowTimeWhenGameWin},
                             {"uiShowTimeWhenGameLose", c.uiShowTimeWhenGameLose}})
        atLeast(key, time, 0.0f, "a time of zero seconds or more");
    above("playerMoveSpeed", c.playerMoveSpeed, 0.0f, "a speed above zero");
    checkStopPoses(c, ctx);
    // A range left at its default of [0, 0] passes both tests below.
    for (auto [key, range] : {std::pair{"prisonerAIMoveSpeed", c.prisonerAIMoveSpeed},
                              {"prisonerAIRandomStopTime", c.prisonerAIRandomStopTime},
                              {"prisonerAIDestroyTime", c.prisonerAIDestroyTime}}) {
        // Testing the lower of the two ends covers either order: [3, 1] is judged by 1 and passes,
        // [2, -1] is judged by -1 and fails.
        atLeast(key, std::min(range.min, range.max), 0.0f, "a range of values of zero or more");
        // Equal ends, such as [2, 2], give no warning.
        if (range.min > range.max)
            ff::log::warn("{}: /{}: the range [{}, {}] runs high to low; it draws between its ends",
                          ctx.file(), key, range.min, range.max);
    }
}

}  // namespace

// Ties the names used in the data to the struct members. GameMaxLevelSO gets no rule, so its
// number is not range checked here.
void registerConfigAssets(ff::TypeRegistry& types) {
    ff::registerDataAsset<GameMaxLevelSO>(types, "GameMaxLevelSO")
        .field("GameMaxLevel", &GameMaxLevelSO::GameMaxLevel);
    using C = ConfigTableSO;
    // The members' initial values in ConfigTableSO are the defaults. Only the fields named in
    // checkConfigTable have their values tested by the rule, so a new field with a limit needs a
    // line there as well as one here.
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
        .field("smashFangBaoShotIconRangeYMaxValue", &C::smashFangBaoShotIconRangeYMaxValue)
        .expected({"playerMoveSpeed", "prisonerAINum", "prisonerAIMoveSpeed",
                   "prisonerAIRandomStopTime", "prisonerAITemplate", "animationsForStopPose"})
        .rule(checkConfigTable);
}

}  // namespace fivefold

// The first number becomes min and the second max, with no swap: [4, 1] is stored as min 4 and max
// 1, which is how checkConfigTable can notice the order.
void ff::FieldCodec<fivefold::FloatRange>::read(const nlohmann::json& j, fivefold::FloatRange& out,
                                                ff::FieldContext& ctx) {
    float values[2];
    // The count must match the size of values. Reading into a local array leaves out untouched if
    // this call throws.
    ff::detail::readFloats(j, values, 2, ctx);
    out = {values[0], values[1]};
}

// Lists min before max, the order in which read takes them.
std::string ff::FieldText<fivefold::FloatRange>::show(const fivefold::FloatRange& value) {
    return ff::detail::showList({ff::detail::showNumber(value.min), ff::detail::showNumber(value.max)},
                                2, true);
}
