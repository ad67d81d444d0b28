// Scene files: objects, components and their settings come from JSON, references are set before
// anything wakes, and everything wakes together in scene order.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "platform/assets/Resources.h"
#include "platform/scene/SceneLoader.h"
#include "scene/SceneTestKit.h"
#include "store/TempFolder.h"

namespace ts::test {
namespace {

using Log = std::vector<std::string>;

// The scene is a member of the derived class, so it is destroyed before the registry, files and
// wake log that SceneFixture holds.
class SceneLoader : public SceneFixture {
protected:
    // For texts that must load. ASSERT_FALSE works only in a function that returns void and leaves
    // just that function, so tests that examine an error call LoadSceneText or LoadScene
    // themselves.
    void Load(std::string_view text) {
        const auto error = LoadSceneText(scene, text, "test.json", *registry, files.View());
        ASSERT_FALSE(error) << error->Text();
    }
    Scene scene;
};

TEST_F(SceneLoader, ComponentsReferringToEachOtherWakeInSceneOrderWithReferencesSet) {
    // The references run both ways: A names B/Inner, which stands later in the file, and B/Inner
    // names A, which stands earlier. Setting each reference as its object is read could not serve
    // both, so the references have to wait until all the objects exist.
    Load(R"({"objects": [
        {"name": "A", "components": [{"kind": "Probe", "_Partner": "B/Inner"}]},
        {"name": "B", "children": [
            {"name": "Inner", "components": [{"kind": "Partner", "_Probe": "A", "Number": 7}]}]}]})");

    // Each entry is the waking object's path, its kind, then the path of the object its reference
    // leads to. A reference still unset at the wake would log "-" there, as in "A.Probe -".
    EXPECT_EQ(wakes, (Log{"A.Probe B/Inner", "B/Inner.Partner A"}))
        << "each wakes after both references were set, the earlier object first";
    auto* probe = scene.Find("A")->GetComponent<Probe>();
    auto* partner = scene.Find("B/Inner")->GetComponent<Partner>();
    ASSERT_TRUE(probe && partner);
    // The file gives an object's path, but the field is a Ref<Partner>, so it must lead to the
    // Partner component on that object.
    EXPECT_EQ(probe->partner.Get(), partner);
    EXPECT_EQ(partner->probe.Get(), probe);
    EXPECT_EQ(partner->Number, 7);
}

TEST_F(SceneLoader, ReadsEveryKindOfSetting) {
    auto red = files.AddTexture("Textures/red");
    auto lock = files.AddTexture("UI/lock");
    // The curve mixes three ways to write a key: an object with named parts, [time, value], and
    // [time, value, in tangent, out tangent]. Infinity is the string "inf" because JSON has no
    // number for it. "Target" and "_Partner" point at objects listed after P.
    Load(R"({"objects": [
        {"name": "P", "components": [{"kind": "Probe",
            "Speed": 2.25, "Count": -4, "Loop": true, "Label": "tile",
            "Offset": [1, 2], "Spot": [1, 2.5, -3], "Tint": [0.5, 0.25, 1, 0.75],
            "Curve": [{"time": 0, "value": 1, "outTangent": 2}, [1, 3], [2, 4, "inf", 0]],
            "Needs": [3, 6, 10],
            "Target": "Q/R", "Targets": ["Q", null, "P"], "_Partner": "Q",
            "Picture": "Textures/red", "Icon": "UI/lock",
            "Look": {"name": "pieces", "color": [1, 0, 0, 1], "textures": {"_MainTex": "Textures/red"}}}]},
        {"name": "Q", "components": [{"kind": "Partner"}], "children": [{"name": "R"}]}]})");

    const auto& p = *scene.Find("P")->GetComponent<Probe>();
    EXPECT_FLOAT_EQ(p.Speed, 2.25f);
    EXPECT_EQ(p.Count, -4);
    EXPECT_TRUE(p.Loop);
    EXPECT_EQ(p.Label, "tile");
    EXPECT_EQ(p.Offset, Vec2(1, 2));
    EXPECT_EQ(p.Spot, Vec3(1, 2.5f, -3));
    EXPECT_EQ(p.Tint, (Color{0.5f, 0.25f, 1, 0.75f}));
    ASSERT_EQ(p.Curve.Keys().size(), 3u);
    EXPECT_FLOAT_EQ(p.Curve.Keys()[0].outTangent, 2);
    EXPECT_FLOAT_EQ(p.Curve.Keys()[1].value, 3);
    EXPECT_TRUE(std::isinf(p.Curve.Keys()[2].inTangent));
    // Time 1.5 lies between the keys (1, 3) and (2, 4). The later key's in tangent is infinite, so
    // the value stays 3 until time 2 instead of moving towards 4.
    EXPECT_FLOAT_EQ(p.Curve.Evaluate(1.5f), 3) << "an infinite tangent holds the earlier key (a step)";
    EXPECT_EQ(p.Needs, (std::vector<int>{3, 6, 10}));
    EXPECT_EQ(p.Target.Get(), scene.Find("Q/R"));
    // The null in the list keeps its place as an empty reference, so there are three entries and
    // "P" stays at index 2.
    ASSERT_EQ(p.Targets.size(), 3u);
    EXPECT_EQ(p.Targets[0].Get(), scene.Find("Q"));
    EXPECT_EQ(p.Targets[1].Get(), nullptr);
    EXPECT_EQ(p.Targets[2].Get(), scene.Find("P"));
    EXPECT_EQ(p.partner.Get(), scene.Find("Q")->GetComponent<Partner>());
    EXPECT_EQ(p.Picture, red);
    ASSERT_TRUE(p.Icon);
    // MemoryAssets makes the sprite from the texture at the asked path, so the test compares the
    // texture inside it.
    EXPECT_EQ(p.Icon->texture, lock);
    ASSERT_TRUE(p.Look);
    EXPECT_EQ(p.Look->name, "pieces");
    EXPECT_EQ(p.Look->color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(p.Look->MainTexture(), red);
}

TEST_F(SceneLoader, CurveShorthandsGiveTheirCurves) {
    // "linear" takes start time, start value, end time, end value: from (0, 0) to (2, 4) the value
    // at time 1 is 2 and the length is 2. "constant" takes start time, end time, value: 0.5 all
    // the way from 0 to 3, so the length is 3.
    Load(R"({"objects": [
        {"name": "L", "components": [{"kind": "Probe", "Curve": {"linear": [0, 0, 2, 4]}}]},
        {"name": "C", "components": [{"kind": "Probe", "Curve": {"constant": [0, 3, 0.5]}}]}]})");
    const auto& linear = scene.Find("L")->GetComponent<Probe>()->Curve;
    const auto& constant = scene.Find("C")->GetComponent<Probe>()->Curve;
    EXPECT_FLOAT_EQ(linear.Evaluate(1), 2);
    EXPECT_FLOAT_EQ(linear.Length(), 2);
    EXPECT_FLOAT_EQ(constant.Evaluate(1.7f), 0.5f);
    EXPECT_FLOAT_EQ(constant.Length(), 3);
}

TEST_F(SceneLoader, SettingsLeftOutKeepTheComponentsOwnValues) {
    // Count is set to 9, which differs from Probe's own 3, so the check shows that the setting was
    // read. The other expected values are the initialisers in Probe and must change along with
    // them.
    Load(R"({"objects": [{"name": "P", "components": [{"kind": "Probe", "Count": 9}]}]})");
    const auto& p = *scene.Find("P")->GetComponent<Probe>();
    EXPECT_EQ(p.Count, 9);
    EXPECT_FLOAT_EQ(p.Speed, 1.5f);
    EXPECT_EQ(p.Label, "probe");
    EXPECT_FALSE(p.Target);
}

TEST_F(SceneLoader, PlacesObjectsAndKeepsSwitchedOffOnesAsleep) {
    // Two ways to stay asleep: "Off" is an inactive object with an enabled component, "Quiet" an
    // active object with a disabled one. Body itself has no component, so nothing here may write
    // to the wake log.
    Load(R"({"objects": [
        {"name": "Body", "position": [1, 2, 3], "rotation": [30, 0, 0], "scale": [2, 2, 2],
         "children": [{"name": "Off", "active": false, "components": [{"kind": "Partner"}]},
                      {"name": "Quiet", "components": [{"kind": "Partner", "enabled": false}]}]}]})");
    SceneObject& body = *scene.Find("Body");
    EXPECT_EQ(body.GetTransform().LocalPosition(), Vec3(1, 2, 3));
    EXPECT_NEAR(body.GetTransform().LocalEulerAngles().x, 30, 1e-3);
    EXPECT_EQ(body.GetTransform().LocalScale(), Vec3(2, 2, 2));
    EXPECT_FALSE(scene.Find("Body/Off")->ActiveSelf());
    EXPECT_FALSE(scene.Find("Body/Quiet")->GetComponent<Partner>()->Enabled());
    // A frame is run before the log is checked, so a wake put off until the first frame would be
    // caught too.
    scene.RunFrame(0.1f);
    EXPECT_TRUE(wakes.empty()) << "neither the switched-off object nor the disabled component woke";
}

TEST_F(SceneLoader, ComponentsStartInTheFirstFrameAfterTheLoad) {
    struct Starter : Component {
        int starts = 0;
        std::string_view KindName() const override { return "Starter"; }
        void Start() override { ++starts; }
    };
    // The kind must be registered before the load, which looks it up by the name in the file. The
    // registry is made anew for each test, so Starter does not reach the others.
    registry->Add<Starter>();
    Load(R"({"objects": [{"name": "S", "components": [{"kind": "Starter"}]}]})");
    auto* starter = scene.Find("S")->GetComponent<Starter>();
    // The load wakes components but does not start them: the count is 0 until a frame runs, then
    // 1.
    EXPECT_EQ(starter->starts, 0);
    scene.RunFrame(1.0f / 60);
    EXPECT_EQ(starter->starts, 1);
}

TEST_F(SceneLoader, LoadsAFileByNameFromTheScenesFolder) {
    // The key has no ".json", as MemoryAssets expects. LoadScene is given "small" and asks for
    // "Scenes/small".
    files.files["Scenes/small"] = R"({"objects": [{"name": "Only"}]})";
    const auto error = LoadScene(scene, "small", *registry, files.View());
    ASSERT_FALSE(error) << error->Text();
    EXPECT_NE(scene.Find("Only"), nullptr);

    const auto missing = LoadScene(scene, "absent", *registry, files.View());
    ASSERT_TRUE(missing);
    // No file was found that could give its own name, so the error names the path that was asked
    // for, with the extension added and without the "mem/" that MemoryAssets puts before files it
    // has.
    EXPECT_EQ(missing->file, "Scenes/absent.json");
}

TEST_F(SceneLoader, AFileOverTheSizeLimitIsTooLargeNotMissing) {
    TempFolder assets;
    std::filesystem::create_directories(assets / "Scenes");
    std::ofstream(assets / "Scenes" / "huge.json") << "{}";
    // One byte over the limit is the smallest size that must be refused. Growing the two-byte file
    // gives it that size without writing 16 MiB of content.
    std::filesystem::resize_file(assets / "Scenes" / "huge.json", kMaxJsonBytes + 1);  // sparse
    // This test needs a real file on disk, so it loads through the shared Resources instead of the
    // files in memory.
    Resources::Shared().SetRoot(assets.Path());
    const auto error = LoadScene(scene, "huge", *registry, SceneAssets::FromResources());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Text(),
              (assets / "Scenes" / "huge.json").string() + ": the scene file is too large: more than 16 MiB");
    // The shared Resources outlive this test while the temporary folder does not, so the root goes
    // back to the game's own assets for tests that run later in the same process.
    Resources::Shared().SetRoot(std::filesystem::path(TURNSHARD_SOURCE_DIR) / "assets");
}

TEST_F(SceneLoader, MessagesShowWhatTheFileNamesOnOneLine) {
    const auto error =
        LoadSceneText(scene, R"({"objects": [{"name": "A", "components": [{"kind": "X\u001b[31m\n"}]}],
                                                 "\u001b]0;t\u0007": 1})",
                      "bad\nname.json", *registry, files.View());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Text().find_first_of("\n\x1b\x07"), std::string::npos) << error->Text();
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // text begins with the file name, its newline shown as a backslash and an n.
    EXPECT_EQ(error->Text().rfind("bad\\nname.json: ", 0), 0u) << error->Text();
    // Text that is not JSON at all: the parser's words quote the bytes it stopped at.
    for (const char* text : {"{\"a\": \"\x9b[2J\x1b[31m\"}", "{\"a\": tru\x1b[31m}", "[\"\xff\"]"}) {
        // The first and third texts hold bytes that are not valid UTF-8, and the second breaks off
        // inside the word true. Each fails in the parser, before any scene rule applies.
        const auto notJson = LoadSceneText(scene, text, "x.json", *registry, files.View());
        ASSERT_TRUE(notJson);
        EXPECT_EQ(notJson->Text().find_first_of("\x1b\x9b\xff"), std::string::npos) << notJson->Text();
    }
}

}  // namespace
}  // namespace ts::test
