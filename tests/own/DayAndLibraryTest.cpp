// The puzzle of the day (from the date, its record of solved days) and the own puzzles' folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <set>

#include "own/DayPuzzle.h"
#include "own/OwnLibrary.h"
#include "own/OwnMaker.h"
#include "platform/core/Shared.h"
#include "platform/services/Jpeg.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/store/PreferencePlatform.h"
#include "store/TempFolder.h"

namespace ts {
namespace {

// Checks the puzzle of the day and the store of own puzzles through their public calls. The day
// tests go from a date text to a day number or a plan, and the record tests work on plain day
// numbers in an in-memory store. The library tests build small JPEG photos, turn them into puzzles
// and keep them in a temporary folder, then look at the list, the file modes and which pictures
// count as new. Date makes a test fail when its text does not parse.
CivilDate Date(const char* text) {
    CivilDate date;
    EXPECT_TRUE(ParseDate(text, date)) << text;
    return date;
}

// 2000-01-01 is day 10957; 31 days of January and 29 of February make 1 March day 11017, so a
// missed leap day would show. The refused texts cover days and months out of range, missing digits
// and an empty text.
TEST(DayPuzzle, DatesCountFromTheEpochAndOnlyRealDaysParse) {
    EXPECT_EQ(DayNumber(Date("1970-01-01")), 0);
    EXPECT_EQ(DayNumber(Date("2000-03-01")), 11017);
    EXPECT_EQ(DayNumber(Date("2027-01-02")), 20820);
    CivilDate date;
    for (const char* bad : {"2027-02-29", "2027-13-01", "2027-00-10", "2027-1-02", "27-01-02", "2027-04-31", ""})
        EXPECT_FALSE(ParseDate(bad, date)) << bad;
    EXPECT_TRUE(ParseDate("2028-02-29", date));
}

TEST(DayPuzzle, TheSameDateGivesTheSamePuzzleAndTheNextDayAnother) {
    const DayPlan a = PlanDay(Date("2027-01-02"));
    const DayPlan b = PlanDay(Date("2027-01-02"));
    const DayPlan next = PlanDay(Date("2027-01-03"));
    EXPECT_EQ(a.picture, b.picture);
    EXPECT_EQ(a.seed, b.seed);
    EXPECT_EQ(a.pieces, b.pieces);
    EXPECT_NE(a.seed, next.seed);
    // Weekdays count from Monday as 0, so Saturday is 5 and Sunday 6.
    EXPECT_EQ(a.weekday, 5);  // a Saturday
    EXPECT_EQ(next.weekday, 6);
}

TEST(DayPuzzle, TheWeekGrowsHarderTowardsItsEndAndUsesManyPictures) {
    std::set<int> pictures;
    // Four weeks from Monday 2027-01-04: each day has more pieces than the same week's day before.
    for (int week = 0; week < 4; ++week) {
        // Starts again at 0 each week, since a Monday has fewer pieces than the Sunday before it.
        int before = 0;
        for (int d = 0; d < 7; ++d) {
            CivilDate date{2027, 1, 4 + week * 7 + d};
            if (date.day > 31) date = {2027, 2, date.day - 31};
            const DayPlan plan = PlanDay(date);
            EXPECT_EQ(plan.weekday, d);
            EXPECT_GT(plan.pieces, before) << week << " " << d;
            EXPECT_GE(plan.picture, 1);
            EXPECT_LT(plan.picture, kShippedPictures);
            before = plan.pieces;
            pictures.insert(plan.picture);
        }
    }
    // A set keeps each picture once, so the 28 days may repeat pictures but must use at least 16
    // different ones.
    EXPECT_GT(pictures.size(), 15u);
}

class DayRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        Singletons::ResetAll();
        PreferencePlatform::Install(std::make_unique<MemoryPreferenceStore>(), "device");
    }
    void TearDown() override { Singletons::ResetAll(); }
};

TEST_F(DayRecordTest, TheStreakCountsDaysInARowAndEndsWithADayMissed) {
    EXPECT_EQ(DayRecord::Streak(100), 0);
    DayRecord::Solve(100);
    DayRecord::Solve(101);
    DayRecord::Solve(101);  // twice: nothing more
    EXPECT_TRUE(DayRecord::Solved(101));
    EXPECT_FALSE(DayRecord::Solved(99));
    EXPECT_EQ(DayRecord::Streak(101), 2);
    // A day not yet solved does not end the streak: the count then runs back from the day before.
    // For 103 that day, 102, is unsolved too, which gives 0.
    EXPECT_EQ(DayRecord::Streak(102), 2);  // today still to solve
    EXPECT_EQ(DayRecord::Streak(103), 0);  // yesterday missed
    DayRecord::Solve(104);
    EXPECT_EQ(DayRecord::Streak(104), 1);
    // Days 100, 101 and 104; the second solve of 101 adds nothing.
    EXPECT_EQ(DayRecord::SolvedCount(), 3);
}

std::vector<std::uint8_t> Photo(std::uint8_t tint) {
    RgbxImage image{64, 64, std::vector<std::uint8_t>(64 * 64 * 4)};
    for (std::size_t i = 0; i < image.rgbx.size(); i += 4) {
        image.rgbx[i] = tint;
        // A row is 64 * 4 = 256 bytes, so i / 256 is the row number and green runs from 0 to 63
        // down the picture. Red holds the tint, which is what makes two photos differ.
        image.rgbx[i + 1] = static_cast<std::uint8_t>(i / 256);
    }
    return *EncodeJpeg(image, 90);
}

MadePuzzle Kept(std::uint8_t tint) {
    MadePuzzle made = MakeOwnPuzzle(Photo(tint), 16, "p");
    made.file.png = KeepablePicture(made);
    return made;
}

// The mask drops the file type and keeps the permission bits. If stat fails, info stays zeroed and
// the result is 0, which matches none of the expected modes.
mode_t Mode(const std::filesystem::path& file) {
    struct stat info {};
    stat(file.c_str(), &info);
    return info.st_mode & 0777;
}

TEST(OwnLibrary, KeepsPuzzlesPrivateInTheOrderAddedAndOnceEach) {
    test::TempFolder folder;
    OwnLibrary library(folder.Path());
    const auto first = library.Add(Kept(10));
    const auto second = library.Add(Kept(200));
    // The same tint gives the same photo, so Add answers with the id it already has and the list
    // stays at two.
    const auto again = library.Add(Kept(10));
    ASSERT_TRUE(first && second && again);
    EXPECT_EQ(again->id, first->id);
    const auto list = library.List();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].id, first->id);
    EXPECT_EQ(list[1].id, second->id);
    EXPECT_EQ(Mode(library.Folder()), 0700u);
    EXPECT_EQ(Mode(list[0].file), 0600u);
    EXPECT_EQ(Mode(list[0].thumbnail), 0600u);
    ASSERT_TRUE(library.Read(list[1]));

    EXPECT_TRUE(library.Remove(first->id));
    EXPECT_FALSE(library.Remove(first->id));
    // An id that would lead out of the library's folder is refused like an unknown one.
    EXPECT_FALSE(library.Remove("../prefs"));
    ASSERT_EQ(library.List().size(), 1u);
    // Added after a removal, a puzzle still comes last.
    const auto third = library.Add(Kept(90));
    ASSERT_TRUE(third);
    EXPECT_EQ(library.List().back().id, third->id);
}

TEST(OwnLibrary, APictureInThePicturesFolderIsTakenOnce) {
    test::TempFolder folder;
    OwnLibrary library(folder / "data");
    const auto pictures = folder / "pictures";
    std::filesystem::create_directories(pictures);
    const auto photo = Photo(1);
    std::ofstream(pictures / "b.jpg", std::ios::binary).write(reinterpret_cast<const char*>(photo.data()), static_cast<std::streamsize>(photo.size()));
    std::ofstream(pictures / "a.jpg", std::ios::binary).write(reinterpret_cast<const char*>(photo.data()), static_cast<std::streamsize>(photo.size()));
    const auto fresh = library.NewPictures(pictures);
    ASSERT_EQ(fresh.size(), 2u);
    // b.jpg was written first, so the order comes from the names. Both files hold the same bytes
    // and are still listed separately.
    EXPECT_EQ(fresh[0].filename(), "a.jpg");
    EXPECT_EQ(library.NewPictures(pictures).size(), 2u);  // until taken
    library.MarkTaken(fresh[0]);
    library.MarkTaken(fresh[1]);
    EXPECT_TRUE(library.NewPictures(pictures).empty());
    // One byte is no picture, yet the file is listed: NewPictures does not judge the content.
    std::ofstream(pictures / "c.jpg", std::ios::binary) << "x";
    EXPECT_EQ(library.NewPictures(pictures).size(), 1u);
    // A taken file counts as new again once its content is replaced, so this adds a.jpg to the
    // c.jpg still waiting.
    std::ofstream(pictures / "a.jpg", std::ios::binary) << "another picture under the same name";
    EXPECT_EQ(library.NewPictures(pictures).size(), 2u);
    EXPECT_TRUE(library.NewPictures(folder / "none").empty());
}

TEST(OwnLibrary, SpecialAndOversizedFilesAreNotRead) {
    test::TempFolder folder;
    std::string why;
    EXPECT_FALSE(ReadOutsideFile(folder.Path(), 100, &why));
    EXPECT_FALSE(why.empty());
    std::ofstream(folder / "big") << std::string(101, 'x');
    EXPECT_FALSE(ReadOutsideFile(folder / "big", 100, &why));
    // The limit is inclusive: 101 bytes pass at 101 and fail at 100. The reason argument may be
    // left out.
    EXPECT_TRUE(ReadOutsideFile(folder / "big", 101));
    // This device never reaches an end, so reading it to the end would not finish.
    EXPECT_FALSE(ReadOutsideFile("/dev/zero", 100));
}

}  // namespace
}  // namespace ts
