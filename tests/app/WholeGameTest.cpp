// The whole game as a new player plays it, through the built program: a fresh data folder, the shipped
// replay assets/Replays/whole-game.txt played headless on the phone screen at a fixed step, with scene
// dumps and screenshots at the moments that matter, then a second run on the same data folder.
//
// First run: the tutorial opens by itself and a drag solves it; Next; the menu; tile 1 is pressed; the
// Hint button comes 1 + DelayHintButton seconds after the press; Hint shows the silhouette; Help comes
// DelayHelpButton seconds later and turns the body to 45 degrees; one swing solves; Next and Share;
// Share saves the picture; Next returns to the menu, where tile 1 now shows its picture; the menu is
// scrolled to a closed stage, whose tile says how many more puzzles open it; two back presses quit.
// Second run: the menu straight away, both puzzles solved, the scroll position kept.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stb/stb_image.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>

#include "ProgramFixture.h"

namespace ts {
namespace {

using Json = nlohmann::json;
using Rgb = std::array<int, 3>;

const std::string kContent = "Canvas/Menu/Viewport/Content/";

// A screenshot as the program wrote it: rows from the top, as PNG files keep them.
struct Shot {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    // Pixels inside `rect` ([x, y, w, h] from the bottom-left, as dumps give rectangles) within
    // `tolerance` of `colour` on every channel.
    int Count(const Json& rect, Rgb colour, int tolerance = 6) const {
        if (!rect.is_array() || rect.size() != 4) return 0;
        const int x0 = std::max(0, int(rect[0].get<double>()));
        const int y0 = std::max(0, int(rect[1].get<double>()));
        const int x1 = std::min(width, int(rect[0].get<double>() + rect[2].get<double>()));
        const int y1 = std::min(height, int(rect[1].get<double>() + rect[3].get<double>()));
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const std::uint8_t* p = &rgba[(std::size_t(height - 1 - y) * width + x) * 4];
                bool near = true;
                for (int c = 0; c < 3; ++c) near = near && std::abs(p[c] - colour[c]) <= tolerance;
                count += near;
            }
        return count;
    }
    Json Whole() const { return Json::array({0, 0, width, height}); }
};

// Colours of the shipped scene, as bytes on the screen.
constexpr Rgb kBackground{232, 237, 247};
constexpr Rgb kHintOverBackground{152, 164, 199};  // the silhouette's colour at 0.42 over the background
constexpr Rgb kNextButton{51, 92, 219};
constexpr Rgb kLock{148, 161, 191};
constexpr Rgb kQuestion{255, 168, 56};
constexpr Rgb kHeader{92, 107, 217};
constexpr Rgb kWhite{255, 255, 255};

class WholeGame : public Program {
protected:
    std::string DumpFile(double time) const {
        return (folder / ("dump-" + std::to_string(std::lround(time * 1000)) + ".json")).string();
    }
    std::string ShotFile(double time) const {
        return (folder / ("shot-" + std::to_string(std::lround(time * 1000)) + ".png")).string();
    }
    // The options that dump the scene and take screenshots at these times.
    std::vector<std::string> At(std::initializer_list<double> dumps, std::initializer_list<double> shots) const {
        std::vector<std::string> arguments;
        for (const double t : dumps) arguments.insert(arguments.end(), {"--dump-scene", Time(t) + ":" + DumpFile(t)});
        for (const double t : shots) arguments.insert(arguments.end(), {"--screenshot", Time(t) + ":" + ShotFile(t)});
        return arguments;
    }
    static std::string Time(double t) {
        std::string text = std::to_string(t);
        return text;
    }

    Json Dump(double time) const {
        std::ifstream in(DumpFile(time));
        Json dump = Json::parse(in, nullptr, false);
        if (dump.is_discarded() || !dump.contains("objects")) {
            ADD_FAILURE() << "no scene dump at " << time << " s";
            return Json{{"objects", Json::array()}};
        }
        return dump;
    }
    Shot Screenshot(double time) const {
        Shot shot;
        int channels = 0;
        stbi_uc* pixels = stbi_load(ShotFile(time).c_str(), &shot.width, &shot.height, &channels, 4);
        if (!pixels) {
            ADD_FAILURE() << "no screenshot at " << time << " s";
            return shot;
        }
        shot.rgba.assign(pixels, pixels + std::size_t(shot.width) * shot.height * 4);
        stbi_image_free(pixels);
        return shot;
    }

    static const Json& Object(const Json& dump, const std::string& path) {
        static const Json none = Json::object();
        for (const Json& o : dump["objects"])
            if (o.value("path", "") == path) return o;
        return none;
    }
    static bool Visible(const Json& dump, const std::string& path) { return Object(dump, path).value("visible", false); }
    // The five buttons of the puzzle screen as shown: B(ack) N(ext) S(hare) H(int) E (hElp), '-' hidden.
    static std::string Buttons(const Json& dump) {
        std::string shown;
        for (const auto& [name, letter] : {std::pair{"Back", 'B'}, {"Next", 'N'}, {"Share", 'S'}, {"Hint", 'H'}, {"Help", 'E'}})
            shown += Visible(dump, std::string("Canvas/Game/") + name) ? letter : '-';
        return shown;
    }
    // The puzzle body's name (its puzzle number) and world Euler angles; empty name when there is none.
    static std::pair<std::string, Json> Body(const Json& dump) {
        for (const Json& o : dump["objects"]) {
            const Json& kinds = o["components"];
            if (std::find(kinds.begin(), kinds.end(), "PuzzleObject") != kinds.end()) return {o["path"], o["euler"]};
        }
        return {"", Json()};
    }
    // A string the dump gives for the object, or "" (absent or null).
    static std::string String(const Json& dump, const std::string& path, const char* key) {
        const Json& o = Object(dump, path);
        return o.contains(key) && o[key].is_string() ? o[key].get<std::string>() : "";
    }
    static std::string Text(const Json& dump, const std::string& path) { return String(dump, path, "text"); }
    static Json Rect(const Json& dump, const std::string& path) { return Object(dump, path).value("rect", Json()); }
};

TEST_F(WholeGame, ANewPlayerPlaysTheTutorialAPuzzleWithHintAndHelpAndFindsItAllOnTheNextRun) {
    environment = {"XDG_CACHE_HOME=" + (folder / "cache").string()};
    std::vector<std::string> first{"--headless", "--assets", shipped, "--lang", "en",
                                   "--replay", shipped + "/Replays/whole-game.txt", "--fixed-dt", "0.0166667",
                                   "--quit-at", "45"};
    const auto moments = At({0.5, 3.0, 6.4, 14.4, 14.6, 24.9, 25.1, 26.6, 28.8, 30.5, 34.0, 37.5, 40.0},
                            {14.4, 16.0, 29.0, 34.0, 37.5});
    first.insert(first.end(), moments.begin(), moments.end());
    const Outcome played = Run(first);
    // The dump at 40 s is never written: the two back presses at 39 s ended the run.
    EXPECT_EQ(played.code, 1) << played.err;
    EXPECT_NE(played.err.find("was not written: the run ended at 39.3"), std::string::npos) << played.err;

    // The tutorial opens by itself: puzzle 0, the swipe prompt, no buttons, no menu.
    const Json start = Dump(0.5);
    EXPECT_EQ(Body(start).first, "0");
    EXPECT_EQ(Buttons(start), "-----");
    EXPECT_TRUE(Visible(start, "Canvas/Game/SwipePrompt"));
    EXPECT_FALSE(Visible(start, "Canvas/Menu"));

    const Json tutorialSolved = Dump(3.0);
    EXPECT_EQ(Body(tutorialSolved).second, Json::array({0, 0, 0})) << "solved and rolled upright";
    EXPECT_EQ(Buttons(tutorialSolved), "-NS--");

    const Json menu = Dump(6.4);
    EXPECT_TRUE(Visible(menu, "Canvas/Menu"));
    EXPECT_EQ(Body(menu).first, "") << "the tutorial's body is gone";
    EXPECT_TRUE(Visible(menu, kContent + "Tile 0/Picture"));
    EXPECT_TRUE(Visible(menu, kContent + "Tile 1/Question"));
    EXPECT_TRUE(Visible(menu, kContent + "Tile 8/Lock"));

    // Tile 1 pressed at 6.5 s: its body a second later, the Hint button 7 s after that.
    const Json beforeHint = Dump(14.4);
    EXPECT_EQ(Body(beforeHint).first, "1");
    EXPECT_EQ(Buttons(beforeHint), "B----");
    EXPECT_TRUE(Visible(beforeHint, "Canvas/Game/SwipePrompt"));
    const Json hintShown = Dump(14.6);
    EXPECT_EQ(Buttons(hintShown), "B--H-");
    EXPECT_FALSE(Visible(hintShown, "Canvas/Game/SwipePrompt"));

    // Hint pressed at 15 s: the silhouette, and Help 10 s later.
    EXPECT_EQ(Buttons(Dump(24.9)), "B----");
    EXPECT_TRUE(Visible(Dump(24.9), "Canvas/Game/HintImage"));
    EXPECT_EQ(Buttons(Dump(25.1)), "B---E");
    const Shot noHint = Screenshot(14.4);
    const Shot withHint = Screenshot(16.0);
    EXPECT_LT(noHint.Count(noHint.Whole(), kHintOverBackground), 100);
    EXPECT_GT(withHint.Count(Rect(Dump(24.9), "Canvas/Game/HintImage"), kHintOverBackground), 20000)
        << "the silhouette over the background";

    // Help pressed at 25.5 s: the body turns itself to 45 degrees, the help prompt comes.
    const Json helped = Dump(26.6);
    EXPECT_EQ(Body(helped).second, Json::array({0, 45, 0}));
    EXPECT_TRUE(Visible(helped, "Canvas/Game/HelpPrompt"));
    EXPECT_EQ(Buttons(helped), "B----");

    // One swing solved it: Next and Share.
    const Json solved = Dump(28.8);
    EXPECT_EQ(Body(solved).second, Json::array({0, 0, 0}));
    EXPECT_EQ(Buttons(solved), "-NS--");
    EXPECT_FALSE(Visible(solved, "Canvas/Game/HintImage"));
    const Shot solvedShot = Screenshot(29.0);
    EXPECT_GT(solvedShot.Count(Rect(solved, "Canvas/Game/Next"), kNextButton), 20000);

    // Share at 30 s saved the picture, and the alert says where.
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "cache" / "turnshard" / "sharedimg.jpg"));
    EXPECT_NE(Text(Dump(30.5), "Canvas/PopAlert/Text").find("sharedimg.jpg"), std::string::npos);

    // Next at 31 s: the menu, tile 1 with its picture now.
    const Json back = Dump(34.0);
    EXPECT_TRUE(Visible(back, "Canvas/Menu"));
    EXPECT_EQ(Body(back).first, "");
    EXPECT_TRUE(Visible(back, kContent + "Tile 1/Picture"));
    EXPECT_FALSE(Visible(back, kContent + "Tile 1/Question"));
    EXPECT_EQ(String(back, kContent + "Tile 1/Picture", "sprite"), "Textures/1");
    const Shot backShot = Screenshot(34.0);
    const Json picture = Rect(back, kContent + "Tile 1/Picture");
    const int plain = backShot.Count(picture, kWhite, 8) + backShot.Count(picture, kBackground, 8);
    EXPECT_GT(picture[2].get<double>() * picture[3].get<double>() - plain, 20000) << "the pizza is drawn";

    // Scrolled to the second stage, still closed, a press on its tile at 37 s says why.
    const Json closed = Dump(37.5);
    EXPECT_EQ(Text(closed, kContent + "Header 0/Progress"), "2/6");
    EXPECT_EQ(Text(closed, kContent + "Header 0/Stage"), "Stage 1");
    EXPECT_TRUE(Visible(closed, "Canvas/PopAlert"));
    const std::string message = Text(closed, "Canvas/PopAlert/Text");
    EXPECT_NE(message.find(" 4 "), std::string::npos) << message;
    const Shot closedShot = Screenshot(37.5);
    EXPECT_GT(closedShot.Count(Rect(closed, kContent + "Tile 8/Lock"), kLock, 10), 500) << "a lock";
    EXPECT_GT(closedShot.Count(Rect(closed, kContent + "Tile 6/Question"), kQuestion, 10), 500) << "a question mark";
    EXPECT_GT(closedShot.Count(Rect(closed, kContent + "Header 0"), kHeader, 10), 20000) << "the stage header";
    EXPECT_GT(closedShot.Count(Rect(closed, kContent + "Header 0/Progress"), kWhite, 40), 200) << "its 2/6";

    // The next run: the menu straight away, both puzzles solved, the scroll position where it was.
    std::vector<std::string> second{"--headless", "--assets", shipped, "--quit-at", "2"};
    const auto later = At({1.5}, {});
    second.insert(second.end(), later.begin(), later.end());
    const Outcome again = Run(second);
    EXPECT_EQ(again.code, 0) << again.err;
    const Json next = Dump(1.5);
    EXPECT_TRUE(Visible(next, "Canvas/Menu"));
    EXPECT_EQ(Body(next).first, "") << "no tutorial on a later run";
    EXPECT_TRUE(Visible(next, kContent + "Tile 0/Picture"));
    EXPECT_TRUE(Visible(next, kContent + "Tile 1/Picture"));
    EXPECT_TRUE(Visible(next, kContent + "Tile 2/Question"));
    EXPECT_NEAR(Rect(next, kContent + "Header 0")[1].get<double>(), Rect(closed, kContent + "Header 0")[1].get<double>(), 1)
        << "the menu scrolled as it was left";

    const Outcome saved = Run({"--headless"});
    EXPECT_NE(saved.out.find("solved puzzles: 2"), std::string::npos) << saved.out;
    EXPECT_NE(saved.out.find("tutorial: played"), std::string::npos) << saved.out;
}

}  // namespace
}  // namespace ts
