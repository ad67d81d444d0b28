// Lists of component references in scene files: a list of object paths, each naming an object that
// holds a component of the list's kind, read in order, written back the same way by the dump.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/scene/SceneDump.h"
#include "platform/scene/SceneLoader.h"
#include "scene/SceneTestKit.h"

namespace ts::test {
namespace {

// A component kind for these tests alone, with a list of references beside a plain number.
class Roster : public Component {
public:
    std::vector<Ref<Partner>> Partners;
    int Size = 0;

    // One description serves both directions: the loader fills the fields named here and the dump
    // writes them under the same names.
    void Describe(Fields& f) override {
        f.Field("Partners", Partners);
        f.Field("Size", Size);
    }
    std::string_view KindName() const override { return "Roster"; }
};

class ComponentList : public SceneFixture {
protected:
    // The kind must be registered before a load meets "Roster" in the text.
    ComponentList() { registry->Add<Roster>(); }
    // The target scene is a parameter so that a test can load into a second scene and compare the
    // two.
    std::optional<SceneError> Load(Scene& into, std::string_view text) {
        return LoadSceneText(into, text, "test.json", *registry, files.View());
    }
    Scene scene;
};

TEST_F(ComponentList, ReadsTheListInOrderWithEmptyEntries) {
    // R stands first but names B and A/C, which come later in the text, so its paths can only be
    // resolved once the later objects exist. A/C goes from the root A to its child C.
    const auto error = Load(scene, R"({"objects": [
        {"name": "R", "components": [{"kind": "Roster", "Partners": ["B", null, "A/C", "B"]}]},
        {"name": "E", "components": [{"kind": "Roster", "Partners": []}]},
        {"name": "A", "children": [{"name": "C", "components": [{"kind": "Partner", "Number": 3}]}]},
        {"name": "B", "components": [{"kind": "Partner"}]}]})");
    ASSERT_FALSE(error) << error->Text();

    const auto& roster = *scene.Find("R")->GetComponent<Roster>();
    ASSERT_EQ(roster.Partners.size(), 4u);
    EXPECT_EQ(roster.Partners[0].Get(), scene.Find("B")->GetComponent<Partner>());
    // A null entry keeps its place as an empty reference. Dropping it would shift A/C from index 2
    // to 1 and make the size 3.
    EXPECT_EQ(roster.Partners[1].Get(), nullptr);
    EXPECT_EQ(roster.Partners[2].Get(), scene.Find("A/C")->GetComponent<Partner>());
    EXPECT_EQ(roster.Partners[3].Get(), roster.Partners[0].Get()) << "the same object may be listed twice";
    EXPECT_TRUE(scene.Find("E")->GetComponent<Roster>()->Partners.empty());
}

struct BadList {
    const char* what;
    const char* partners;  // the JSON value of "Partners"
    const char* place;
    const char* message;
};

// The place points as deep as the fault: a value that is no list is reported at the field itself,
// while a bad entry adds its index. The good "B" at index 0 puts the fault at 1.
const BadList kBadLists[] = {
    {"a single path", R"("B")", "/objects/0/components/0/Partners",
     "expected a list of object paths, found a string"},
    {"a path naming nothing", R"(["B", "Nope"])", "/objects/0/components/0/Partners/1",
     "the path 'Nope' names no object"},
    {"an object without the kind", R"(["B", "Plain"])", "/objects/0/components/0/Partners/1",
     "the object 'Plain' has no component of the kind that 'Partners' refers to"},
    {"a number", R"(["B", 3])", "/objects/0/components/0/Partners/1",
     "expected an object path or null, found a whole number"},
};

TEST_F(ComponentList, RefusesABadListNamingThePlace) {
    for (const BadList& bad : kBadLists) {
        SCOPED_TRACE(bad.what);
        // A new scene for each case, so that the root count below speaks for this load alone.
        Scene fresh;
        // B and Plain are present in every case, so the list is the one thing that can be refused.
        const std::string text =
            std::string(R"({"objects": [{"name": "R", "components": [{"kind": "Roster", "Partners": )") +
            bad.partners + R"(}]}, {"name": "B", "components": [{"kind": "Partner"}]}, {"name": "Plain"}]})";
        const auto error = Load(fresh, text);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->place, bad.place);
        // The place must match exactly, but the message need only contain the expected words.
        EXPECT_NE(error->message.find(bad.message), std::string::npos) << error->message;
        EXPECT_EQ(fresh.RootCount(), 0u) << "a refused file loads nothing";
    }
}

TEST_F(ComponentList, TheDumpWritesTheListAsPathsAndLoadsBackTheSame) {
    const auto error = Load(scene, R"({"objects": [
        {"name": "R", "components": [{"kind": "Roster", "Partners": ["A/C", null, "B"]}]},
        {"name": "A", "children": [{"name": "C", "components": [{"kind": "Partner"}]}]},
        {"name": "B", "components": [{"kind": "Partner"}]}]})");
    ASSERT_FALSE(error) << error->Text();
    const std::string dump = DumpScene(scene);
    // Comparing parsed values keeps this check free of the dump's spacing; the last check compares
    // whole texts, so there the layout must repeat too.
    EXPECT_EQ(nlohmann::json::parse(dump)["objects"][0]["components"][0]["Partners"],
              nlohmann::json({"A/C", nullptr, "B"}));

    Scene again;
    const auto reloaded = Load(again, dump);
    ASSERT_FALSE(reloaded) << reloaded->Text();
    EXPECT_EQ(DumpScene(again), dump);
}

}  // namespace
}  // namespace ts::test
