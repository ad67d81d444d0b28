// `turnshard-prefs code` as a player's helper runs it: the progress of one data folder printed as a
// code and merged into another, and every wrong code refused in one line with nothing changed.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "prefs_cli/PrefsTool.h"
#include "store/TempFolder.h"

namespace ts {
namespace {

using Ran = test::ToolRun;

class CodeCli : public ::testing::Test {
protected:
    // The tool on data folder `folder` of device `device`, with the pinned settings. The outputs
    // are small: read one after the other.
    Ran Run(const std::string& folder, const std::string& device, std::vector<std::string> args) {
        args.insert(args.begin(), {"--data", (home / folder).string(), "--device-id", device});
        return test::RunPrefsTool(args, test::PinnedToolEnv(home / "home"));
    }
    Ran Desk(std::vector<std::string> args) { return Run("desk", "desktop-device-1", std::move(args)); }
    Ran Phone(std::vector<std::string> args) { return Run("phone", "phone-device-002", std::move(args)); }

    test::TempFolder home;
};

std::string Line(const std::string& out) {
    return out.substr(0, out.find('\n'));
}

TEST_F(CodeCli, MovesThirtySolvedPuzzlesAndTheSettingsToAnotherFolderAndBack) {
    // Thirty puzzles on the desktop, the even ones; the phone has two of its own, one of them odd.
    for (int n = 0; n < 60; n += 2) ASSERT_EQ(Desk({"set", "Puzzle_" + std::to_string(n), "1"}).code, 0);
    const std::map<std::string, std::string> settings = {
        {"SettingsMusic", "25"}, {"SettingsEffects", "50"}, {"SettingsTurning", "150"},
        {"SettingsRelaxedSnap", "1"}, {"SettingsCue", "0"}, {"SettingsMotion", "1"}, {"SettingsLanguage", "2"}};
    for (const auto& [key, value] : settings) ASSERT_EQ(Desk({"set", key, value}).code, 0);
    ASSERT_EQ(Desk({"set", "DayLast", "20820", "--type", "long"}).code, 0);
    ASSERT_EQ(Desk({"set", "DayStreak", "4"}).code, 0);
    ASSERT_EQ(Phone({"set", "Puzzle_1", "1"}).code, 0);
    ASSERT_EQ(Phone({"set", "Puzzle_4", "1"}).code, 0);
    ASSERT_EQ(Phone({"set", "SettingsMusic", "75"}).code, 0);

    const Ran printed = Desk({"code"});
    ASSERT_EQ(printed.code, 0) << printed.err;
    const std::string code = Line(printed.out);
    EXPECT_EQ(code.size(), 42u) << code;
    EXPECT_EQ(code.substr(0, 3), "TS-");

    const Ran merged = Phone({"code", code});
    ASSERT_EQ(merged.code, 0) << merged.err;
    EXPECT_NE(merged.out.find("29 puzzles newly solved, 31 solved in all"), std::string::npos) << merged.out;
    for (int n = 0; n < 60; ++n) {
        const bool solved = n % 2 == 0 || n == 1;
        EXPECT_EQ(Phone({"get", "Puzzle_" + std::to_string(n)}).out, solved ? "1\n" : "0\n") << n;
    }
    for (const auto& [key, value] : settings) EXPECT_EQ(Phone({"get", key}).out, value + "\n") << key;
    EXPECT_EQ(Phone({"get", "DayLast", "--type", "long"}).out, "20820\n");
    EXPECT_EQ(Phone({"get", "DayStreak"}).out, "4\n");

    // And back: the desktop gains the phone's odd puzzle; a second merge changes nothing more.
    const std::string back = Line(Phone({"code"}).out);
    ASSERT_EQ(Desk({"code", back}).code, 0);
    EXPECT_EQ(Desk({"get", "Puzzle_1"}).out, "1\n");
    EXPECT_EQ(Line(Desk({"code"}).out), back);
    const Ran again = Desk({"code", back});
    EXPECT_NE(again.out.find("0 puzzles newly solved, 31 solved in all"), std::string::npos) << again.out;
}

TEST_F(CodeCli, AWrongCodeIsSaidInOneLineAndChangesNothing) {
    ASSERT_EQ(Desk({"set", "Puzzle_3", "1"}).code, 0);
    const std::string code = Line(Desk({"code"}).out);
    ASSERT_EQ(Phone({"set", "SettingsMusic", "25"}).code, 0);
    const std::string before = Phone({"raw"}).out;
    std::string mistyped = code;
    mistyped[10] = mistyped[10] == 'A' ? 'B' : 'A';
    struct Case {
        const char* name;
        std::string text;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"wrong checksum", mistyped, "a character is wrong"},
        {"truncated", code.substr(0, 30), "too short"},
        {"foreign", "QR" + code.substr(2), "not a Turnshard progress code"},
        {"too long", code + "-0000", "too long"},
    };
    for (const Case& c : cases) {
        const Ran ran = Phone({"code", c.text});
        EXPECT_EQ(ran.code, 2) << c.name;
        EXPECT_EQ(ran.out, "") << c.name;
        EXPECT_NE(ran.err.find(c.says), std::string::npos) << c.name << ": " << ran.err;
        EXPECT_EQ(std::count(ran.err.begin(), ran.err.end(), '\n'), 1) << c.name << ": " << ran.err;
        EXPECT_EQ(Phone({"raw"}).out, before) << c.name;
    }
    EXPECT_EQ(Phone({"code", "a", "b"}).code, 2);  // one code at a time
}

}  // namespace
}  // namespace ts
