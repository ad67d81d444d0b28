// turnshard-puzzlemaker as a program: outputs, exit codes, and what is left on disk.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "MakerTestKit.h"

namespace ts::maker {
namespace {

namespace fs = std::filesystem;

// Result of one run. The exit code stays -1 if the program did not end by itself, for example when
// a signal killed it, so it matches no expected code.
struct MakerRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Wraps an argument in single quotes, inside which a POSIX shell takes every character literally.
// A quote in the text closes the string, adds an escaped quote and opens it again: it's becomes
// 'it'\''s'. Empty text becomes '' and so still counts as an argument.
std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Counts line ends, so text after the last newline is not counted. A test that expects 1 therefore
// also demands that the message ends with a newline.
std::size_t Lines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Gives each test a folder of its own with a "work" folder inside that holds one good picture. The
// captured output goes next to "work" and not into it, so a listing of "work" shows just the
// inputs and what the maker left there.
class MakerCommand : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id and test name together keep tests that run at the same time in separate
        // processes out of each other's folders.
        dir =
            fs::temp_directory_path() / ("turnshard-maker-" + std::to_string(getpid()) + "-" + test->name());
        // Process ids get reused, so a folder from an aborted run may still be there; its files
        // would upset the listings.
        fs::remove_all(dir);
        fs::create_directories(dir / "work");
        ASSERT_TRUE(testkit::WritePng(dir / "work" / "disc.png", testkit::Disc(64, 26)));
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the maker with stdout and stderr captured; stderr is a file, so never a terminal.
    MakerRun Maker(const std::vector<std::string>& args) const {
        std::string command = Quote(TURNSHARD_PUZZLEMAKER);
        // Every argument is quoted, so paths with spaces and empty strings reach the program
        // unchanged.
        for (const std::string& a : args) command += " " + Quote(a);
        command += " >" + Quote((dir / "out.txt").string()) + " 2>" + Quote((dir / "err.txt").string());
        // Returns a wait status and not the exit code, which is why it has to be unpacked below.
        // It waits for the program to finish, so both capture files are complete when they are
        // read.
        const int status = std::system(command.c_str());
        MakerRun run;
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = ReadText(dir / "out.txt");
        run.err = ReadText(dir / "err.txt");
        return run;
    }

    // Names of the files in the work folder, sorted.
    std::vector<std::string> WorkFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir / "work"))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no defined order; without sorting, comparing two listings could
        // fail by chance.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string Work(const std::string& name) const { return (dir / "work" / name).string(); }

    // Reads a model back. A file that does not load marks the test as failed but yields an empty
    // model, so the caller's checks go on without touching an absent value.
    testkit::LoadedModel Load(const std::string& path) const {
        std::string error;
        const auto model = testkit::LoadGlb(testkit::ReadBytes(path), &error);
        EXPECT_TRUE(model) << error;
        return model.value_or(testkit::LoadedModel{});
    }

    fs::path dir;
};

TEST_F(MakerCommand, WritesAModelNamedAfterThePictureWithTheRequestedPieces) {
    const MakerRun run = Maker({Work("disc.png"), "-o", Work("disc.glb"), "--pieces", "24", "--size", "4"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const testkit::LoadedModel model = Load(Work("disc.glb"));
    EXPECT_EQ(model.rootName, "disc");
    EXPECT_EQ(model.pieces.size(), 24u);
    // The exact listing also rules out temporary files left beside the model.
    EXPECT_EQ(WorkFiles(), (std::vector<std::string>{"disc.glb", "disc.png"}));

    // Without --pieces the maker cuts 40 pieces.
    const MakerRun defaults = Maker({Work("disc.png"), "-o", Work("default.glb")});
    ASSERT_EQ(defaults.exitCode, 0) << defaults.err;
    EXPECT_EQ(Load(Work("default.glb")).pieces.size(), 40u);
}

TEST_F(MakerCommand, SameInputAndOptionsGiveTheSameBytes) {
    ASSERT_EQ(Maker({Work("disc.png"), "-o", Work("a.glb"), "--seed", "9"}).exitCode, 0);
    // The same options in another order, with the picture last: neither the order nor the output
    // name may affect the bytes. The third run changes only the seed and must differ.
    ASSERT_EQ(Maker({"--seed", "9", "-o", Work("b.glb"), Work("disc.png")}).exitCode, 0);
    ASSERT_EQ(Maker({Work("disc.png"), "-o", Work("c.glb"), "--seed", "10"}).exitCode, 0);
    EXPECT_EQ(testkit::ReadBytes(Work("a.glb")), testkit::ReadBytes(Work("b.glb")));
    EXPECT_NE(testkit::ReadBytes(Work("a.glb")), testkit::ReadBytes(Work("c.glb")));
}

// A picture that cannot become a puzzle: exit 2, one line on stderr, and the output path untouched:
// absent if it was absent, the old model if there was one.
TEST_F(MakerCommand, UnusablePictureExitsTwoAndLeavesNothingHalfWritten) {
    // "garbage.png" has the right extension but no PNG content, and "clear.png" is a valid picture
    // in which every pixel has alpha 0.
    std::ofstream(Work("garbage.png"), std::ios::binary) << "this is not a PNG at all";
    ASSERT_TRUE(
        testkit::WritePng(Work("clear.png"), testkit::MakePicture(8, 8, [](int, int) -> testkit::Rgba {
                              return {9, 9, 9, 0};
                          })));
    ASSERT_TRUE(testkit::WriteRgbPng(Work("rgb.png"), testkit::Disc(16, 6)));
    // "missing.png" is deliberately not created, which covers a path that cannot be read.
    const char* pictures[] = {"rgb.png", "garbage.png", "missing.png", "clear.png"};
    // Taken after the bad pictures are written, so any difference later on comes from the maker.
    const std::vector<std::string> before = WorkFiles();
    for (const char* picture : pictures) {
        SCOPED_TRACE(picture);
        const MakerRun run = Maker({Work(picture), "-o", Work("out.glb")});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(Lines(run.err), 1u) << run.err;
        EXPECT_NE(run.err.find(picture), std::string::npos) << "the message names the picture: " << run.err;
        EXPECT_EQ(WorkFiles(), before) << "no model and no temporary file left";
    }

    std::ofstream(Work("out.glb"), std::ios::binary) << "previous model";
    EXPECT_EQ(Maker({Work("garbage.png"), "-o", Work("out.glb")}).exitCode, 2);
    EXPECT_EQ(ReadText(Work("out.glb")), "previous model");
}

TEST_F(MakerCommand, BadUsageExitsTwoWithOneLineAndWritesNothing) {
    const std::string picture = Work("disc.png"), out = Work("out.glb");
    // Rows cover missing, malformed and out-of-range values, an unknown option, a second picture,
    // and options that do not go together. 4294967296 is 2^32, one more than an unsigned 32-bit
    // seed can hold. The piece range belongs to batch mode, needs both ends and excludes --pieces.
    // Work("") names the work folder itself, and "models" would lie inside it, so creating that
    // folder too early would show in the listing.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {picture},
        {picture, "-o"},
        {picture, "-o", out, "--pieces", "0"},
        {picture, "-o", out, "--pieces", "12x"},
        {picture, "-o", out, "--pieces", "10001"},
        {picture, "-o", out, "--pieces"},
        {picture, "-o", out, "--seed", "-1"},
        {picture, "-o", out, "--seed", "4294967296"},
        {picture, "-o", out, "--size", "0"},
        {picture, "-o", out, "--size", "-2"},
        {picture, "-o", out, "--size", "nan"},
        {picture, "-o", out, "--frobnicate"},
        {picture, picture, "-o", out},
        {picture, "-o", out, "--pieces-from", "3", "--pieces-to", "9"},
        {"--batch", Work("")},
        {"--batch", Work(""), Work("models"), "--pieces-from", "3"},
        {"--batch", Work(""), Work("models"), "--pieces", "5", "--pieces-from", "3", "--pieces-to", "9"},
        {"--batch", Work(""), Work("models"), "-o", out},
    };
    const std::vector<std::string> before = WorkFiles();
    for (const auto& args : cases) {
        // The joined arguments label a failure, since the rows have no names.
        std::string shown;
        for (const auto& a : args) shown += a + " ";
        SCOPED_TRACE(shown);
        const MakerRun run = Maker(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(Lines(run.err), 1u) << run.err;
        EXPECT_EQ(WorkFiles(), before);
    }
}

TEST_F(MakerCommand, HelpDescribesBothModesAndExitsZero) {
    const MakerRun run = Maker({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    for (const char* word :
         {"-o MODEL.glb", "--pieces", "--seed", "--size", "--batch", "--pieces-from", "--pieces-to"}) {
        EXPECT_NE(run.out.find(word), std::string::npos) << word;
    }
}

TEST_F(MakerCommand, BatchMakesOneModelPerNumberedPictureWithPieceCountsGrowingByNumber) {
    const fs::path pictures = dir / "pictures";
    fs::create_directories(pictures);
    // There is no 3.png, which shows that gaps are allowed and that piece counts follow the number
    // and not the position: by position, picture 2 would be third of four and get 4 + 6 * 2 / 3 =
    // 8 pieces instead of 7.
    for (const char* name : {"0.png", "1.png", "2.png", "4.png", "07.png", "notes.png"}) {
        ASSERT_TRUE(testkit::WritePng(pictures / name, testkit::Disc(64, 26)));
    }
    const fs::path models = dir / "models";
    const MakerRun run = Maker({"--batch", pictures.string(), models.string(), "--pieces-from", "4",
                                "--pieces-to", "10", "--seed", "100"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // round(4 + 6 * n / 4): 4, 5.5 -> 6, 7, 10
    const std::pair<const char*, std::size_t> expected[] = {{"0", 4}, {"1", 6}, {"2", 7}, {"4", 10}};
    // Counts everything in the output folder, so a leftover temporary file would be noticed as
    // well.
    std::size_t made = 0;
    for (const auto& entry : fs::directory_iterator(models)) {
        (void)entry;
        ++made;
    }
    EXPECT_EQ(made, 4u) << "07.png and notes.png are not puzzle numbers";
    for (const auto& [name, pieces] : expected) {
        const testkit::LoadedModel model = Load((models / (std::string(name) + ".glb")).string());
        EXPECT_EQ(model.rootName, name);
        EXPECT_EQ(model.pieces.size(), pieces) << name;
    }
    EXPECT_EQ(run.err.find('\r'), std::string::npos) << "no progress bar when stderr is not a terminal";
    // One line for each of the four models made; the two skipped pictures are not mentioned.
    EXPECT_EQ(Lines(run.err), 4u) << run.err;

    // Puzzle N of a batch is the single run with seed S + N and its piece count.
    const MakerRun single =
        Maker({(pictures / "2.png").string(), "-o", Work("2.glb"), "--seed", "102", "--pieces", "7"});
    ASSERT_EQ(single.exitCode, 0) << single.err;
    // Seed 100 + 2 = 102 and 7 pieces repeat what the batch used for picture 2. The picture's name
    // has to match as well, because the root node in the model is named after it.
    EXPECT_EQ(testkit::ReadBytes(Work("2.glb")), testkit::ReadBytes(models / "2.glb"));
}

TEST_F(MakerCommand, BatchTellsOfABadPictureMakesTheOthersAndExitsTwo) {
    const fs::path pictures = dir / "pictures";
    fs::create_directories(pictures);
    ASSERT_TRUE(testkit::WritePng(pictures / "0.png", testkit::Disc(32, 12)));
    // The broken picture sits between two good ones, so 2.glb exists only if the batch carries on
    // after the failure.
    std::ofstream(pictures / "1.png", std::ios::binary) << "broken";
    ASSERT_TRUE(testkit::WritePng(pictures / "2.png", testkit::Disc(32, 12)));
    const fs::path models = dir / "models";
    // In batch mode --pieces alone gives every puzzle the same count.
    const MakerRun run = Maker({"--batch", pictures.string(), models.string(), "--pieces", "5"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(fs::exists(models / "0.glb"));
    EXPECT_FALSE(fs::exists(models / "1.glb"));
    EXPECT_TRUE(fs::exists(models / "2.glb"));
    EXPECT_NE(run.err.find("1.png"), std::string::npos) << run.err;

    // The work folder holds only disc.png, whose name is not a number, so the batch has nothing to
    // make and counts that as an error.
    const MakerRun empty = Maker({"--batch", (dir / "work").string(), models.string()});
    EXPECT_EQ(empty.exitCode, 2) << "a folder without N.png pictures";
}

}  // namespace
}  // namespace ts::maker
