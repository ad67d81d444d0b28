// A reference by an interface that components implement, as a lower folder holds a higher one (the
// puzzle holds the flow as its PuzzleNotices): in scene files an object path like any component
// reference, to the object's first component that implements the interface.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/scene/SceneDump.h"
#include "platform/scene/SceneLoader.h"
#include "scene/SceneTestKit.h"

namespace ts::test {
namespace {

class Listener {
public:
    virtual void Hear() = 0;

protected:
    virtual ~Listener() = default;
};

class Hearer : public Component, public Listener {
public:
    int heard = 0;
    void Hear() override { ++heard; }
    std::string_view KindName() const override { return "Hearer"; }
};

class Teller : public Component {
public:
    Ref<Listener> listener;
    void Describe(Fields& f) override { f.Field("_Listener", listener); }
    std::string_view KindName() const override { return "Teller"; }
};

class InterfaceReference : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        registry->Add<Hearer>();
        registry->Add<Teller>();
    }
    // The scene's Teller refers to `path` (a JSON value); "Hub" carries a Partner, then a Hearer.
    std::optional<SceneError> Load(std::string_view path) { return Load(scene, path); }
    std::optional<SceneError> Load(Scene& into, std::string_view path) {
        const std::string text = R"({"objects": [
            {"name": "Hub", "components": [{"kind": "Partner"}, {"kind": "Hearer"}]},
            {"name": "Plain", "components": [{"kind": "Partner"}]},
            {"name": "Speaker", "components": [{"kind": "Teller", "_Listener": )" +
                                 std::string(path) + "}]}]}";
        return LoadSceneText(into, text, "test.json", *registry, files.View());
    }
    static Teller& TheTeller(Scene& in) { return *in.Find("Speaker")->GetComponent<Teller>(); }
    Teller& TheTeller() { return TheTeller(scene); }
    Hearer& TheHearer() { return *scene.Find("Hub")->GetComponent<Hearer>(); }
    Scene scene;
};

TEST_F(InterfaceReference, FindsTheComponentThatImplementsItPastOthersAndCallsIt) {
    ASSERT_FALSE(Load(R"("Hub")"));
    ASSERT_NE(TheTeller().listener.Get(), nullptr);
    TheTeller().listener->Hear();
    EXPECT_EQ(TheHearer().heard, 1) << "the Hearer, not the Partner before it";
}

TEST_F(InterfaceReference, ReadsAsTheLoaderReadsEveryReference) {
    struct Case {
        const char* what;
        const char* path;
        bool loads;
        const char* message;  // a part of the error
    };
    const Case cases[] = {
        {"null", "null", true, ""},
        {"an object without an implementer", R"("Plain")", false,
         "the object 'Plain' has no component of the kind that '_Listener' refers to"},
        {"a path to nothing", R"("Gone")", false, "the path 'Gone' names no object"},
        {"not a path", "3", false, "expected an object path or null"},
    };
    for (const Case& c : cases) {
        Scene fresh;
        const auto error = Load(fresh, c.path);
        EXPECT_EQ(!error, c.loads) << c.what;
        if (error) {
            EXPECT_NE(error->Text().find(c.message), std::string::npos) << c.what << ": " << error->Text();
        } else {
            EXPECT_EQ(TheTeller(fresh).listener.Get(), nullptr) << c.what;
        }
    }
}

TEST_F(InterfaceReference, GoesNullWhenItsComponentIsDestroyed) {
    ASSERT_FALSE(Load(R"("Hub")"));
    scene.Destroy(TheHearer());
    scene.RunFrame(0.1f);
    EXPECT_FALSE(TheTeller().listener);
}

TEST_F(InterfaceReference, IsDumpedAsTheImplementersPathAndSetInCode) {
    ASSERT_FALSE(Load("null"));
    TheTeller().listener = &TheHearer();  // a component converts to the interface it implements
    const auto doc = nlohmann::json::parse(DumpScene(scene));
    EXPECT_EQ(doc["objects"][2]["components"][0]["_Listener"], "Hub");
}

}  // namespace
}  // namespace ts::test
