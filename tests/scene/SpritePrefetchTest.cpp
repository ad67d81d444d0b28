// Sprite settings: the loader hands every sprite path to the early decode as it reads it and sets the
// sprites once every component has its values, so pictures decode while the build goes on. What a
// scene means must not change: the last value written for a setting wins, null clears, a missing
// sprite is still the file's fault at its place.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/scene/SceneLoader.h"
#include "scene/SceneTestKit.h"

namespace ts::test {
namespace {

class SpritePrefetch : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        lock = files.AddTexture("UI/lock");
        star = files.AddTexture("UI/star");
        files.files["UI/Tile"] = R"({"name": "Tile", "components": [{"kind": "Probe", "Icon": "UI/lock"}]})";
        assets = files.View();
        const auto load = assets.sprite;
        // Each early decode is a token the test watches; the sprite call notes which are still held.
        assets.prefetchSprite = [this](std::string_view path) -> std::shared_ptr<const void> {
            prefetched.push_back(std::string(path));
            auto token = std::make_shared<int>(0);
            tokens.push_back(token);
            return token;
        };
        assets.sprite = [this, load](std::string_view path) {
            int held = 0;
            for (const auto& token : tokens) held += token.expired() ? 0 : 1;
            heldAtLoad.push_back(held);
            return load(path);
        };
    }
    std::optional<SceneError> Load(std::string_view text) {
        return LoadSceneText(scene, text, "test.json", *registry, assets);
    }
    const Probe& ProbeOf(const char* path) { return *scene.Find(path)->GetComponent<Probe>(); }

    std::shared_ptr<Texture> lock, star;
    SceneAssets assets;
    std::vector<std::string> prefetched;
    std::vector<std::weak_ptr<int>> tokens;
    std::vector<int> heldAtLoad;
    Scene scene;
};

TEST_F(SpritePrefetch, EveryPathDecodesEarlyAndItsTokenLastsUntilTheSpriteIsSet) {
    ASSERT_FALSE(Load(R"({"objects": [
        {"name": "A", "components": [{"kind": "Probe", "Icon": "UI/lock"}]},
        {"name": "B", "components": [{"kind": "Probe", "Icon": "UI/star"}]}]})"));
    EXPECT_EQ(prefetched, (std::vector<std::string>{"UI/lock", "UI/star"}));
    // Both decodes were still wanted when the first sprite was asked for: none was let go early.
    ASSERT_EQ(heldAtLoad.size(), 2u);
    EXPECT_EQ(heldAtLoad[0], 2);
    EXPECT_EQ(ProbeOf("A").Icon->texture, lock);
    EXPECT_EQ(ProbeOf("B").Icon->texture, star);
    for (const auto& token : tokens)
        EXPECT_TRUE(token.expired()) << "the loader keeps no token after the load";
}

TEST_F(SpritePrefetch, TheLastValueOfASettingWins) {
    // The instance's "set" of the template's Probe, and the icon's texture then ("" for none).
    const std::pair<const char*, const char*> cases[] = {
        {R"("set": {"Probe": {"Icon": "UI/star"}})", "UI/star"},
        {R"("set": {"Probe": {"Icon": null}})", ""},
        {R"("set": {"Probe": {"Count": 7}})", "UI/lock"},
    };
    int n = 0;
    for (const auto& [set, expected] : cases) {
        SCOPED_TRACE(set);
        const std::string name = "T" + std::to_string(n++);
        const auto error = Load(std::string(R"({"objects": [{"template": "UI/Tile", "name": ")") + name +
                                R"(", )" + set + "}]}");
        ASSERT_FALSE(error) << error->Text();
        const Probe& probe = ProbeOf(name.c_str());
        EXPECT_EQ(probe.Icon ? probe.Icon->texture->name : "", expected);
    }
}

TEST_F(SpritePrefetch, AMissingSpriteIsTheFilesFaultAndLoadsNothing) {
    const auto error = Load(R"({"objects": [
        {"name": "A", "components": [{"kind": "Probe", "Icon": "UI/lock"}]},
        {"name": "B", "components": [{"kind": "Probe", "Icon": "UI/none"}]}]})");
    ASSERT_TRUE(error);
    EXPECT_NE(error->Text().find("no sprite at 'UI/none'"), std::string::npos) << error->Text();
    EXPECT_NE(error->Text().find("/objects/1/components/0/Icon"), std::string::npos) << error->Text();
    EXPECT_EQ(scene.Find("A"), nullptr);
    EXPECT_TRUE(wakes.empty());

    const auto wrong = Load(R"({"objects": [{"name": "C", "components": [{"kind": "Probe", "Icon": 3}]}]})");
    ASSERT_TRUE(wrong);
    EXPECT_NE(wrong->Text().find("expected a sprite path or null, found"), std::string::npos)
        << wrong->Text();
}

}  // namespace
}  // namespace ts::test
