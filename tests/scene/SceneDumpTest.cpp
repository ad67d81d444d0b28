// The debug dump writes the scene back as a scene file; loading the dump gives the same dump.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/scene/SceneDump.h"
#include "platform/scene/SceneLoader.h"
#include "scene/SceneTestKit.h"

namespace ts::test {
namespace {

// The tests pass in the scene to fill, so one test can hold two scenes at once, both loaded with
// the same registry and in-memory files.
class SceneDump : public SceneFixture {
protected:
    std::string LoadAndDump(Scene& scene, std::string_view text) {
        const auto error = LoadSceneText(scene, text, "test.json", *registry, files.View());
        // An EXPECT and not an ASSERT, since a fatal assertion returns without a value and this
        // method returns a string. The text after << is built only when the check fails, so error
        // is dereferenced only when it holds one.
        EXPECT_FALSE(error) << error->Text();
        return DumpScene(scene);
    }
};

TEST_F(SceneDump, LoadingADumpGivesTheSameDump) {
    files.AddTexture("Textures/red");
    files.AddTexture("UI/lock");
    // The template's Target path starts below its own root. Used as T under Q, its "Icon" becomes
    // Q/T/Icon in the scene.
    files.files["UI/Tile"] = R"({"name": "Tile", "components": [{"kind": "Probe", "Target": "Icon"}],
                                 "children": [{"name": "Icon", "components": [{"kind": "Partner", "_Probe": ""}]}]})";
    Scene first;
    const std::string dump = LoadAndDump(first, R"({"objects": [
        {"name": "P", "position": [0.1, -2, 3.75], "rotation": [30, 200, 10], "scale": [1, 0.5, 1],
         "components": [{"kind": "Probe", "Speed": 0.1, "Count": 7, "Loop": true, "Label": "x",
            "Offset": [0.3, 0.7], "Spot": [1e-3, 2, 3], "Tint": [0.2, 0.4, 0.6, 0.8],
            "Curve": [[0, 0, 0, 1.5], [0.5, 1, "inf", "-inf"], [1, 0.25]], "Needs": [3, 6],
            "Target": "Q/R", "Targets": ["Q", null], "_Partner": "Q",
            "Picture": "Textures/red", "Icon": "UI/lock",
            "Look": {"name": "m", "color": [1, 0.5, 0, 1], "textures": {"_MainTex": "Textures/red"}}},
           {"kind": "Partner", "enabled": false}]},
        {"name": "Q", "active": false, "components": [{"kind": "Partner", "_Probe": "P", "Number": -3}],
         "children": [{"name": "R"}, {"template": "UI/Tile", "name": "T", "rotation": [0, 0, 90]}]}]})");

    Scene second;
    // The dumps are compared with each other and not with the text above, which uses a template
    // the dump writes out in full. A setting lost from both dumps would go unnoticed here, hence
    // the checks of single values below.
    EXPECT_EQ(LoadAndDump(second, dump), dump);

    // The dump says what the scene holds, in scene file terms.
    const auto doc = nlohmann::json::parse(dump);
    const auto& probe = doc["objects"][0]["components"][0];
    EXPECT_EQ(probe["kind"], "Probe");
    // The parser reads 0.1 as a double. Had the float been widened before writing, the dump would
    // hold 0.10000000149011612 and the comparison would fail.
    EXPECT_EQ(probe["Speed"], 0.1) << "floats are written as the designer wrote them";
    EXPECT_EQ(probe["Target"], "Q/R");
    EXPECT_EQ(probe["_Partner"], "Q");
    EXPECT_EQ(probe["Picture"], "Textures/red");
    EXPECT_EQ(probe["Curve"][1][2], "inf");
    // The JSON library compares whole numbers and fractions by value, so 30 here also matches a
    // dumped 30.0.
    EXPECT_EQ(doc["objects"][0]["rotation"], nlohmann::json({30, 200, 10}));
    EXPECT_EQ(doc["objects"][0]["components"][1]["enabled"], false);
    EXPECT_EQ(doc["objects"][1]["active"], false);
    EXPECT_EQ(doc["objects"][1]["children"][1]["components"][0]["Target"], "Q/T/Icon")
        << "template instances appear expanded, their references as scene paths";
}

TEST_F(SceneDump, ObjectsMadeByCodeAppearToo) {
    Scene scene;
    SceneObject& made = scene.CreateObject("Made");
    made.AddComponent<Partner>().Number = 4;
    scene.CreateObject("Child", &made).GetTransform().SetLocalPosition(Vec3(1, 0, 0));
    const auto doc = nlohmann::json::parse(DumpScene(scene));
    // Comparing parsed documents ignores spacing and the order of keys. The component's fields
    // appear even when null, while the objects' untouched active, rotation and scale are left out.
    EXPECT_EQ(doc, nlohmann::json::parse(R"({"objects": [{"name": "Made",
        "components": [{"kind": "Partner", "_Probe": null, "Number": 4}],
        "children": [{"name": "Child", "position": [1, 0, 0]}]}]})"));
}

}  // namespace
}  // namespace ts::test
