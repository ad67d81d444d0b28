// The progress code: what a code says comes back whole, every way a code goes wrong is refused with its
// own reason, and merging follows its rules against the store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "save/PrefsFixture.h"
#include "save/SPlayerPrefs.h"
#include "save/SavedGame.h"
#include "settings/ProgressCode.h"

namespace ts {
namespace {

using Fixture = test::PrefsFixture;

// Every field gets a value of its own where the type allows, so two fields swapped in packing
// would show. The solved puzzles sit on both sides of byte and word borders, 7 and 8, 31 and 32,
// and end with 59, the last one a code carries.
Progress Sample() {
    Progress p;
    // The one is widened before the shift: shifting a plain int by 32 or more is undefined, and
    // 32, 58 and 59 need the upper half.
    for (int n : {0, 1, 7, 8, 31, 32, 58, 59}) p.solved |= std::uint64_t{1} << n;
    p.dayLast = 20820;
    p.streak = 12;
    p.settings.musicPercent = 25;
    p.settings.effectsPercent = 75;
    p.settings.turningPercent = 150;
    p.settings.relaxedSnap = true;
    p.settings.cue = false;
    p.settings.motion = MotionChoice::Calm;
    p.settings.language = LanguageChoice::Russian;
    return p;
}

// The same code with its character at `index` (of the part after "TS-") moved one letter on.
std::string Mistyped(const std::string& code, std::size_t index) {
    // The prefix and the dashes go first, so `index` counts only the 32 data characters, 0 to 31.
    // The result is returned without dashes, so the reader has to accept an ungrouped code before
    // it can get as far as the checksum.
    std::string chars;
    for (char c : code.substr(3))
        if (c != '-') chars += c;
    const std::string alphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
    // The neighbour is taken from the alphabet, Z wrapping round to 0, so the new character is
    // always a legal one and differs from the old. Only the checksum can then tell; an arbitrary
    // letter could end as BadLetter instead.
    chars[index] = alphabet[(alphabet.find(chars[index]) + 1) % alphabet.size()];
    return "TS" + chars;
}

// A code the game would not write: its bytes changed after packing, checksum made good again.
std::string Forged(const Progress& p, std::size_t byte, std::uint8_t value) {
    std::uint8_t bytes[ProgressCode::kBytes];
    ProgressCode::Pack(p, bytes);
    bytes[byte] = value;
    // The checksum covers all bytes but its own two, and goes in after the change, high byte
    // first. Without this step each forged code would be refused as Checksum and never reach the
    // version and range checks. `byte` must therefore lie below 18.
    const std::uint16_t crc = ProgressCode::Checksum(bytes, ProgressCode::kBytes - 2);
    bytes[18] = static_cast<std::uint8_t>(crc >> 8);
    bytes[19] = static_cast<std::uint8_t>(crc);
    return ProgressCode::Encode(bytes);
}

TEST(ProgressCode, WritesPrefixAndEightGroupsFromItsAlphabet) {
    const std::string code = ProgressCode::Write(Sample());
    // Three for the prefix, eight groups of four and the seven dashes between them: 42 characters,
    // which carry the 20 bytes at five bits each.
    ASSERT_EQ(code.size(), 3 + 8 * 4 + 7);
    EXPECT_EQ(code.substr(0, 3), "TS-");
    for (std::size_t i = 3; i < code.size(); ++i) {
        // The first group fills 3 to 6, so dashes fall on 7, 12 and so on to 37, where i - 2 is a
        // multiple of five.
        if ((i - 2) % 5 == 0) {
            EXPECT_EQ(code[i], '-') << code;
        } else {
            EXPECT_NE(std::string("0123456789ABCDEFGHJKMNPQRSTVWXYZ").find(code[i]), std::string::npos) << code;
        }
    }
}

TEST(ProgressCode, RoundTripsEveryField) {
    const std::vector<Progress> cases = [] {
        std::vector<Progress> list{Progress{}, Sample()};
        Progress all;
        // Bits 0 to 59 set, every puzzle a code can hold; bit 60 would be refused as damage.
        all.solved = (std::uint64_t{1} << 60) - 1;
        // Day 0 is a real day and must not come back as -1, the value for no day at all.
        all.dayLast = 0;
        // The largest streak that fits in 16 bits.
        all.streak = 65535;
        all.settings.turningPercent = 200;
        all.settings.musicPercent = 0;
        all.settings.motion = MotionChoice::Full;
        all.settings.language = LanguageChoice::English;
        list.push_back(all);
        Progress low;
        low.settings.turningPercent = 50;
        low.solved = 1;
        list.push_back(low);
        return list;
    }();
    for (const Progress& p : cases) {
        const std::string code = ProgressCode::Write(p);
        const CodeReading read = ProgressCode::Read(code);
        // This has to be an ASSERT: the next line dereferences the optional, which is empty when
        // the reading failed.
        ASSERT_TRUE(read.progress) << code << ": " << ProgressCode::Explain(read.fault);
        EXPECT_EQ(*read.progress, p) << code;
    }
}

TEST(ProgressCode, ForgivesWhatPeopleDoToACode) {
    const Progress p = Sample();
    std::string code = ProgressCode::Write(p);
    std::string lower;
    for (char c : code) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    std::string spaced;
    for (char c : code) spaced += c == '-' ? ' ' : c;
    // O stands for 0 and a small l for 1. Neither letter is in the alphabet, so reading them as
    // digits cannot clash with a real character.
    std::string readAlike = code;
    for (char& c : readAlike) {
        if (c == '0') c = 'O';
        if (c == '1') c = 'l';
    }
    for (const std::string& text : {lower, spaced, readAlike, "  " + code + "\n"}) {
        const CodeReading read = ProgressCode::Read(text);
        ASSERT_TRUE(read.progress) << text;
        EXPECT_EQ(*read.progress, p) << text;
    }
}

TEST(ProgressCode, RefusesEachFaultWithItsOwnReason) {
    const std::string code = ProgressCode::Write(Sample());
    // The same progress as the sample; only the forged byte 0 makes it a code of another version.
    Progress newer = Sample();
    struct Case {
        std::string name;
        std::string text;
        CodeFault fault;
    };
    // Each case breaks one thing, so the expected fault also fixes the order of the checks: "TS-"
    // alone is Truncated while an empty text is Foreign, and a mistyped first character is
    // Checksum, not Version. In the forged rows byte 8 holds the top bits of the solved set, so
    // 0x1F sets bit 60; 101 and 49 lie one step outside their ranges, and the language sits from
    // bit 4 of byte 17.
    const std::vector<Case> cases = {
        {"empty", "", CodeFault::Foreign},
        {"foreign prefix", "XS" + code.substr(2), CodeFault::Foreign},
        {"a web address", "https://example.invalid/", CodeFault::Foreign},
        {"truncated by one", code.substr(0, code.size() - 1), CodeFault::Truncated},
        {"only the prefix", "TS-", CodeFault::Truncated},
        {"one too many", code + "A", CodeFault::TooLong},
        {"doubled", code + code, CodeFault::TooLong},
        {"a U", code.substr(0, 5) + "U" + code.substr(6), CodeFault::BadLetter},
        {"punctuation", code.substr(0, 5) + "!" + code.substr(6), CodeFault::BadLetter},
        {"first character mistyped", Mistyped(code, 0), CodeFault::Checksum},
        {"middle character mistyped", Mistyped(code, 15), CodeFault::Checksum},
        {"last character mistyped", Mistyped(code, 31), CodeFault::Checksum},
        {"newer version", Forged(newer, 0, 2), CodeFault::Version},
        {"version zero", Forged(newer, 0, 0), CodeFault::Version},
        {"a 61st puzzle", Forged(newer, 8, 0x1F), CodeFault::Damaged},
        {"music above 100", Forged(newer, 14, 101), CodeFault::Damaged},
        {"turning below 50", Forged(newer, 16, 49), CodeFault::Damaged},
        {"unknown language", Forged(newer, 17, 3 << 4), CodeFault::Damaged},
    };
    for (const Case& c : cases) {
        const CodeReading read = ProgressCode::Read(c.text);
        EXPECT_FALSE(read.progress) << c.name;
        EXPECT_EQ(read.fault, c.fault) << c.name << ": " << ProgressCode::Explain(read.fault);
        EXPECT_FALSE(ProgressCode::Explain(read.fault).empty()) << c.name;
        // A new fault needs both an explanation and a text key, or its row fails here.
        EXPECT_FALSE(ProgressCode::TextKey(read.fault).empty()) << c.name;
    }
}

class MergeTest : public Fixture {};

// An entry of 0 counts as unsolved just like a missing one, so only bit 3 is set at the end.
TEST_F(MergeTest, StoredProgressReadsTheGameKeys) {
    SPlayerPrefs::SetInt(SaveKeys::Puzzle(3), 1);
    SPlayerPrefs::SetInt(SaveKeys::Puzzle(4), 0);
    SPlayerPrefs::SetInt(SaveKeys::Puzzle(60), 1);  // beyond the shipped puzzles: not in a code
    SPlayerPrefs::SetLong("DayLast", 20000);
    SPlayerPrefs::SetInt("DayStreak", 3);
    SPlayerPrefs::SetInt(SettingsKeys::Turning, 125);
    const Progress p = StoredProgress();
    EXPECT_EQ(p.solved, std::uint64_t{1} << 3);
    EXPECT_EQ(p.dayLast, 20000);
    EXPECT_EQ(p.streak, 3);
    EXPECT_EQ(p.settings.turningPercent, 125);
}

TEST_F(MergeTest, APuzzleSolvedOnEitherSideIsSolved) {
    SPlayerPrefs::SetInt(SaveKeys::Puzzle(1), 1);
    SPlayerPrefs::SetInt(SaveKeys::Puzzle(2), 1);
    Progress code;
    code.solved = std::uint64_t{1} << 2 | std::uint64_t{1} << 5 | std::uint64_t{1} << 59;
    const MergeResult result = MergeProgress(code);
    // The code brings 2, 5 and 59, but 2 is solved here already, so two are new.
    EXPECT_EQ(result.newlySolved, 2);
    for (int n = 0; n < Progress::kPuzzles; ++n)
        EXPECT_EQ(SPlayerPrefs::GetInt(SaveKeys::Puzzle(n), 0) == 1, n == 1 || n == 2 || n == 5 || n == 59) << n;
    // Nothing unsolved is written: an unsolved puzzle has no entry.
    EXPECT_FALSE(SPlayerPrefs::HasKey(SaveKeys::Puzzle(0)));
}

TEST_F(MergeTest, TheLaterStreakWins) {
    struct Case {
        const char* name;
        std::int64_t hereLast;
        int hereStreak;
        std::int64_t codeLast;
        int codeStreak;
        std::int64_t wantLast;
        int wantStreak;
    };
    // The later last day decides, even against a longer streak: day 100 with 2 beats day 90 with
    // 9. Only on the same day does the longer streak win. A last day of -1 means no streak on that
    // side.
    const std::vector<Case> cases = {
        {"none here", -1, 0, 100, 4, 100, 4},
        {"code later", 90, 9, 100, 2, 100, 2},
        {"here later", 100, 2, 90, 9, 100, 2},
        {"same day, code longer", 100, 2, 100, 5, 100, 5},
        {"same day, here longer", 100, 5, 100, 2, 100, 5},
        {"none in the code", 100, 5, -1, 0, 100, 5},
    };
    for (const Case& c : cases) {
        SPlayerPrefs::DeleteAll();
        // With no streak here the keys stay absent, as in an empty store, instead of holding -1.
        if (c.hereLast >= 0) {
            SPlayerPrefs::SetLong("DayLast", c.hereLast);
            SPlayerPrefs::SetInt("DayStreak", c.hereStreak);
            SPlayerPrefs::SetInt("DaySolved_" + std::to_string(c.hereLast), 1);
        }
        Progress code;
        code.dayLast = c.codeLast;
        code.streak = c.codeStreak;
        MergeProgress(code);
        // The fallback of -1000 is no value from the table, so a missing entry cannot pass for a
        // wanted one.
        EXPECT_EQ(SPlayerPrefs::GetLong("DayLast", -1000), c.wantLast) << c.name;
        EXPECT_EQ(SPlayerPrefs::GetInt("DayStreak", 0), c.wantStreak) << c.name;
        // The day the streak ends on counts as solved, as the day's puzzle reads it.
        EXPECT_EQ(SPlayerPrefs::GetInt("DaySolved_" + std::to_string(c.wantLast), 0), 1) << c.name;
    }
}

// The settings are replaced as a whole, not field by field: the 50 percent music and relaxed snap
// stored here must give way even though the code holds only defaults for them.
TEST_F(MergeTest, SettingsComeFromTheCode) {
    GameSettings here;
    here.musicPercent = 50;
    here.relaxedSnap = true;
    here.Store();
    Progress code;
    code.settings.turningPercent = 75;
    code.settings.cue = false;
    MergeProgress(code);
    EXPECT_EQ(GameSettings::Load(), code.settings);
}

TEST_F(MergeTest, ForgetProgressKeepsTheSettings) {
    SPlayerPrefs::SetInt(SaveKeys::Puzzle(7), 1);
    SPlayerPrefs::SetLong("DayLast", 300);
    // A streak of 2 ending on day 300 covers 299 and 300, and the marks of both days have to go,
    // not just the last.
    SPlayerPrefs::SetInt("DayStreak", 2);
    SPlayerPrefs::SetInt("DaySolved_299", 1);
    SPlayerPrefs::SetInt("DaySolved_300", 1);
    SPlayerPrefs::SetInt(SettingsKeys::Music, 25);
    ForgetProgress();
    EXPECT_EQ(StoredProgress().solved, 0u);
    EXPECT_EQ(StoredProgress().dayLast, -1);
    EXPECT_FALSE(SPlayerPrefs::HasKey("DaySolved_299"));
    EXPECT_FALSE(SPlayerPrefs::HasKey("DaySolved_300"));
    EXPECT_EQ(GameSettings::Load().musicPercent, 25);
}

class SettingsTest : public Fixture {};

TEST_F(SettingsTest, DefaultsAreTheUsualGameAndNothingIsStoredForThem) {
    const GameSettings settings = GameSettings::Load();
    EXPECT_EQ(settings, GameSettings{});
    EXPECT_EQ(settings.SnapDegrees(), 3.0f);
    EXPECT_EQ(settings.TurningScale(), 1.0f);
    EXPECT_EQ(settings.MusicVolume(), 1.0f);
    EXPECT_TRUE(settings.cue);
    EXPECT_FALSE(settings.CalmMotion(false));
    EXPECT_TRUE(settings.CalmMotion(true));  // following the system
    settings.Store();
    // Defaults leave the store empty, so a missing entry and a default setting are the same thing
    // to Load.
    EXPECT_TRUE(store->Entries().empty());
}

// A bad entry falls back to the default and is not clamped to the nearest limit: music of -1 reads
// as 100, not 0, and turning of 49 as 100, not 50.
TEST_F(SettingsTest, OutOfRangeEntriesReadAsDefaults) {
    struct Case {
        std::string_view key;
        int stored;
    };
    for (const Case& c : std::vector<Case>{{SettingsKeys::Music, 101}, {SettingsKeys::Music, -1},
                                           {SettingsKeys::Turning, 49}, {SettingsKeys::Turning, 201},
                                           {SettingsKeys::Relaxed, 2}, {SettingsKeys::Cue, 7},
                                           {SettingsKeys::Motion, 3}, {SettingsKeys::Language, -2}}) {
        // Clearing the store leaves one bad entry at a time, so a failure names the key at fault.
        SPlayerPrefs::DeleteAll();
        SPlayerPrefs::SetInt(c.key, c.stored);
        EXPECT_EQ(GameSettings::Load(), GameSettings{}) << c.key << " " << c.stored;
    }
    // Text where a number belongs also reads as the default.
    SPlayerPrefs::SetString(SettingsKeys::Music, "loud");
    EXPECT_EQ(GameSettings::Load().musicPercent, 100);
}

TEST_F(SettingsTest, StepsGoRoundTheirChoices) {
    struct Case {
        int from;
        int volume;
        int turning;
    };
    // Each row feeds the same start to both steppers, so some starts are no choice of one or the
    // other. The next higher choice is taken, 60 going to 75 in both, and from the top or beyond
    // it goes back to the lowest: volume 100 to 0, turning 200 to 50.
    for (const Case& c : std::vector<Case>{{0, 25, 50}, {25, 50, 50}, {100, 0, 125}, {50, 75, 75},
                                           {200, 0, 50}, {60, 75, 75}}) {
        EXPECT_EQ(GameSettings::NextVolume(c.from), c.volume) << c.from;
        EXPECT_EQ(GameSettings::NextTurning(c.from), c.turning) << c.from;
    }
}

}  // namespace
}  // namespace ts
