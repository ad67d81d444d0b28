// Own puzzles and the puzzle of the day through the built program, as a player's shell runs it (a
// picture suite by its name: some of its runs take screenshots, drawn by Mesa):
// a photo opened with the game, its puzzle kept and shared as a .turnshard file, that file opened in
// another data folder to the very same pieces; a replay's dropped file; the day's puzzle by its date.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ProgramFixture.h"
#include "ProgramShot.h"
#include "platform/services/Jpeg.h"

namespace ts {
namespace {

// Helpers for runs of the built program: they make its input (a photo, the common arguments) and
// read back what it left (scene dumps, kept files). Everything lives under the fixture's folder,
// and the data folder named in each run decides which runs share saved state.
class OwnGamePicture : public Program {
protected:
    // A photo-like JPEG (a disc on a gradient), 600 x 400: cropped to its middle square.
    std::filesystem::path Photo(const std::string& name) {
        // Four bytes a pixel, row by row; the fourth stays 0 from the vector's initialisation and
        // carries no colour.
        RgbxImage image{600, 400, std::vector<std::uint8_t>(600 * 400 * 4)};
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 600; ++x) {
                std::uint8_t* p = &image.rgbx[(static_cast<std::size_t>(y) * 600 + x) * 4];
                // Radius 120 about the centre (300, 200), so the middle 400 x 400 square, columns
                // 100 to 499, keeps the whole disc.
                const bool disc = (x - 300) * (x - 300) + (y - 200) * (y - 200) < 120 * 120;
                // The disc's 250, 220, 40 is the colour the menu test later counts on the
                // picture's tile; change both together.
                p[0] = disc ? 250 : static_cast<std::uint8_t>(x * 255 / 600);
                p[1] = disc ? 220 : 70;
                p[2] = disc ? 40 : static_cast<std::uint8_t>(y * 255 / 400);
            }
        const auto bytes = *EncodeJpeg(image, 92);
        const auto file = folder / name;
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before a program run reads it.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return file;
    }

    // The pieces of the puzzle body in a scene dump (each under a holder that the body turns): each
    // piece's path and everything dumped of it, holders and pieces alike.
    static std::map<std::string, std::string> Pieces(const std::filesystem::path& dump, const std::string& body = "") {
        std::map<std::string, std::string> pieces;
        const auto scene = nlohmann::json::parse(ReadFile(dump), nullptr, false);
        // An unreadable dump gives an empty map, and two empty maps are equal: a test that
        // compares pieces must also check that there are some.
        if (scene.is_discarded()) return pieces;
        for (const auto& object : scene["objects"]) {
            const std::string path = object["path"];
            // An empty `body` is a prefix of every path, so the default takes the pieces of all
            // bodies.
            if (path.find("piece_") != std::string::npos && path.starts_with(body)) pieces[path] = object.dump();
        }
        return pieces;
    }

    std::vector<std::string> Headless(const std::string& data, std::vector<std::string> more) {
        // English is fixed because tests compare texts, and the fixed step makes replay and dump
        // times fall in the same frames however fast the machine is. The caller's arguments come
        // last, so a file to open can end the line.
        std::vector<std::string> args = {"--data", data, "--headless", "--lang", "en", "--fixed-dt", "0.0166667"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    static std::vector<std::filesystem::path> Files(const std::filesystem::path& dir, const std::string& ending) {
        std::vector<std::filesystem::path> found;
        std::error_code ec;
        // With the error code a missing folder yields no files instead of an exception. The order
        // of entries is unspecified, so callers use the count, or the one file there is.
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
            if (entry.path().string().ends_with(ending)) found.push_back(entry.path());
        return found;
    }
};

// The rectangle and text of the object at `path` in a scene dump; null when there is none.
nlohmann::json Object(const std::filesystem::path& dump, const std::string& path) {
    const auto scene = nlohmann::json::parse(ReadFile(dump), nullptr, false);
    if (!scene.is_discarded())
        for (const auto& object : scene["objects"])
            if (object["path"] == path) return object;
    // Becomes a JSON null. Indexing that result with "text" gives null again, so a missing object
    // fails the comparison instead of throwing.
    return nullptr;
}

// A tap in the middle of a dumped rectangle at `time` seconds, as replay lines.
std::string Tap(double time, const nlohmann::json& object) {
    // The rectangle is x, y, width, height: [100, 200, 40, 60] is tapped at 120 230. The lift
    // comes 0.05 s later, about three frames at the fixed step, so press and lift fall in
    // different frames.
    const auto& r = object["rect"];
    const std::string at = std::to_string(r[0].get<double>() + r[2].get<double>() / 2) + " " +
                           std::to_string(r[1].get<double>() + r[3].get<double>() / 2);
    return std::to_string(time) + " down " + at + "\n" + std::to_string(time + 0.05) + " up " + at + "\n";
}

mode_t Mode(const std::filesystem::path& file) {
    // Zeroed first, so a file that stat cannot read shows mode 0 and fails the comparison. The
    // mask drops the file type and keeps the permission bits.
    struct stat info {};
    stat(file.c_str(), &info);
    return info.st_mode & 0777;
}

TEST_F(OwnGamePicture, APhotoSharedAsATurnshardFileIsTheSamePuzzleInAnotherDataFolder) {
    const auto photo = Photo("photo.jpg");
    const auto first = (folder / "first").string(), second = (folder / "second").string();
    const auto dumpFirst = folder / "first.json", dumpSecond = folder / "second.json";
    // The piece count is given on the command line, so the puzzle is cut without a choice card;
    // the dump at 2.5 s comes before the quit.
    const Outcome made = Run(Headless(first, {"--quit-at", "3", "--pieces", "16", "--dump-scene",
                                              "2.5:" + dumpFirst.string(), photo.string()}),
                             false);
    ASSERT_EQ(made.code, 0) << made.err;
    const auto kept = Files(std::filesystem::path(first) / "own", ".turnshard");
    // ASSERT, because kept[0] is used right after.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(Mode(kept[0]), 0600u);
    EXPECT_EQ(Mode(std::filesystem::path(first) / "own"), 0700u);
    const auto pieces = Pieces(dumpFirst);
    // Each of the 16 pieces appears twice, as its holder and as itself: 32 entries.
    EXPECT_EQ(pieces.size(), 2 * 16u);

    // The file as the share sends it, opened elsewhere.
    const auto shared = folder / "puzzle.turnshard";
    std::filesystem::copy_file(kept[0], shared);
    // No piece count this time: the cut has to come from the file alone.
    const Outcome opened = Run(Headless(second, {"--quit-at", "3", "--dump-scene", "2.5:" + dumpSecond.string(),
                                                 shared.string()}),
                               false);
    ASSERT_EQ(opened.code, 0) << opened.err;
    EXPECT_EQ(Files(std::filesystem::path(second) / "own", ".turnshard").size(), 1u);
    // Paths are compared along with contents, so the body must not take its name from the copy's
    // new file name.
    EXPECT_EQ(Pieces(dumpSecond), pieces);
    const Outcome saved = Run({"--data", second, "--headless"}, false);
    EXPECT_EQ(saved.out, "solved puzzles: 0\ntutorial: still to play\nstyle: day\nown puzzles: 1\n");
}

TEST_F(OwnGamePicture, ADroppedPictureAsksHowHardAndARefusedFileSaysWhyInOneLine) {
    const auto photo = Photo("dropped photo.jpg");
    // Both runs need the same window size, since the tap of the second uses coordinates measured
    // in the first.
    const std::vector<std::string> screen = {"--size", "540x960", "--quit-at", "4"};
    // Where the card's third choice (80 pieces) stands, from a run that only drops the picture.
    const auto asked = folder / "asked.json";
    const auto drop = Write("drop.txt", "1 drop " + photo.string() + "\n");
    // This run has a data folder of its own, so the second one starts without anything it may have
    // kept.
    auto args = Headless((folder / "asking").string(), {"--replay", drop, "--dump-scene", "2:" + asked.string()});
    args.insert(args.end(), screen.begin(), screen.end());
    ASSERT_EQ(Run(args, false).code, 0);
    std::optional<std::pair<float, float>> at;
    const auto scene = nlohmann::json::parse(ReadFile(asked), nullptr, false);
    for (const auto& object : scene["objects"])
        if (object["path"] == "Canvas/OwnChoice/Card/Choice2") {
            const auto& r = object["rect"];
            at = std::pair{r[0].get<float>() + r[2].get<float>() / 2, r[1].get<float>() + r[3].get<float>() / 2};
        }
    ASSERT_TRUE(at) << "no choice card after the drop";
    EXPECT_TRUE(Pieces(asked, "dropped photo/").empty());  // nothing is cut before the choice

    const std::string tap = std::to_string(at->first) + " " + std::to_string(at->second);
    // The drop at 1 s is the same as in the first run, whose dump at 2 s showed the card, so the
    // tap at 2 s finds it in place. The bad file follows at 2.5 s, when the choice has been made.
    const auto replay = Write("choose.txt", "1 drop " + photo.string() + "\n2 down " + tap + "\n2.1 up " + tap +
                                                "\n2.5 drop " + Write("notes.png", "not a picture") + "\n");
    const auto dump = folder / "dropped.json";
    args = Headless((folder / "data").string(), {"--replay", replay, "--dump-scene", "3.5:" + dump.string()});
    args.insert(args.end(), screen.begin(), screen.end());
    const Outcome run = Run(args, false);
    ASSERT_EQ(run.code, 0) << run.err;
    // 80 pieces with their holders make 160 entries; the dump at 3.5 s comes after the bad drop,
    // so the refusal must leave the open puzzle alone.
    EXPECT_EQ(Pieces(dump, "dropped photo/").size(), 2 * 80u);
    // The name ends in .png but the content is plain text, so the refusal rests on the content.
    // The run still exits with 0.
    EXPECT_NE(run.err.find("notes.png: the file is neither a PNG nor a JPEG picture\n"), std::string::npos) << run.err;
}

TEST_F(OwnGamePicture, TheDaysPuzzleIsTheSameOnOneDateAndAnotherTheNextDay) {
    // Each name gets a data folder of its own, so equal pieces can only come from the date, not
    // from a puzzle kept by an earlier run.
    const auto dayRun = [&](const std::string& name, const std::string& date) {
        const auto dump = folder / (name + ".json");
        const Outcome run = Run(Headless((folder / name).string(), {"--day", "--date", date, "--quit-at", "3",
                                                                    "--dump-scene", "2.5:" + dump.string()}),
                                false);
        EXPECT_EQ(run.code, 0) << run.err;
        return Pieces(dump);
    };
    const auto one = dayRun("one", "2027-01-02");
    const auto again = dayRun("again", "2027-01-02");
    const auto next = dayRun("next", "2027-01-03");
    // Without this, two runs that dumped nothing would pass as the same puzzle.
    EXPECT_FALSE(one.empty());
    EXPECT_EQ(one, again);
    EXPECT_NE(one, next);
    // The date is well formed, but February has no 30th day; the program must refuse it with exit
    // code 2.
    const Outcome bad = Run(Headless((folder / "bad").string(), {"--day", "--date", "2027-02-30", "--quit-at", "1"}), false);
    EXPECT_EQ(bad.code, 2);
}

TEST_F(OwnGamePicture, TheMenuShowsMyPicturesFromTheStartAndRemovesAPictureOnlyWhenConfirmed) {
    // All runs of this test share this folder, so their order matters: each starts from what the
    // ones before it saved.
    const auto data = (folder / "data").string();
    const std::string setTutorial =
        ShellQuoted(TURNSHARD_PREFS_TOOL) + " --data " + ShellQuoted(data) + " set Tutorial 1";
    // Marks the tutorial as done before the first run, so that the program starts in the menu.
    ASSERT_EQ(std::system(setTutorial.c_str()), 0);
    const std::vector<std::string> screen = {"--size", "540x960"};
    // Runs the program with an optional replay and returns the dump taken 0.3 s before the quit: a
    // quit at 1.8 shows the scene at 1.5, so taps must come earlier than that.
    const auto run = [&](const std::string& name, const std::string& replay, double quitAt) {
        auto args = Headless(data, {"--quit-at", std::to_string(quitAt), "--dump-scene",
                                    std::to_string(quitAt - 0.3) + ":" + (folder / (name + ".json")).string()});
        args.insert(args.end(), screen.begin(), screen.end());
        if (!replay.empty()) {
            args.push_back("--replay");
            args.push_back(Write(name + ".txt", replay));
        }
        const Outcome outcome = Run(args, false);
        EXPECT_EQ(outcome.code, 0) << outcome.err;
        return folder / (name + ".json");
    };
    const std::string content = "Canvas/Menu/Viewport/Content/";

    // Never used: the day's tile and the "+" above the shipped stages, no own tile yet.
    const auto before = run("before", "", 2);
    EXPECT_EQ(Object(before, content + "Extra header 0/Stage")["text"], "Puzzle of the day");
    EXPECT_EQ(Object(before, content + "Extra header 1/Stage")["text"], "My pictures");
    EXPECT_EQ(Object(before, content + "Extra header 1/Progress")["text"], "0");
    EXPECT_FALSE(Object(before, content + "Tile 999").is_null());
    EXPECT_FALSE(Object(before, content + "Tile 998").is_null());
    EXPECT_TRUE(Object(before, content + "Tile 1000").is_null());
    EXPECT_FALSE(Object(before, content + "Tile 0").is_null());

    // Adds the picture to the shared folder; the next run, started without a file, must find it
    // there.
    ASSERT_EQ(Run(Headless(data, {"--quit-at", "2", "--pieces", "16", Photo("photo.jpg").string()}), false).code, 0);
    const auto shown = folder / "menu.png";
    // Screenshot and dump are taken at the same time, so the dumped rectangles fit the pixels
    // counted below.
    auto args = Headless(data, {"--quit-at", "2", "--screenshot", "1.7:" + shown.string(), "--dump-scene",
                                "1.7:" + (folder / "menu.json").string()});
    args.insert(args.end(), screen.begin(), screen.end());
    ASSERT_EQ(Run(args, false).code, 0);
    const auto menu = folder / "menu.json";
    EXPECT_EQ(Object(menu, content + "Extra header 0/Stage")["text"], "Puzzle of the day");
    EXPECT_EQ(Object(menu, content + "Extra header 1/Stage")["text"], "My pictures");
    EXPECT_EQ(Object(menu, content + "Extra header 1/Progress")["text"], "1");
    const auto plus = Object(menu, content + "Tile 998/Picture");
    const auto own = Object(menu, content + "Tile 1000/Picture");
    ASSERT_FALSE(plus.is_null() || own.is_null());
    EXPECT_EQ(plus["sprite"], "Textures/998");
    EXPECT_EQ(own["sprite"], "Textures/1000");
    // What a player sees: the "+" drawn in its slate, the photo's yellow disc on its tile.
    const Shot shot = Shot::Load(shown);
    EXPECT_GT(shot.Count(plus["rect"], {52, 64, 107}, 12), 500);
    // The wider tolerance of 30 leaves room for what JPEG and scaling do to the disc's colour.
    EXPECT_GT(shot.Count(own["rect"], {250, 220, 40}, 30), 500);

    // The tile offers Play and Remove; Remove asks again; Keep keeps it.
    const auto tile = Object(menu, content + "Tile 1000");
    // An open card does not outlast its run, so every later replay repeats the presses from the
    // start: the tile at 1 s, Remove at 1.4, the answer at 1.8.
    const std::string pressTile = Tap(1, tile);
    const auto offered = run("offered", pressTile, 1.8);
    EXPECT_EQ(Object(offered, "Canvas/OwnChoice/Card/Title")["text"], "Your picture");
    const auto remove = Object(offered, "Canvas/OwnChoice/Card/Choice1");
    ASSERT_FALSE(remove.is_null());
    const std::string pressRemove = pressTile + Tap(1.4, remove);
    const auto asked = run("asked", pressRemove, 1.9);
    EXPECT_EQ(Object(asked, "Canvas/OwnChoice/Card/Title")["text"], "Remove this picture from the game?");
    // The order differs from the first card: there Choice1 is Remove, here Choice0 removes and
    // Choice1 keeps.
    const auto confirm = Object(asked, "Canvas/OwnChoice/Card/Choice0");
    const auto keep = Object(asked, "Canvas/OwnChoice/Card/Choice1");
    ASSERT_FALSE(confirm.is_null() || keep.is_null());
    // Keep has to be tried before the confirmed removal, which deletes the file that both need.
    run("kept", pressRemove + Tap(1.8, keep), 2.6);
    EXPECT_EQ(Files(folder / "data/own", ".turnshard").size(), 1u);
    const auto removed = run("removed", pressRemove + Tap(1.8, confirm), 2.6);
    EXPECT_TRUE(Files(folder / "data/own", ".turnshard").empty());
    EXPECT_TRUE(Object(removed, content + "Tile 1000").is_null());
    EXPECT_EQ(Object(removed, content + "Extra header 1/Progress")["text"], "0");
}

}  // namespace
}  // namespace ts
