// Where the desktop's text size comes from: the command line, the environment, the desktop's setting.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "app/AppOptions.h"
#include "app/SystemTextScale.h"

namespace ts {
namespace {

// Checks the text scale at three levels: parsing one string, choosing between the sources, and
// validating the command-line option. Parsing yields an empty optional for anything unusable,
// which lets the choice fall through to the default of 1, while the option parser answers a bad
// value with an error message instead.
TEST(SystemTextScale, ReadsTheFactorAsTheDesktopPrintsIt) {
    struct Case {
        const char* text;
        std::optional<float> read;
    };
    // Trailing spaces and line ends are accepted, but other trailing characters, zero, negatives
    // and non-finite values are not.
    const Case cases[] = {{"1.25", 1.25f},      {"1.5\n", 1.5f},       {"1.0 \r\n", 1.0f},
                          {"", std::nullopt},   {"big", std::nullopt}, {"1.5x", std::nullopt},
                          {"-1", std::nullopt}, {"0", std::nullopt},   {"nan", std::nullopt},
                          {"inf", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(ParseTextScale(c.text), c.read) << "'" << c.text << "'";
    EXPECT_EQ(ParseTextScale(nullptr), std::nullopt);
}

TEST(SystemTextScale, TheCommandLineComesBeforeTheEnvironmentAndBothBeforeTheDefault) {
    const char* kept = std::getenv("TURNSHARD_TEXT_SCALE");
    // Copied into a string because the pointer from getenv may not survive the setenv and unsetenv
    // calls below.
    const std::optional<std::string> before = kept ? std::optional<std::string>(kept) : std::nullopt;
    unsetenv("TURNSHARD_TEXT_SCALE");
    EXPECT_EQ(SystemTextScale(std::nullopt, false), 1.0f) << "nothing said: the designed size";
    setenv("TURNSHARD_TEXT_SCALE", "1.3", 1);
    EXPECT_EQ(SystemTextScale(std::nullopt, false), 1.3f);
    EXPECT_EQ(SystemTextScale(1.1f, false), 1.1f) << "the command line wins";
    setenv("TURNSHARD_TEXT_SCALE", "large", 1);
    EXPECT_EQ(SystemTextScale(std::nullopt, false), 1.0f) << "a value that is no number is ignored";
    // Unset and empty are told apart here, so later tests in this process see the environment as
    // it was. The checks above are EXPECTs, so a failed one still reaches this.
    if (before)
        setenv("TURNSHARD_TEXT_SCALE", before->c_str(), 1);
    else
        unsetenv("TURNSHARD_TEXT_SCALE");
}

TEST(SystemTextScale, TheOptionTakesOneToOneAndAHalf) {
    struct Case {
        const char* value;
        bool taken;
    };
    // Both ends of the range are included: 1 and 1.5 pass, 0.9 and 1.6 fail.
    for (const Case c : {Case{"1", true}, Case{"1.5", true}, Case{"1.25", true}, Case{"0.9", false},
                         Case{"1.6", false}, Case{"x", false}}) {
        const std::string_view args[] = {"--text-scale", c.value};
        const auto parsed = ParseAppOptions(args);
        EXPECT_EQ(std::holds_alternative<AppOptions>(parsed), c.taken) << c.value;
        // The second condition keeps std::get from throwing when a bad value was wrongly accepted,
        // as the EXPECT above does not stop the test.
        if (!c.taken && std::holds_alternative<std::string>(parsed)) {
            EXPECT_NE(std::get<std::string>(parsed).find("expected a text size from 1 to 1.5"),
                      std::string::npos)
                << std::get<std::string>(parsed);
        }
    }
}

}  // namespace
}  // namespace ts
