// `cmake --install` into a prefix of the test's own: the program, its assets, the icon, the desktop
// entry and the licences land where a desktop looks for them, and the installed program, started from
// another folder without --assets, plays from its own assets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "desktop/ChildProgram.h"
#include "platform/assets/PictureDecoder.h"
#include "store/TempFolder.h"

namespace ts {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Installs the built program once with cmake as a child process, then inspects the installed tree
// and starts the program in it. Every child goes through Run, which returns the exit code and both
// output streams as one Outcome; Game is Run with the installed binary and a data folder put in
// front of the arguments. The install prefix and its outcome are static, so what one test leaves
// in the prefix the next can see, while the data folder is new for each test. SetUp asserts the
// install's exit code, so after a failed install no test body runs.
struct Outcome {
    // Also what Run stores when Wait gives no exit code, so such a run can't pass for a success.
    int code = -1;
    std::string out;
    std::string err;
};

class InstalledGame : public ::testing::Test {
protected:
    // GoogleTest calls this once, before the suite's first test, so the install isn't repeated.
    // The folder is made first because its path is an argument of the command. The outcome is only
    // kept here; SetUp judges it.
    static void SetUpTestSuite() {
        prefix = new test::TempFolder();
        installed =
            Run({TURNSHARD_CMAKE, "--install", TURNSHARD_BINARY_DIR, "--prefix", prefix->Path().string()},
                test::EnvironmentWith({}));
    }
    static void TearDownTestSuite() {
        delete prefix;
        prefix = nullptr;
    }
    void SetUp() override { ASSERT_EQ(installed.code, 0) << "cmake --install: " << installed.err; }

    // Runs a program to its end in a folder of the test's own (not the source tree), at most a minute.
    static Outcome Run(const std::vector<std::string>& arguments,
                       const std::vector<std::string>& environment) {
        // The output files lie in this folder, which ends with the call, so they are read into
        // strings before the return.
        test::TempFolder work;
        test::ChildProgram program(arguments, environment, work.Path(), work / "out.txt", work / "err.txt");
        Outcome outcome;
        // Wait comes before the two reads, so that the files hold all that the program wrote by
        // its end.
        outcome.code = program.Wait(60s).value_or(-1);
        outcome.out = test::ReadWhole(work / "out.txt");
        outcome.err = test::ReadWhole(work / "err.txt");
        return outcome;
    }

    // The installed game, on SDL's silent audio driver, with a data folder of the test's own.
    Outcome Game(std::vector<std::string> arguments, const std::string& videoDriver = "") {
        // Inserting at the front keeps the program's path as element 0, which is what gets
        // started. `{"--headless"}` becomes `{<prefix>/bin/turnshard, --data, <data>/d,
        // --headless}`. The game's data goes in a subfolder, apart from the dump and the
        // screenshot that tests put directly in `data`.
        arguments.insert(arguments.begin(),
                         {(*prefix / "bin/turnshard").string(), "--data", (data / "d").string()});
        // In a build with AddressSanitizer a leak report would go to the error stream and change
        // the exit code, and tests here require both to be clear; hence the leak check is off.
        return Run(arguments, test::EnvironmentWith({{"SDL_AUDIODRIVER", "dummy"},
                                                     {"SDL_VIDEODRIVER", videoDriver},
                                                     {"ASAN_OPTIONS", "detect_leaks=0"}}));
    }

    // Dereferences `prefix`, so it may be called only between SetUpTestSuite and
    // TearDownTestSuite.
    static fs::path Installed(const std::string& path) { return *prefix / path; }

    // Static because GoogleTest makes a new fixture object for each test, and the install has to
    // outlive them.
    static test::TempFolder* prefix;
    static Outcome installed;
    test::TempFolder data;
    const fs::path source = TURNSHARD_SOURCE_DIR;
};

test::TempFolder* InstalledGame::prefix = nullptr;
Outcome InstalledGame::installed;

TEST_F(InstalledGame, PutsEachFileWhereADesktopLooksForIt) {
    const fs::path program = Installed("bin/turnshard");
    EXPECT_TRUE(fs::is_regular_file(program));
    // Masks out the owner's execute bit: a copied file without it would exist but couldn't be
    // started.
    EXPECT_NE(fs::status(program).permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_TRUE(fs::is_regular_file(Installed("share/turnshard/assets/Scenes/main.json")));
    EXPECT_TRUE(fs::is_regular_file(Installed("share/turnshard/assets/Objects/59.glb")));
    EXPECT_TRUE(fs::is_regular_file(Installed("share/turnshard/assets/UI/AppIcon.png")));
    EXPECT_FALSE(fs::exists(Installed("share/turnshard/assets/Replays"))) << "the tests' replays stay out";

    const auto icon = DecodePictureFile(Installed("share/icons/hicolor/256x256/apps/turnshard.png"));
    ASSERT_TRUE(icon) << "the menu's icon is a PNG";
    EXPECT_EQ(icon->width, 256);
    EXPECT_EQ(icon->height, 256);
    // Compares decoded pixels, not file bytes, so the two PNGs may be encoded differently.
    EXPECT_EQ(icon->rgba, DecodePictureFile(source / "assets/UI/AppIcon.png")->rgba) << "the window's icon";

    const std::string entry = test::ReadWhole(Installed("share/applications/turnshard.desktop"));
    // The newlines at both ends make each text match a whole line: "\nName=Turnshard\n" isn't
    // found in "GenericName=Turnshard". The group header has none in front, as it may open the
    // file. The order of the lines isn't checked.
    for (const char* line : {"[Desktop Entry]\n", "\nType=Application\n", "\nName=Turnshard\n",
                             "\nExec=turnshard %f\n", "\nIcon=turnshard\n", "\nCategories=Game;LogicGame;\n",
                             "\nMimeType=image/png;image/jpeg;application/x-turnshard;\n"})
        EXPECT_NE(entry.find(line), std::string::npos) << line << " in\n" << entry;

    const std::string type = test::ReadWhole(Installed("share/mime/packages/turnshard.xml"));
    // The same type name as in the desktop entry's MimeType line; the two must agree for
    // *.turnshard files to be offered to the game.
    EXPECT_NE(type.find("<mime-type type=\"application/x-turnshard\">"), std::string::npos) << type;
    EXPECT_NE(type.find("<glob pattern=\"*.turnshard\"/>"), std::string::npos) << type;

    EXPECT_TRUE(fs::is_regular_file(Installed("share/doc/turnshard/CREDITS.md")));
    // The loop walks the source folder, so a licence that wasn't installed is noticed. With an
    // empty source folder it would check nothing, which the count rules out.
    int licences = 0;
    for (const auto& file : fs::directory_iterator(source / "assets/LICENSES")) {
        ++licences;
        const fs::path copy = Installed("share/doc/turnshard/LICENSES") / file.path().filename();
        EXPECT_EQ(test::ReadWhole(copy), test::ReadWhole(file.path())) << copy;
    }
    EXPECT_GE(licences, 3) << "the fonts', the pictures' and the icons' licences";
}

TEST_F(InstalledGame, ItsDesktopEntryIsValid) {
    const Outcome validated =
        Run({"desktop-file-validate", Installed("share/applications/turnshard.desktop").string()},
            test::EnvironmentWith({}));
    // 127 is the customary exit code for a command that wasn't found, and -1 is Run's mark for no
    // exit code. Either skips the test; any other code is taken as the validator's verdict.
    if (validated.code == 127 || validated.code == -1)
        GTEST_SKIP() << "desktop-file-validate is not here (scripts/setup installs desktop-file-utils)";
    EXPECT_EQ(validated.code, 0) << validated.out << validated.err;
    // The validator can print a warning and still exit with 0, so silence is required too.
    EXPECT_EQ(validated.out + validated.err, "");
}

TEST_F(InstalledGame, StartsFromAnotherFolderAndPlaysFromItsOwnAssets) {
    const Outcome run = Game({"--headless", "--quit-at", "1"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");

    // A scene that only the installed assets hold: the build's assets folder cannot be what it read.
    std::ofstream(Installed("share/turnshard/assets/Scenes/installed-only.json"))
        << R"({"objects": [{"name": "Only here"}]})";
    // The stream above is a temporary, closed at the end of its statement, so the scene is
    // complete on disk before the game starts. The dump goes under `data` because Run's working
    // folder is gone by the time the test reads it.
    const fs::path dump = data / "dump.json";
    const Outcome own = Game({"--headless", "--scene", "installed-only", "--quit-at", "0.1", "--dump-scene",
                              "0:" + dump.string()});
    // Removed right after the run, before any check, because the other tests share the prefix.
    fs::remove(Installed("share/turnshard/assets/Scenes/installed-only.json"));
    EXPECT_EQ(own.code, 0) << own.err;
    EXPECT_NE(test::ReadWhole(dump).find(R"("path":"Only here")"), std::string::npos)
        << test::ReadWhole(dump);
}

TEST_F(InstalledGame, DrawsTheTutorialFromItsOwnAssetsOffscreen) {
    const fs::path shot = data / "shot.png";
    const Outcome run = Game(
        {"--fixed-dt", "0.0166667", "--quit-at", "1.2", "--screenshot", "1:" + shot.string()}, "offscreen");
    // Asked before the exit code and the picture, since a run without a window says nothing about
    // the drawing.
    if (run.err.find("running headless") != std::string::npos)
        GTEST_SKIP() << "no offscreen window here: " << run.err;
    EXPECT_EQ(run.code, 0) << run.err;
    const auto picture = DecodePictureFile(shot);
    ASSERT_TRUE(picture) << run.err;
    // The day style's background, and the tutorial's apple in it (red from its picture).
    int background = 0, red = 0;
    // Four bytes a pixel, alpha ignored; each comparison adds 0 or 1. A background channel may be
    // off by up to 5, so red counts from 227 to 237.
    for (std::size_t i = 0; i + 3 < picture->rgba.size(); i += 4) {
        const int r = picture->rgba[i], g = picture->rgba[i + 1], b = picture->rgba[i + 2];
        background += std::abs(r - 232) < 6 && std::abs(g - 237) < 6 && std::abs(b - 247) < 6;
        red += r > 200 && g < 90 && b < 90;
    }
    // The limits are shares of the picture, so they hold for any window size: of 500,000 pixels
    // more than 125,000 must be background and more than 10,000 red.
    const int pixels = picture->width * picture->height;
    EXPECT_GT(background, pixels / 4);
    EXPECT_GT(red, pixels / 50) << "the picture's shards were loaded and drawn";
}

}  // namespace
}  // namespace ts
