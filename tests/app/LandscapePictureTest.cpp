// The shipped game on a phone on its side, a 4:3 desktop window and the same phone upright, through
// the built program: the tutorial solved by one drag (Next and Share showing), Next, the menu, and a
// puzzle with its Back and Hint. On every screen each button keeps at least 48 CSS pixels (the 48-dp
// convention, about 9 mm) both ways, lies on the screen and on no other button, the menu is a column
// no wider than upright on a phone and centred, and the solved picture fills most of what the screen
// gives it. Screenshots and scene dumps stay in the test's folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "ProgramFixture.h"
#include "ProgramShot.h"

namespace ts {
namespace {

using Json = nlohmann::json;

struct Screen {
    int width;
    int height;
    float dpi;  // the browser's 96 a CSS pixel times the device pixel ratio
    const char* name;
};

void PrintTo(const Screen& s, std::ostream* os) {
    *os << s.name;
}

const Screen kScreens[] = {
    {2532, 1170, 288, "phone on its side, 844 x 390 CSS pixels at 3"},
    {1024, 768, 96, "desktop window of 1024 x 768"},
    {1170, 2532, 288, "phone upright, 390 x 844 CSS pixels at 3"},
};

class LandscapePicture : public Program, public ::testing::WithParamInterface<Screen> {
protected:
    // Canvas units to pixels: the portrait reference upright, the landscape one on its side.
    static double Unit(const Screen& s) {
        const bool landscape = s.width > s.height;
        const double refW = landscape ? 1920 : 1080, refH = landscape ? 1080 : 1920;
        return std::min(s.width / refW, s.height / refH);
    }

    // The visible objects of a dump by path.
    static Json Visible(const std::filesystem::path& dump) {
        std::ifstream in(dump);
        const Json scene = Json::parse(in, nullptr, false);
        Json out = Json::object();
        if (scene.is_discarded() || !scene.contains("objects")) return out;
        for (const Json& o : scene["objects"])
            if (o.value("visible", false) && o.contains("rect")) out[o.value("path", "")] = o;
        return out;
    }

    static bool IsButton(const Json& o) {
        for (const Json& c : o["components"])
            if (c == "Button") return true;
        return false;
    }

    // The checks every screen of the game must pass.
    static void ExpectReachable(const Json& visible, const Screen& s, const std::string& when) {
        std::vector<std::pair<std::string, Json>> buttons;
        for (const auto& [path, o] : visible.items()) {
            const Json& r = o["rect"];
            const double x = r[0], y = r[1], w = r[2], h = r[3];
            const bool text = o.contains("text") && !o["text"].get<std::string>().empty();
            if (!IsButton(o) && !text) continue;
            // The rating card is the rating prompt's own small card, checked with it.
            if (path.rfind("Canvas/RateCard", 0) == 0) continue;
            // What scrolls is on the screen only where it has been scrolled to.
            const bool scrolls = path.find("/Viewport/Content/") != std::string::npos;
            if (scrolls && (y + h < 0 || y > s.height)) continue;
            // A label's rectangle may stand a few units past its glyphs (the title's 6 units up).
            const double slack = IsButton(o) ? 0.5 : 8 * Unit(s);
            if (!scrolls) {
                EXPECT_TRUE(x >= -slack && y >= -slack && x + w <= s.width + slack &&
                            y + h <= s.height + slack)
                    << when << ": " << path << " leaves the screen " << r;
            }
            if (!IsButton(o)) continue;
            const double css = 96.0 / s.dpi;
            EXPECT_GE(std::min(w, h) * css, 48)
                << when << ": " << path << " is " << w * css << " x " << h * css << " CSS pixels";
            buttons.emplace_back(path, r);
        }
        for (std::size_t i = 0; i < buttons.size(); ++i)
            for (std::size_t j = i + 1; j < buttons.size(); ++j) {
                const Json &a = buttons[i].second, &b = buttons[j].second;
                const bool apart = double(a[0]) + double(a[2]) <= double(b[0]) ||
                                   double(b[0]) + double(b[2]) <= double(a[0]) ||
                                   double(a[1]) + double(a[3]) <= double(b[1]) ||
                                   double(b[1]) + double(b[3]) <= double(a[1]);
                EXPECT_TRUE(apart) << when << ": " << buttons[i].first << " and " << buttons[j].first
                                   << " overlap";
            }
    }
};

TEST_P(LandscapePicture, ControlsKeepTheirSizeTheMenuIsAColumnAndThePictureFillsTheScreen) {
    const Screen s = GetParam();
    const std::string size = std::to_string(s.width) + "x" + std::to_string(s.height);
    const double unit = Unit(s);
    const bool landscape = s.width > s.height;
    // The tutorial's drag: the same travel as the headless replay's 300 pixels at 200 dpi.
    const double travel = 300 * s.dpi / 200;
    const double y = s.height * 0.4, x0 = s.width * 0.3;
    std::string replay;
    for (int step = 0; step <= 15; ++step)
        replay += std::to_string(1.5 + 0.02 * step) + (step ? " move " : " down ") +
                  std::to_string(x0 + travel * step / 15) + " " + std::to_string(y) + "\n";
    replay += "1.850 up " + std::to_string(x0 + travel) + " " + std::to_string(y) + "\n";
    // Next: right of the picture on its side, below it and right of the middle upright.
    const double nextX = landscape ? s.width - 240 * unit : s.width / 2.0 + 210 * unit;
    const double nextY = landscape ? s.height / 2.0 - 100 * unit : 230 * unit;
    replay += "4.000 down " + std::to_string(nextX) + " " + std::to_string(nextY) + "\n";
    replay += "4.050 up " + std::to_string(nextX) + " " + std::to_string(nextY) + "\n";

    const auto at = [&](const char* name) { return folder / (size + "-" + name); };
    const std::vector<std::string> common{
        "--headless",          "--assets",   shipped,    "--size", size, "--dpi",
        std::to_string(s.dpi), "--fixed-dt", "0.0166667"};
    std::vector<std::string> play = common;
    play.insert(play.end(),
                {"--replay", Write(size + ".txt", replay), "--quit-at", "6.6", "--data",
                 (folder / (size + "-data")).string(), "--dump-scene", "3.9:" + at("solved.json").string(),
                 "--screenshot", "3.9:" + at("solved.png").string(), "--dump-scene",
                 "6.5:" + at("menu.json").string(), "--screenshot", "6.5:" + at("menu.png").string()});
    const Outcome played = Run(play, false);
    ASSERT_EQ(played.code, 0) << s.name << ": " << played.err;

    const Json solved = Visible(at("solved.json"));
    ASSERT_TRUE(solved.contains("Canvas/Game/Next")) << s.name << ": the drag did not solve the tutorial";
    ExpectReachable(solved, s, std::string(s.name) + ", solved");
    // Next is drawn where its rectangle is: its blue fills most of it.
    const Shot solvedShot = Shot::Load(at("solved.png"));
    const Json& next = solved["Canvas/Game/Next"]["rect"];
    EXPECT_GT(solvedShot.Count(next, {51, 92, 219}, 12), 0.5 * double(next[2]) * double(next[3])) << s.name;
    // The solved picture fills most of the screen's short side: the rows and columns through the
    // middle that differ from the background.
    int top = -1, bottom = -1;
    for (int row = 0; row < solvedShot.height; ++row) {
        const Json line = Json::array({s.width / 2 - 2, row, 4, 1});
        if (solvedShot.Count(line, {232, 237, 247}, 10) < 4) {
            if (bottom < 0) bottom = row;
            top = row;
        }
    }
    const double shortSide = std::min(s.width, s.height);
    // (The tutorial's picture fills two thirds of its square, and the square stands far enough back
    // that any body, however it is turned, stays in view: about 640 of 1170 rows on the phone, upright
    // and on its side alike; on a 4:3 window the picture leaves room for Next and Share beside it.)
    EXPECT_GT(top - bottom, 0.4 * shortSide)
        << s.name << ": the picture spans rows " << bottom << " to " << top;

    const Json menu = Visible(at("menu.json"));
    ASSERT_TRUE(menu.contains("Canvas/Menu")) << s.name << ": Next did not open the menu";
    ExpectReachable(menu, s, std::string(s.name) + ", menu");
    const Json& column = menu["Canvas/Menu"]["rect"];
    EXPECT_LE(double(column[2]), 1016 * unit + 0.5) << s.name << ": no wider than a phone's column";
    EXPECT_NEAR(double(column[0]) + double(column[2]) / 2, s.width / 2.0, 0.5) << s.name << ": centred";
    EXPECT_NEAR(double(column[3]), s.height, 0.5) << s.name << ": the whole height";
    for (const char* top : {"Canvas/Menu/TopBar/SoundButton", "Canvas/Menu/TopBar/StyleButton"})
        EXPECT_TRUE(menu.contains(top)) << s.name << ": " << top;

    // A puzzle on screen, with its Back and, 7 s after it opened, its Hint.
    std::vector<std::string> puzzle = common;
    puzzle.insert(
        puzzle.end(),
        {"--puzzle", "5", "--quit-at", "9.6", "--data", (folder / (size + "-data")).string(), "--dump-scene",
         "9.5:" + at("puzzle.json").string(), "--screenshot", "9.5:" + at("puzzle.png").string()});
    const Outcome opened = Run(puzzle, false);
    ASSERT_EQ(opened.code, 0) << s.name << ": " << opened.err;
    const Json game = Visible(at("puzzle.json"));
    EXPECT_TRUE(game.contains("Canvas/Game/Back") && game.contains("Canvas/Game/Hint")) << s.name;
    ExpectReachable(game, s, std::string(s.name) + ", puzzle");
}

INSTANTIATE_TEST_SUITE_P(Screens, LandscapePicture, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace ts
