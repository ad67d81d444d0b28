// Every label of the shipped scene is readable in both styles: the WCAG contrast ratio of its colour
// against what lies behind it is at least 4.5. What lies behind a label is the camera background with,
// in draw order, every image drawn before it on the canvas whose rectangle holds the label's centre:
// images that show with it (active ones and its own parents), at their alpha. A panel that fades in
// and out with its labels, or the pop alert, counts as fully shown, and so do its labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "flow/FadeAnimation.h"
#include "flow/PopAlert.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/graphics/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextGraphic.h"
#include "save/SPlayerPrefs.h"
#include "save/SavedGame.h"
#include "scene/MainSceneKit.h"

namespace ts {
namespace {

double Linear(float channel) {
    const double c = channel;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const Color& c) {
    return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}

double Contrast(const Color& a, const Color& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Color Over(const Color& top, float alpha, const Color& below) {
    return {top.r * alpha + below.r * (1 - alpha), top.g * alpha + below.g * (1 - alpha),
            top.b * alpha + below.b * (1 - alpha), 1};
}

bool IsAncestor(const SceneObject& maybe, const SceneObject& of) {
    for (const SceneObject* o = of.Parent(); o; o = o->Parent())
        if (o == &maybe) return true;
    return false;
}

// Panels whose alpha their own component animates (fades, the pop alert): shown, they are whole.
bool Animated(const SceneObject& object) {
    return object.GetComponent<FadeAnimation>() || object.GetComponent<PopAlert>();
}

bool FadesWithAPanel(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->Parent())
        if (Animated(*o)) return true;
    return false;
}

void Collect(SceneObject& object, std::vector<SceneObject*>& order) {
    order.push_back(&object);
    for (std::size_t i = 0; i < object.ChildCount(); ++i) Collect(object.Child(i), order);
}

struct Finding {
    std::string label;
    double contrast;
};

std::vector<Finding> LowContrastLabels(int style, std::size_t& checked) {
    scenetest::MainScene main;
    SPlayerPrefs::SetInt(SaveKeys::Tutorial, 1);
    SPlayerPrefs::SetInt(SaveKeys::Style, style);
    if (!main.LoadMain(1080, 1920, 0)) return {{"the scene did not load", 0}};
    for (int i = 0; i < 3; ++i) main.scene->RunFrame(1.0f / 60);

    const Color back = main.scene->FindComponent<Camera>()->backgroundColor;
    std::vector<SceneObject*> order;
    Collect(*main.scene->Find("Canvas"), order);
    std::vector<Finding> low;
    for (std::size_t t = 0; t < order.size(); ++t) {
        const SceneObject& labelObject = *order[t];
        const TextGraphic* text = labelObject.GetComponent<TextGraphic>();
        RectTransform* labelRect = labelObject.GetComponent<RectTransform>();
        if (!text || !labelRect) continue;
        const UiRect r = labelRect->CanvasRect();
        const Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
        Color behind = back;
        for (std::size_t i = 0; i < t; ++i) {
            const SceneObject& under = *order[i];
            const Image* image = under.GetComponent<Image>();
            RectTransform* rect = under.GetComponent<RectTransform>();
            const bool parent = IsAncestor(under, labelObject);
            if (!image || !rect || !(parent || under.ActiveInHierarchy())) continue;
            const UiRect u = rect->CanvasRect();
            if (centre.x < u.x || centre.x > u.x + u.width || centre.y < u.y || centre.y > u.y + u.height)
                continue;
            const float alpha = parent && Animated(under) ? 1.0f : image->color.a;
            behind = Over(image->color, alpha, behind);
        }
        const float alpha = FadesWithAPanel(labelObject) ? 1.0f : text->color.a;
        const double contrast = Contrast(Over(text->color, alpha, behind), behind);
        ++checked;
        if (contrast < 4.5) low.push_back({labelObject.Path(), contrast});
    }
    return low;
}

TEST(SceneContrast, EveryLabelIsReadableInBothStyles) {
    for (int style : {0, 1}) {
        std::size_t checked = 0;
        for (const Finding& f : LowContrastLabels(style, checked))
            ADD_FAILURE() << (style ? "night: " : "day: ") << f.label << " has contrast " << f.contrast;
        EXPECT_GT(checked, 20u) << "the labels of the menu, its headers and the puzzle screen";
    }
}

}  // namespace
}  // namespace ts
