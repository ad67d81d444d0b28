// The replay text: every event reads back as written, and a faulty line is named by its number.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/Replay.h"
#include "platform/core/Shared.h"
#include "platform/input/DroppedFiles.h"
#include "support/Events.h"

namespace ts {
namespace {

using Kind = PlatformEvent::Kind;
using test::FingerEvent;
using test::KeyEvent;
using test::NoticeEvent;
using test::WheelEvent;

// Floats are compared with ==, without a tolerance, so the round-trip test passes only if the
// replay text holds enough digits to give back the very same float. A ReplayEvent's time and
// dropped path lie outside the PlatformEvent; a test that cares about them checks them separately.
bool Same(const PlatformEvent& a, const PlatformEvent& b) {
    return a.kind == b.kind && a.finger == b.finger && a.x == b.x && a.y == b.y && a.key == b.key &&
           a.delta == b.delta;
}

// The example of the Replays section of docs/command-line.md, as written there.
std::string ReadmeExample() {
    // A file that can't be opened leaves the text empty, the searches then find nothing, and the
    // caller's check for an empty example reports it.
    std::ifstream in(std::string(TURNSHARD_SOURCE_DIR) + "/docs/command-line.md");
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string readme = whole.str();
    const auto section = readme.find("## Replays");
    // The opening fence has to be bare. After one with a language tag the search would run on to
    // the next bare fence, which is the closing one.
    const auto open = readme.find("```\n", section);
    // The 4 skips the three backticks and the line feed, so the example starts at its first line.
    const auto close = readme.find("```", open + 4);
    // All three are checked before substr. If only the opening fence is missing, open + 4 wraps
    // round to 3, and the search for the close may still find a fence near the top of the page.
    if (section == std::string::npos || open == std::string::npos || close == std::string::npos) return "";
    return readme.substr(open + 4, close - open - 4);
}

// Ties the documentation to the parser: a change to the example in the docs needs the same change
// to the count and the indexed events here.
TEST(Replay, ReadsTheDocumentedExample) {
    const std::string text = ReadmeExample();
    ASSERT_FALSE(text.empty()) << "docs/command-line.md has a Replays section with an example";
    std::vector<ReplayEvent> events;
    const auto error = ParseReplay(text, "example.txt", events);
    ASSERT_FALSE(error) << error->Text();
    // Fatal, because the lines below index up to events[9].
    ASSERT_EQ(events.size(), 10u);
    EXPECT_DOUBLE_EQ(events[0].time, 0.5);
    EXPECT_TRUE(Same(events[0].event, FingerEvent(Kind::FingerDown, {540, 300})));
    EXPECT_TRUE(Same(events[1].event, FingerEvent(Kind::FingerMove, {545, 310})));
    EXPECT_TRUE(Same(events[3].event, FingerEvent(Kind::FingerDown, {10, 20}, 2)));
    EXPECT_EQ(events[4].event.kind, Kind::KeyDown);
    EXPECT_EQ(events[4].event.key, Key::Escape);
    EXPECT_EQ(events[5].event.delta, 1);
    EXPECT_EQ(events[6].event.kind, Kind::FocusLost);
    EXPECT_EQ(events[7].event.kind, Kind::Paused);
    EXPECT_TRUE(Same(events[8].event, NoticeEvent(Kind::Resized, {1080, 1920})));
    EXPECT_EQ(events[9].event.kind, Kind::Quit);
}

// Goes through the recorder and the parser, so a change to the text format has to be made on both
// sides to keep this passing.
TEST(Replay, EveryEventReadsBackAsWritten) {
    const PlatformEvent escape = KeyEvent(Kind::KeyDown, Key::Escape);
    const PlatformEvent f3 = KeyEvent(Kind::KeyDown, Key::F3);
    const PlatformEvent other = KeyEvent(Kind::KeyDown, Key::Other);
    const PlatformEvent wheel = WheelEvent({3.25f, 7}, -0.5f);
    // Times may repeat but not fall, as the parser refuses a line earlier than the one before.
    // KeyUp is paired only with the four arrows, since "release" takes no other key. Positions
    // such as 540.123456f and 1e-3f are there to lose digits if the writer rounds too soon.
    const std::vector<ReplayEvent> written{
        {0, FingerEvent(Kind::FingerDown, {540, 300})},
        {1.0 / 60, FingerEvent(Kind::FingerMove, {540.123456f, 0.1f})},
        {2.0 / 60, FingerEvent(Kind::FingerMove, {1e-3f, 1919.5f}, 7)},
        {0.1, FingerEvent(Kind::FingerUp, {12, 13}, 7)},
        {0.1, FingerEvent(Kind::FingerCancel, {1, 2})},
        {0.2, escape},
        {0.2, f3},
        {0.2, other},
        {0.25, KeyEvent(Kind::KeyDown, Key::Left)},
        {0.25, KeyEvent(Kind::KeyDown, Key::Right)},
        {0.25, KeyEvent(Kind::KeyDown, Key::Up)},
        {0.25, KeyEvent(Kind::KeyDown, Key::Down)},
        {0.26, KeyEvent(Kind::KeyUp, Key::Left)},
        {0.26, KeyEvent(Kind::KeyUp, Key::Right)},
        {0.26, KeyEvent(Kind::KeyUp, Key::Up)},
        {0.26, KeyEvent(Kind::KeyUp, Key::Down)},
        {0.27, KeyEvent(Kind::KeyDown, Key::PageUp)},
        {0.27, KeyEvent(Kind::KeyDown, Key::PageDown)},
        {0.27, KeyEvent(Kind::KeyDown, Key::Home)},
        {0.27, KeyEvent(Kind::KeyDown, Key::End)},
        {0.27, KeyEvent(Kind::KeyDown, Key::Enter)},
        {0.27, KeyEvent(Kind::KeyDown, Key::Space)},
        {0.3, wheel},
        {0.4, NoticeEvent(Kind::FocusGained)},
        {0.4, NoticeEvent(Kind::FocusLost)},
        {0.5, NoticeEvent(Kind::Paused)},
        {0.5, NoticeEvent(Kind::Resumed)},
        {0.6, NoticeEvent(Kind::Resized, {720, 1280})},
        {1234.5, NoticeEvent(Kind::Quit)},
    };
    std::ostringstream text;
    ReplayRecorder recorder(text, {"header line"});
    for (const auto& e : written) recorder.Record(e.time, e.event);
    // The recorder puts "# " before a header line, which makes it a comment to the parser; that is
    // why the event counts below still match.
    EXPECT_EQ(text.str().rfind("# header line\n", 0), 0u);

    std::vector<ReplayEvent> read;
    const auto error = ParseReplay(text.str(), "written.txt", read);
    ASSERT_FALSE(error) << error->Text();
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_TRUE(Same(read[i].event, written[i].event)) << FormatReplayEvent(written[i]);
        // Times are written to at most six decimals, so reading one back can be off by half of the
        // last digit, 5e-7. For example 1/60 is written as 0.016667, about 3.3e-7 too much.
        EXPECT_NEAR(read[i].time, written[i].time, 5e-7) << FormatReplayEvent(written[i]);
        // The time may shift on the first writing but not on a second: 0.016667 read back has to
        // give "0.016667" again, so a replay can be rewritten without drifting.
        EXPECT_EQ(FormatReplayEvent(read[i]), FormatReplayEvent(written[i]))
            << "format, read, format: the same";
    }
    // Fixes the exact text: at least three decimals in a time, up to six where needed, no trailing
    // zeros in a position, and the finger number left out when it is the default one.
    EXPECT_EQ(FormatReplayEvent({0.5, FingerEvent(Kind::FingerDown, {540, 300})}), "0.500 down 540 300");
    EXPECT_EQ(FormatReplayEvent({1.0 / 60, FingerEvent(Kind::FingerMove, {2.5f, 3}, 4)}),
              "0.016667 move 2.5 3 4");
}

TEST(Replay, TheRecordingNamesItsDensityAndAnOlderReplayNamesNone) {
    // 0 is a density like the others and has to be recorded; only a recorder given none leaves the
    // line out. 157.5 checks that the fraction survives.
    for (const float density : {96.0f, 0.0f, 157.5f}) {
        std::ostringstream text;
        ReplayRecorder recorder(text, {"recorded with --dpi " + std::to_string(density)}, density);
        recorder.Record(0, FingerEvent(Kind::FingerDown, {1, 2}));
        recorder.Record(0.5, FingerEvent(Kind::FingerUp, {1, 2}));
        std::vector<ReplayEvent> events;
        ReplayScreen screen;
        const auto error = ParseReplay(text.str(), "recorded.txt", events, &screen);
        ASSERT_FALSE(error) << error->Text();
        // The density comes back through the optional screen argument and not as an event, so code
        // that plays the events never meets it.
        EXPECT_EQ(screen.density, density) << text.str();
        EXPECT_EQ(events.size(), 2u) << "the density is no event";
    }
    // A replay from before the density was recorded reads as it did, saying nothing of it.
    std::vector<ReplayEvent> events;
    // Starts at 7 so that the empty value below can only come from ParseReplay clearing it. The
    // "--dpi 0" in the header is part of a comment and must not be taken for a density.
    ReplayScreen screen{.density = 7};
    ASSERT_FALSE(ParseReplay("# recorded with --scene main --seed 1 --size 1080x1920 --dpi 0\n0.1 down 1 2\n",
                             "old.txt", events, &screen));
    EXPECT_EQ(screen.density, std::nullopt);
    EXPECT_EQ(events.size(), 1u);
    // Without a density the recorder writes none.
    std::ostringstream bare;
    // The recorder lives for this statement alone and records no event, so the header must be in
    // the stream by the time it is destroyed.
    ReplayRecorder{bare, {"header"}};
    EXPECT_EQ(bare.str(), "# header\n");
}

TEST(Replay, AcceptsCarriageReturnsTabsAndAFileWithoutAFinalLineFeed) {
    std::vector<ReplayEvent> events;
    // Four cases in one text: tabs between words, a carriage return that must not stick to the "2"
    // or make the empty line count as content, an indented comment, and a last line ended by the
    // end of the text.
    ASSERT_FALSE(ParseReplay("0.1\tdown\t1 2\r\n\r\n   # only a comment\n0.2 up 1 2", "x.txt", events));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].event.kind, Kind::FingerUp);
}

struct BadReplay {
    const char* text;
    int line;
    const char* message;
};

// The full error text is compared, so a reworded message or a new name in the event or key list
// needs its case changed here too.
TEST(Replay, AFaultyLineIsNamedByFileAndLine) {
    const BadReplay cases[] = {
        {"0.1 down 1 2\nsoon down 1 2\n", 2,
         "expected the time in seconds from 0 to 86400 first, got 'soon'"},
        {"-1 down 1 2\n", 1, "expected the time in seconds from 0 to 86400 first, got '-1'"},
        // Beyond a day of scene time: once the message of a later line, written from 64 bytes of stack.
        {"1e60 down 1 2\n0 down 1 2\n", 1, "expected the time in seconds from 0 to 86400 first, got '1e60'"},
        {"86400.5 quit\n", 1, "expected the time in seconds from 0 to 86400 first, got '86400.5'"},
        {"0.5 t\x1b[2Jap 1 2\n", 1,
         "unknown event 't\\x1b[2Jap' (down, move, up, cancel, key, release, wheel, focus, pause, resize, quit)"},
        {"0.5\n", 1, "expected an event after the time"},
        {"0.5 tap 1 2\n", 1,
         "unknown event 'tap' (down, move, up, cancel, key, release, wheel, focus, pause, resize, quit)"},
        {"0.5 down 1\n", 1, "down takes X Y and an optional finger"},
        {"0.5 move 1 two\n", 1, "expected a position in pixels, X Y"},
        {"0.5 up 1 2 -3\n", 1, "expected a finger number, 0 or more"},
        {"0.5 key insert\n", 1,
         "key takes one of escape, f3, left, right, up, down, pageup, pagedown, home, end, enter, space, tab, "
         "backtab, other"},
        {"0.5 key\n", 1,
         "key takes one of escape, f3, left, right, up, down, pageup, pagedown, home, end, enter, space, tab, "
         "backtab, other"},
        {"0.5 release enter\n", 1, "release takes one of left, right, up, down"},
        {"0.5 wheel 1 2\n", 1, "wheel takes NOTCHES X Y"},
        {"0.5 focus away\n", 1, "focus takes gained or lost"},
        {"0.5 pause\n", 1, "pause takes on or off"},
        {"0.5 resize 0 100\n", 1, "resize takes WIDTH HEIGHT in pixels, from 1 to 16384"},
        {"0.5 resize 100 2000000000\n", 1, "resize takes WIDTH HEIGHT in pixels, from 1 to 16384"},
        {"0.5 quit now\n", 1, "quit takes nothing"},
        {"# start\n1.0 down 1 2\n\n0.5 up 1 2\n", 4, "the time goes back from 1.000 to 0.500"},
        {"0.5 density 96\n", 1, "the density comes once, first, at time 0"},
        {"0 down 1 2\n0 density 96\n", 2, "the density comes once, first, at time 0"},
        {"0 density 96\n0 density 120\n", 2, "the density comes once, first, at time 0"},
        {"0 density -1\n", 1, "density takes dots per inch, a number of 0 or more"},
        {"0 density\n", 1, "density takes dots per inch, a number of 0 or more"},
        {"0 density 96 120\n", 1, "density takes dots per inch, a number of 0 or more"},
        {"0 density inf\n", 1, "density takes dots per inch, a number of 0 or more"},
    };
    for (const BadReplay& bad : cases) {
        std::vector<ReplayEvent> events;
        const auto error = ParseReplay(bad.text, "bad.txt", events);
        ASSERT_TRUE(error) << bad.text;
        EXPECT_EQ(error->Text(), "bad.txt:" + std::to_string(bad.line) + ": " + bad.message);
        EXPECT_TRUE(events.empty());
    }
    // A day is the latest time, and a file name is shown on one line whatever it holds.
    std::vector<ReplayEvent> events;
    // The limit itself is allowed; 86400.5 is refused in the cases above.
    EXPECT_FALSE(ParseReplay("86400 quit\n", "day.txt", events));
    const auto error = ParseReplay("x\n", "a\nb.txt", events);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Text().find('\n'), std::string::npos) << error->Text();
}

TEST(Replay, PlayerFeedsEachEventInTheFirstFrameThatReachesIt) {
    std::vector<ReplayEvent> events;
    ASSERT_FALSE(
        ParseReplay("0.016667 down 1 1\n0.05 move 2 2\n0.05 move 3 3\n0.1 up 3 3\n", "p.txt", events));
    ReplayPlayer player(std::move(events));
    std::vector<PlatformEvent> fed;
    double time = 0;
    std::vector<std::size_t> perFrame;
    // Ends once the last event has been fed, so perFrame has one entry for each frame up to and
    // including that one.
    while (!player.Done()) {
        // The step is a float widened to double, 0.0166666675, about 3.3e-7 short of the
        // "0.016667" in the text. Feed has to forgive that much; otherwise the down would slip to
        // the second frame and perFrame would begin 0, 1.
        time += static_cast<double>(1.0f / 60);
        // Emptied each frame so that its size is this frame's count and not a running total.
        fed.clear();
        player.Feed(time, fed);
        perFrame.push_back(fed.size());
    }
    // Frames at 1/60, 2/60, 3/60 (0.05), ... 6/60 (0.1): the down in the first even though "0.016667"
    // is a hair beyond 1/60, both moves together in the third, the up in the sixth.
    EXPECT_EQ(perFrame, (std::vector<std::size_t>{1, 0, 2, 0, 0, 1}));
    EXPECT_DOUBLE_EQ(player.EndTime(), 0.1);
}

TEST(Replay, ADropGivesItsFileToTheDroppedFilesNotToTheScene) {
    // DroppedFiles is shared by the whole process, so it is reset before the test, to start with
    // no files, and again at the end, to leave none to later tests.
    Singletons::ResetAll();
    std::vector<ReplayEvent> events;
    // The path runs to the comment sign, with the spaces around it cut and the one inside "my
    // photo.jpg" kept.
    ASSERT_FALSE(ParseReplay("0.5 drop  /tmp/my photo.jpg   # the rest of the line\n0.5 down 1 1\n", "d.txt", events));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].dropped, std::filesystem::path("/tmp/my photo.jpg"));
    ReplayPlayer player(std::move(events));
    std::vector<PlatformEvent> fed;
    // Feed sends the two events at 0.5 separate ways: the touch goes into fed, the path into the
    // shared DroppedFiles, where TakeAll finds it.
    player.Feed(0.5, fed);
    EXPECT_EQ(fed.size(), 1u);  // the touch alone
    EXPECT_EQ(DroppedFiles::Shared().TakeAll(), std::vector<std::filesystem::path>{"/tmp/my photo.jpg"});
    const auto error = ParseReplay("1 drop\n", "d.txt", events);
    ASSERT_TRUE(error);
    EXPECT_NE(error->Text().find("drop takes the path"), std::string::npos) << error->Text();
    Singletons::ResetAll();
}

}  // namespace
}  // namespace ts
