// turnshard-prefs as a user runs it: a child process with its own environment, whose output and exit
// status are checked. Every run gets a fresh data folder and the documented preference settings, unless
// a test says otherwise.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <map>

#include "prefs_cli/PrefsTool.h"
#include "save/PinnedSettings.h"
#include "store/TempFolder.h"

namespace ts {
namespace {

using std::filesystem::path;

using Result = test::ToolRun;
// The environment of a run: the pinned settings and the given HOME, nothing else from ours.
using Env = test::ToolEnv;

class PrefsCli : public ::testing::Test {
protected:
    Env BaseEnv() const { return test::PinnedToolEnv(home / "home"); }

    // Runs the tool with `args` as given (no --data added), under a file-size limit in bytes if given.
    Result RunPlain(const std::vector<std::string>& args, const Env& env,
                    std::optional<rlim_t> fileSizeLimit = std::nullopt) {
        return test::RunPrefsTool(args, env, fileSizeLimit);
    }

    // Runs the tool on this test's data folder and fixed device id.
    Result Run(std::vector<std::string> args, const Env& extra = {},
               std::optional<rlim_t> fileSizeLimit = std::nullopt) {
        // An extra variable replaces the pinned one of the same name or is added beside the
        // others, so a test names just what it changes.
        Env env = BaseEnv();
        for (const auto& [name, value] : extra) env[name] = value;
        // The options go before the command: Run({"get", "Style"}) executes the tool with --data,
        // the folder, --device-id, test-device-0001, get, Style. The vector is a copy, so the
        // caller's list stays as it was.
        args.insert(args.begin(), {"--data", data.string(), "--device-id", "test-device-0001"});
        return RunPlain(args, env, fileSizeLimit);
    }

    // Must be declared before data, whose initializer uses it: members are initialized in order of
    // declaration.
    test::TempFolder home;
    path data = home / "data";
};

// Checks stored bytes against values computed outside the tool, so a changed hash, encoding or
// padding shows up even while set and get still agree with each other. "1" is two bytes in
// UTF-16LE, padded to one 8-byte DES block, which gives the 12 base64 characters expected here.
TEST_F(PrefsCli, WritesTheStoredFormPinnedByIndependentTools) {
    // Name: printf '%s' "Style${SECRET}test-device-0001" | md5sum
    // Value: printf 1 | iconv -f UTF-8 -t UTF-16LE |
    //          openssl enc -des-cbc -K $KEY -iv $IV -provider legacy -provider default | base64 -w0
    ASSERT_EQ(Run({"set", "Style", "1"}).code, 0);
    const Result raw = Run({"raw"});
    EXPECT_EQ(raw.code, 0);
    EXPECT_EQ(raw.out, "3dbbda9a2d95bfeee8463406ba493971\trLkqfyhRf/8=\n");
}

// Leaves the three settings out of the environment, so the tool has to use those it was built
// with. Getting the same stored line as with the pinned settings shows that the two sets agree.
TEST_F(PrefsCli, BuildDefaultsGiveTheDocumentedStoredForm) {
    if (!TURNSHARD_PREFS_DOCUMENTED_SETTINGS) GTEST_SKIP() << "this build was configured with other settings";
    const Env none = {{"HOME", (home / "home").string()}};
    const std::vector<std::string> at = {"--data", data.string(), "--device-id", "test-device-0001"};
    auto with = [&](std::vector<std::string> args) {
        args.insert(args.begin(), at.begin(), at.end());
        return args;
    };
    ASSERT_EQ(RunPlain(with({"set", "Style", "1"}), none).code, 0);
    EXPECT_EQ(RunPlain(with({"raw"}), none).out, "3dbbda9a2d95bfeee8463406ba493971\trLkqfyhRf/8=\n");
}

// Replaces one pinned setting at a time by a malformed one. Reading back 1 with status 0 shows the
// fallback took effect: another secret would have hidden the entry, and another key or vector
// would have spoiled its value.
TEST_F(PrefsCli, EnvironmentValuesOfTheWrongFormAreIgnored) {
    ASSERT_EQ(Run({"set", "Style", "1"}).code, 0);
    // Each entry breaks a different rule: length, character set, hex digits or key strength. The
    // second secret has 53 characters, as many as the valid one in the next test, so its '!' is
    // what disqualifies it.
    const Env wrong[] = {
        {{"TURNSHARD_PREFS_SECRET", "short"}},
        {{"TURNSHARD_PREFS_SECRET", std::string(52, 'a') + "!"}},
        {{"TURNSHARD_PREFS_KEY", "0123456789abcdeZ"}},
        {{"TURNSHARD_PREFS_KEY", "0101010101010101"}},  // a weak DES key
        {{"TURNSHARD_PREFS_IV", "0123"}},
    };
    for (const auto& env : wrong) {
        // Pinned values replaced by wrong ones fall back to the build defaults, which this test only knows
        // to match the pinned ones when the build kept the documented settings.
        if (!TURNSHARD_PREFS_DOCUMENTED_SETTINGS)
            GTEST_SKIP() << "this build was configured with other settings";
        const Result get = Run({"get", "Style"}, env);
        EXPECT_EQ(get.code, 0) << env.begin()->first << "=" << env.begin()->second;
        EXPECT_EQ(get.out, "1\n");
    }
}

// The secret goes into the hashed name while key and vector go into the value alone, which is why
// the two kinds of mismatch end in different exit statuses.
TEST_F(PrefsCli, OtherValidSettingsCannotReadTheEntries) {
    ASSERT_EQ(Run({"set", "Style", "1"}).code, 0);
    // Another secret: another name, so the entry is absent.
    const Result otherSecret =
        Run({"get", "Style", "--default", "5"}, {{"TURNSHARD_PREFS_SECRET", std::string(53, 'Q')}});
    EXPECT_EQ(otherSecret.code, 1);
    EXPECT_EQ(otherSecret.out, "5\n");
    // Another key or vector: the name matches but the value does not decipher to a number: the default.
    for (const Env& env : {Env{{"TURNSHARD_PREFS_KEY", "0123456789abcdef"}},
                           Env{{"TURNSHARD_PREFS_IV", "0000000000000000"}}}) {
        // Status 0 although the default is printed: the status tells whether the entry exists, not
        // whether its value could be read.
        const Result get = Run({"get", "Style", "--default", "5"}, env);
        EXPECT_EQ(get.code, 0) << env.begin()->first;
        EXPECT_EQ(get.out, "5\n") << env.begin()->first;
    }
    EXPECT_EQ(Run({"get", "Style"}).out, "1\n");  // the entry is untouched
}

// Every case writes to the same key, so a set also has to replace a value that was stored as
// another type.
TEST_F(PrefsCli, EveryTypeRoundTrips) {
    struct Case {
        const char* type;
        std::string value;
        std::string printed;
    };
    // The printed form is the parsed value, not the text given: " +42 " comes back as 42 and 1e3
    // as 1000. The integers include the lowest 32-bit and the highest 64-bit value, and 0.1 must
    // print without the digits that float rounding would add.
    const Case cases[] = {
        {"int", "-45", "-45"},
        {"int", " +42 ", "42"},
        {"int", "-2147483648", "-2147483648"},
        {"long", "9223372036854775807", "9223372036854775807"},
        {"float", "0.5", "0.5"},
        {"float", "1e3", "1000"},
        {"float", "0.1", "0.1"},
        {"string", "\xd0\x9f\xd0\xb0\xd0\xb7\xd0\xbb and more", "\xd0\x9f\xd0\xb0\xd0\xb7\xd0\xbb and more"},
        {"string", "", ""},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Run({"set", "k", c.value, "--type", c.type}).code, 0) << c.type << " " << c.value;
        const Result get = Run({"get", "k", "--type", c.type});
        EXPECT_EQ(get.code, 0);
        EXPECT_EQ(get.out, c.printed + "\n") << c.type << " " << c.value;
    }
    // The default type is the game's: a 32-bit integer.
    ASSERT_EQ(Run({"set", "n", "7"}).code, 0);
    // The integer is stored as its decimal text, so reading it as a string works and gives the
    // same digits.
    EXPECT_EQ(Run({"get", "n", "--type", "string"}).out, "7\n");
}

// The value goes to standard output even when the entry is missing, and the message to standard
// error, so a script can use the output and look at the status separately.
TEST_F(PrefsCli, MissingEntriesExitWithOne) {
    const Result get = Run({"get", "Nothing"});
    EXPECT_EQ(get.code, 1);
    EXPECT_EQ(get.out, "0\n");
    EXPECT_EQ(get.err, "turnshard-prefs: no entry for 'Nothing'\n");
    const Result withDefault = Run({"get", "Nothing", "--default", "7"});
    EXPECT_EQ(withDefault.code, 1);
    EXPECT_EQ(withDefault.out, "7\n");
    EXPECT_EQ(Run({"has", "Nothing"}).code, 1);
    // A stored 0 prints just like a missing entry in get; the status is what tells them apart.
    ASSERT_EQ(Run({"set", "Nothing", "0"}).code, 0);
    const Result has = Run({"has", "Nothing"});
    EXPECT_EQ(has.code, 0);
    EXPECT_EQ(has.out + has.err, "");
}

TEST_F(PrefsCli, BadUsageExitsWithTwoAndOneLine) {
    // Covers missing and unknown commands, wrong argument counts, values that do not fit their
    // type, options the command does not take, and an option without its value. 2147483648 is
    // 2^31, one more than a 32-bit integer holds. Run still adds its two options, so the empty
    // list means options without a command.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"bogus"},
        {"get"},
        {"get", "a", "b"},
        {"set", "a"},
        {"set", "a", "abc"},
        {"set", "a", "2147483648"},
        {"set", "a", "1.5", "--type", "long"},
        {"set", "a", "x", "--type", "bogus"},
        {"get", "a", "--type"},
        {"get", "a", "--default", "abc"},
        {"has", "a", "--type", "int"},
        {"delete-all", "--default", "1"},
        {"raw", "extra"},
        {"get", "a", "--frobnicate"},
    };
    for (const auto& args : cases) {
        const Result result = Run(args);
        std::string shown;
        for (const auto& arg : args) shown += arg + " ";
        EXPECT_EQ(result.code, 2) << shown;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << shown << ": " << result.err;
        EXPECT_EQ(result.out, "") << shown;
    }
    // These go through RunPlain because the fault lies in the leading options, which Run would
    // fill in correctly.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--data"}, {"--what", "raw"}}) {
        EXPECT_EQ(RunPlain(args, BaseEnv()).code, 2);
    }
    EXPECT_FALSE(std::filesystem::exists(data));  // nothing was opened for bad usage
    const Result help = RunPlain({"--help"}, BaseEnv());
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("usage: turnshard-prefs"), std::string::npos);
}

// The other device's "a" has a different hashed name, so deleting "a" here must leave it alone.
// delete-all makes no such distinction: raw lists every row, and afterwards it prints nothing.
TEST_F(PrefsCli, DeleteRemovesOneAndDeleteAllEverything) {
    ASSERT_EQ(Run({"set", "a", "1"}).code, 0);
    ASSERT_EQ(Run({"set", "b", "2"}).code, 0);
    // An entry of another device in the same store.
    ASSERT_EQ(
        RunPlain({"--data", data.string(), "--device-id", "elsewhere", "set", "a", "9"}, BaseEnv()).code, 0);
    ASSERT_EQ(Run({"delete", "a"}).code, 0);
    EXPECT_EQ(Run({"has", "a"}).code, 1);
    EXPECT_EQ(Run({"get", "b"}).out, "2\n");
    EXPECT_EQ(RunPlain({"--data", data.string(), "--device-id", "elsewhere", "get", "a"}, BaseEnv()).out,
              "9\n");
    ASSERT_EQ(Run({"delete-all"}).code, 0);
    EXPECT_EQ(Run({"raw"}).out, "");
}

// Without --data, XDG_DATA_HOME decides the folder, and HOME serves when that variable is unset.
// None of these folders exists beforehand, so the tool also has to create the whole path.
TEST_F(PrefsCli, UsesTheUsersDataFolderAndThisDevicesIdByDefault) {
    Env env = BaseEnv();
    env["XDG_DATA_HOME"] = (home / "xdg").string();
    ASSERT_EQ(RunPlain({"set", "Style", "1"}, env).code, 0);
    EXPECT_TRUE(std::filesystem::exists(home / "xdg" / "turnshard" / "prefs.db"));
    EXPECT_EQ(RunPlain({"get", "Style"}, env).out, "1\n");  // the same device id on the next run
    EXPECT_EQ(RunPlain({"--device-id", "another", "get", "Style"}, env).code, 1);

    env.erase("XDG_DATA_HOME");
    ASSERT_EQ(RunPlain({"set", "Style", "1"}, env).code, 0);
    EXPECT_TRUE(std::filesystem::exists(home / "home" / ".local" / "share" / "turnshard" / "prefs.db"));
}

TEST_F(PrefsCli, UnreadableStoreIsMovedAsideAndStartsEmpty) {
    std::filesystem::create_directories(data);
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // tool starts. It lacks SQLite's file header, so SQLite refuses to treat it as a database.
    std::ofstream(data / "prefs.db") << "not a database";
    const Result get = Run({"get", "Style"});
    // Status 1 is the ordinary answer for a missing entry: after moving the file aside the tool
    // carries on with an empty store.
    EXPECT_EQ(get.code, 1);
    EXPECT_NE(get.err.find("moved it to"), std::string::npos) << get.err;
    bool found = false;
    for (const auto& entry : std::filesystem::directory_iterator(data)) {
        // The end of the new name is not fixed, so the file is found by its prefix. Comparing its
        // contents shows that the old bytes were kept.
        if (entry.path().filename().string().starts_with("prefs.db.corrupt-")) {
            std::ifstream in(entry.path());
            found = std::string(std::istreambuf_iterator<char>(in), {}) == "not a database";
        }
    }
    EXPECT_TRUE(found);
}

// A path that is already a plain file cannot become a folder, so opening the store fails before
// any entry is touched.
TEST_F(PrefsCli, FolderThatCannotHoldAStoreExitsWithThree) {
    std::ofstream(home / "file") << "x";
    const Result result = RunPlain({"--data", (home / "file").string(), "raw"}, BaseEnv());
    EXPECT_EQ(result.code, 3);
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
}

TEST_F(PrefsCli, RawKeepsOneEntryALineWhateverOthersStored) {
    ASSERT_EQ(Run({"set", "a", "1"}).code, 0);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data / "prefs.db").c_str(), &db), SQLITE_OK);
    // Plants a row directly, since names written by the tool are hashes and could not contain a
    // tab. The C++ escapes put a real tab, line feed and escape character into the row. In the
    // listing they come out as visible escapes and the backslash is doubled, so the one real tab
    // on a line still separates name from value.
    sqlite3_exec(db, "INSERT INTO prefs VALUES ('z\tname', 'line\nbreak\\ and \x1b[31m')", nullptr, nullptr,
                 nullptr);
    sqlite3_close(db);
    const Result raw = Run({"raw"});
    // printf '%s' "a${SECRET}test-device-0001" | md5sum gives the first name; the value is that of "1".
    EXPECT_EQ(raw.out,
              "a56ce477ec97098728b1cc72c7ea31c6\trLkqfyhRf/8=\n"
              "z\\tname\tline\\nbreak\\\\ and \\x1b[31m\n");
}

// Gathers both output streams from successful runs, a missing entry, bad usage and the help text,
// then searches them for each setting as it was passed in.
TEST_F(PrefsCli, NeverPrintsTheSettings) {
    std::string everything;
    for (const auto& args : std::vector<std::vector<std::string>>{{"set", "a", "1"},
                                                                  {"get", "a"},
                                                                  {"has", "a"},
                                                                  {"raw"},
                                                                  {"get", "x"},
                                                                  {"bogus"},
                                                                  {"set", "a", "x"}}) {
        const Result result = Run(args);
        everything += result.out + result.err;
    }
    everything += RunPlain({"--help"}, BaseEnv()).out;
    for (const char* setting : {test::kSecret, test::kKeyHex, test::kIvHex}) {
        EXPECT_EQ(everything.find(setting), std::string::npos);
    }
}

TEST_F(PrefsCli, WritesIntoALockedStoreExitWithFourAndChangeNothing) {
    ASSERT_EQ(Run({"set", "a", "1"}).code, 0);
    // Another program holds the write lock for longer than the tool waits.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data / "prefs.db").c_str(), &db), SQLITE_OK);
    // BEGIN EXCLUSIVE takes the write lock at once and keeps it until the ROLLBACK below. The
    // DELETE matches no row, so the transaction changes nothing itself.
    ASSERT_EQ(sqlite3_exec(db, "BEGIN EXCLUSIVE; DELETE FROM prefs WHERE 0", nullptr, nullptr, nullptr),
              SQLITE_OK);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"set", "b", "2"}, {"delete", "a"}}) {
        const Result result = Run(args);
        EXPECT_EQ(result.code, 4) << args[0];
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_NE(result.err.find("could not write the store"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("database is locked"), std::string::npos) << result.err;
    }
    // The lock has to go before the closing checks, so that they look at the store in its ordinary
    // state.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(Run({"has", "b"}).code, 1);
    EXPECT_EQ(Run({"get", "a"}).out, "1\n");
}

// The limit is 65536 bytes. The 120000 letters become 240000 bytes in UTF-16LE and about 320000
// characters once enciphered and base64-encoded, so this one value is several times too large. The
// later runs have no limit and must find the store usable, with the old entry intact.
TEST_F(PrefsCli, AWriteBeyondTheFileSizeLimitExitsWithFourInsteadOfBeingKilled) {
    ASSERT_EQ(Run({"set", "a", "1"}).code, 0);
    // Room for the store as it is and the log's index, not for a log of this value.
    const Result big = Run({"set", "big", std::string(120000, 'b'), "--type", "string"}, {}, 64 * 1024);
    EXPECT_EQ(big.code, 4) << "-1: killed by the signal of the limit; " << big.err;
    EXPECT_EQ(std::count(big.err.begin(), big.err.end(), '\n'), 1) << big.err;
    EXPECT_EQ(big.out, "");
    EXPECT_EQ(Run({"has", "big"}).code, 1);
    EXPECT_EQ(Run({"get", "a"}).out, "1\n");
}

// Escape sequences in an argument could recolour a terminal or change its title if echoed as they
// are. The quote is escaped too, so the end of the quoted name stays unambiguous.
TEST_F(PrefsCli, MessagesQuoteWhatTheyNameWithControlsEscaped) {
    const Result get = Run({"get", "a\nb\x1b[31m'"});
    EXPECT_EQ(get.code, 1);
    EXPECT_EQ(get.err, "turnshard-prefs: no entry for 'a\\nb\\x1b[31m\\''\n");
    const Result usage = Run({"\x1b]0;title\x07"});
    EXPECT_EQ(usage.code, 2);
    EXPECT_EQ(usage.err, "turnshard-prefs: unknown command '\\x1b]0;title\\x07' (see --help)\n");
}

// The bytes of every file in the data folder, by name: what "unchanged" means for the store.
std::map<std::string, std::string> FolderBytes(const path& folder) {
    // A map makes the comparison independent of the order in which the folder is listed. It also
    // notices files that appear or vanish, such as a log left beside the database.
    std::map<std::string, std::string> bytes;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        bytes[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in), {}};
    }
    return bytes;
}

void WriteText(const path& file, const std::string& text) {
    // The stream is a temporary, so the file is flushed and closed before the next run reads it.
    // Existing contents are replaced.
    std::ofstream(file, std::ios::binary) << text;
}

// Pastes the values in as raw text instead of building them with a JSON library, so that tests can
// produce duplicate keys or numbers out of range.
std::string SavedGame(const std::string& values) {
    return R"({"format": "turnshard saved game", "version": 1, "values": {)" + values + "}}";
}

TEST_F(PrefsCli, ExportedProgressImportsOnAnotherDeviceWithTheSameValues) {
    // Holds both ends of the 32-bit range, and puzzles 0 and 59, the ends of the numbering: an
    // import with Puzzle_60 is refused in a later test.
    const std::map<std::string, std::string> values = {
        {"Tutorial", "1"}, {"Style", "1"},       {"ScrollViewPosY", "-1250"}, {"sound", "0"},
        {"Session", "7"},  {"Puzzle_0", "1"},     {"Puzzle_59", "1"},         {"RateStartGame", "2147483647"},
        {"Puzzle_3", "-2147483648"},
    };
    for (const auto& [key, value] : values) ASSERT_EQ(Run({"set", key, value}).code, 0) << key;
    ASSERT_EQ(Run({"set", "NotTheGames", "5"}).code, 0);  // not a key of the saved game: stays behind
    const path file = home / "progress.json";
    const Result exported = Run({"export", file.string()});
    ASSERT_EQ(exported.code, 0) << exported.err;
    EXPECT_EQ(exported.err, "");

    // The other device already has a value of its own, which the file replaces, and one it keeps.
    const path other = home / "other";
    auto OnOther = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"--data", other.string(), "--device-id", "second-device-02"});
        return RunPlain(args, BaseEnv());
    };
    ASSERT_EQ(OnOther({"set", "Tutorial", "0"}).code, 0);
    ASSERT_EQ(OnOther({"set", "Puzzle_10", "1"}).code, 0);
    const Result imported = OnOther({"import", file.string()});
    ASSERT_EQ(imported.code, 0) << imported.err;
    for (const auto& [key, value] : values) EXPECT_EQ(OnOther({"get", key}).out, value + "\n") << key;
    EXPECT_EQ(OnOther({"get", "Puzzle_10"}).out, "1\n");      // not in the file: kept
    EXPECT_EQ(OnOther({"has", "NotTheGames"}).code, 1);       // never exported
    EXPECT_EQ(OnOther({"has", "Puzzle_1"}).code, 1);          // absent stays absent
    // Stored under the second device's names: the first device's raw names are not among them.
    const std::string firstRaw = Run({"raw"}).out;
    const std::string secondRaw = OnOther({"raw"}).out;
    EXPECT_EQ(secondRaw.find(firstRaw.substr(0, 32)), std::string::npos);
}

// The folder must also stay empty, so a failed export may not leave a partly written file inside
// it.
TEST_F(PrefsCli, ExportNeverReplacesWhatIsNotAPlainFile) {
    ASSERT_EQ(Run({"set", "Tutorial", "1"}).code, 0);
    const path folder = home / "a-folder";
    std::filesystem::create_directory(folder);
    const Result result = Run({"export", folder.string()});
    EXPECT_EQ(result.code, 4);
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(PrefsCli, AnExportThatCannotBeWrittenWholeSaysWhyAndLeavesNoFile) {
    // Sixty solved puzzles: an export of about two kilobytes, past a 512-byte file-size limit, under
    // which the store (written before, under no limit) still opens to be read.
    ASSERT_EQ(Run({"set", "Tutorial", "1"}).code, 0);
    for (int n = 0; n < 60; ++n) ASSERT_EQ(Run({"set", "Puzzle_" + std::to_string(n), "1"}).code, 0);
    const path file = home / "progress.json";
    const Result result = Run({"export", file.string()}, {}, 512);
    EXPECT_EQ(result.code, 4) << "-1: killed by the signal of the limit; " << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_NE(result.err.find("File too large"), std::string::npos) << "the reason is named: " << result.err;
    EXPECT_FALSE(std::filesystem::exists(file)) << "no half file";
    EXPECT_EQ(Run({"export", file.string()}).code, 0) << "and with room it is written";
}

TEST_F(PrefsCli, BadSavedGameFilesExitWithTwoAndLeaveTheStoreAsItWas) {
    ASSERT_EQ(Run({"set", "Tutorial", "1"}).code, 0);
    ASSERT_EQ(Run({"set", "Puzzle_4", "1"}).code, 0);
    // Taken after both writing runs have exited, so later differences can come only from the
    // imports.
    const auto before = FolderBytes(data);
    const path bad = home / "bad.json";
    struct Case {
        const char* name;
        std::string text;  // written to the file; a folder takes its place when empty
    };
    // Several cases put a valid value beside the bad one, so writing entries while still checking
    // would show in the store. The cut at 60 characters falls right after the brace that opens
    // "values". Trailing spaces are valid JSON, so the file with 2^20 of them can be refused for
    // its size alone.
    const Case cases[] = {
        {"not JSON", "Tutorial=1"},
        {"cut short", SavedGame(R"("Tutorial": 1)").substr(0, 60)},
        {"unknown key", SavedGame(R"("Tutorial": 1, "Coins": 5)")},
        {"2^31", SavedGame(R"("Tutorial": 1, "Session": 2147483648)")},
        {"below -2^31", SavedGame(R"("Session": -2147483649)")},
        {"a float", SavedGame(R"("Tutorial": 1.0)")},
        {"a boolean", SavedGame(R"("sound": true)")},
        {"a text", SavedGame(R"("sound": "1")")},
        {"puzzle 60", SavedGame(R"("Puzzle_59": 1, "Puzzle_60": 1)")},
        {"puzzle with a leading zero", SavedGame(R"("Puzzle_03": 1)")},
        {"duplicate key", SavedGame(R"("Tutorial": 0, "Puzzle_1": 1, "Tutorial": 1)")},
        {"another format", R"({"format": "other", "version": 1, "values": {}})"},
        {"another version", R"({"format": "turnshard saved game", "version": 2, "values": {}})"},
        {"an unknown field", R"({"format": "turnshard saved game", "version": 1, "values": {}, "x": 0})"},
        {"not an object", "[1, 2]"},
        {"too large", SavedGame(R"("Tutorial": 1)") + std::string(1 << 20, ' ')},
        {"a directory", ""},
    };
    for (const Case& c : cases) {
        // Clears away whatever the previous case left, file or folder; on the first pass there is
        // nothing to remove, which is no error.
        std::filesystem::remove_all(bad);
        if (c.text.empty()) {
            std::filesystem::create_directory(bad);
        } else {
            WriteText(bad, c.text);
        }
        const Result result = Run({"import", bad.string()});
        EXPECT_EQ(result.code, 2) << c.name << ": " << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << c.name << ": " << result.err;
        EXPECT_EQ(FolderBytes(data), before) << c.name;
    }
    // The line feed in the file name has to appear escaped, or the message would break into two
    // lines.
    const Result missing = Run({"import", (home / "none\n.json").string()});
    EXPECT_EQ(missing.code, 2);
    EXPECT_NE(missing.err.find("none\\n.json'"), std::string::npos) << missing.err;
    EXPECT_EQ(FolderBytes(data), before);
    EXPECT_EQ(Run({"get", "Tutorial"}).out, "1\n");
}

// An object of 131 thousand names in a megabyte took 39 s to be refused (the reader looks through
// an object's names at every new one); it is refused at the first name beyond what a saved game has.
TEST_F(PrefsCli, AnImportWithMoreNamesThanASavedGameHasIsRefusedAsItIsRead) {
    ASSERT_EQ(Run({"set", "Tutorial", "1"}).code, 0);
    const auto before = FolderBytes(data);
    std::string names;
    for (int i = 0; i < 80000; ++i) names += (i ? ",\"" : "\"") + std::to_string(i) + "\":0";
    const path bad = home / "many.json";
    for (const std::string& text : {SavedGame(names), "{" + names + "}"}) {
        WriteText(bad, text);
        const Result result = Run({"import", bad.string()});
        EXPECT_EQ(result.code, 2) << result.err;
        EXPECT_NE(result.err.find("an object with more than"), std::string::npos) << result.err;
        EXPECT_EQ(FolderBytes(data), before);
    }
}

TEST_F(PrefsCli, AWriteThatFailsHalfWayImportsNothing) {
    ASSERT_EQ(Run({"set", "Tutorial", "0"}).code, 0);
    // Many entries of other programs spread the game's new names over many pages, so that the
    // transaction's log outgrows the file-size limit part of the way through.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data / "prefs.db").c_str(), &db), SQLITE_OK);
    // Adds 4000 rows shaped like the tool's own: 16 random bytes give a name of 32 hex digits and
    // 60 give a value of 120. Random names scatter over the whole key range, and so do the gaps
    // the new names fall into.
    ASSERT_EQ(sqlite3_exec(db,
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000) "
                           "INSERT INTO prefs SELECT lower(hex(randomblob(16))), hex(randomblob(60)) FROM n",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const std::string before = Run({"raw"}).out;

    // Makes 61 values, Tutorial and puzzles 0 to 59. Tutorial differs from the stored 0, so an
    // import that got part of the way could show there as well as in added rows.
    std::string values = R"("Tutorial": 1)";
    for (int n = 0; n < 60; ++n) values += ", \"Puzzle_" + std::to_string(n) + "\": 1";
    const path file = home / "all.json";
    WriteText(file, SavedGame(values));
    const Result result = Run({"import", file.string()}, {}, 64 * 1024);
    EXPECT_EQ(result.code, 4) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both listings of some 4000 lines
    // on failure.
    EXPECT_TRUE(Run({"raw"}).out == before) << "some of the file went in";
    EXPECT_EQ(Run({"get", "Tutorial"}).out, "0\n");

    // Without the limit the same file goes in whole.
    ASSERT_EQ(Run({"import", file.string()}).code, 0);
    EXPECT_EQ(Run({"get", "Tutorial"}).out, "1\n");
    EXPECT_EQ(Run({"get", "Puzzle_59"}).out, "1\n");
}

}  // namespace
}  // namespace ts
