// The fading panels: the launch panel and the curtain between menu and puzzle.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "flow/FadeAnimation.h"
#include "flow/FlowPartsKit.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ts::flowtest {
namespace {

// Steps a FadeAnimation through frames of chosen length and checks the alpha it gives its panel
// and listed children, and when the panel catches touches. MakePanel builds a panel from a
// PanelSettings and leaves it in `panel` and `fade`, which the tests and Alpha read. FadeIn or
// FadeOut sets the first alpha at once, frames then move it on, and IsWork stays true until the
// fade's time is used up. One test takes another way in and loads its panel from scene text.
struct PanelSettings {
    float time = 1;
    bool onEnableFadeIn = false;
    // True: the panel catches touches only while it fades. False: only while it is idle.
    bool raycastWhileFading = true;
};

class Fade : public FlowFixture {
protected:
    // A panel made as a scene file makes it: settings first, then it wakes.
    FadeAnimation& MakePanel(const PanelSettings& settings = {}) {
        // Between BeginLoading and EndLoading the component can be given its settings before it is
        // enabled. Woken as soon as it was added, it would miss OnEnableFadeIn on its first
        // enable, which one test relies on.
        scene.BeginLoading();
        SceneObject& object = scene.CreateObject("Panel");
        panel = &object.AddComponent<Image>();
        // An alpha of 0.5 is neither end of a fade, so a start value written by the fade shows.
        // The colour channels all differ, so a mix-up between them would show too.
        panel->color = {0.2f, 0.4f, 0.6f, 0.5f};
        fade = &object.AddComponent<FadeAnimation>();
        fade->TimeAnimation = settings.time;
        fade->OnEnableFadeIn = settings.onEnableFadeIn;
        fade->EnableRaycastAnimation = settings.raycastWhileFading;
        scene.EndLoading();
        scene.RunFrame(1.0f / 60);
        return *fade;
    }
    float Alpha() const { return panel->color.a; }

    // Null until MakePanel runs, then the panel made last. After a test destroys that panel,
    // neither pointer may be used until the next MakePanel.
    Image* panel = nullptr;
    FadeAnimation* fade = nullptr;
};

struct Timing {
    const char* what;
    float time;
    float step;
    bool in;
};

// The third row goes 0.3, 0.6 against a time of 0.5: the second frame overshoots, and the alpha
// must be exactly 0 there, not 1 - 0.6 / 0.5 = -0.2. The last row ends in its third frame, after
// 1/3 and 2/3 of a second.
const Timing kTimings[] = {
    {"steps that sum exactly", 1, 0.25f, true},          {"steps whose float sum is inexact", 1, 0.1f, true},
    {"a last frame that overshoots", 0.5f, 0.3f, false}, {"60 frames a second", 1, 1.0f / 60, false},
    {"the longest frame", 0.75f, 1.0f / 3, true},
};

TEST_F(Fade, EndsExactlyOnItsFinalAlphaInTheFrameItsTimeIsReached) {
    for (const Timing& t : kTimings) {
        SCOPED_TRACE(t.what);
        FadeAnimation& f = MakePanel({.time = t.time});
        t.in ? f.FadeIn() : f.FadeOut();
        EXPECT_EQ(Alpha(), t.in ? 0.0f : 1.0f) << "the start value at once";
        EXPECT_TRUE(f.IsWork());

        // A float, summed step by step as the fade sums it, so that rounding falls alike on both
        // sides. A double could reach the end in a different frame and make the test fail for no
        // reason.
        float run = 0;  // the fade's own sum of frame times
        int frames = 0;
        while (run < t.time) {
            ASSERT_LT(++frames, 1000);
            scene.RunFrame(t.step);
            run += t.step;
            // The final frame has its own, exact checks after the loop: the end value with no
            // tolerance, and IsWork false.
            if (run >= t.time) break;
            EXPECT_FLOAT_EQ(Alpha(), t.in ? run / t.time : 1 - run / t.time) << "frame " << frames;
            EXPECT_TRUE(f.IsWork());
        }
        EXPECT_EQ(Alpha(), t.in ? 1.0f : 0.0f) << "exactly, in frame " << frames;
        EXPECT_FALSE(f.IsWork());
        // Further frames must not move the alpha past its end or start the fade again.
        Frames(3, t.step);
        EXPECT_EQ(Alpha(), t.in ? 1.0f : 0.0f);
        EXPECT_FALSE(f.IsWork());
        EXPECT_TRUE(panel->Object().ActiveSelf()) << "a faded-out panel stays on, only transparent";
        panel->Object().Destroy();
        // A frame of no length gives the scene a turn after the destroy without any time passing,
        // before the next panel is made.
        scene.RunFrame(0);
    }
}

TEST_F(Fade, CatchesTouchesWhileFadingOrWhileIdleAsSet) {
    for (const bool whileFading : {true, false}) {
        SCOPED_TRACE(whileFading ? "catches while fading" : "catches while idle");
        MakePanel({.time = 0.5f, .raycastWhileFading = whileFading});
        EXPECT_EQ(panel->raycastTarget, !whileFading) << "idle after waking";
        // Touch catching changes within the FadeIn or FadeOut call, before any frame runs. With a
        // time of 0.5 s the panel is still fading after the first quarter second and idle after
        // the second.
        for (const bool in : {true, false}) {
            in ? fade->FadeIn() : fade->FadeOut();
            EXPECT_EQ(panel->raycastTarget, whileFading) << "fading";
            scene.RunFrame(0.25f);
            EXPECT_EQ(panel->raycastTarget, whileFading) << "still fading";
            scene.RunFrame(0.25f);
            ASSERT_FALSE(fade->IsWork());
            EXPECT_EQ(panel->raycastTarget, !whileFading) << "idle again";
        }
        panel->Object().Destroy();
        scene.RunFrame(0);
    }
}

TEST_F(Fade, FadeInHalfwayThroughAFadeOutRestartsFromZeroForAFullLength) {
    MakePanel();
    fade->FadeOut();
    Frames(2, 0.25f);
    EXPECT_FLOAT_EQ(Alpha(), 0.5f);

    fade->FadeIn();
    EXPECT_EQ(Alpha(), 0.0f) << "no blending from the current alpha";
    EXPECT_TRUE(fade->IsWork());
    Frames(2, 0.25f);
    // A fade begun at the old alpha of 0.5 would read 0.75 here, and one lasting only the
    // remaining half second would already be over.
    EXPECT_FLOAT_EQ(Alpha(), 0.5f) << "rising over a whole length, not the rest of the old one";
    EXPECT_TRUE(fade->IsWork());
    Frames(2, 0.25f);
    EXPECT_EQ(Alpha(), 1.0f);
    EXPECT_FALSE(fade->IsWork());
}

TEST_F(Fade, OnEnableFadeInStartsAFadeInEachTimeThePanelIsSwitchedOn) {
    for (const bool onEnable : {true, false}) {
        SCOPED_TRACE(onEnable ? "OnEnableFadeIn" : "without OnEnableFadeIn");
        MakePanel({.time = 0.5f, .onEnableFadeIn = onEnable});
        EXPECT_EQ(fade->IsWork(), onEnable) << "the first enable too";
        // 40 frames are about 0.67 s, enough for the 0.5 s fade of the first enable to finish, so
        // that each round starts from rest.
        Frames(40, 1.0f / 60);
        ASSERT_FALSE(fade->IsWork());
        // The resting alpha, which a panel without OnEnableFadeIn must keep through both rounds.
        const float idle = Alpha();
        for (int round = 0; round < 2; ++round) {
            // The object once, the component once: both enable it again.
            if (round == 0) {
                panel->Object().SetActive(false);
                panel->Object().SetActive(true);
            } else {
                fade->SetEnabled(false);
                fade->SetEnabled(true);
            }
            scene.RunFrame(0.125f);
            EXPECT_EQ(fade->IsWork(), onEnable) << "round " << round;
            // One frame of 0.125 s out of 0.5 s gives 0.25, so the fade starts from zero at the
            // enable. Four more frames bring it to 0.625 s, past its end.
            EXPECT_FLOAT_EQ(Alpha(), onEnable ? 0.25f : idle) << "round " << round;
            Frames(4, 0.125f);
            EXPECT_FALSE(fade->IsWork());
            EXPECT_EQ(Alpha(), onEnable ? 1.0f : idle);
        }
        panel->Object().Destroy();
        scene.RunFrame(0);
    }
}

TEST_F(Fade, ListedChildrenTakeThePanelsAlphaInTheSameFrameAndKeepTheirColours) {
    SceneObject& kids = scene.CreateObject("Kids");
    Image& icon = scene.CreateObject("Icon", &kids).AddComponent<Image>();
    icon.color = {1, 0, 0, 1};
    Image& frame = scene.CreateObject("Frame", &kids).AddComponent<Image>();
    frame.color = {0, 1, 0, 0.3f};
    Text& label = scene.CreateObject("Label", &kids).AddComponent<Text>();
    label.color = {0, 0, 1, 0.7f};
    // It has the same parent as the listed ones, so it shows that the lists decide who fades, not
    // the place in the scene.
    Image& unlisted = scene.CreateObject("Unlisted", &kids).AddComponent<Image>();
    unlisted.color = {0.5f, 0.5f, 0.5f, 0.9f};

    MakePanel();
    // A null entry has to be passed over without stopping the ones after it; a list read from a
    // scene file can hold one as well.
    fade->ChildImages = {&icon, nullptr, &frame};
    fade->ChildTexts = {&label};
    fade->FadeOut();
    // Checked before each frame, so the first pass sees the state right after FadeOut: alpha 1,
    // then 0.75, 0.5 and 0.25, with the 0 checked after the loop. The children began at 1, 0.3 and
    // 0.7, and those values are replaced, not multiplied.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        for (const Graphic* g : std::vector<const Graphic*>{&icon, &frame, &label})
            EXPECT_EQ(g->color.a, Alpha());
        EXPECT_EQ(icon.color, (Color{1, 0, 0, Alpha()}));
        EXPECT_EQ(frame.color, (Color{0, 1, 0, Alpha()}));
        EXPECT_EQ(label.color, (Color{0, 0, 1, Alpha()}));
        EXPECT_EQ(panel->color, (Color{0.2f, 0.4f, 0.6f, Alpha()}));
        EXPECT_EQ(unlisted.color, (Color{0.5f, 0.5f, 0.5f, 0.9f})) << "only listed children fade";
        scene.RunFrame(0.25f);
    }
    EXPECT_EQ(label.color.a, 0.0f);

    // Empty lists: the panel alone.
    fade->ChildImages.clear();
    fade->ChildTexts.clear();
    fade->FadeIn();
    Frames(4, 0.25f);
    EXPECT_EQ(Alpha(), 1.0f);
    // The children keep the 0 that the fade-out left, while the panel alone rises to 1.
    EXPECT_EQ(icon.color.a, 0.0f);
    EXPECT_EQ(label.color.a, 0.0f);
}

struct LoadCase {
    // Pasted into the scene text without quotes, so the loader reads it as a number.
    const char* time;
    bool loads;
};

TEST_F(Fade, ASceneWithAFadeOfNoLengthIsRefused) {
    for (const LoadCase& c : {LoadCase{"0", false}, LoadCase{"-1", false}, LoadCase{"0.001", true}}) {
        SCOPED_TRACE(std::string("TimeAnimation ") + c.time);
        const auto error = LoadText(std::string(R"({"objects": [
            {"name": "Curtain", "components": [{"kind": "Image"},
                {"kind": "FadeAnimation", "TimeAnimation": )") +
                                    c.time + R"(,
                 "ChildImages": ["Curtain/Icon"], "ChildTexts": ["Curtain/Label", null]}],
             "children": [{"name": "Icon", "components": [{"kind": "Image"}]},
                          {"name": "Label", "components": [{"kind": "Text"}]}]}]})");
        if (!c.loads) {
            ASSERT_TRUE(error);
            // The place counts from 0 along the scene text: first object, second component (the
            // one after the Image), then the setting.
            EXPECT_EQ(error->place, "/objects/0/components/1/TimeAnimation");
            EXPECT_EQ(error->message, "'TimeAnimation' must be above 0");
            // A refused scene leaves no object behind, not even those without an error.
            EXPECT_EQ(scene.RootCount(), 0u);
            continue;
        }
        ASSERT_FALSE(error) << error->Text();
        auto* loaded = scene.Find("Curtain")->GetComponent<FadeAnimation>();
        ASSERT_TRUE(loaded);
        ASSERT_EQ(loaded->ChildImages.size(), 1u);
        // The lists name their objects by path, and those children come later in the text than the
        // lists do, so a reference may point forward.
        EXPECT_EQ(loaded->ChildImages[0].Get(), scene.Find("Curtain/Icon")->GetComponent<Image>());
        ASSERT_EQ(loaded->ChildTexts.size(), 2u);
        EXPECT_EQ(loaded->ChildTexts[0].Get(), scene.Find("Curtain/Label")->GetComponent<Text>());
        // A null in the text keeps its place in the list as an empty reference, which is why the
        // size is 2.
        EXPECT_EQ(loaded->ChildTexts[1].Get(), nullptr);
    }
}

TEST_F(Fade, AHeldFadeOutKeepsThePanelWholeWhileItsWordsLeaveThenFadesItBare) {
    Text& title = scene.CreateObject("Title").AddComponent<Text>();
    title.color = {1, 1, 1, 1};
    MakePanel({.time = 0.5f});
    fade->ChildTexts = {&title};
    fade->HoldOut = 0.6f;
    fade->FadeOut();
    struct Moment {
        float at;  // seconds after the fade-out began
        // The panel's own fade starts when the 0.6 s hold is over: at 0.7 s it has run 0.1 of its
        // 0.5 s, giving 0.8, and at 1.0 s 0.4 of it, giving 0.2.
        float panel;
        // The words go between 0.3 s and 0.6 s: at 0.4 s a third of that has passed, which leaves
        // 2/3.
        float title;
    };
    // Quarter-second steps of 0.1 s: the hold's first half keeps the words, its second half takes
    // them, and only then does the panel fade, over its own 0.5 s.
    const Moment moments[] = {{0.1f, 1, 1},    {0.3f, 1, 1},      {0.4f, 1, 2.0f / 3},
                              {0.5f, 1, 1.0f / 3}, {0.7f, 0.8f, 0}, {1.0f, 0.2f, 0}};
    float at = 0;
    for (const Moment& m : moments) {
        // Rounded, not cut off: in float (0.3 - 0.1) / 0.1 may come out just under 2, and a plain
        // cast would then run one frame too few.
        Frames(static_cast<int>(std::lround((m.at - at) / 0.1f)), 0.1f);
        at = m.at;
        SCOPED_TRACE("at " + std::to_string(m.at) + " s");
        EXPECT_TRUE(fade->IsWork()) << "the hold is part of the fade";
        EXPECT_NEAR(Alpha(), m.panel, 1e-4f);
        EXPECT_NEAR(title.color.a, m.title, 1e-4f);
    }
    // The whole length is 0.6 + 0.5 = 1.1 s, and these frames go from 1.0 s to 1.2 s.
    Frames(2, 0.1f);  // the fade's own sum of tenths reaches its end in one of these
    EXPECT_FALSE(fade->IsWork());
    EXPECT_EQ(Alpha(), 0.0f) << "exactly";
    EXPECT_EQ(title.color.a, 0.0f);

    // A fade-in is never held, and brings the words back with the panel.
    fade->FadeIn();
    Frames(1, 0.25f);
    // HoldOut is still 0.6, yet 0.25 s of the 0.5 s already gives half the alpha, so no hold came
    // first.
    EXPECT_NEAR(Alpha(), 0.5f, 1e-6f);
    EXPECT_EQ(title.color.a, Alpha());
}

}  // namespace
}  // namespace ts::flowtest
