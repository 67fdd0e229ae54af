// The ad network's settings file: read into a world's network when it is installed, its errors
// placed at the file and the key, the shipped file the network's defaults; and the "ads"
// automation command that reads and changes the same behaviour.
#include "game/monetize/ad_network_settings.h"

#include "engine/app/control.h"
#include "engine/scene/fields.h"
#include "game/monetize/ad_commands.h"
#include "game/monetize/ad_network_service.h"
#include "tests/support/shell_world.h"

namespace {

using fivefold::AdNetworkOf;
using nlohmann::json;

// Exercises two ways of changing one Behaviour, the record that tells a world's ad network how to
// act: a settings asset read while the world is set up, and the "ads" command run on a world
// already open. The settings tests write the asset before they open the world, since later text
// would not be read, and then compare the resulting behaviour as JSON with a default-constructed
// one. One test calls the reader directly, without a world. The command tests start from a world
// with default behaviour and go through a helper that completes the command.
class AdNetworkSettingsTest : public fftest::ShellWorld {
protected:
    // A world over data whose settings file holds text.
    void openWithSettings(const std::string& text) {
        writeAsset(fivefold::kAdNetworkSettingsKey, "AdNetworkSettings", "ads/network.json", text);
        open({});
    }
    const sdk::ads::Behaviour& behaviour() const { return AdNetworkOf(*world).network().behaviour(); }
};

TEST_F(AdNetworkSettingsTest, TheWorldsNetworkTakesTheFilesSettingsOverItsDefaults) {
    openWithSettings(R"({"fill": false, "fillBanner": true, "finish": "watch", "loadSeconds": 1.5})");
    // "fill" speaks for the ad kinds in general and a narrower key wins for its own kind: banners
    // end at true through "fillBanner", while rewarded videos, with no key here, follow "fill" to
    // false.
    EXPECT_TRUE(behaviour().fillBanner);
    EXPECT_FALSE(behaviour().fillRewarded);
    EXPECT_EQ(behaviour().finish, sdk::ads::Behaviour::Finish::Watch);
    EXPECT_EQ(behaviour().loadSeconds, 1.5);
    EXPECT_EQ(behaviour().rewardedSeconds, sdk::ads::Behaviour{}.rewardedSeconds) << "a key left out keeps its default";
}

TEST_F(AdNetworkSettingsTest, ABadFileIsAnErrorNamingTheFileAndTheKeyAndTheDefaultsStay) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Each text fails at a different stage: a number out of range, a wrong type, an unknown key, a
    // root that is not an object, and text that is not JSON. Only the first three have a key to
    // name, so the last two expect none.
    const Case cases[] = {
        {R"({"loadSeconds": -1})", "ads/network.json: /loadSeconds: expected seconds from 0 to 3600"},
        {R"({"fill": "yes"})", "ads/network.json: /fill: expected true or false"},
        {R"({"fillz": true})", "ads/network.json: /fillz: unknown setting"},
        {R"([1, 2])", "ads/network.json: expected an object of ad network settings, got an array"},
        {R"({"fill": tru})", "ads/network.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        fftest::quietLog();
        openWithSettings(c.text);
        EXPECT_EQ(sdk::ads::toJson(behaviour()), sdk::ads::toJson(sdk::ads::Behaviour{}));
        const std::vector<std::string> errors =
            fftest::logged("the ad network keeps its default behaviour", ff::log::Level::Error);
        // Stops the test on a mismatch because errors[0] is read next, which an empty list does
        // not have.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("\"AdNetwork\""), std::string::npos) << errors[0];
        close();
    }
}

TEST_F(AdNetworkSettingsTest, AWorldWhoseCatalogueHasNoSettingsKeepsTheDefaults) {
    open({});
    EXPECT_EQ(sdk::ads::toJson(behaviour()), sdk::ads::toJson(sdk::ads::Behaviour{}));
    // Having no settings is an ordinary state and must stay silent, unlike a file that is there
    // but cannot be used.
    EXPECT_TRUE(logged("ad network").empty());
}

TEST_F(AdNetworkSettingsTest, TheShippedFileHoldsTheNetworksDefaults) {
    open(fftest::WorldParts().shippedData());
    // Ties the file to the code: a default changed in Behaviour but not in the shipped file, or
    // the reverse, fails here.
    EXPECT_EQ(sdk::ads::toJson(behaviour()), sdk::ads::toJson(sdk::ads::Behaviour{}));
    EXPECT_TRUE(logged("ad network").empty());
}

TEST(AdNetworkSettingsReader, ReadsADocumentWithoutAStore) {
    // The name given to the context becomes the prefix of the error text: "settings.json" comes
    // back in front of "/finish" below.
    ff::FieldContext ctx("settings.json");
    EXPECT_EQ(fivefold::adNetworkSettingsFromJson(json{{"failNextLoads", 3}}, ctx).failNextLoads, 3);
    try {
        (void)fivefold::adNetworkSettingsFromJson(json{{"finish", "never"}}, ctx);
        ADD_FAILURE() << "no error";
    } catch (const ff::DataError& e) {
        EXPECT_EQ(std::string(e.what()), "settings.json: /finish: expected \"person\", \"watch\" or \"close\"");
    }
}

// --- the "ads" command ---------------------------------------------------------------------------

class AdsCommandTest : public fftest::ShellWorld {
protected:
    AdsCommandTest() { open({}); }
    json ads(const json& command) {
        // The caller's JSON is copied before "cmd" is added, so a test passes only the arguments
        // it is about.
        const json full = [&] {
            json c = command;
            c["cmd"] = "ads";
            return c;
        }();
        return fivefold::adsCommand(*world, ff::CommandArgs(full));
    }
};

TEST_F(AdsCommandTest, AnswersTheNetworksState) {
    const json answer = ads(json::object());
    EXPECT_EQ(answer["started"], false);
    EXPECT_EQ(answer["keySet"], false);
    EXPECT_EQ(answer["showing"], nullptr);
    EXPECT_EQ(answer["behaviour"], sdk::ads::toJson(sdk::ads::Behaviour{}));
    EXPECT_EQ(answer["network"], "off") << "no key";
    EXPECT_FALSE(answer.contains("retries")) << "no adapter in this world";
    // Without "network", the answer must equal the network's own state. No frame runs between the
    // command and this call, so both are taken at the same now().
    json network = answer;
    network.erase("network");
    EXPECT_EQ(network, AdNetworkOf(*world).network().state(AdNetworkOf(*world).now()));
}

TEST_F(AdsCommandTest, SetChangesTheBehaviourOverWhatItIsAndAnswersTheNewState) {
    ads({{"set", {{"failNextLoads", 2}}}});
    const json answer = ads({{"set", {{"fill", false}}}});
    EXPECT_EQ(answer["behaviour"]["fillBanner"], false);
    EXPECT_EQ(answer["behaviour"]["fillRewarded"], false);
    EXPECT_EQ(answer["behaviour"]["failNextLoads"], 2) << "what an earlier set gave stays";
    EXPECT_EQ(AdNetworkOf(*world).network().behaviour().failNextLoads, 2);
}

TEST_F(AdsCommandTest, ABadSettingIsAnErrorNamingItAndChangesNothing) {
    struct Case {
        json set;
        const char* error;
    };
    // The first case pairs a valid "fill" with a bad "loadSeconds". If keys were applied one by
    // one as they are read, fill would already be false when the error is thrown, and the
    // comparison after the catch would fail.
    const Case cases[] = {
        {{{"fill", false}, {"loadSeconds", "soon"}}, "set: loadSeconds: expected seconds from 0 to 3600"},
        {{{"nofill", true}}, "set: nofill: unknown setting"},
        {json::array(), "set: expected an object of behaviour settings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set.dump());
        try {
            ads({{"set", c.set}});
            ADD_FAILURE() << "no error";
        } catch (const ff::CommandError& e) {
            // rfind with position 0 can match only at the start, so this is a prefix test, and
            // what() may carry more text after the expected part.
            EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << e.what();
        }
        EXPECT_EQ(sdk::ads::toJson(AdNetworkOf(*world).network().behaviour()),
                  sdk::ads::toJson(sdk::ads::Behaviour{}));
    }
}

}  // namespace
