// The whole game as a new player plays it, through the built program: a fresh data folder, the shipped
// replay assets/Replays/whole-game.txt played headless on the phone screen at a fixed step, with scene
// dumps and screenshots at the moments that matter, then a second run on the same data folder.
//
// First run: the tutorial opens by itself and a drag solves it; Next; the menu; tile 1 is pressed; the
// Hint button comes 1 + DelayHintButton seconds after the press; Hint shows the silhouette; Help comes
// DelayHelpButton seconds later and turns the body to 45 degrees; one swing solves; Next and Share;
// Share saves the picture; Not now closes the rating card that the second solve brought; Next returns to
// the menu, where tile 1 now shows its picture; the menu is scrolled to a closed stage, whose tile says
// how many more puzzles open it; two back presses quit.
// Second run: the menu straight away, both puzzles solved, the scroll position kept; the style button
// turns the menu to night and the sound button turns the sound off (assets/Replays/later-run.txt).
// Third run: still night, still silent. Along the way: the shared picture is the composed one, and the
// analytics file holds each run's events.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "ProgramFixture.h"
#include "ProgramShot.h"
#include "flow/SharePicture.h"
#include "platform/graphics/Texture.h"

#ifndef TURNSHARD_PREFS_TOOL
#error "TURNSHARD_PREFS_TOOL must name the built turnshard-prefs program"
#endif

namespace ts {
namespace {

using Json = nlohmann::json;

const std::string kContent = "Canvas/Menu/Viewport/Content/";

// Colours of the shipped scene, as bytes on the screen.
constexpr Rgb kBackground{232, 237, 247};
constexpr Rgb kHintOverBackground{157, 172, 225};  // the silhouette's colour at 0.5 over the background
constexpr Rgb kNextButton{51, 92, 219};
constexpr Rgb kLock{148, 161, 191};
constexpr Rgb kQuestion{255, 168, 56};
constexpr Rgb kHeader{92, 107, 217};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kNightBackground{23, 28, 48};
// The scene's colours as floats, as the dumps give them.
const Json kDayBack = {0.91, 0.93, 0.97, 1};
const Json kNightBack = {0.09, 0.11, 0.19, 1};
const Json kDayLabel = {0.13, 0.17, 0.32, 1};
const Json kNightLabel = {0.88, 0.91, 0.98, 1};
constexpr Color kShareColorDay{0.91f, 0.93f, 0.97f, 1};
constexpr Color kShareColorNight{0.09f, 0.11f, 0.19f, 1};

// A picture file decoded to rows of four bytes from the top; empty when it cannot be read.
Texture DecodedPicture(const std::filesystem::path& file) {
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load(file.c_str(), &width, &height, &channels, 4);
    if (!pixels) return Texture(1, 1, {});
    std::vector<std::uint8_t> rgba(pixels, pixels + std::size_t(width) * height * 4);
    stbi_image_free(pixels);
    return Texture(width, height, std::move(rgba));
}

// The events of an analytics file as (event, param, value), and whether every line was whole JSON
// with a time.
struct Events {
    std::vector<std::tuple<std::string, std::string, int>> all;
    bool wellFormed = true;

    // Only the events of the game's run and solve counting, in order.
    std::vector<std::tuple<std::string, std::string, int>> Counted() const {
        std::vector<std::tuple<std::string, std::string, int>> kept;
        for (const auto& e : all)
            if (std::get<0>(e) == "progress" || std::get<0>(e) == "session_complete") kept.push_back(e);
        return kept;
    }
};

Events ReadEvents(const std::filesystem::path& file) {
    Events events;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const Json e = Json::parse(line, nullptr, false);
        if (e.is_discarded() || !e.is_object() || e.size() != 4 || !e["time"].is_string() ||
            !e["event"].is_string() || !e["param"].is_string() || !e["value"].is_number_integer()) {
            events.wellFormed = false;
            continue;
        }
        events.all.emplace_back(e["event"], e["param"], e["value"]);
    }
    return events;
}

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
    Shot Screenshot(double time) const { return Shot::Load(ShotFile(time)); }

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
    static Json Colour(const Json& dump, const std::string& path) {
        return Object(dump, path).value("color", Json());
    }

    // What turnshard-prefs reads for KEY from the test's data folder: "none" when the saved game has no
    // entry for it, "" with a failure.
    std::string Saved(const std::string& key) const {
        const auto out = folder / "prefs.txt";
        const std::string command = ShellQuoted(TURNSHARD_PREFS_TOOL) + " --data " +
                                    ShellQuoted((folder / "data").string()) + " get " + ShellQuoted(key) +
                                    " >" + ShellQuoted(out.string()) + " 2>/dev/null";
        const int status = std::system(command.c_str());
        if (WIFEXITED(status) && WEXITSTATUS(status) == 1) return "none";
        if (status != 0) {
            ADD_FAILURE() << "turnshard-prefs get " << key << " failed";
            return "";
        }
        std::string text = ReadFile(out);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        return text;
    }
};

TEST_F(WholeGame, ANewPlayerPlaysTheTutorialAPuzzleWithHintAndHelpAndFindsItAllOnTheNextRun) {
    environment = {"XDG_CACHE_HOME=" + (folder / "cache").string()};
    std::vector<std::string> first{"--headless", "--assets", shipped, "--lang", "en",
                                   "--replay", shipped + "/Replays/whole-game.txt", "--fixed-dt", "0.0166667",
                                   "--quit-at", "48"};
    const auto moments = At({0.5, 3.0, 6.4, 14.4, 14.6, 24.9, 25.1, 26.6, 28.8, 30.5, 33.5, 37.0, 40.5, 43.0},
                            {14.4, 16.0, 29.0, 37.0, 40.5});
    first.insert(first.end(), moments.begin(), moments.end());
    const Outcome played = Run(first);
    // The dump at 43 s is never written: the two back presses at 42 s ended the run.
    EXPECT_EQ(played.code, 1) << played.err;
    EXPECT_NE(played.err.find("was not written: the run ended at 42.3"), std::string::npos) << played.err;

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
    EXPECT_FALSE(Visible(menu, "Canvas/Game/Celebration/Banner")) << "and the word of its solve with it";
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
    EXPECT_TRUE(Visible(Dump(24.9), "Backdrop/HintImage"));
    EXPECT_EQ(Buttons(Dump(25.1)), "B---E");
    const Shot noHint = Screenshot(14.4);
    const Shot withHint = Screenshot(16.0);
    EXPECT_LT(noHint.Count(noHint.Whole(), kHintOverBackground), 100);
    EXPECT_GT(withHint.Count(Rect(Dump(24.9), "Backdrop/HintImage"), kHintOverBackground), 20000)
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
    EXPECT_FALSE(Visible(solved, "Backdrop/HintImage"));
    const Shot solvedShot = Screenshot(29.0);
    EXPECT_GT(solvedShot.Count(Rect(solved, "Canvas/Game/Next"), kNextButton), 20000);

    // The second solve asked for the rating card, which waits until the celebration is over: the
    // word of the solve shows first, then leaves the card its place; Not now at 33.6 s closes it (its
    // answer: 0 stars).
    EXPECT_FALSE(Visible(solved, "Canvas/RateCard/Card"));
    EXPECT_TRUE(Visible(solved, "Canvas/Game/Celebration/Banner"));
    EXPECT_EQ(Text(solved, "Canvas/Game/Celebration/Banner/Title"), "Solved!");
    EXPECT_EQ(Text(solved, "Canvas/Game/Celebration/Banner/Caption"), "Pizza \xC2\xB7 2 of 60");
    EXPECT_FALSE(Visible(Dump(30.5), "Canvas/RateCard/Card"));
    EXPECT_TRUE(Visible(Dump(33.5), "Canvas/RateCard/Card"));
    EXPECT_FALSE(Visible(Dump(33.5), "Canvas/Game/Celebration/Banner"));

    // Share at 30 s saved the picture, and the alert says where.
    const auto sharedFile = folder / "cache" / "turnshard" / "sharedimg.jpg";
    EXPECT_TRUE(std::filesystem::is_regular_file(sharedFile));
    // "Picture saved", and on its own line where: the path, its leading folders given way to "…"
    // where it is too long for the bubble, and the bubble clear of Share and Next.
    const Json sharing = Dump(30.5);
    const std::string savedText = Text(sharing, "Canvas/PopAlert/Text");
    EXPECT_EQ(savedText.rfind("Picture saved\n", 0), 0u) << savedText;
    EXPECT_TRUE(savedText.ends_with("/turnshard/sharedimg.jpg")) << savedText;
    const std::string savedWhere = savedText.substr(savedText.find('\n') + 1);
    EXPECT_TRUE(savedWhere == sharedFile.string() || savedWhere.starts_with("\u2026/")) << savedText;
    {
        const Json bubble = Rect(sharing, "Canvas/PopAlert");
        for (const char* button : {"Canvas/Game/Share", "Canvas/Game/Next"}) {
            const Json r = Rect(sharing, button);
            ASSERT_TRUE(bubble.size() == 4 && r.size() == 4) << button;
            EXPECT_GE(double(bubble[1]), double(r[1]) + double(r[3])) << "the message lies above " << button;
        }
    }
    // The file is the pizza composed on the day background, as the share composes it, within what JPEG
    // at quality 100 (full-resolution colour) changes; on the night background it would be far off.
    const Texture sharedPicture = DecodedPicture(sharedFile);
    const Texture pizza = DecodedPicture(shipped + "/Textures/1.png");
    ASSERT_EQ(pizza.Width(), 1024);
    const auto compare = [&](const Color& background) {
        const RgbxImage composed = ComposeSharePicture(pizza, background);
        EXPECT_EQ(sharedPicture.Width(), composed.width);
        EXPECT_EQ(sharedPicture.Height(), composed.height);
        const auto decoded = sharedPicture.Pixels();
        if (decoded.size() != composed.rgbx.size()) return std::pair{255.0, 255};
        long long sum = 0;
        int largest = 0;
        for (std::size_t i = 0; i < composed.rgbx.size(); i += 4)
            for (std::size_t c = 0; c < 3; ++c) {
                const int difference = std::abs(int(decoded[i + c]) - int(composed.rgbx[i + c]));
                sum += difference;
                largest = std::max(largest, difference);
            }
        return std::pair{double(sum) / double(composed.rgbx.size() / 4 * 3), largest};
    };
    const auto [dayMean, dayLargest] = compare(kShareColorDay);
    EXPECT_LT(dayMean, 1.0) << "mean difference per channel";
    EXPECT_LE(dayLargest, 8) << "at the sharpest edges";
    EXPECT_GT(compare(kShareColorNight).first, 50.0) << "the day background, not the night one";

    // Next at 34 s: the menu, tile 1 with its picture now.
    const Json back = Dump(37.0);
    EXPECT_TRUE(Visible(back, "Canvas/Menu"));
    EXPECT_FALSE(Visible(back, "Canvas/RateCard/Card"));
    EXPECT_EQ(Body(back).first, "");
    EXPECT_TRUE(Visible(back, kContent + "Tile 1/Picture"));
    EXPECT_FALSE(Visible(back, kContent + "Tile 1/Question"));
    EXPECT_EQ(String(back, kContent + "Tile 1/Picture", "sprite"), "Textures/1");
    const Shot backShot = Screenshot(37.0);
    const Json picture = Rect(back, kContent + "Tile 1/Picture");
    const int plain = backShot.Count(picture, kWhite, 8) + backShot.Count(picture, kBackground, 8);
    EXPECT_GT(picture[2].get<double>() * picture[3].get<double>() - plain, 20000) << "the pizza is drawn";

    // Scrolled to the second stage, still closed, a press on its tile at 40 s says why.
    const Json closed = Dump(40.5);
    EXPECT_EQ(Text(closed, kContent + "Header 0/Progress"), "2/6");
    EXPECT_EQ(Text(closed, kContent + "Header 0/Stage"), "Stage 1");
    EXPECT_TRUE(Visible(closed, "Canvas/PopAlert"));
    const std::string message = Text(closed, "Canvas/PopAlert/Text");
    EXPECT_NE(message.find(" 4 "), std::string::npos) << message;
    const Shot closedShot = Screenshot(40.5);
    EXPECT_GT(closedShot.Count(Rect(closed, kContent + "Tile 8/Lock"), kLock, 10), 500) << "a lock";
    EXPECT_GT(closedShot.Count(Rect(closed, kContent + "Tile 6/Question"), kQuestion, 10), 500) << "a question mark";
    EXPECT_GT(closedShot.Count(Rect(closed, kContent + "Header 0"), kHeader, 10), 20000) << "the stage header";
    EXPECT_GT(closedShot.Count(Rect(closed, kContent + "Header 0/Progress"), kWhite, 40), 200) << "its 2/6";

    // The first run's events: one "progress" for each solve, the tutorial's (0) first; no run before it.
    using Event = std::tuple<std::string, std::string, int>;
    const auto analytics = folder / "data" / "analytics.jsonl";
    const Events firstEvents = ReadEvents(analytics);
    EXPECT_TRUE(firstEvents.wellFormed) << ReadFile(analytics);
    EXPECT_EQ(firstEvents.Counted(),
              (std::vector<Event>{{"progress", "complete", 0}, {"progress", "complete", 1}}))
        << ReadFile(analytics);
    EXPECT_NE(std::find(firstEvents.all.begin(), firstEvents.all.end(), Event{"rate_answer", "stars", 0}),
              firstEvents.all.end())
        << ReadFile(analytics);
    EXPECT_EQ(Saved("Style"), "none") << "day, never switched";
    EXPECT_EQ(Saved("sound"), "none") << "on, never switched";

    // The next run: the menu straight away, both puzzles solved, the scroll position where it was.
    // Then the style button (2 s) and the sound button (2.5 s).
    std::vector<std::string> second{
        "--headless", "--assets", shipped, "--replay", shipped + "/Replays/later-run.txt",
        "--quit-at",  "3.5"};
    const auto later = At({1.5, 3.0}, {1.5, 3.0});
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

    // Day and sound on until the presses; then night colours on the camera's menu, the top bar and its
    // title, the curtain (its alpha kept), the moon and the muted speaker.
    const std::string bar = "Canvas/Menu/TopBar";
    EXPECT_EQ(Colour(next, bar), kDayBack);
    EXPECT_EQ(Colour(next, bar + "/Title"), kDayLabel);
    EXPECT_EQ(String(next, bar + "/StyleButton/Icon", "sprite"), "UI/Icons/sun");
    EXPECT_EQ(String(next, bar + "/SoundButton/Icon", "sprite"), "UI/Icons/sound-on");
    const Json night = Dump(3.0);
    const auto isNight = [&](const Json& dump, const char* when) {
        EXPECT_EQ(Colour(dump, bar), kNightBack) << when;
        EXPECT_EQ(Colour(dump, bar + "/Title"), kNightLabel) << when;
        EXPECT_EQ(Colour(dump, "Canvas/Curtain"), Json::array({0.09, 0.11, 0.19, 0})) << when;
        EXPECT_EQ(String(dump, bar + "/StyleButton/Icon", "sprite"), "UI/Icons/moon") << when;
        EXPECT_EQ(String(dump, bar + "/SoundButton/Icon", "sprite"), "UI/Icons/sound-off") << when;
    };
    isNight(night, "after the presses");
    const Shot dayShot = Screenshot(1.5);
    const Shot nightShot = Screenshot(3.0);
    EXPECT_GT(dayShot.Count(dayShot.Whole(), kBackground, 3), 500000);
    EXPECT_LT(dayShot.Count(dayShot.Whole(), kNightBackground, 3), 1000);
    EXPECT_GT(nightShot.Count(nightShot.Whole(), kNightBackground, 3), 500000)
        << "the camera and the top bar";
    EXPECT_LT(nightShot.Count(nightShot.Whole(), kBackground, 3), 1000);
    EXPECT_EQ(Saved("Style"), "1");
    EXPECT_EQ(Saved("sound"), "0");

    // A third run starts in night and silent, as it was left.
    std::vector<std::string> third{"--headless", "--assets", shipped, "--quit-at", "1"};
    const auto thirdAt = At({0.5}, {});
    third.insert(third.end(), thirdAt.begin(), thirdAt.end());
    const Outcome kept = Run(third);
    EXPECT_EQ(kept.code, 0) << kept.err;
    isNight(Dump(0.5), "on the next run");

    // Each later run counts the runs before it and the solved puzzles: "session:1" then "session:2".
    const Events events = ReadEvents(analytics);
    EXPECT_TRUE(events.wellFormed) << ReadFile(analytics);
    EXPECT_EQ(events.Counted(), (std::vector<Event>{{"progress", "complete", 0},
                                                    {"progress", "complete", 1},
                                                    {"session_complete", "session:1", 2},
                                                    {"session_complete", "session:2", 2}}))
        << ReadFile(analytics);
    EXPECT_EQ(Saved("Session"), "3");

    const Outcome saved = Run({"--headless"});
    EXPECT_NE(saved.out.find("solved puzzles: 2"), std::string::npos) << saved.out;
    EXPECT_NE(saved.out.find("tutorial: played"), std::string::npos) << saved.out;
    EXPECT_NE(saved.out.find("night"), std::string::npos) << saved.out;
}

// The keys of a localization file read as the game reads them: the first space splits key from text,
// the first line of a key wins.
std::map<std::string, std::string> Words(const std::filesystem::path& file) {
    std::map<std::string, std::string> words;
    std::ifstream in(file, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        const auto space = line.find(' ');
        if (space != std::string::npos) words.emplace(line.substr(0, space), line.substr(space + 1));
    }
    return words;
}

// Every object of the scene file that carries a LocalizationText, by its path, with its key.
void LocalizedLabels(const Json& objects, const std::string& parent,
                     std::map<std::string, std::vector<std::string>>& keys) {
    if (!objects.is_array()) return;
    for (const Json& o : objects) {
        const std::string path = parent + o.value("name", "");
        for (const Json& c : o.value("components", Json::array())) {
            const std::string kind = c.value("kind", "");
            if (kind == "LocalizationText") keys[path].push_back(c.value("Key", ""));
            // A prompt's words are its coach's: one of its keys, by the moment of play.
            if (kind == "SwipeCoach" && c.contains("Label"))
                for (const char* field : {"TutorialKey", "Key", "KeyRight", "KeyLeft"})
                    if (c.contains(field)) keys[c["Label"].get<std::string>()].push_back(c[field]);
            if (kind == "SolvedBanner" && c.contains("Title")) keys[c["Title"].get<std::string>()].push_back("Solved");
        }
        LocalizedLabels(o.value("children", Json()), path + "/", keys);
    }
}

TEST_F(WholeGame, InRussianEveryLabelOfEveryScreenReadsTheRussianText) {
    // The test's folder as the home folder too: the saved picture is then shown as "~/cache/...".
    environment = {"XDG_CACHE_HOME=" + (folder / "cache").string(), "HOME=" + folder.Path().string()};
    std::vector<std::string> run{"--headless",
                                 "--assets",
                                 shipped,
                                 "--lang",
                                 "ru",
                                 "--replay",
                                 shipped + "/Replays/whole-game.txt",
                                 "--fixed-dt",
                                 "0.0166667",
                                 "--quit-at",
                                 "41"};
    // The launch panel, the tutorial, its solved screen, the menu, the Hint and the Help buttons, the
    // help prompt, the saved picture's alert, the closed stage.
    const std::initializer_list<double> times{0.2, 0.5, 1.5, 3.0, 6.4, 14.6, 25.1, 26.6, 30.5, 40.5};
    const auto moments = At(times, {3.0, 26.6, 30.5, 40.5});
    run.insert(run.end(), moments.begin(), moments.end());
    const Outcome played = Run(run);
    ASSERT_EQ(played.code, 0) << played.err;

    const auto ru = Words(shipped + "/Localization/RU.txt");
    const auto en = Words(shipped + "/Localization/EN.txt");
    std::ifstream sceneFile(shipped + "/Scenes/main.json");
    const Json scene = Json::parse(sceneFile, nullptr, false, true);
    ASSERT_FALSE(scene.is_discarded());
    std::map<std::string, std::vector<std::string>> keys;
    LocalizedLabels(scene["objects"], "", keys);
    ASSERT_GE(keys.size(), 8u);
    const auto said = [&](const std::string& key) {
        return ru.count(key) ? ru.at(key) : std::string("(no " + key + ")");
    };

    std::set<std::string> seen;
    for (const double t : times) {
        const Json dump = Dump(t);
        for (const Json& o : dump["objects"]) {
            if (!o.value("visible", false) || !o.contains("text") || !o["text"].is_string()) continue;
            const std::string path = o["path"];
            const std::string text = o["text"];
            const std::string at = path + " at " + std::to_string(t) + " s";
            if (keys.count(path)) {
                const auto& options = keys[path];
                const bool one = std::any_of(options.begin(), options.end(),
                                             [&](const std::string& key) { return text == said(key); });
                EXPECT_TRUE(one) << at << ": " << text;
                seen.insert(path);
            } else if (path == "Canvas/Game/Celebration/Banner/Caption") {
                // The picture's name and the progress: "Яблоко · 1 из 60".
                EXPECT_TRUE(text.starts_with(said("Picture0")) || text.starts_with(said("Picture1"))) << at << ": " << text;
                EXPECT_NE(text.find(" " + said("OfPuzzles") + " 60"), std::string::npos) << at << ": " << text;
                seen.insert(path);
            } else if (path.starts_with(kContent + "Extra header ") && path.ends_with("/Stage")) {
                // The day's puzzle and My pictures, above the shipped stages.
                EXPECT_TRUE(text == said("DayPuzzle") || text == said("MyPictures")) << at << ": " << text;
                seen.insert(text);
            } else if (path.starts_with(kContent + "Extra header ") && path.ends_with("/Progress")) {
                const std::string count = text.starts_with(said("Streak") + " ") ? text.substr(said("Streak").size() + 1) : text;
                EXPECT_TRUE(!count.empty() && count.find_first_not_of("0123456789") == std::string::npos) << at << ": " << text;
            } else if (path.starts_with(kContent + "Header ") && path.ends_with("/Stage")) {
                const int header = std::stoi(path.substr(kContent.size() + 7));
                EXPECT_EQ(text, said("Stage") + " " + std::to_string(header + 1)) << at;
            } else if (path.starts_with(kContent + "Header ") && path.ends_with("/Progress")) {
                EXPECT_EQ(text.find_first_not_of("0123456789/"), std::string::npos) << at << ": " << text;
            } else if (path == "Canvas/PopAlert/Text") {
                if (text.empty()) continue;
                const bool saved = text.starts_with(said("PictureSaved") + "\n");
                const bool closed = text.starts_with(said("NeedOpenPuzzles1") + " ") &&
                                    text.ends_with(" " + said("NeedOpenPuzzles2"));
                EXPECT_TRUE(saved || closed) << at << ": " << text;
                seen.insert(saved ? "alert: saved" : "alert: closed stage");
            } else {
                ADD_FAILURE() << "a label the game does not translate: " << at << ": " << text;
            }
        }
    }
    // Every translated label of the screens a first run shows came at one of the moments, and so did
    // both alerts. (What shows only on later runs is left to the tests of those runs.)
    for (const auto& [path, options] : keys) {
        const bool firstRunScreen = path.starts_with("Canvas/LaunchPanel/") ||
                                    path.starts_with("Canvas/Menu/") || path.starts_with("Canvas/Game/");
        if (firstRunScreen) {
            EXPECT_TRUE(seen.count(path)) << path << " (" << options.front() << ") never showed";
        }
        // A Russian text of its own, unless a name that stays as it is in every language.
        for (const std::string& key : options) {
            if (key != "GameTitle") {
                EXPECT_NE(said(key), en.count(key) ? en.at(key) : "") << key;
            }
        }
    }
    EXPECT_TRUE(seen.count("Canvas/Game/Celebration/Banner/Caption"));
    // Every picture has a name of its own in Russian.
    for (int n = 0; n < 60; ++n) {
        const std::string key = "Picture" + std::to_string(n);
        EXPECT_TRUE(ru.count(key) && en.count(key)) << key;
        EXPECT_NE(said(key), en.count(key) ? en.at(key) : "") << key;
    }
    EXPECT_TRUE(seen.count("alert: saved"));
    EXPECT_TRUE(seen.count("alert: closed stage"));
    EXPECT_TRUE(seen.count(said("DayPuzzle")) && seen.count(said("MyPictures"))) << "the menu's first two stages";

    // The Russian screens are drawn: the solved screen's two button labels, the longest words on a
    // button, stay inside their label rectangles, clear of the icon and of the pill's rounded end
    // (nothing of the label's colour in the pill beside its label), and the closed stage's header reads.
    const Json solved = Dump(3.0);
    const Shot solvedShot = Screenshot(3.0);
    for (const auto& [button, ink] : {std::pair{"Share", Rgb{33, 43, 82}}, {"Next", kWhite}}) {
        const std::string path = std::string("Canvas/Game/") + button;
        const Json pill = Rect(solved, path);
        const Json label = Rect(solved, path + "/Label");
        ASSERT_TRUE(pill.is_array() && pill.size() == 4 && label.is_array() && label.size() == 4) << path;
        const double px = pill[0], pw = pill[2], lx = label[0], ly = label[1], lw = label[2], lh = label[3];
        // The icon's pixels are the label's colour too.
        const int icon = solvedShot.Count(Rect(solved, path + "/Icon"), ink, 12);
        const int left = solvedShot.Count(Json::array({px, ly, lx - px, lh}), ink, 12);
        const int right = solvedShot.Count(Json::array({lx + lw, ly, px + pw - lx - lw, lh}), ink, 12);
        EXPECT_GT(solvedShot.Count(label, ink, 12), 500) << path << ": the word is drawn";
        EXPECT_GT(icon, 100) << path << ": its icon";
        EXPECT_EQ(left + right - icon, 0)
            << path << ": beside the label, " << left << " left, " << right << " right";
    }
    // The saved picture's alert: the path shown from the home folder, the message on its banner.
    const Json alert = Dump(30.5);
    EXPECT_EQ(Text(alert, "Canvas/PopAlert/Text"), said("PictureSaved") + "\n~/cache/turnshard/sharedimg.jpg");
    const Json banner = Rect(alert, "Canvas/PopAlert");
    ASSERT_TRUE(banner.is_array() && banner.size() == 4) << banner;
    const Shot alertShot = Screenshot(30.5);
    const double bx = banner[0], by = banner[1], bw = banner[2], bh = banner[3];
    EXPECT_GT(alertShot.Count(banner, kWhite, 12), 1000) << "the message";
    EXPECT_EQ(alertShot.Count(Json::array({0, by, bx, bh}), kWhite, 12) +
                  alertShot.Count(Json::array({bx + bw, by, alertShot.width - bx - bw, bh}), kWhite, 12),
              0)
        << "nothing of the message beside its banner";
    const Shot closedShot = Screenshot(40.5);
    EXPECT_GT(closedShot.Count(Rect(Dump(40.5), kContent + "Header 0/Stage"), kWhite, 40), 200) << "Этап 1";
}

}  // namespace
}  // namespace ts
