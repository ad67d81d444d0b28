// Every button of the shipped scene is a finger's width at least both ways: 48 dp, 144 pixels on a
// 1080 x 1920 phone of 480 dots per inch (9 mm at the 400 of most phones that size); and the solved
// screen's two buttons are laid out alike, icon on the left of the label.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "MainSceneKit.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

namespace ts::scenetest {
namespace {

std::string PathOf(const SceneObject& object) {
    std::string path = object.Name();
    for (const SceneObject* o = object.Parent(); o; o = o->Parent()) path = o->Name() + "/" + path;
    return path;
}

TEST(TouchTargets, EveryButtonIsAFingersWidthAndShareAndNextAreAlike) {
    MainScene game;
    ASSERT_TRUE(game.LoadMain(1080, 1920, 0));
    Scene& scene = *game.scene;
    scene.RunFrame(1.0f / 60);
    int buttons = 0;
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        const bool wasActive = o.ActiveSelf();
        if (!wasActive) o.SetActive(true);  // laid out as it is when it shows
        if (o.GetComponent<Button>()) {
            RectTransform* rect = o.GetComponent<RectTransform>();
            ASSERT_TRUE(rect) << PathOf(o);
            const UiRect r = rect->ScreenRect();
            EXPECT_GE(r.width, 144 - 0.5f) << PathOf(o);
            EXPECT_GE(r.height, 144 - 0.5f) << PathOf(o);
            ++buttons;
        }
        for (std::size_t i = 0; i < o.ChildCount(); ++i) walk(o.Child(i));
        if (!wasActive) o.SetActive(false);
    };
    for (const char* root : {"Canvas"}) walk(*scene.Find(root));
    EXPECT_GE(buttons, 13) << "the top bar's two, the puzzle screen's five, the card's six";

    // Share and Next: the same size, the icon at the same place on the left, the label beside it.
    for (const char* part : {"", "/Icon", "/Label"}) {
        const auto rectOf = [&](const std::string& path) {
            SceneObject* o = scene.Find(path);
            return o ? o->GetComponent<RectTransform>() : nullptr;
        };
        RectTransform* share = rectOf(std::string("Canvas/Game/Share") + part);
        RectTransform* next = rectOf(std::string("Canvas/Game/Next") + part);
        ASSERT_TRUE(share && next) << part;
        EXPECT_EQ(share->SizeDelta(), next->SizeDelta()) << part;
        EXPECT_EQ(share->AnchorMin(), next->AnchorMin()) << part;
        if (*part) {
            EXPECT_EQ(share->AnchoredPosition(), next->AnchoredPosition()) << part;
        }
    }
}

}  // namespace
}  // namespace ts::scenetest
