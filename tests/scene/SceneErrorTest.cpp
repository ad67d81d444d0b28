// A scene file with a fault loads nothing and says which file, where in it and what is wrong.
#include <gtest/gtest.h>

#include "platform/scene/JsonTemplateLoader.h"
#include "platform/scene/SceneLoader.h"
#include "scene/SceneTestKit.h"

namespace ts::test {
namespace {

// Checks how the scene loader fails: each faulty text must be refused with an error naming the
// file, the place in it and the fault, and the scene must end as it was before the load. A table
// of faulty scenes drives one parameterised test, whose fixture adds templates held in memory so
// that faults inside templates can be reached too. Two further tests cover a scene that already
// holds an object, and the limit on nesting, for which two helpers build deep object chains and
// the pointers expected for them. In all of them an error that tests true means the load failed.
struct BadScene {
    const char* what;
    const char* text;
    // Compared whole. For a fault inside a template this is the template's own file, and the
    // message then tells where the scene used it.
    const char* file;     // the file the message names
    const char* place;    // JSON pointer, or line and column
    // Searched for inside the error's message, so the wording around it may change without
    // breaking the case.
    const char* message;  // a part of the message
};

// Every case names one object "Keep" with a Partner first, so that a failure after some objects were
// made shows whether they were taken away again.
const BadScene kBadScenes[] = {
    {"not JSON", "{\"objects\": [\n  {\"name\": \"Keep\",}\n]}", "test.json", "line 2, column 19",
     "not valid JSON"},
    {"not a scene", R"([1, 2])", "test.json", "", "a scene is an object"},
    {"unknown top-level key", R"({"objects": [], "object": []})", "test.json", "/object",
     "unknown key 'object'"},
    {"unknown kind",
     R"({"objects": [{"name": "Keep", "components": [{"kind": "Partner"}, {"kind": "Prob"}]}]})", "test.json",
     "/objects/0/components/1/kind", "unknown component kind 'Prob'"},
    {"unknown field", R"({"objects": [{"name": "Keep", "components": [{"kind": "Partner", "Numbr": 1}]}]})",
     "test.json", "/objects/0/components/0/Numbr",
     "unknown field 'Numbr' of Partner (fields: Number, _Probe)"},
    {"unknown object key", R"({"objects": [{"name": "Keep", "postion": [0, 0, 0]}]})", "test.json",
     "/objects/0/postion", "unknown key 'postion' of an object"},
    {"object without a name", R"({"objects": [{"name": "Keep"}, {"active": true}]})", "test.json",
     "/objects/1", "needs a \"name\""},
    {"component without a kind", R"({"objects": [{"name": "Keep", "components": [{"Number": 1}]}]})",
     "test.json", "/objects/0/components/0", "needs a \"kind\""},
    {"fraction for an int",
     R"({"objects": [{"name": "Keep", "components": [{"kind": "Partner", "Number": 1.5}]}]})", "test.json",
     "/objects/0/components/0/Number", "expected a whole number, found a number with a fraction"},
    {"string for a float",
     R"({"objects": [{"name": "Keep", "components": [{"kind": "Probe", "Speed": "fast"}]}]})", "test.json",
     "/objects/0/components/0/Speed", "expected a number, found a string"},
    {"short vector", R"({"objects": [{"name": "Keep", "position": [1, 2]}]})", "test.json",
     "/objects/0/position", "expected [x, y, z]"},
    {"colour out of range",
     R"({"objects": [{"name": "Keep", "components": [{"kind": "Probe", "Tint": [1, 0.5, 255, 1]}]}]})",
     "test.json", "/objects/0/components/0/Tint/2", "from 0 to 1"},
    {"bad curve key",
     R"({"objects": [{"name": "Keep", "components": [{"kind": "Probe", "Curve": [[0, 0], {"time": 1}]}]}]})",
     "test.json", "/objects/0/components/0/Curve/1", "needs \"time\" and \"value\""},
    {"int list with a string",
     R"({"objects": [{"name": "Keep", "components": [{"kind": "Probe", "Needs": [1, "2"]}]}]})", "test.json",
     "/objects/0/components/0/Needs/1", "expected a whole number"},
    {"path to nothing",
     R"({"objects": [{"name": "Keep", "components": [{"kind": "Probe", "Target": "Keep/Missing"}]}]})",
     "test.json", "/objects/0/components/0/Target", "the path 'Keep/Missing' names no object"},
    {"path in a list to nothing",
     R"({"objects": [{"name": "Keep", "components": [{"kind": "Probe", "Targets": ["Keep", "Gone"]}]}]})",
     "test.json", "/objects/0/components/0/Targets/1", "'Gone' names no object"},
    {"component reference to an object without one",
     R"({"objects": [{"name": "Keep", "components": [{"kind": "Probe", "_Partner": "Keep"}]}]})", "test.json",
     "/objects/0/components/0/_Partner", "has no component"},
    {"missing texture",
     R"({"objects": [{"name": "Keep", "components": [{"kind": "Probe", "Picture": "Textures/none"}]}]})",
     "test.json", "/objects/0/components/0/Picture", "no texture at 'Textures/none'"},
    {"unknown material key",
     R"({"objects": [{"name": "Keep", "components": [{"kind": "Probe", "Look": {"colour": [1, 1, 1, 1]}}]}]})",
     "test.json", "/objects/0/components/0/Look/colour", "unknown key 'colour' of a material"},
    {"missing template", R"({"objects": [{"name": "Keep"}, {"template": "UI/None"}]})", "test.json",
     "/objects/1/template", "no template file 'UI/None.json'"},
    {"fault inside a template", R"({"objects": [{"name": "Keep"}, {"template": "UI/Broken"}]})",
     "mem/UI/Broken.json", "/components/0/Count", "(in a template used at test.json /objects/1)"},
    {"template that is not JSON", R"({"objects": [{"name": "Keep"}, {"template": "UI/NotJson"}]})",
     "mem/UI/NotJson.json", "line 1, column 10", "(in a template used at test.json /objects/1)"},
    {"template that includes itself", R"({"objects": [{"name": "Keep"}, {"template": "UI/Loop"}]})",
     "mem/UI/Loop.json", "/children/0/template", "the template 'UI/Loop' includes itself"},
    {"override of a missing object",
     R"({"objects": [{"name": "Keep"}, {"template": "UI/Tile", "overrides": {"Lock": {"active": false}}}]})",
     "test.json", "/objects/1/overrides/Lock", "has no object 'Lock'"},
    {"set of a kind the object lacks",
     R"({"objects": [{"name": "Keep"}, {"template": "UI/Tile", "set": {"Partner": {"Number": 1}}}]})",
     "test.json", "/objects/1/set/Partner", "has no Partner component"},
    {"scene path inside a template", R"({"objects": [{"name": "Keep"}, {"template": "UI/Outward"}]})",
     "mem/UI/Outward.json", "/components/0/Target", "names no object of the template"},
};

// WithParamInterface adds only GetParam, so the test base that SceneFixture already brings is not
// inherited a second time, as it would be with TestWithParam.
class SceneErrors : public SceneFixture, public ::testing::WithParamInterface<BadScene> {
protected:
    // GoogleTest makes a new fixture for each test, so these templates exist only for the table's
    // cases and not for the plain SceneFixture tests below.
    void SetUp() override {
        SceneFixture::SetUp();
        files.files["UI/Broken"] =
            R"({"name": "Broken", "components": [{"kind": "Probe", "Count": "many"}]})";
        // The text ends after nine characters, so the fault is reported at column 10, one past its
        // end.
        files.files["UI/NotJson"] = R"({"name": )";
        files.files["UI/Loop"] = R"({"name": "Loop", "children": [{"template": "UI/Loop"}]})";
        // Has neither a child "Lock" nor a Partner, which is what the override and set cases rely
        // on; adding either here would make its case load.
        files.files["UI/Tile"] =
            R"({"name": "Tile", "components": [{"kind": "Probe"}], "children": [{"name": "Icon"}]})";
        // "Keep" does exist in the scene that uses this template, yet the load must fail: a path
        // in a template is looked up only among the template's own objects.
        files.files["UI/Outward"] =
            R"({"name": "Outward", "components": [{"kind": "Probe", "Target": "Keep"}]})";
    }
};

TEST_P(SceneErrors, NameTheFileAndThePlaceAndLoadNothing) {
    const BadScene& bad = GetParam();
    Scene scene;
    // The name passed here is the one that errors in the scene's own text must carry.
    const auto error = LoadSceneText(scene, bad.text, "test.json", *registry, files.View());
    // Stops the test when the load succeeded, since the lines below read through the error.
    ASSERT_TRUE(error) << bad.what << " loaded";
    EXPECT_EQ(error->file, bad.file) << bad.what;
    EXPECT_EQ(error->place, bad.place) << bad.what << ": " << error->Text();
    EXPECT_NE(error->message.find(bad.message), std::string::npos) << bad.what << ": " << error->Text();
    EXPECT_EQ(error->Text().find('\n'), std::string::npos) << "one line";
    EXPECT_EQ(scene.RootCount(), 0u) << bad.what << ": what was made is taken away again";
    // A frame is run before looking at the wakes, so that a component left behind by the failed
    // load would have its chance to wake.
    scene.RunFrame(0.1f);
    EXPECT_TRUE(wakes.empty()) << bad.what << ": nothing of a failed load wakes";
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them to be
// distinct, so two cases must not differ in punctuation alone. "unknown top-level key" becomes
// "unknown_top_level_key".
INSTANTIATE_TEST_SUITE_P(Cases, SceneErrors, ::testing::ValuesIn(kBadScenes),
                         [](const ::testing::TestParamInfo<BadScene>& info) {
                             std::string name;
                             // The cast keeps a negative char away from isalnum, for which it is
                             // undefined behaviour.
                             for (const char* c = info.param.what; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST_F(SceneFixture, AFailedLoadLeavesWhatTheSceneHeldBefore) {
    Scene scene;
    ASSERT_FALSE(LoadSceneText(scene,
                               R"({"objects": [{"name": "First", "components": [{"kind": "Partner"}]}]})",
                               "a.json", *registry, files.View()));
    // Drops anything the first, good load recorded, so that the last check sees only the second
    // load.
    wakes.clear();
    // "Second" is sound and the fault comes only in "Third", so a loader that builds as it reads
    // would have to take "Second" away again.
    const auto error = LoadSceneText(
        scene, R"({"objects": [{"name": "Second"}, {"name": "Third", "components": [{"kind": "Nope"}]}]})",
        "b.json", *registry, files.View());
    ASSERT_TRUE(error);
    // Guards the Root(0) call below, which needs a root to be there.
    ASSERT_EQ(scene.RootCount(), 1u);
    EXPECT_EQ(scene.Root(0).Name(), "First");
    EXPECT_TRUE(wakes.empty());
}

// An object entry holding a chain of `levels` objects, each the only child of the one before; the
// innermost is `innermost` (an object entry) when given, else a plain object.
std::string Chain(int levels, const std::string& innermost = "") {
    std::string text;
    // Opens all levels but the last, so `innermost` itself counts as level `levels`: Chain(30, x)
    // wraps x in 29 objects.
    for (int i = 1; i < levels; ++i) text += R"({"name": "L)" + std::to_string(i) + R"(", "children": [)";
    text += innermost.empty() ? R"({"name": "L)" + std::to_string(levels) + R"("})" : innermost;
    for (int i = 1; i < levels; ++i) text += "]}";
    return text;
}

// Where the children of the chain's level `level` are listed, the chain's first object at `first`.
std::string ChildrenPointer(int level, std::string first = "/objects/0") {
    // Level 1 gives "/objects/0/children" and level 3 "/objects/0/children/0/children/0/children".
    // An empty `first` gives a pointer from a template's root.
    for (int i = 1; i < level; ++i) first += "/children/0";
    return first + "/children";
}

TEST_F(SceneFixture, ObjectsNestAtMostSixtyFourLevelsDeepTemplatesIncluded) {
    {
        Scene scene;
        ASSERT_FALSE(LoadSceneText(scene, R"({"objects": [)" + Chain(64) + "]}", "test.json", *registry,
                                   files.View()));
        // Builds "L1/L2/.../L64", which finds an object only if each level hangs under the one
        // before.
        std::string path = "L1";
        for (int i = 2; i <= 64; ++i) path += "/L" + std::to_string(i);
        EXPECT_NE(scene.Find(path), nullptr) << "the deepest level allowed is built";
    }
    // One level more, and far more (deep enough to overflow the stack of a recursive build).
    for (const int levels : {65, 6000}) {
        Scene scene;
        const auto error = LoadSceneText(scene, R"({"objects": [)" + Chain(levels) + "]}", "test.json",
                                         *registry, files.View());
        ASSERT_TRUE(error) << levels << " levels loaded";
        EXPECT_EQ(error->file, "test.json");
        // The same place for both depths: the children of level 64 would be level 65, and the
        // loader has to stop there however much follows.
        EXPECT_EQ(error->place, ChildrenPointer(64)) << levels;
        EXPECT_EQ(error->message, "objects nest deeper than 64 levels");
        EXPECT_EQ(error->Text().find('\n'), std::string::npos) << "one line";
        EXPECT_EQ(scene.RootCount(), 0u);
    }

    // The levels inside templates count where the template is used: 40 levels used at level 30.
    files.files["UI/Deep"] = Chain(40);
    // Loaded alone its 40 levels stay under 64, so the failure below comes from the sum of both
    // depths and not from the template.
    ASSERT_FALSE(
        LoadJsonTemplateText(files.files["UI/Deep"], "deep.json", "UI/Deep", registry, files.View()).error)
        << "on its own the template is shallow enough";
    Scene scene;
    // The template's root takes level 30, below 29 plain objects, so its level n is level 29 + n
    // of the scene.
    const auto error =
        LoadSceneText(scene, R"({"objects": [)" + Chain(30, R"({"template": "UI/Deep"})") + "]}", "test.json",
                      *registry, files.View());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->file, "mem/UI/Deep.json");
    // 29 + 35 = 64, so the children listed at the template's level 35 are the first too deep. The
    // pointer starts at the template's root, as the file named is the template's.
    EXPECT_EQ(error->place, ChildrenPointer(35, "")) << "its level 35 is level 64 of the scene";
    // The place of use is the entry at level 30: the first child in the list of level 29, hence
    // the "/0" after that list's pointer.
    EXPECT_NE(error->message.find("objects nest deeper than 64 levels (in a template used at test.json " +
                                  ChildrenPointer(29) + "/0)"),
              std::string::npos)
        << error->Text();
    EXPECT_EQ(scene.RootCount(), 0u);
}

}  // namespace
}  // namespace ts::test
