// The developer inspector's model, gathered from headless worlds: the hierarchy with active
// states, the selected object's fields through the types' reflection, the saved keys, the
// newest log lines, the game's panels; the edit of a simple field through its reader; the F1
// key toggling the inspector.
#include "engine/assets/data_asset.h"
#include "engine/core/log.h"
#include "engine/devtools/dev_tools.h"
#include "engine/devtools/dev_tools_model.h"
#include "engine/save/kv_store.h"
#include "engine/scene/fields.h"
#include "engine/scene/world.h"
#include "tests/support/game_types.h"
#include "tests/support/quiet_log.h"
#include "tests/support/stepping.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>
#include <stdexcept>

namespace {

enum class InspectedMood { Calm, Angry };

}  // namespace

// A template of ff can be specialised only in a namespace that encloses it, so this stands in the
// global scope between two unnamed namespaces. It has to come before registerInspectedTypes, which
// uses the enum as a field.
template <>
struct ff::EnumNames<InspectedMood> {
    static constexpr std::pair<InspectedMood, const char*> names[] = {
        {InspectedMood::Calm, "Calm"}, {InspectedMood::Angry, "Angry"}};
};

namespace {

// The defaults double as the expected texts in the table of the selection test, so changing one
// here means changing it there.
struct InspectedProbe : ff::Component {
    bool flag = true;
    int count = 3;
    float speed = 0.1f;
    std::string label = "hello";
    // The model is expected to print the negative zero as 0, with no minus sign.
    glm::vec3 offset{1.5f, -0.0f, 2.0f};
    InspectedMood mood = InspectedMood::Angry;
    std::vector<int> many{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ff::Ref<ff::GameObject> target;
    float positive = 1.0f;  // checked: above zero
};

struct InspectedTable {
    int rows = 4;
    std::string title = "tall";
};

// The order of the field calls is the order in which the model lists them. The tests match fields
// by position, so a new field needs a row at the same place in the expected table.
void registerInspectedTypes(ff::TypeRegistry& types) {
    ff::registerComponent<InspectedProbe>(types, "InspectedProbe")
        .field("flag", &InspectedProbe::flag)
        .field("count", &InspectedProbe::count)
        .field("speed", &InspectedProbe::speed)
        .field("label", &InspectedProbe::label)
        .field("offset", &InspectedProbe::offset)
        .field("mood", &InspectedProbe::mood)
        .field("many", &InspectedProbe::many)
        .field("target", &InspectedProbe::target)
        .field("positive", &InspectedProbe::positive,
               ff::Within{0.0, std::numeric_limits<double>::infinity(), "a number above zero"});
    ff::registerDataAsset<InspectedTable>(types, "InspectedTable")
        .field("rows", &InspectedTable::rows)
        .field("title", &InspectedTable::title);
}

class InspectorModelTest : public ::testing::Test {
protected:
    InspectorModelTest() { fftest::quietLog(); }

    // Each call takes a new snapshot, so a test that changes the world has to gather again to see
    // the change.
    ff::InspectorModel gather() const { return ff::gatherInspector(world, inspector); }

    ff::World world{{}, fftest::typesOf(registerInspectedTypes)};
    ff::Inspector& inspector = ff::installInspector(world);
};

// Returns a copy of the text, so the result stays valid when the model was a temporary. A missing
// name throws, which fails the test with that name instead of comparing an empty text.
std::string valueOf(const std::vector<ff::ShownField>& fields, const std::string& name) {
    for (const ff::ShownField& f : fields)
        if (f.name == name) return f.value.text;
    throw std::runtime_error("no field " + name);
}

// The tree is A with the children B and D, and C under B, next to a root that survives scene
// loads. B alone is switched off, so C keeps its own flag and is inactive through its parent.
TEST_F(InspectorModelTest, TheHierarchyIsTheTreeOfRootsWithEachObjectsOwnAndInheritedActiveState) {
    ff::GameObject& a = world.createObject("A");
    ff::GameObject& b = world.createObject("B", &a);
    world.createObject("C", &b);
    world.createObject("D", &a);
    ff::GameObject& kept = world.createObject("Kept");
    kept.markSurviveSceneLoad();
    b.setActive(false);

    const ff::InspectorModel model = gather();
    ASSERT_EQ(model.hierarchy.size(), 2u);
    const ff::InspectorNode& root = model.hierarchy[0];
    EXPECT_EQ(root.name, "A");
    EXPECT_EQ(model.hierarchy[1].name, "Kept") << "survivors come after the scene's roots";
    ASSERT_EQ(root.children.size(), 2u);
    const ff::InspectorNode& inactive = root.children[0];
    EXPECT_EQ(inactive.name, "B");
    EXPECT_FALSE(inactive.activeSelf);
    EXPECT_FALSE(inactive.activeInHierarchy);
    ASSERT_EQ(inactive.children.size(), 1u);
    EXPECT_TRUE(inactive.children[0].activeSelf);
    EXPECT_FALSE(inactive.children[0].activeInHierarchy) << "C sits under the inactive B";
    EXPECT_TRUE(root.children[1].activeInHierarchy);
    EXPECT_EQ(inactive.id, b.id());
}

TEST_F(InspectorModelTest, TheSelectedObjectShowsItsTransformAndEveryFieldOfItsComponents) {
    EXPECT_FALSE(gather().selected) << "nothing selected yet";
    ff::GameObject& target = world.createObject("Target");
    ff::GameObject& o = world.createObject("Probe");
    o.transform().setLocalPosition({1.0f, 2.0f, 3.0f});
    auto& probe = o.addComponent<InspectedProbe>();
    probe.target = ff::Ref<ff::GameObject>(&target);
    probe.setEnabled(false);
    inspector.select(o.id());

    const ff::InspectorModel model = gather();
    ASSERT_TRUE(model.selected);
    EXPECT_EQ(model.selected->name, "Probe");
    EXPECT_EQ(valueOf(model.selected->transform, "position"), "(1, 2, 3)");
    EXPECT_EQ(valueOf(model.selected->transform, "scale"), "(1, 1, 1)");
    ASSERT_EQ(model.selected->components.size(), 1u);
    const ff::InspectorComponent& shown = model.selected->components[0];
    EXPECT_EQ(shown.type, "InspectedProbe");
    EXPECT_FALSE(shown.enabled);
    struct Case {
        const char* field;
        ff::FieldKind kind;
        const char* text;
    };
    // The rows follow the registration order, as the loop below pairs them with the fields by
    // index. Vector, enum, list and reference all come as Other.
    const Case cases[] = {
        {"flag", ff::FieldKind::Bool, "true"},
        {"count", ff::FieldKind::Int, "3"},
        {"speed", ff::FieldKind::Float, "0.1"},  // the float's shortest form, not 0.10000000149
        {"label", ff::FieldKind::Text, "hello"},
        {"offset", ff::FieldKind::Other, "(1.5, 0, 2)"},
        {"mood", ff::FieldKind::Other, "Angry"},
        {"many", ff::FieldKind::Other, "[1, 2, 3, 4, 5, 6, 7, 8, ... (10 in all)]"},
        {"target", ff::FieldKind::Other, "Target"},
        {"positive", ff::FieldKind::Float, "1"},
    };
    // Stops the test on a different count, because the loop could otherwise index past the end of
    // the shown fields.
    ASSERT_EQ(shown.fields.size(), std::size(cases)) << "every registered field, in order";
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(shown.fields[i].name, cases[i].field);
        EXPECT_EQ(shown.fields[i].value.kind, cases[i].kind) << cases[i].field;
        EXPECT_EQ(shown.fields[i].value.text, cases[i].text) << cases[i].field;
    }

    // The earlier model is a snapshot and would still say Target, so the text is read from a new
    // one after a step. The probe's reference is left as it was and must resolve to nothing.
    world.destroy(target);
    fftest::steps(world, 1);
    EXPECT_EQ(valueOf(gather().selected->components[0].fields, "target"), "none")
        << "a reference to a removed object";
    world.destroy(o);
    fftest::steps(world, 1);
    EXPECT_FALSE(gather().selected) << "a removed selection selects nothing";
}

TEST_F(InspectorModelTest, ADataAssetShowsItsFieldsThroughItsType) {
    const ff::AssetType* type = world.types().assetByType(typeid(InspectedTable));
    ASSERT_NE(type, nullptr);
    ASSERT_TRUE(type->showFields);
    InspectedTable table;
    // Differs from the default of 4, so the 7 below shows that the value is read from this very
    // object.
    table.rows = 7;
    const std::vector<ff::ShownField> fields = type->showFields(&table);
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].name, "rows");
    EXPECT_EQ(fields[0].value.text, "7");
    EXPECT_EQ(fields[1].value.text, "tall");
    EXPECT_FALSE(world.types().assetByName("scene")->showFields) << "only data assets have fields";
}

TEST_F(InspectorModelTest, ASimpleFieldIsEditedThroughItsReaderAndABadValueChangesNothing) {
    ff::GameObject& o = world.createObject("Probe");
    auto& probe = o.addComponent<InspectedProbe>();

    // An empty string from editField means the value was written; otherwise it is the error text.
    EXPECT_EQ(ff::editField(probe, "count", 12), "");
    EXPECT_EQ(ff::editField(probe, "speed", 2.5), "");
    EXPECT_EQ(ff::editField(probe, "flag", false), "");
    EXPECT_EQ(ff::editField(probe, "label", "bye"), "");
    EXPECT_EQ(probe.count, 12);
    EXPECT_FLOAT_EQ(probe.speed, 2.5f);
    EXPECT_FALSE(probe.flag);
    EXPECT_EQ(probe.label, "bye");

    struct Case {
        const char* field;
        nlohmann::json value;
        const char* error;
    };
    // A wrong type, a fraction for a whole number, a value outside the checked range and an
    // unknown field. The 1.5 must be refused rather than cut to 1. Errors are matched as parts, so
    // the rest of the wording is free.
    const Case refused[] = {
        {"count", "many", "expected"},
        {"count", 1.5, "expected"},
        {"positive", -1.0, "a number above zero"},
        {"nothing", 1, "InspectedProbe has no field \"nothing\""},
    };
    for (const Case& c : refused) {
        const std::string error = ff::editField(probe, c.field, c.value);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.field << ": " << error;
    }
    EXPECT_EQ(probe.count, 12);
    EXPECT_FLOAT_EQ(probe.positive, 1.0f) << "a value its check refuses is never written";
}

TEST_F(InspectorModelTest, TheSavedKeysShowInKeyOrderWithStringsQuoted) {
    fftest::TempDir dir;
    std::shared_ptr<ff::KvStore> save = ff::SqliteKvStore::open(dir / "save.db");
    EXPECT_TRUE(gather().saved.empty()) << "a world without a save store";
    world.provide<ff::KvStore>(save);
    save->setInt("PlayerMoney", 300);
    save->setString("PlayingSceneName", "TugOfWar");
    save->setString("Quote", "say \"hi\"");

    const std::vector<ff::InspectorRow> saved = gather().saved;
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[0].name, "PlayerMoney");
    EXPECT_EQ(saved[0].value, "300");
    // Quotes set a stored string apart from a number, and a quote inside the text is escaped so
    // that its end stays clear.
    EXPECT_EQ(saved[1].value, "\"TugOfWar\"");
    EXPECT_EQ(saved[2].value, R"("say \"hi\"")");
}

TEST_F(InspectorModelTest, TheLogShowsTheNewestLinesFirstUpToItsCap) {
    // Writes 50 lines more than the cap, so that lines logged earlier in the process cannot show
    // among the newest.
    for (std::size_t i = 0; i < ff::kInspectorLogLines + 50; ++i) ff::log::info("line {}", i);
    ff::log::warn("the last one");

    const std::vector<ff::log::Line> log = gather().log;
    ASSERT_EQ(log.size(), ff::kInspectorLogLines);
    EXPECT_EQ(log.front().text, "the last one");
    EXPECT_EQ(log.front().level, ff::log::Level::Warning);
    EXPECT_EQ(log[1].text, "line " + std::to_string(ff::kInspectorLogLines + 49));
    EXPECT_GT(log[0].index, log[1].index);
    EXPECT_EQ(log.back().text, "line 51");
}

TEST_F(InspectorModelTest, TheGamesPanelsComeInOrderAndOneThatFailsShowsItsError) {
    inspector.addPanel([](const ff::World& w) {
        return ff::InspectorPanel{"Scene", {{"name", w.activeScene().name}}};
    });
    // The return type is spelled out because a body that only throws would be deduced as void.
    inspector.addPanel([](const ff::World&) -> ff::InspectorPanel {
        throw std::logic_error("no table loaded");
    });
    const ff::InspectorModel model = gather();
    ASSERT_EQ(model.panels.size(), 2u);
    EXPECT_EQ(model.panels[0].title, "Scene");
    ASSERT_EQ(model.panels[1].rows.size(), 1u);
    // The exception's text becomes the failed panel's one row, and the panel keeps its place in
    // the order.
    EXPECT_EQ(model.panels[1].rows[0].value, "no table loaded");
    EXPECT_EQ(ff::inspectorTabs(model),
              (std::vector<std::string>{"Objects", "Scene", "(panel failed)", "Save", "Log"}));
}

TEST_F(InspectorModelTest, TheToggleKeyOpensAndClosesTheInspectorAndOtherKeysDoNot) {
    EXPECT_FALSE(inspector.isOpen());
    // Down and up go in separate steps, so the key is released before the next press and each call
    // counts as a new one.
    const auto press = [this](const std::string& key) {
        world.input().queueKey(key, true);
        fftest::steps(world, 1);
        world.input().queueKey(key, false);
        fftest::steps(world, 1);
    };
    press("F2");
    press("R");
    EXPECT_FALSE(inspector.isOpen());
    press("F1");
    EXPECT_TRUE(inspector.isOpen());
    world.input().queueKey("F1", true);
    fftest::steps(world, 5);
    EXPECT_FALSE(inspector.isOpen()) << "holding the key toggles once";
    world.input().queueKey("F1", false);
    fftest::steps(world, 1);
    press("F1");
    EXPECT_TRUE(inspector.isOpen());
}

}  // namespace
