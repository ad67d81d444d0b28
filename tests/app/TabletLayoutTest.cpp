// The shipped menu on phones and tablets, through the built program: the menu's iPadToChange gives it
// the pad anchors (6% to 94% of the screen's width) on screens wider than 0.7 of their height, such as a
// 3:4 tablet held upright, and the phone anchors (the whole width) on narrower ones and at 0.7 exactly.
// Either way the menu keeps its 32-unit margins inside its anchors, on a canvas 1920 units tall. On a
// first run the menu hides for the tutorial before it starts, so it takes its anchors when it shows.
// (Held sideways, a screen gets the landscape column instead: tests/app/LandscapePictureTest.cpp.)
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ProgramFixture.h"

#ifndef TURNSHARD_PREFS_TOOL
#error "TURNSHARD_PREFS_TOOL must name the built turnshard-prefs program"
#endif

namespace ts {
namespace {

using Json = nlohmann::json;

class TabletLayout : public Program {
protected:
    // The menu's rectangle at `time` of a run on a `width` x `height` screen, or null.
    Json MenuRect(int width, int height, double time, std::vector<std::string> more = {}) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        const std::string dump = (folder / ("menu-" + size + ".json")).string();
        std::vector<std::string> arguments{"--headless", "--assets", shipped, "--size", size};
        arguments.insert(arguments.end(), {"--fixed-dt", "0.0166667"});
        arguments.insert(arguments.end(), {"--quit-at", std::to_string(time + 0.1), "--dump-scene",
                                           std::to_string(time) + ":" + dump});
        arguments.insert(arguments.end(), more.begin(), more.end());
        const Outcome run = Run(arguments);
        EXPECT_EQ(run.code, 0) << size << ": " << run.err;
        std::ifstream in(dump);
        const Json scene = Json::parse(in, nullptr, false);
        if (scene.is_discarded() || !scene.contains("objects")) return Json();
        for (const Json& o : scene["objects"])
            if (o.value("path", "") == "Canvas/Menu" && o.value("visible", false))
                return o.value("rect", Json());
        return Json();
    }

    static void ExpectAnchors(const Json& rect, int width, int height, bool pad) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        ASSERT_TRUE(rect.is_array() && rect.size() == 4) << size << ": no menu shown";
        const double scale = height / 1920.0;
        const double low = pad ? 0.06 : 0.0, high = pad ? 0.94 : 1.0;
        EXPECT_NEAR(rect[0].get<double>(), low * width + 32 * scale, 0.01) << size;
        EXPECT_NEAR(rect[2].get<double>(), (high - low) * width - 64 * scale, 0.01) << size;
        EXPECT_NEAR(rect[1].get<double>(), 0, 0.01) << size << ": the whole height, whatever the anchors";
        EXPECT_NEAR(rect[3].get<double>(), height, 0.01) << size;
    }
};

TEST_F(TabletLayout, WideScreensGetThePadAnchorsOfTheMenu) {
    struct Case {
        int width;
        int height;
        bool pad;
    };
    const Case cases[] = {
        {1080, 1920, false},  // a phone, 0.5625
        {1536, 2048, true},   // a 3:4 tablet, 0.75
        {1344, 1920, false},  // 0.7 exactly: still a phone
        {1350, 1920, true},   // just above 0.7
    };
    // A later run: the menu shows from the start.
    const std::string setTutorial = ShellQuoted(TURNSHARD_PREFS_TOOL) + " --data " +
                                    ShellQuoted((folder / "data").string()) + " set Tutorial 1";
    ASSERT_EQ(std::system(setTutorial.c_str()), 0);
    for (const Case& c : cases) ExpectAnchors(MenuRect(c.width, c.height, 0.5), c.width, c.height, c.pad);
}

TEST_F(TabletLayout, OnAFirstRunTheMenuTakesThePadAnchorsWhenItShowsAfterTheTutorial) {
    // The tutorial's one drag to the right (pixels count the same at the same density), then Next on
    // the tablet's screen: 210 canvas units right of the middle, 230 up, at 2048 / 1920 pixels a unit.
    std::string replay;
    for (int step = 0; step <= 15; ++step)
        replay += std::to_string(1.5 + 0.02 * step) + (step ? " move " : " down ") +
                  std::to_string(300 + 20 * step) + " 800\n";
    replay += "1.850 up 600 800\n4.000 down 992 245\n4.050 up 992 245\n";
    ExpectAnchors(MenuRect(1536, 2048, 6.4, {"--replay", Write("tutorial.txt", replay)}), 1536, 2048, true);
}

}  // namespace
}  // namespace ts
