// The built `turnshard` program: exit codes and one-line messages, the saved game it prints
// headless, and headless scene runs with replays.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "ProgramFixture.h"
#include "platform/store/PreferencePlatform.h"
#include "save/SPlayerPrefs.h"
#include "save/SavedGame.h"

namespace ts {
namespace {

// Passing false for withData keeps --data off the command line, so --help is the sole argument and
// has to work without a data folder being named.
TEST_F(Program, HelpPrintsTheUsageAndExitsZero) {
    const Outcome o = Run({"--help"}, false);
    EXPECT_EQ(o.code, 0);
    // rfind with a start position of 0 can match at the very beginning or not at all, so a result
    // of 0 means "starts with". The later tests use the same idiom on messages and dumps.
    EXPECT_EQ(o.out.rfind("Usage: turnshard", 0), 0u);
    EXPECT_TRUE(o.err.empty());
}

// Each row pairs a command line with the whole of stderr it must give. Exit code 2 stands for a
// fault in what the program was given; the tests below expect 1 where a run started but could not
// deliver an output file.
TEST_F(Program, FaultsExitTwoWithOneLine) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // The component is the first of the first object, which is why the expected message points at
    // /objects/0/components/0/kind.
    const std::string assets =
        AssetsWithScene("bad", R"({"objects": [{"name": "A", "components": [{"kind": "Nope"}]}]})");
    const std::string replay = Write("bad-replay.txt", "0.1 down 1 2\n0.2 tap 3 4\n");
    // The content is a valid replay, so the size is the one thing left to object to. 16 << 20 is
    // 16,777,216 bytes and the file is made one byte longer, just past the 16 MiB that the message
    // names.
    const std::string huge = Write("huge-replay.txt", "0.1 quit\n");
    std::filesystem::resize_file(huge, (std::size_t{16} << 20) + 1);  // sparse
    // No file of this name is created, so the replay cannot be read. The expected message shows
    // the line break as a backslash and an n; printed raw it would split the message over two
    // lines.
    const std::string newline = (folder / "a\nb.txt").string();
    const Case cases[] = {
        {{"--bogus"}, "turnshard: unknown option '--bogus' (see turnshard --help)\n"},
        {{"--size", "big"},
         "turnshard: --size: expected WIDTHxHEIGHT from 1 to 16384, e.g. 1080x1920, got 'big' (see turnshard "
         "--help)\n"},
        {{"--headless", "--assets", (folder / "missing").string()},
         "turnshard: the assets folder " + ShellQuoted((folder / "missing").string()) + " does not exist\n"},
        {{"--headless", "--quit-at", "1", "--assets", assets, "--scene", "bad"},
         "turnshard: " + assets +
             "/Scenes/bad.json: /objects/0/components/0/kind: unknown component kind 'Nope'\n"},
        {{"--headless", "--quit-at", "1", "--assets", assets, "--scene", "absent"},
         "turnshard: Scenes/absent.json: no such scene file in the assets folder\n"},
        {{"--headless", "--assets", shipped, "--replay", replay},
         "turnshard: " + replay +
             ":2: unknown event 'tap' (down, move, up, cancel, key, release, wheel, focus, pause, resize, quit)\n"},
        {{"--headless", "--assets", shipped, "--replay", (folder / "none.txt").string()},
         "turnshard: cannot read the replay file " + ShellQuoted((folder / "none.txt").string()) + "\n"},
        {{"--headless", "--puzzle", "3"},
         "turnshard: --puzzle needs --quit-at or --replay with --headless\n"},
        // Replay files from outside: a folder, an endless device, one far too large to be one.
        {{"--headless", "--assets", shipped, "--replay", folder.Path().string()},
         "turnshard: the replay file " + ShellQuoted(folder.Path().string()) + " is not a regular file\n"},
        {{"--headless", "--assets", shipped, "--replay", "/dev/zero"},
         "turnshard: the replay file '/dev/zero' is not a regular file\n"},
        {{"--headless", "--assets", shipped, "--replay", huge},
         "turnshard: the replay file " + ShellQuoted(huge) + " is larger than 16 MiB\n"},
        {{"--headless", "--assets", shipped, "--quit-at", "1", "--record", folder.Path().string()},
         "turnshard: cannot write the replay file " + ShellQuoted(folder.Path().string()) +
             " (it is not a regular file)\n"},
        {{"--headless", "--assets", shipped, "--replay", newline},
         "turnshard: cannot read the replay file '" + (folder / "a\\nb.txt").string() + "'\n"},
    };
    // The rows share one data folder but each starts a new process. The expected message is
    // streamed on a wrong exit code because it is what tells the rows apart.
    for (const Case& c : cases) {
        const Outcome o = Run(c.arguments);
        EXPECT_EQ(o.code, 2) << c.message;
        EXPECT_EQ(o.err, c.message);
        EXPECT_EQ(Lines(o.err), 1);
    }
}

// Without --quit-at or --replay a headless start plays nothing and prints the report. It is run on
// an empty data folder first, for the defaults, and again after this process has stored progress
// in the same folder.
TEST_F(Program, HeadlessPrintsTheSavedGameOfItsDataFolder) {
    const Outcome fresh = Run({"--headless", "--assets", shipped});
    EXPECT_EQ(fresh.code, 0) << fresh.err;
    EXPECT_EQ(fresh.out, "solved puzzles: 0\ntutorial: still to play\nstyle: day\n");

    // Progress written by an earlier run, through the same store.
    PreferencePlatform::InstallUserStore(folder / "data");
    SavedGame& saved = SavedGame::Shared();
    // The game is loaded with 60 puzzles before any is marked. Puzzles 3 and 59 are then set, 59
    // being the last index, and the later report must count 2.
    saved.LoadGame(60);
    saved.SetCompletePuzzle(3);
    saved.SetCompletePuzzle(59);
    saved.SaveGame();
    // The tutorial and the style are set after SaveGame, with no second save, and the later run
    // must still report "played" and "night".
    saved.SetTutorial();
    saved.SetStyle();
    Singletons::ResetAll();  // closes the store

    const Outcome later = Run({"--headless", "--assets", shipped});
    EXPECT_EQ(later.code, 0) << later.err;
    EXPECT_EQ(later.out, "solved puzzles: 2\ntutorial: played\nstyle: night\n");
}

// Two seconds in steps of 0.05 s make about 40 steps. With a quit time the scene is played instead
// of reported on, so stdout stays empty.
TEST_F(Program, RunsTheShippedSceneHeadlessUntilTheQuitTime) {
    const Outcome o = Run({"--headless", "--assets", shipped, "--quit-at", "2", "--fixed-dt", "0.05"});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_TRUE(o.out.empty());
}

TEST_F(Program, ARecordedReplayRecordsItselfAgain) {
    // The times are whole numbers of 1/60 s frames: 0.100 is frame 6, 0.150 is 9, 0.300 is 18,
    // 0.400 is 24 and 0.500 is 30. Restamping with frame times therefore gives the same three
    // decimals; a time between frames would come back later than written.
    const std::string replay = Write("drag.txt",
                                     "# a drag\n0.100 down 500 900\n0.150 move 520 900\n0.300 up 520 900\n"
                                     "0.400 key escape\n0.500 focus lost\n");
    const std::string again = (folder / "again.txt").string();
    const Outcome o = Run({"--headless", "--assets", shipped, "--replay", replay, "--record", again});
    EXPECT_EQ(o.code, 0) << o.err;
    // The events start at the first line beginning with "0.": find stops on the line break before
    // it and + 1 steps over that. If there is no such line, npos + 1 wraps to 0 and the whole
    // recording goes into the line count below, which then fails and prints it.
    const std::string recorded = ReadFile(again);
    // Stamped with the times of the frames (1/60 s apart) that first reach each event's time.
    const std::string events = recorded.substr(recorded.find("\n0.") + 1);
    std::vector<std::string> lines;
    std::istringstream in(events);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 5u) << recorded;
    EXPECT_EQ(lines[0], "0.100 down 500 900");
    EXPECT_EQ(lines[1], "0.150 move 520 900");
    EXPECT_EQ(lines[2], "0.300 up 520 900");
    EXPECT_EQ(lines[3], "0.400 key escape");
    EXPECT_EQ(lines[4], "0.500 focus lost");
    // None of these options was passed, so the header has to spell out the defaults the run used.
    EXPECT_NE(recorded.find("# recorded with --scene main --seed 1 --size 1080x1920"), std::string::npos)
        << recorded;
}

TEST_F(Program, HeadlessScreenshotsDrawOffscreen) {
    const std::string shot = (folder / "shot.png").string();
    const Outcome o =
        Run({"--headless", "--assets", shipped, "--quit-at", "0.1", "--screenshot", "0:" + shot});
    // A machine without a suitable renderer ends with code 1 and this message. That has to be
    // sorted out before code 0 is expected, or the test would fail there instead of being skipped.
    if (o.code == 1 && o.err.find("screenshots need a GL ES 3.0 renderer") != std::string::npos)
        GTEST_SKIP() << "no GL ES 3.0 offscreen here: " << o.err;
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_TRUE(std::filesystem::is_regular_file(shot));

    // Five seconds lies beyond the quit time of 0.1 s. The file already exists from the first run,
    // so its presence proves nothing here, and the exit code and message are checked instead.
    const Outcome late =
        Run({"--headless", "--assets", shipped, "--quit-at", "0.1", "--screenshot", "5:" + shot});
    EXPECT_EQ(late.code, 1);
    EXPECT_EQ(Lines(late.err), 1) << late.err;
    EXPECT_NE(late.err.find("was not taken"), std::string::npos) << late.err;
}

// The video driver named here does not exist. A headless run that dumps the scene must still
// succeed with an empty stderr, which shows that it does not depend on a working driver.
TEST_F(Program, HeadlessSceneDumpsNeedNoRendererAndSayWhatWasNotWritten) {
    const std::string dump = (folder / "scene.json").string();
    const Outcome o =
        Run({"--headless", "--assets", shipped, "--quit-at", "0.2", "--dump-scene", "0.1:" + dump}, true,
            "no-such-driver");
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_TRUE(o.err.empty()) << o.err;
    const std::string text = ReadFile(dump);
    // The prefix stops after 0.1, so a frame time printed with further digits passes too.
    EXPECT_EQ(text.rfind("{\"time\":0.1", 0), 0u) << text.substr(0, 80);
    EXPECT_NE(text.find("\"screen\":[1080,1920]"), std::string::npos) << text.substr(0, 80);
    EXPECT_TRUE(text.ends_with("]}\n"));

    // The parent folder is missing, so the dump cannot be created. The fault shows during the run
    // and not in the options, hence code 1.
    const std::string nowhere = (folder / "no such folder" / "scene.json").string();
    const Outcome unwritable =
        Run({"--headless", "--assets", shipped, "--quit-at", "0.2", "--dump-scene", "0:" + nowhere});
    EXPECT_EQ(unwritable.code, 1);
    EXPECT_EQ(unwritable.err, "turnshard: cannot write the scene dump '" + nowhere + "'\n");
    // Something that is not a plain file is never replaced, even by a run with the rights to.
    const std::filesystem::path device = folder / "device";
    // The link lies in a folder the test may write to, so a finished file could be renamed over it
    // without an error. is_symlink would notice that, and is_character_file would notice damage to
    // the device behind it.
    std::filesystem::create_symlink("/dev/null", device);
    const Outcome onDevice =
        Run({"--headless", "--assets", shipped, "--quit-at", "0.2", "--dump-scene", "0:" + device.string()});
    EXPECT_EQ(onDevice.code, 1);
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    EXPECT_TRUE(std::filesystem::is_symlink(device));

    const Outcome late =
        Run({"--headless", "--assets", shipped, "--quit-at", "0.2", "--dump-scene", "5:" + dump});
    EXPECT_EQ(late.code, 1);
    EXPECT_EQ(late.err, "turnshard: the scene dump '" + dump +
                            "' was not written: the run ended at 0.2 s, before 5 s\n");

    // A plain headless start has no run in which the time of the dump could come, so the option is
    // refused up front with code 2 rather than reported afterwards with 1.
    const Outcome withoutRun = Run({"--headless", "--assets", shipped, "--dump-scene", "0:" + dump});
    EXPECT_EQ(withoutRun.code, 2);
    EXPECT_EQ(withoutRun.err, "turnshard: --dump-scene needs --quit-at or --replay with --headless\n");
}

// No --headless is given, yet a failed window must not be an error: the program prints the same
// report as a headless start, exits 0 and explains itself in one line. The reason between the two
// phrases checked is left open.
TEST_F(Program, WithoutADisplayTheGameRunsHeadless) {
    const Outcome o = Run({"--assets", shipped}, true, "no-such-driver");
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out, "solved puzzles: 0\ntutorial: still to play\nstyle: day\n");
    EXPECT_EQ(Lines(o.err), 1) << o.err;
    EXPECT_NE(o.err.find("cannot open a window"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("running headless"), std::string::npos) << o.err;
}

// ShellQuoted carries the escape byte and the line break into the environment unchanged. Echoed
// raw, the first could recolour a terminal and the second would break the one-line rule, so the
// test looks for no escape byte and exactly one line.
TEST_F(Program, AVideoDriverNamedWithControlCharactersIsShownEscaped) {
    const Outcome o = Run({"--assets", shipped}, true, "no\x1b[31msuch\ndriver");
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(Lines(o.err), 1) << o.err;
    EXPECT_EQ(o.err.find('\x1b'), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("running headless"), std::string::npos) << o.err;
}

// With an explicit --headless, --puzzle without a quit time or replay is a fault, as the table of
// faults above shows. Here headless is merely the fallback, so the same option must be tolerated
// and the report printed with code 0.
TEST_F(Program, WithoutADisplayOptionsForTheWindowDoNotStopTheSavedGameReport) {
    // What scripts/play does on a machine without a display: SDL would fall back on its own to a
    // driver that shows nothing, which is no window.
    const Outcome o = Run({"--assets", shipped, "--puzzle", "0"}, true, kNoDisplay);
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out, "solved puzzles: 0\ntutorial: still to play\nstyle: day\n");
    EXPECT_EQ(o.err, "turnshard: cannot open a window (no display); running headless\n")
        << "nothing from the window system before the game's own line";
}

TEST_F(Program, WithoutADisplayAHeadlessRunSaysOnlyItsOwnLine) {
    const Outcome o = Run({"--assets", shipped, "--quit-at", "0.2"}, true, kNoDisplay);
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.err, "turnshard: cannot open a window (no display); running headless\n");
}

// With a step of 0.05 s the events fall on steps 2, 3, 6 and 8, so the recorded times can equal
// the replay's exactly and the whole event text is compared at once.
TEST_F(Program, AWindowedRunFeedsTheReplayAndRecordsTheSameEvents) {
    const std::string events = "0.100 down 500 900\n0.150 move 520 900\n0.300 up 520 900\n0.400 key escape\n";
    const std::string replay = Write("window.txt", events);
    const std::string again = (folder / "again.txt").string();
    const Outcome o = Run({"--assets", shipped, "--fixed-dt", "0.05", "--replay", replay, "--record", again},
                          true, "offscreen");
    // A failed window still exits 0, so the exit code cannot tell that this was no windowed run;
    // the message on stderr can.
    if (o.err.find("running headless") != std::string::npos)
        GTEST_SKIP() << "no offscreen window here: " << o.err;
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_TRUE(o.err.empty()) << o.err;
    const std::string recorded = ReadFile(again);
    EXPECT_EQ(recorded.substr(recorded.find("\n0.") + 1), events)
        << "with a fixed step the window loop stamps the replay's own times";
}

TEST_F(Program, UnderAFileSizeLimitAScreenshotThatDoesNotFitFailsAndLeavesNoFile) {
    const std::string shot = (folder / "shot.png").string();
    fileSizeBlocks = 128;  // 64 KiB: the saved game fits, a full-size screenshot does not
    // Two screenshots are asked for, at 0 s and 0.2 s, but a single error line about the first is
    // expected: the failure must not be followed by a second message for the later one.
    const Outcome o = Run({"--headless", "--assets", shipped, "--quit-at", "0.5", "--screenshot", "0:" + shot,
                           "--screenshot", "0.2:" + (folder / "later.png").string()});
    if (o.code == 1 && o.err.find("screenshots need a GL ES 3.0 renderer") != std::string::npos)
        GTEST_SKIP() << "no GL ES 3.0 offscreen here: " << o.err;
    // Writing past the limit raises SIGXFSZ, number 25 on Linux, which by default kills the
    // process, and a shell reports that as 153. Code 1 shows that the program outlived the signal
    // and reported the failed write itself.
    EXPECT_EQ(o.code, 1) << "128 + 25: killed by the limit's signal; " << o.err;
    EXPECT_EQ(Lines(o.err), 1) << o.err;
    EXPECT_EQ(o.err.rfind("turnshard: cannot write the screenshot " + ShellQuoted(shot) + " (", 0), 0u)
        << o.err;
    // Matching on the start of the name also finds a partial file that has a suffix after
    // shot.png. The message's left.front() is evaluated only if the expectation fails, so it is
    // not called on an empty list.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        if (entry.path().filename().string().starts_with("shot.png")) left.push_back(entry.path().string());
    EXPECT_TRUE(left.empty()) << left.front();
}

TEST_F(Program, UnderAFileSizeLimitARecordingThatDoesNotFitFailsAndLeavesNoFile) {
    std::string events;
    // Each line is 16 characters plus the digits of i, which makes 78,890 bytes in all, more than
    // the 65,536 that 128 blocks allow. The test process writes the replay itself, outside the
    // limit, so just the recording runs into it.
    for (int i = 0; i < 4000; ++i) events += "0.100 move " + std::to_string(i) + " 900\n";
    const std::string replay = Write("long.txt", events);
    const std::string again = (folder / "again.txt").string();
    // This is the same path as the recording's target. An earlier file there shows whether a
    // failed recording damages what it was meant to replace.
    Write("again.txt", "an earlier recording\n");
    fileSizeBlocks = 128;
    const Outcome o = Run({"--headless", "--assets", shipped, "--replay", replay, "--record", again});
    EXPECT_EQ(o.code, 1) << "128 + 25: killed by the limit's signal; " << o.err;
    EXPECT_EQ(Lines(o.err), 1) << o.err;
    EXPECT_NE(o.err.find("could not be written whole"), std::string::npos) << o.err;
    EXPECT_EQ(ReadFile(again), "an earlier recording\n") << "the earlier file is kept as it was";
    // The count takes in names that merely begin with again.txt, so 1 means the earlier file
    // alone, with no partial one beside it.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        files += entry.path().filename().string().starts_with("again.txt");
    EXPECT_EQ(files, 1);

    // The same command without the limit must now replace the earlier file. Finding the last
    // event, 3999, shows that the recording reaches its end.
    fileSizeBlocks.reset();
    const Outcome fits = Run({"--headless", "--assets", shipped, "--replay", replay, "--record", again});
    EXPECT_EQ(fits.code, 0) << fits.err;
    EXPECT_NE(ReadFile(again).find("0.100 move 3999 900\n"), std::string::npos);
}

// A windowed start builds the scene on a helper thread while the window opens and wakes it once the
// screen has its size. What the scene then holds is what a headless run of the same seed, size and
// step holds; the renderer's programs go to the cache folder; a faulty scene is still one line.
TEST_F(Program, AWindowedStartWakesTheSceneItBuiltWhileTheWindowOpenedAsAHeadlessOneDoes) {
    // The cache folder lies inside the test's own folder, so the count of stored programs below
    // starts from nothing and the user's cache is not involved.
    environment = {"XDG_CACHE_HOME=" + (folder / "cache").string()};
    const std::string windowed = (folder / "windowed.json").string();
    const std::string headless = (folder / "headless.json").string();
    // Each run gets its own data folder, so that the headless run cannot load what the windowed
    // one saved and differ for that reason. The helper passes --data itself, which is why Run is
    // told not to add it.
    const auto run = [&](const std::string& data, const std::string& dump, bool window) {
        // Russian: the words are read when the scene starts, after the window has opened.
        std::vector<std::string> arguments{"--data",       (folder / data).string(),
                                           "--assets",     shipped,
                                           "--lang",       "ru",
                                           "--size",       "540x960",
                                           "--seed",       "7",
                                           "--fixed-dt",   "0.05",
                                           "--quit-at",    "0.6",
                                           "--dump-scene", "0.5:" + dump};
        if (!window) arguments.insert(arguments.begin(), "--headless");
        return Run(arguments, false, window ? "offscreen" : "");
    };
    const Outcome w = run("windowed-data", windowed, true);
    if (w.err.find("running headless") != std::string::npos)
        GTEST_SKIP() << "no offscreen window here: " << w.err;
    ASSERT_EQ(w.code, 0) << w.err;
    EXPECT_TRUE(w.err.empty()) << w.err;
    const Outcome h = run("headless-data", headless, false);
    ASSERT_EQ(h.code, 0) << h.err;
    // Parsing first makes the comparison one of values: the order of keys and the spacing do not
    // matter, but a differing number does.
    EXPECT_EQ(nlohmann::json::parse(ReadFile(windowed)), nlohmann::json::parse(ReadFile(headless)));

    // With the error code a missing cache folder gives an empty loop instead of an exception, and
    // the expectation below then reports 0 programs.
    int programs = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "cache/turnshard/programs", error))
        programs += entry.path().filename().string().starts_with("program-");
    // The mesh and the sprite programs, and the 3D pass's resolve where the driver runs it.
    EXPECT_TRUE(programs == 2 || programs == 3) << programs << " programs";

    // The scene is named main because that is the one loaded when no --scene is given. Its fault
    // must reach the user as one prefixed line and code 2, as in a headless run.
    const Outcome faulty = Run(
        {"--assets", AssetsWithScene("main", "{\"objects\": [{}]}"), "--quit-at", "0.1"}, true, "offscreen");
    EXPECT_EQ(faulty.code, 2) << faulty.err;
    EXPECT_EQ(Lines(faulty.err), 1) << faulty.err;
    EXPECT_EQ(faulty.err.rfind("turnshard: ", 0), 0u) << faulty.err;
}

}  // namespace
// The window's size and density as a recording states them: "--size WxH" and the density line.
struct RecordedScreen {
    std::string size;
    // Empty when the recording has no density line. That differs from 0, which a recording states
    // when no density is known.
    std::optional<float> density;
};

RecordedScreen ReadRecordedScreen(const std::string& recording) {
    RecordedScreen screen;
    // "--size " is 7 characters long, so the value starts at + 7 and runs up to the next space.
    if (const auto at = recording.find("--size "); at != std::string::npos)
        screen.size = recording.substr(at + 7, recording.find(' ', at + 7) - (at + 7));
    // The leading line break ties the match to the start of a line, and the 11 characters searched
    // for are skipped: "0 density 90" gives 90.
    if (const auto at = recording.find("\n0 density "); at != std::string::npos)
        screen.density = std::stof(recording.substr(at + 11));
    return screen;
}

TEST_F(Program, AWindowFitsItsDisplayAndTakesItsDensityUnlessToldOtherwise) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run here";
    const std::string recording = (folder / "screen.txt").string();
    const std::string oldReplay = Write("old.txt", "# recorded before densities\n0.1 key other\n");
    const std::string newReplay = Write("new.txt", "0 density 90\n0.1 key other\n");
    const struct {
        const char* display;  // Xvfb's screen: size and density
        std::vector<std::string> arguments;
        const char* size;  // the window's drawable, pixels
        float density;
    } cases[] = {
        {"1366x768x24 -dpi 120", {}, "389x691", 120},  // a laptop: 90 % of its height
        {"1920x1080x24 -dpi 96", {}, "540x960", 96},
        {"1920x1080x24 -dpi 96", {"--dpi", "150"}, "540x960", 150},
        {"1920x1080x24 -dpi 96", {"--size", "300x900"}, "300x900", 96},
        // A replay plays at its own density, and one from before densities at none known.
        {"1920x1080x24 -dpi 96", {"--replay", newReplay}, "540x960", 90},
        {"1920x1080x24 -dpi 96", {"--replay", oldReplay}, "540x960", 0},
        {"1920x1080x24 -dpi 96", {"--replay", newReplay, "--dpi", "200"}, "540x960", 200},
    };
    for (const auto& c : cases) {
        // The -a option lets xvfb-run pick a free display number, and -s takes the server's
        // options as one argument, so they are quoted together. Run puts the launcher in front of
        // the environment settings, so these apply to the program inside it.
        launcher = "xvfb-run -a -s " + ShellQuoted(std::string("-screen 0 ") + c.display);
        std::vector<std::string> arguments = {"--assets", shipped, "--quit-at", "0.3", "--record", recording};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        // The cases share one recording path. Removing the file first keeps a run that records
        // nothing from passing on the previous case's result.
        std::filesystem::remove(recording);
        const Outcome o = Run(arguments, true, "x11");
        if (o.err.find("running headless") != std::string::npos)
            GTEST_SKIP() << "no window under Xvfb: " << o.err;
        ASSERT_EQ(o.code, 0) << o.err;
        const RecordedScreen screen = ReadRecordedScreen(ReadFile(recording));
        EXPECT_EQ(screen.size, c.size) << c.display;
        // This has to be an ASSERT because the next line dereferences the optional.
        ASSERT_TRUE(screen.density) << ReadFile(recording);
        // X servers state a screen's size in whole millimetres, so a density worked out from it
        // can be slightly off: 1366 pixels at 120 dpi are 289.1 mm, and 289 mm gives 120.06.
        EXPECT_NEAR(*screen.density, c.density, 0.5f) << c.display;
    }
}

}  // namespace ts

namespace ts {
namespace {

// A puzzle the menu does not offer opened an empty puzzle screen; now it is a fault of the command line.
TEST_F(Program, APuzzleTheSceneDoesNotOfferIsRefused) {
    // 60 is the first number past the end, and 2147483647 is the largest 32-bit int, where adding
    // to the number before checking it would overflow. Puzzle 59 below must still be accepted.
    for (const char* puzzle : {"60", "61", "2147483647"}) {
        const Outcome o = Run({"--headless", "--assets", shipped, "--puzzle", puzzle, "--quit-at", "0.1"});
        EXPECT_EQ(o.code, 2) << puzzle;
        EXPECT_EQ(o.err, std::string("turnshard: --puzzle: the scene has puzzles 0 to 59, not ") + puzzle + "\n");
    }
    const Outcome last = Run({"--headless", "--assets", shipped, "--puzzle", "59", "--quit-at", "0.1"});
    EXPECT_EQ(last.code, 0) << last.err;
}

// A saved game that can be read but not written (here the file-size limit full as the game starts,
// as a full disk is; a file of mode 0400 alike for anyone but root) used to make the game play on
// defaults, the tutorial again and nothing solved. Now it opens for reading: the progress shows, the
// game says once that it cannot be kept, and a later run with room writes again.
TEST_F(Program, ASavedGameThatCannotBeWrittenIsStillRead) {
    // The progress is written by the test process, which the limit does not touch, and the store
    // is closed before the program opens it. SetStyle is not called, so the reports below say
    // "day".
    PreferencePlatform::InstallUserStore(folder / "data");
    SavedGame::Shared().LoadGame(60);
    SavedGame::Shared().SetCompletePuzzle(3);
    SavedGame::Shared().SaveGame();
    SavedGame::Shared().SetTutorial();
    Singletons::ResetAll();

    fileSizeBlocks = 1;
    const Outcome printed = Run({"--headless", "--assets", shipped});
    EXPECT_EQ(printed.code, 0) << printed.err;
    EXPECT_EQ(printed.out, "solved puzzles: 1\ntutorial: played\nstyle: day\n");
    const std::string said = "turnshard: the saved game in " + ShellQuoted((folder / "data").string()) +
                             " can be read but not written; playing on, but progress will not be kept\n";
    EXPECT_EQ(printed.err, said);
    // A played run must begin with the same line, though more may follow it. The second search
    // makes sure that the failed writes are not announced again in other words.
    const Outcome played = Run({"--headless", "--assets", shipped, "--quit-at", "1", "--puzzle", "5"});
    EXPECT_EQ(played.code, 0) << played.err;
    EXPECT_EQ(played.err.rfind(said, 0), 0u) << played.err;
    EXPECT_EQ(played.err.find("could not be written"), std::string::npos) << "said once: " << played.err;

    fileSizeBlocks.reset();
    const Outcome later = Run({"--headless", "--assets", shipped, "--quit-at", "0.5"});
    EXPECT_EQ(later.code, 0) << later.err;
    EXPECT_EQ(later.err, "");
    // One solved puzzle and a played tutorial show that neither the limited runs nor the later
    // writable one replaced the progress with defaults.
    const Outcome shown = Run({"--headless", "--assets", shipped});
    EXPECT_EQ(shown.out, "solved puzzles: 1\ntutorial: played\nstyle: day\n");
}

// Runs started at once each count: the run counters are read and written in one transaction. Before,
// two runs read the same count and wrote the same next one (160 runs at once kept 87).
TEST_F(Program, RunsStartedAtOnceEachCountTheirRun) {
    constexpr int kRuns = 12;
    // This run only reports, and it must not count: the counters below are expected to be exactly
    // 12. It also leaves an err.txt that the runs at once append to, so a complaint from it would
    // show there as well.
    Run({"--headless", "--assets", shipped});  // the store made once, first
    std::string command;
    // Run waits for its program and overwrites its output files, so the command is built by hand
    // here. Each program goes to the background with &, and 2>> lets all twelve add to one file
    // without wiping each other's messages.
    for (int i = 0; i < kRuns; ++i) {
        command += "SDL_AUDIODRIVER=dummy " + ShellQuoted(TURNSHARD_PROGRAM) + " --data " +
                   ShellQuoted((folder / "data").string()) + " --headless --assets " + ShellQuoted(shipped) +
                   " --quit-at 0.05 --fixed-dt 0.05 >/dev/null 2>>" + ShellQuoted((folder / "err.txt").string()) +
                   " & ";
    }
    // A bare wait returns 0 whatever the background programs exited with, so the ASSERT shows just
    // that the shell ran. Failures have to show in err.txt or in the counters.
    command += "wait";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadFile(folder / "err.txt"), "");
    // The store is opened here after the programs have ended. Two runs that read the same count
    // would store the same next one, and a counter would end below 12.
    PreferencePlatform::InstallUserStore(folder / "data");
    EXPECT_EQ(SPlayerPrefs::GetInt(SaveKeys::Session, 0), kRuns);
    EXPECT_EQ(SPlayerPrefs::GetInt(SaveKeys::RateStartGame, 0), kRuns);
}

// What a run was asked for and did not do is said once it ends, a line each, in one order: screenshots
// whose time never came, scene dumps that could not be written, scene dumps whose time never came.
TEST_F(Program, EveryShortfallOfARunIsSaidOnALineOfItsOwnInOneOrder) {
    const std::string shot = (folder / "late.png").string();
    const std::string nowhere = (folder / "no such folder" / "scene.json").string();
    const std::string late = (folder / "late.json").string();
    // The options come in another order than the messages expected: dump at 6 s, screenshot at 5
    // s, dump at 0.1 s. A program that reported in the order of the command line would fail.
    const Outcome o = Run({"--headless", "--assets", shipped, "--quit-at", "0.2", "--fixed-dt", "0.05",
                           "--dump-scene", "6:" + late, "--screenshot", "5:" + shot, "--dump-scene",
                           "0.1:" + nowhere});
    if (o.code == 1 && o.err.find("screenshots need a GL ES 3.0 renderer") != std::string::npos)
        GTEST_SKIP() << "no GL ES 3.0 offscreen here: " << o.err;
    EXPECT_EQ(o.code, 1);
    ASSERT_EQ(Lines(o.err), 3) << o.err;
    const std::string lines[] = {
        "turnshard: the screenshot '" + shot + "' was not taken: the run ended at 0.2",
        "turnshard: cannot write the scene dump '" + nowhere + "'\n",
        "turnshard: the scene dump '" + late + "' was not written: the run ended at 0.2",
    };
    // Each search starts where the last match ended, so a line that is present but too early is
    // not found. The ASSERT stops the loop before npos could be used to work out the next
    // position.
    std::size_t at = 0;
    for (const std::string& line : lines) {
        const std::size_t found = o.err.find(line, at);
        ASSERT_NE(found, std::string::npos) << "after " << at << ": " << line << "\n" << o.err;
        at = found + line.size();
    }
    EXPECT_NE(o.err.find("before 5 s\n"), std::string::npos) << o.err;
    EXPECT_TRUE(o.err.ends_with("before 6 s\n")) << o.err;
}

}  // namespace
}  // namespace ts
