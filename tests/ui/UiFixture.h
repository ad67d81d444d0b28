#pragma once
// A scene with an event system and one canvas on a headless screen, and helpers that build elements.
#include <gtest/gtest.h>

#include <string>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Scene.h"
#include "platform/core/Shared.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/Gestures.h"

namespace ts::test {

struct ElementDef {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position{0, 0};
    Vec2 size{100, 100};
};

class UiFixture : public ::testing::Test {
protected:
    Scene scene;
    HeadlessBackend backend{scene};
    SceneObject& eventObject = scene.CreateObject("EventSystem");
    EventSystem& events = eventObject.AddComponent<EventSystem>();
    SceneObject& canvasObject = scene.CreateObject("Canvas");
    Canvas& canvas = canvasObject.AddComponent<Canvas>();

    UiFixture() { backend.SetScreen(1080, 1920, 0); }
    ~UiFixture() override { Singletons::ResetAll(); }

    // A new object with a RectTransform under `parent` (the canvas when null).
    RectTransform& Element(const std::string& name, const ElementDef& def, SceneObject* parent = nullptr) {
        SceneObject& object = scene.CreateObject(name, parent ? parent : &canvasObject);
        auto& rect = object.AddComponent<RectTransform>();
        rect.SetAnchors(def.anchorMin, def.anchorMax);
        rect.SetPivot(def.pivot);
        rect.SetAnchoredPosition(def.position);
        rect.SetSizeDelta(def.size);
        return rect;
    }
    Image& ImageElement(const std::string& name, const ElementDef& def, SceneObject* parent = nullptr) {
        return Element(name, def, parent).Object().AddComponent<Image>();
    }
    // An image with a button on it; clicks are counted in `clicks`.
    Button& ButtonElement(const std::string& name, const ElementDef& def, int& clicks,
                          SceneObject* parent = nullptr) {
        Image& image = ImageElement(name, def, parent);
        Button& button = image.Object().AddComponent<Button>();
        button.onClick.AddListener([&clicks] { ++clicks; });
        return button;
    }

    void Frame(float seconds = 1.0f / 60) { backend.RunFrame(seconds); }
    // A tap: down in one frame, up in the next.
    void Tap(Vec2 at) { test::Tap(backend, at); }
    bool Selected() { return InputOf(scene).UiElementSelected(); }
};

inline void ExpectRect(const UiRect& actual, const UiRect& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.width, expected.width, tolerance);
    EXPECT_NEAR(actual.height, expected.height, tolerance);
}

}  // namespace ts::test
