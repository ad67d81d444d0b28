// The desktop's analytics file: one JSON line per event, strings escaped, the rating request noted, and
// a failing write that costs one error line and nothing else.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "ServicesKit.h"
#include "platform/backend/desktop/services/DesktopServices.h"
#include "platform/backend/desktop/services/JsonLinesAnalytics.h"
#include "platform/services/AnalyticsLine.h"
#include "support/TestFiles.h"

namespace ts::test {
namespace {

using namespace std::chrono;

// 2026-12-24 03:41:04.750 UTC.
const system_clock::time_point kMoment =
    sys_days{year{2026} / 12 / 24} + hours{3} + minutes{41} + seconds{4} + milliseconds{750};

// Gives the lines without their newlines. A file that cannot be opened gives an empty list, as the
// first getline fails.
std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Counts newlines, so an error message without one at its end would not be counted.
int LineCount(const std::ostringstream& stream) {
    const std::string text = stream.str();
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(AnalyticsLine, LineHasTimeEventParameterAndValue) {
    EXPECT_EQ(AnalyticsLine(kMoment, "progress", "complete", 3),
              "{\"time\": \"2026-12-24T03:41:04Z\", \"event\": \"progress\", \"param\": \"complete\", "
              "\"value\": 3}\n");
    EXPECT_EQ(
        AnalyticsLine(system_clock::time_point{}, "e", "", -2147483647 - 1),
        "{\"time\": \"1970-01-01T00:00:00Z\", \"event\": \"e\", \"param\": \"\", \"value\": -2147483648}\n");
}

TEST(AnalyticsLine, StringsAreEscaped) {
    struct Case {
        std::string text;
        std::string json;
    };
    const Case cases[] = {
        {"session:12", "\"session:12\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"tab\tline\nreturn\r", "\"tab\\tline\\nreturn\\r\""},
        {std::string("nul\0bell\a", 9), "\"nul\\u0000bell\\u0007\""},
        {"\xD0\x9F\xD1\x80\xD0\xB8", "\"\xD0\x9F\xD1\x80\xD0\xB8\""},  // Cyrillic as it is
        {"bad\xFF\xC0\x80", "\"bad\\ufffd\\ufffd\\ufffd\""},           // not UTF-8
        {"cut\xE2\x82", "\"cut\\ufffd\\ufffd\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JsonString(c.text), c.json) << c.json;
        // A JSON reader gets the text back (where it was UTF-8 to begin with).
        const auto parsed = nlohmann::json::parse(c.json);
        if (c.json.find("ufffd") == std::string::npos) {
            EXPECT_EQ(parsed.get<std::string>(), c.text);
        }
    }
}

TEST(JsonLinesAnalytics, AppendsOneLinePerEventToAPrivateFile) {
    testing::ScratchFolder folder;
    const auto file = folder.Path() / JsonLinesAnalytics::kFileName;
    // A line from before shows that the sink adds to the file and does not start it afresh.
    testing::WriteFile(file, std::string("{\"earlier\": 1}\n"));
    ::chmod(file.c_str(), 0600);
    // The clock is passed in and stands still, so the time in the file can be compared exactly.
    JsonLinesAnalytics sink(file, [] { return kMoment; });
    sink.LogEvent("session_complete", "session:2", 5);
    sink.LogEvent("progress", "complete", 0);
    const auto lines = Lines(file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "{\"earlier\": 1}");
    // Starts at 1 to pass over the earlier line, which has none of the event's four fields.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto event = nlohmann::json::parse(lines[i]);
        EXPECT_EQ(event.size(), 4u);
        EXPECT_EQ(event["time"], "2026-12-24T03:41:04Z");
    }
    EXPECT_EQ(nlohmann::json::parse(lines[1])["param"], "session:2");
    EXPECT_EQ(nlohmann::json::parse(lines[2])["value"], 0);

    // This file does not exist yet, so its mode comes from the sink. The one above got its mode
    // from the test.
    JsonLinesAnalytics(folder.Path() / "made.jsonl").LogEvent("progress", "complete", 1);
    struct stat info {};
    ASSERT_EQ(::stat((folder.Path() / "made.jsonl").c_str(), &info), 0);
    // st_mode also holds the file type; the mask leaves the permission bits, here read and write
    // for the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(JsonLinesAnalytics, AFailingWriteIsToldOnceAndOtherwiseIgnored) {
    testing::ScratchFolder folder;
    std::ostringstream errors;
    // A folder where the file should be: every open fails.
    std::filesystem::create_directory(folder.Path() / "analytics.jsonl");
    // The third argument receives the error lines, which lets the test count them.
    JsonLinesAnalytics sink(folder.Path() / "analytics.jsonl", {}, &errors);
    sink.LogEvent("progress", "complete", 1);
    sink.LogEvent("progress", "complete", 2);
    // Two events failed, yet there is one line: the sink remembers that it has already told.
    EXPECT_EQ(LineCount(errors), 1) << errors.str();
    EXPECT_NE(errors.str().find("analytics.jsonl"), std::string::npos) << errors.str();

    std::ostringstream fullErrors;
    // On Linux this device can be opened but refuses writes for lack of space, which covers a
    // failure after the open, where the folder above covers the open itself.
    JsonLinesAnalytics full("/dev/full", {}, &fullErrors);  // opens, but no byte fits
    full.LogEvent("progress", "complete", 1);
    full.LogEvent("progress", "complete", 2);
    EXPECT_EQ(LineCount(fullErrors), 1) << fullErrors.str();
}

// A FIFO in the file's place held the game in open() for good at its first event (the tutorial's solve
// never saved); a link carried the events to a file outside the data folder. Both are said once and
// skipped, and left as they are.
TEST(JsonLinesAnalytics, AFifoOrALinkInTheFilesPlaceIsSaidOnceAndSkipped) {
    testing::ScratchFolder folder;
    const auto file = folder.Path() / JsonLinesAnalytics::kFileName;
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* said;
    };
    const Case cases[] = {
        {"fifo", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "it is not a regular file"},
        {"link",
         [&] {
             testing::WriteFile(folder.Path() / "outside.txt", std::string("kept\n"));
             std::filesystem::create_symlink(folder.Path() / "outside.txt", file);
         },
         "it is a symbolic link"},
        {"dangling link", [&] { std::filesystem::create_symlink(folder.Path() / "nowhere.txt", file); },
         "it is a symbolic link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(file);
        c.make();
        std::ostringstream errors;
        JsonLinesAnalytics sink(file, {}, &errors);
        sink.LogEvent("progress", "complete", 1);
        sink.LogEvent("progress", "complete", 2);
        EXPECT_EQ(LineCount(errors), 1) << errors.str();
        EXPECT_NE(errors.str().find(c.said), std::string::npos) << errors.str();
    }
    EXPECT_EQ(Lines(folder.Path() / "outside.txt"), std::vector<std::string>{"kept"});
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "nowhere.txt"));
}

// Runs on the desktop services over one data folder (none when empty); their error lines are kept.
class DesktopRuns : public GameRuns {
protected:
    // Replaces the recording services of GameRuns. dataFolder is read at the time of the call, so
    // a test sets it before its first NextRun.
    void InstallServices() override {
        InstallDesktopServices({.dataFolder = dataFolder, .openFiles = false});
    }
    void SetUp() override {
        // Redirected before the base class sets up, so that error lines from there are caught too.
        oldErrors = std::cerr.rdbuf(errors.rdbuf());
        GameRuns::SetUp();
    }
    void TearDown() override {
        // The base class is taken down while its errors are still caught. Then cerr gets its own
        // buffer back, which must happen before `errors` is destroyed or cerr would write into a
        // dead buffer.
        GameRuns::TearDown();
        std::cerr.rdbuf(oldErrors);
    }

    std::filesystem::path dataFolder;
    std::ostringstream errors;
    std::streambuf* oldErrors = nullptr;
};

TEST_F(DesktopRuns, RunsAndRatingRequestsLandInTheAnalyticsFile) {
    testing::ScratchFolder folder;
    dataFolder = folder.Path();
    NextRun();
    NextRun();  // the second start asks for the prompt
    Solve(3);
    const auto lines = Lines(folder.Path() / "analytics.jsonl");
    // The first run sends nothing. The second start sends the run event and the rating request,
    // and the solve adds the third line.
    ASSERT_EQ(lines.size(), 3u);
    std::vector<std::string> got;
    for (const std::string& line : lines) {
        const auto event = nlohmann::json::parse(line);
        // Joined with single spaces, so the rating request, whose parameter is empty, shows two
        // spaces in a row.
        got.push_back(event["event"].get<std::string>() + " " + event["param"].get<std::string>() + " " +
                      std::to_string(event["value"].get<int>()));
    }
    EXPECT_EQ(got, (std::vector<std::string>{"session_complete session:1 0", "rate_prompt  0",
                                             "progress complete 3"}));
    EXPECT_EQ(LineCount(errors), 0);
}

TEST_F(DesktopRuns, WithoutADataFolderEventsAreDroppedAndTheCountersStillMove) {
    NextRun();
    NextRun();
    Solve(3);
    // The counters are kept in the store and not in the analytics file, so losing the events does
    // not hold them back.
    EXPECT_EQ(Stored("Session"), 2);
    EXPECT_EQ(Stored("RateStartGame"), 2);
    // The first run sends nothing; the second loses three events and tells once.
    EXPECT_EQ(LineCount(errors), 1) << errors.str();
}

}  // namespace
}  // namespace ts::test
