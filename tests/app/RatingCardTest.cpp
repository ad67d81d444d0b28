// The rating card through the built program, as a player meets it: no card on the first run; on the
// second it shows once, "Not now" closes it and the analytics file holds the answer; none on the third.
// Then the card as drawn, in English and in Russian: a screenshot of each, its pixels checked.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ProgramFixture.h"
#include "ProgramShot.h"

namespace ts {
namespace {

using Json = nlohmann::json;

const std::string kCard = "Canvas/RateCard/Card";
constexpr Rgb kCardDay{33, 43, 82};     // the card's background, day style
constexpr Rgb kStar{255, 204, 77};      // the stars' gold
constexpr Rgb kWhite{255, 255, 255};    // the question, and the Not now button
constexpr Rgb kNotNowText{33, 43, 82};  // Not now's label on its white button

class RatingCardProgram : public Program {
protected:
    std::filesystem::path Data() const { return folder / "data"; }

    Json Dump(const std::filesystem::path& file) const {
        std::ifstream in(file);
        Json dump = Json::parse(in, nullptr, false);
        if (dump.is_discarded() || !dump.contains("objects")) {
            ADD_FAILURE() << "no scene dump in " << file;
            return Json{{"objects", Json::array()}};
        }
        return dump;
    }
    static const Json& Object(const Json& dump, const std::string& path) {
        static const Json none = Json::object();
        for (const Json& o : dump["objects"])
            if (o.value("path", "") == path) return o;
        return none;
    }
    static bool Visible(const Json& dump, const std::string& path) {
        return Object(dump, path).value("visible", false);
    }
    // The centre of an object's rectangle, in the replay's pixels from the bottom-left.
    static std::string Centre(const Json& dump, const std::string& path) {
        const Json& rect = Object(dump, path).value("rect", Json::array());
        if (rect.size() != 4) return "0 0";
        return std::to_string(int(rect[0].get<double>() + rect[2].get<double>() / 2)) + " " +
               std::to_string(int(rect[1].get<double>() + rect[3].get<double>() / 2));
    }

    // The analytics file's events, "event param value" each.
    std::vector<std::string> Events(const std::filesystem::path& data) const {
        std::ifstream in(data / "analytics.jsonl");
        std::vector<std::string> events;
        for (std::string line; std::getline(in, line);) {
            const Json e = Json::parse(line, nullptr, false);
            events.push_back(e.is_discarded() ? "(not JSON) " + line
                                              : e.value("event", "") + " " + e.value("param", "") + " " +
                                                    std::to_string(e.value("value", -1)));
        }
        return events;
    }
    static int Count(const std::vector<std::string>& events, const std::string& prefix) {
        int count = 0;
        for (const auto& e : events) count += e.rfind(prefix, 0) == 0;
        return count;
    }

    // A headless run on `data` to `quitAt` seconds with a dump at each of `dumps` (file dump-T.json).
    Outcome RunTo(const std::filesystem::path& data, double quitAt, std::vector<double> dumps,
                  std::vector<std::string> more = {}) {
        std::vector<std::string> arguments{"--data",    data.string(), "--headless",
                                           "--assets",  shipped,       "--fixed-dt",
                                           "0.0166667", "--quit-at",   std::to_string(quitAt)};
        for (const double t : dumps)
            arguments.insert(arguments.end(), {"--dump-scene", std::to_string(t) + ":" + DumpFile(t)});
        arguments.insert(arguments.end(), more.begin(), more.end());
        return Run(arguments, false);
    }
    std::string DumpFile(double t) const {
        return (folder / ("dump-" + std::to_string(t) + ".json")).string();
    }
};

TEST_F(RatingCardProgram, ShowsOnceOnTheSecondRunAndNotNowClosesItWithTheAnswerInTheAnalyticsFile) {
    // First run: the tutorial, no card.
    Outcome o = RunTo(Data(), 2.5, {2});
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_FALSE(Visible(Dump(DumpFile(2)), kCard));
    EXPECT_TRUE(Object(Dump(DumpFile(2)), kCard).contains("path")) << "the card is in the scene";
    EXPECT_EQ(Count(Events(Data()), "rate_"), 0);

    // Where the second run puts Not now: a second run on a copy of the saved game.
    const auto probe = folder / "probe";
    std::filesystem::copy(Data(), probe, std::filesystem::copy_options::recursive);
    o = RunTo(probe, 2.5, {2});
    ASSERT_EQ(o.code, 0) << o.err;
    const Json shown = Dump(DumpFile(2));
    ASSERT_TRUE(Visible(shown, kCard)) << "the second run shows the card";
    EXPECT_EQ(Object(shown, kCard + "/Title").value("text", ""), "Enjoying Turnshard?");
    EXPECT_EQ(Object(shown, kCard + "/NotNow/Label").value("text", ""), "Not now");
    const std::string notNow = Centre(shown, kCard + "/NotNow");

    // The second run itself: Not now pressed at 3 s; the card stays closed to the end of the run.
    const std::string replay = Write("not-now.txt", "3.000 down " + notNow + "\n3.050 up " + notNow + "\n");
    o = RunTo(Data(), 8, {2, 3.5, 7.5}, {"--replay", replay});
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_TRUE(Visible(Dump(DumpFile(2)), kCard));
    EXPECT_FALSE(Visible(Dump(DumpFile(3.5)), kCard)) << "Not now closes it";
    EXPECT_FALSE(Visible(Dump(DumpFile(7.5)), kCard)) << "once a run";
    const auto events = Events(Data());
    EXPECT_EQ(Count(events, "rate_prompt"), 1);
    EXPECT_EQ(Count(events, "rate_answer"), 1);
    EXPECT_EQ(events.empty() ? "" : events.back(), "rate_answer stars 0");

    // The third run asks for no rating.
    o = RunTo(Data(), 2.5, {2});
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_FALSE(Visible(Dump(DumpFile(2)), kCard));
    EXPECT_EQ(Count(Events(Data()), "rate_"), 2) << "nothing new";
}

// Named as the picture tests are: the sanitizer build runs those without the leak check, as Mesa's
// driver leaks a few blocks per context.
using RatingCardPicture = RatingCardProgram;

TEST_F(RatingCardPicture, IsDrawnInEnglishAndInRussian) {
    struct Language {
        const char* code;
        const char* question;
        const char* notNow;
    };
    const Language languages[] = {{"en", "Enjoying Turnshard?", "Not now"},
                                  {"ru", "Нравится Turnshard?", "Не сейчас"}};
    std::vector<std::vector<bool>> questions;
    for (const Language& language : languages) {
        SCOPED_TRACE(language.code);
        const auto data = folder / (std::string("data-") + language.code);
        ASSERT_EQ(RunTo(data, 0.5, {}).code, 0);  // the first run
        const auto shotFile = folder / (std::string("card-") + language.code + ".png");
        const auto dumpFile = folder / (std::string("card-") + language.code + ".json");
        const Outcome o =
            Run({"--data", data.string(), "--headless", "--assets", shipped, "--lang", language.code,
                 "--size", "540x960", "--fixed-dt", "0.0166667", "--quit-at", "2.1", "--screenshot",
                 "2:" + shotFile.string(), "--dump-scene", "2:" + dumpFile.string()},
                false);
        if (o.code == 1 && o.err.find("screenshots need a GL ES 3.0 renderer") != std::string::npos)
            GTEST_SKIP() << "no GL ES 3.0 offscreen here: " << o.err;
        ASSERT_EQ(o.code, 0) << o.err;
        // Kept beside the other pictures of the build, for a person to look at.
        const auto kept = std::filesystem::path(TURNSHARD_BINARY_DIR) / "pictures";
        std::filesystem::create_directories(kept);
        std::filesystem::copy_file(shotFile, kept / shotFile.filename(),
                                   std::filesystem::copy_options::overwrite_existing);

        const Json dump = Dump(dumpFile);
        ASSERT_TRUE(Visible(dump, kCard));
        EXPECT_EQ(Object(dump, kCard + "/Title").value("text", ""), language.question);
        EXPECT_EQ(Object(dump, kCard + "/NotNow/Label").value("text", ""), language.notNow);
        const Shot shot = Shot::Load(shotFile);
        const Json card = Object(dump, kCard).value("rect", Json());
        ASSERT_EQ(card.size(), 4u);
        const double area = card[2].get<double>() * card[3].get<double>();
        EXPECT_GT(shot.Count(card, kCardDay, 8), area * 0.6) << "the card's background";
        for (int i = 1; i <= 5; ++i) {
            const std::string star = kCard + "/Stars/Star" + std::to_string(i);
            EXPECT_GT(shot.Count(Object(dump, star)["rect"], kStar, 40), 150) << star;
        }
        const Json title = Object(dump, kCard + "/Title")["rect"];
        EXPECT_GT(shot.Count(title, kWhite, 40), 800) << "the question, in white";
        EXPECT_GT(shot.Count(Object(dump, kCard + "/NotNow")["rect"], kWhite, 8), 3000) << "Not now's button";
        EXPECT_GT(shot.Count(Object(dump, kCard + "/NotNow/Label")["rect"], kNotNowText, 40), 250)
            << "Not now's label";
        questions.push_back(shot.Mask(title, kWhite, 40));
    }
    ASSERT_EQ(questions.size(), 2u);
    ASSERT_EQ(questions[0].size(), questions[1].size());
    int differ = 0;
    for (std::size_t i = 0; i < questions[0].size(); ++i) differ += questions[0][i] != questions[1][i];
    EXPECT_GT(differ, 800) << "the Russian question is drawn, not the English one";
}

}  // namespace
}  // namespace ts
