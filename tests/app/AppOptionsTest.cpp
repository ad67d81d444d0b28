// The command line: every option, both spellings of a value, and the faults that give one message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppOptions.h"

namespace ts {
namespace {

// Feeds argument lists to ParseAppOptions, which answers with a variant: the options read, or one
// message saying what is wrong. Two tables drive most of the checks: good lines are compared as
// whole AppOptions values, bad lines by the exact text of their message. Two smaller tests pin
// some default values and look for the option names in the usage text. The tests share no state,
// so their order does not matter.
std::variant<AppOptions, std::string> Parse(const std::vector<std::string_view>& arguments) {
    return ParseAppOptions(arguments);
}

struct GoodLine {
    // The arguments alone, without the program's name in front; an empty list is a valid line. The
    // views do not own their text, so a row must use literals or other text that outlives the
    // loop.
    std::vector<std::string_view> arguments;
    // Fields a row does not name keep their defaults, so the comparison also catches an option
    // that disturbs another's field. Designators must follow the order AppOptions declares its
    // fields, whatever the order of the arguments: the row that starts with --dump-scene still
    // lists screenshots first.
    AppOptions expected;
};

TEST(AppOptions, ReadsEveryOption) {
    // The rows also pin edge values. The seed 18446744073709551615 is 2^64 - 1, the largest 64-bit
    // value. In "1:C:/shots/a.png" only the first colon divides, giving 1 and "C:/shots/a.png". A
    // repeated --screenshot or --dump-scene adds an entry in the order given, and --show-puzzle
    // sets two fields at once.
    const GoodLine lines[] = {
        {{}, {}},
        {{"--help"}, {.help = true}},
        {{"--headless"}, {.headless = true}},
        {{"--data", "/tmp/save", "--assets=assets"}, {.dataFolder = "/tmp/save", .assetsFolder = "assets"}},
        {{"--size", "1080x1920", "--dpi", "440.5"}, {.size = ScreenSize{1080, 1920}, .dpi = 440.5f}},
        {{"--lang", "ru"}, {.language = DeviceLanguage::Russian}},
        {{"--lang=en"}, {.language = DeviceLanguage::English}},
        {{"--seed", "18446744073709551615"}, {.seed = 18446744073709551615ull}},
        {{"--fixed-dt", "0.0166667", "--quit-at", "12.5"}, {.fixedDt = 0.0166667f, .quitAt = 12.5}},
        {{"--puzzle", "0", "--scene", "tutorial"}, {.puzzle = 0, .scene = "tutorial"}},
        {{"--show-puzzle", "59"}, {.puzzle = 59, .puzzleAtStart = true}},
        {{"--replay", "in.txt", "--record", "out.txt"}, {.replay = "in.txt", .record = "out.txt"}},
        {{"--screenshot", "2.5:menu.png", "--screenshot=0:first frame.png"},
         {.screenshots = {{2.5, "menu.png"}, {0, "first frame.png"}}}},
        {{"--screenshot", "1:C:/shots/a.png"}, {.screenshots = {{1, "C:/shots/a.png"}}}},
        {{"--dump-scene", "2.5:menu.json", "--dump-scene=0:first frame.json", "--screenshot", "1:a.png"},
         {.screenshots = {{1, "a.png"}}, .sceneDumps = {{2.5, "menu.json"}, {0, "first frame.json"}}}},
        {{"--dump-scene", "1:C:/dumps/a.json"}, {.sceneDumps = {{1, "C:/dumps/a.json"}}}},
    };
    for (const GoodLine& line : lines) {
        const auto parsed = Parse(line.arguments);
        const auto* options = std::get_if<AppOptions>(&parsed);
        // The message is read only when the check fails; on a parsed line std::get for the string
        // would throw. ASSERT leaves the test here, so the null pointer is not dereferenced below.
        ASSERT_TRUE(options) << std::get<std::string>(parsed);
        // The first row has no arguments, so arguments[0] must not be touched for it.
        EXPECT_EQ(*options, line.expected)
            << "arguments starting " << (line.arguments.empty() ? "(none)" : line.arguments[0]);
    }
}

// Builds the options without the parser. The empty first row of ReadsEveryOption ties the two
// together: parsing nothing must give these same values.
TEST(AppOptions, DefaultsAreTheMainSceneWithAWindow) {
    const AppOptions defaults;
    EXPECT_EQ(defaults.scene, "main");
    EXPECT_FALSE(defaults.headless);
    EXPECT_FALSE(defaults.fixedDt);
    EXPECT_FALSE(defaults.seed);
    EXPECT_TRUE(defaults.screenshots.empty());
    EXPECT_TRUE(defaults.sceneDumps.empty());
}

struct BadLine {
    std::vector<std::string_view> arguments;
    const char* message;  // the whole one-line message
};

TEST(AppOptions, FaultsGiveOneLineNamingTheArgument) {
    // Rows close to each other mark where one fault ends and another begins. "--headless" after
    // --record is not taken as its value, so the value is missing, while "-3" after --dpi is taken
    // and then refused. "--scene=" does have a value, an empty one, and gets the option's own
    // message. "1e-30" and "1e60" are well-formed numbers refused for their range.
    const BadLine lines[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-h"}, "unexpected argument '-h' (options start with --)"},
        {{"main"}, "unexpected argument 'main' (options start with --)"},
        {{"--"}, "unexpected argument '--' (options start with --)"},
        {{"--data"}, "--data needs a value"},
        {{"--record", "--headless"}, "--record needs a value"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--seed", "1", "--seed", "2"}, "--seed is given twice"},
        {{"--size", "1080"}, "--size: expected WIDTHxHEIGHT from 1 to 16384, e.g. 1080x1920, got '1080'"},
        {{"--size", "0x100"}, "--size: expected WIDTHxHEIGHT from 1 to 16384, e.g. 1080x1920, got '0x100'"},
        {{"--size", "10x20x30"},
         "--size: expected WIDTHxHEIGHT from 1 to 16384, e.g. 1080x1920, got '10x20x30'"},
        {{"--dpi", "-3"}, "--dpi: expected dots per inch, a number of 0 or more, got '-3'"},
        {{"--dpi", "inf"}, "--dpi: expected dots per inch, a number of 0 or more, got 'inf'"},
        {{"--lang", "de"}, "--lang: expected en or ru, got 'de'"},
        {{"--seed", "-1"}, "--seed: expected a whole number of 0 or more, got '-1'"},
        {{"--seed", "12abc"}, "--seed: expected a whole number of 0 or more, got '12abc'"},
        {{"--fixed-dt", "0"}, "--fixed-dt: expected seconds per frame, from 0.0001 to 1, got '0'"},
        {{"--fixed-dt", "nan"}, "--fixed-dt: expected seconds per frame, from 0.0001 to 1, got 'nan'"},
        {{"--fixed-dt", "1e-30"}, "--fixed-dt: expected seconds per frame, from 0.0001 to 1, got '1e-30'"},
        {{"--fixed-dt", "1.5"}, "--fixed-dt: expected seconds per frame, from 0.0001 to 1, got '1.5'"},
        {{"--puzzle", "-1"}, "--puzzle: expected a puzzle number, 0 or more, got '-1'"},
        {{"--puzzle", "3.5"}, "--puzzle: expected a puzzle number, 0 or more, got '3.5'"},
        {{"--scene="}, "--scene: expected a scene name, got ''"},
        {{"--screenshot", "menu.png"},
         "--screenshot: expected SECONDS:FILE with SECONDS from 0 to 86400, e.g. 2.5:menu.png, got "
         "'menu.png'"},
        {{"--screenshot", "2:"},
         "--screenshot: expected SECONDS:FILE with SECONDS from 0 to 86400, e.g. 2.5:menu.png, got '2:'"},
        {{"--screenshot", "-1:a.png"},
         "--screenshot: expected SECONDS:FILE with SECONDS from 0 to 86400, e.g. 2.5:menu.png, got "
         "'-1:a.png'"},
        {{"--screenshot", "1e60:a.png"},
         "--screenshot: expected SECONDS:FILE with SECONDS from 0 to 86400, e.g. 2.5:menu.png, got "
         "'1e60:a.png'"},
        {{"--dump-scene", "menu.json"},
         "--dump-scene: expected SECONDS:FILE, e.g. 2.5:menu.json, got 'menu.json'"},
        {{"--dump-scene", "2:"}, "--dump-scene: expected SECONDS:FILE, e.g. 2.5:menu.json, got '2:'"},
        {{"--dump-scene", "-1:a.json"},
         "--dump-scene: expected SECONDS:FILE, e.g. 2.5:menu.json, got '-1:a.json'"},
        {{"--dump-scene", "soon:a.json"},
         "--dump-scene: expected SECONDS:FILE, e.g. 2.5:menu.json, got 'soon:a.json'"},
        {{"--dump-scene"}, "--dump-scene needs a value"},
        {{"--quit-at", "soon"}, "--quit-at: expected seconds from 0 to 86400, got 'soon'"},
        {{"--quit-at", "1e60"}, "--quit-at: expected seconds from 0 to 86400, got '1e60'"},
        // What the command line names is shown with its controls escaped, on one line.
        {{"--lang", "\x1b[31mred\nline"}, "--lang: expected en or ru, got '\\x1b[31mred\\nline'"},
        {{"--bo\ngus"}, "unknown option '--bo\\ngus'"},
    };
    for (const BadLine& line : lines) {
        const auto parsed = Parse(line.arguments);
        const auto* message = std::get_if<std::string>(&parsed);
        // Reads arguments[0] without a guard, so each row here needs at least one argument.
        ASSERT_TRUE(message) << "accepted: " << line.arguments[0];
        // Compares the characters, not the pointers, because one side is a std::string; any change
        // of wording in the parser has to be made in the table too.
        EXPECT_EQ(*message, line.message);
        // Not covered by the equality above: a raw line break written into both the parser's
        // message and the table would pass there and fail here.
        EXPECT_EQ(message->find('\n'), std::string::npos);
    }
}

TEST(AppOptions, UsageNamesEveryOption) {
    const std::string usage = AppUsage();
    // The list is kept by hand, so a new option must be added here as well as to the tables. The
    // leading dashes matter to the search: "--puzzle" is not found inside "--show-puzzle", nor
    // "--scene" inside "--dump-scene", so a longer name cannot stand in for a shorter one.
    for (const char* option : {"--data", "--assets", "--size", "--dpi", "--lang", "--seed", "--fixed-dt",
                               "--puzzle", "--show-puzzle", "--scene", "--replay", "--record", "--screenshot",
                               "--dump-scene", "--quit-at", "--headless", "--help"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace ts
