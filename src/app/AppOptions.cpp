/*
 * Turns the command line into an AppOptions for RunApp, or into one message that says what is
 * wrong with it. A table of rules holds each option's name, whether it takes a value, whether it
 * may repeat, and a function that checks the text and stores the result. The parsing loop splits
 * off the name, finds its rule, fetches the value and calls that function; the first fault ends
 * the parse. Only single values are judged here: what depends on the scene or on other options is
 * left to RunApp. The usage text is written by hand, so a changed rule or range has to be changed
 * there as well.
 */
#include "app/AppOptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <set>

#include "app/ParseNumber.h"
#include "app/Replay.h"
#include "platform/core/QuotedText.h"

namespace ts {
namespace {

// YYYY-MM-DD with a month from 01 to 12 and a day from 01 to 31 (the day's puzzle checks the rest).
bool IsDate(std::string_view v) {
    // The length comes first: it makes every fixed index below valid, whatever text was given.
    if (v.size() != 10 || v[4] != '-' || v[7] != '-') return false;
    // Digits are compared by hand at all eight places, so a sign or a space is refused:
    // "2025-+7-09" fails at index 5.
    for (std::size_t i = 0; i < v.size(); ++i)
        if (i != 4 && i != 7 && (v[i] < '0' || v[i] > '9')) return false;
    // For "2025-07-09" this gives 0 * 10 + 7 = 7, and the day below 0 * 10 + 9 = 9.
    const int month = (v[5] - '0') * 10 + (v[6] - '0');
    const int day = (v[8] - '0') * 10 + (v[9] - '0');
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// Largest width or height --size takes, itself included; the refusal message is built from it.
constexpr int kMaxScreenSide = 16384;

// Seconds per frame: a tenth of a millisecond to a second.
constexpr float kMinStep = 1e-4f;
constexpr float kMaxStep = 1.0f;

std::string Quoted(std::string_view text) {
    return QuotedText(text);
}

// Seconds of scene time: from 0 to a day.
std::optional<double> Seconds(std::string_view text) {
    // The upper bound is the one replays use; the messages of the callers write it out as 86400.
    const auto value = ParseNumber<double>(text);
    if (!value || *value < 0 || *value > kMaxReplaySeconds) return std::nullopt;
    return value;
}

// SECONDS:FILE, added to `files`; `refusal` when the value is not one.
std::optional<std::string> AddTimedFile(std::vector<TimedFile>& files, std::string_view value,
                                        const char* refusal) {
    // The first colon divides, since a number holds none: the file name may have colons of its
    // own, as in "2.5:a:b.png", which gives 2.5 and "a:b.png".
    const auto colon = value.find(':');
    const auto time = colon == std::string_view::npos ? std::nullopt : Seconds(value.substr(0, colon));
    // A missing colon leaves `time` empty and is caught first, before `colon + 1` could wrap round
    // from npos to 0. "2.5:" has its colon at 3 and a size of 4, so the empty file name is
    // refused.
    if (!time || colon + 1 >= value.size()) return refusal;
    files.push_back({*time, std::filesystem::path(value.substr(colon + 1))});
    return std::nullopt;
}

using Apply = std::function<std::optional<std::string>(AppOptions&, std::string_view value)>;

// One row of the table. The names are string literals, which last as long as the program, so the
// parser can keep views of them.
struct OptionRule {
    std::string_view name;  // without the dashes
    bool takesValue;
    bool repeatable;
    // Gets an empty text for an option without a value, and changes the options only once the
    // value has passed.
    Apply apply;  // a message on a bad value
};

// Built on the first call and shared by later ones, so the reference stays good after the return.
const std::vector<OptionRule>& Rules() {
    static const std::vector<OptionRule> rules{
        {"data", true, false,
         [](AppOptions& o, std::string_view v) -> std::optional<std::string> {
             // An empty value can arrive as "--data=" or as an empty argument.
             if (v.empty()) return "expected a folder";
             o.dataFolder = std::filesystem::path(v);
             return std::nullopt;
         }},
        {"assets", true, false,
         [](AppOptions& o, std::string_view v) -> std::optional<std::string> {
             if (v.empty()) return "expected a folder";
             o.assetsFolder = std::filesystem::path(v);
             return std::nullopt;
         }},
        {"size", true, false,
         [](AppOptions& o, std::string_view v) -> std::optional<std::string> {
             // Without an x neither side is parsed and both stay empty, which the one test below
             // refuses together with sides out of range.
             const auto x = v.find('x');
             const auto w = x == std::string_view::npos ? std::nullopt : ParseNumber<int>(v.substr(0, x));
             const auto h = x == std::string_view::npos ? std::nullopt : ParseNumber<int>(v.substr(x + 1));
             if (!w || !h || *w < 1 || *h < 1 || *w > kMaxScreenSide || *h > kMaxScreenSide)
                 return "expected WIDTHxHEIGHT from 1 to " + std::to_string(kMaxScreenSide) +
                        ", e.g. 1080x1920";
             o.size = ScreenSize{*w, *h};
             return std::nullopt;
         }},
        {"dpi", true, false,
         [](AppOptions& o, std::string_view v) -> std::optional<std::string> {
             const auto dpi = ParseNumber<float>(v);
             // 0 is a real answer, not a missing one: ScreenDensity returns it in place of the
             // replay's or the display's density.
             if (!dpi || *dpi < 0) return "expected dots per inch, a number of 0 or more";
             o.dpi = *dpi;
             return std::nullopt;
         }},
        {"lang", true, false,
         [](AppOptions& o, std::string_view v) -> std::optional<std::string> {
             if (v == "en")
                 o.language = DeviceLanguage::English;
             else if (v == "ru")
                 o.language = DeviceLanguage::Russian;
             else
                 return "expected en or ru";
             return std::nullopt;
         }},
        {"seed", true, false,
         [](AppOptions& o, std::string_view v) -> std::optional<std::string> {
             const auto seed = ParseNumber<std::uint64_t>(v);
             if (!seed) return "expected a whole number of 0 or more";
             // Left unset when the option is absent, so that RunApp can tell a given seed from
             // none and choose 1 or the clock.
             o.seed = *seed;
             return std::nullopt;
         }},
        {"fixed-dt", true, false,
         [](AppOptions& o, std::string_view v) -> std::optional<std::string> {
             const auto step = ParseNumber<float>(v);
             if (!step || *step < kMinStep || *step > kMaxStep)
                 return "expected seconds per frame, from 0.0001 to 1";
             o.fixedDt = *step;
             return std::nullopt;
         }},
        {"text-scale", true, false,
         [](AppOptions& o, std::string_view v) -> std::optional<std::string> {
             const auto scale = ParseNumber<float>(v);
             if (!scale || *scale < 1 || *scale > 1.5f) return "expected a text size from 1 to 1.5";
             o.textScale = *scale;
             return std::nullopt;
         }},
        {"puzzle", true, false,
         [](AppOptions& o, std::string_view v) -> std::optional<std::string> {
             const auto puzzle = ParseNumber<int>(v);
             // Only the lower end is checked: how many puzzles there are is known once the scene
             // is loaded, and RunApp compares then.
             if (!puzzle || *puzzle < 0) return "expected a puzzle number, 0 or more";
             o.puzzle = *puzzle;
             return std::nullopt;
         }},
        {"show-puzzle", true, false,
         [](AppOptions& o, std::string_view v) -> std::optional<std::string> {
             const auto puzzle = ParseNumber<int>(v);
             if (!puzzle || *puzzle < 0) return "expected a puzzle number, 0 or more";
             // Shares its field with --puzzle, and repeats are counted by name, so both may be
             // given: "--show-puzzle 3 --puzzle 5" leaves puzzle 5, still shown at the start.
             o.puzzle = *puzzle;
             o.puzzleAtStart = true;
             return std::nullopt;
         }},
        {"pieces", true, false,
         [](AppOptions& o, std::string_view v) -> std::optional<std::string> {
             const auto pieces = ParseNumber<int>(v);
             if (!pieces || *pieces < 4 || *pieces > 200) return "expected a number of pieces from 4 to 200";
             o.pieces = *pieces;
             return std::nullopt;
         }},
        {"day", false, false,
         [](AppOptions& o, std::string_view) -> std::optional<std::string> {
             // RunApp opens the day's puzzle only if no puzzle number was given too.
             o.day = true;
             return std::nullopt;
         }},
        {"date", true, false,
         [](AppOptions& o, std::string_view v) -> std::optional<std::string> {
             if (!IsDate(v)) return "expected a date, YYYY-MM-DD";
             // Kept as text; RunApp turns it into a date and reports a day that does not exist.
             o.date = std::string(v);
             return std::nullopt;
         }},
        {"scene", true, false,
         [](AppOptions& o, std::string_view v) -> std::optional<std::string> {
             if (v.empty()) return "expected a scene name";
             o.scene = std::string(v);
             return std::nullopt;
         }},
        {"replay", true, false,
         [](AppOptions& o, std::string_view v) -> std::optional<std::string> {
             if (v.empty()) return "expected a file";
             o.replay = std::filesystem::path(v);
             return std::nullopt;
         }},
        {"record", true, false,
         [](AppOptions& o, std::string_view v) -> std::optional<std::string> {
             if (v.empty()) return "expected a file";
             o.record = std::filesystem::path(v);
             return std::nullopt;
         }},
        {"screenshot", true, true,
         [](AppOptions& o, std::string_view v) {
             // Repeatable: each use adds one entry, in the order of the command line.
             return AddTimedFile(o.screenshots, v,
                                 "expected SECONDS:FILE with SECONDS from 0 to 86400, e.g. 2.5:menu.png");
         }},
        {"dump-scene", true, true,
         [](AppOptions& o, std::string_view v) {
             return AddTimedFile(o.sceneDumps, v, "expected SECONDS:FILE, e.g. 2.5:menu.json");
         }},
        {"quit-at", true, false,
         [](AppOptions& o, std::string_view v) -> std::optional<std::string> {
             const auto time = Seconds(v);
             // 0 is allowed, and any quit time makes a headless run play the scene instead of
             // printing the saved game.
             if (!time) return "expected seconds from 0 to 86400";
             o.quitAt = *time;
             return std::nullopt;
         }},
        {"headless", false, false,
         [](AppOptions& o, std::string_view) -> std::optional<std::string> {
             o.headless = true;
             return std::nullopt;
         }},
        {"help", false, false,
         [](AppOptions& o, std::string_view) -> std::optional<std::string> {
             // Parsing goes on after this, so a fault later in the line is reported instead of the
             // usage.
             o.help = true;
             return std::nullopt;
         }},
    };
    return rules;
}

}  // namespace

// Goes by the ending of the name alone; the file is not opened here.
bool OpensAsPuzzle(std::string_view argument) {
    std::string lower(argument);
    // Only A to Z are changed, by hand, so the locale plays no part and other bytes of the name
    // stay as they are.
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    // The name must be longer than the ending: "Cat.PNG" counts, a bare ".png" does not.
    for (const std::string_view ending : {".png", ".jpg", ".jpeg", ".turnshard"})
        if (lower.size() > ending.size() && lower.ends_with(ending)) return true;
    return false;
}

std::variant<AppOptions, std::string> ParseAppOptions(std::span<const std::string_view> arguments) {
    AppOptions options;
    // Names of the options met so far that may appear once.
    std::set<std::string_view> seen;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // A picture whose name begins with a dash is not taken here and is refused below; written
        // as "./-a.png" it passes.
        if (!argument.starts_with("-") && OpensAsPuzzle(argument)) {
            if (options.file) return "only one picture or .turnshard file, got " + Quoted(argument) + " too";
            options.file = std::filesystem::path(argument);
            continue;
        }
        // Refuses single-dash options, a bare "--" and files with other endings.
        if (!argument.starts_with("--") || argument.size() == 2)
            return "unexpected argument " + Quoted(argument) + " (options start with --)";
        std::string_view name = argument.substr(2);
        std::optional<std::string_view> value;
        // The first equals sign divides, so "--data=a=b" gives the value "a=b". The value is cut
        // before the name, because `name` is then shortened and no longer reaches that far.
        // "--data=" gives an empty value, which still counts as given.
        if (const auto equals = name.find('='); equals != std::string_view::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        const auto& rules = Rules();
        const auto rule =
            std::find_if(rules.begin(), rules.end(), [&](const OptionRule& s) { return s.name == name; });
        const std::string shown = "--" + std::string(name);
        if (rule == rules.end()) return "unknown option " + Quoted(shown);
        // Repeatable options skip the insert and are never counted. The rule's own name is stored,
        // not the view into the argument.
        if (!rule->repeatable && !seen.insert(rule->name).second) return shown + " is given twice";
        if (!rule->takesValue && value) return shown + " takes no value";
        if (rule->takesValue && !value) {
            // Only a double dash marks the next argument as an option, so "--dpi -5" reaches the
            // rule and gets its own message about the range. A value that itself begins with "--"
            // has to be written with an equals sign.
            if (i + 1 >= arguments.size() || arguments[i + 1].starts_with("--"))
                return shown + " needs a value";
            // Moves the loop past the value, which would otherwise be read as an argument of its
            // own.
            value = arguments[++i];
        }
        // `*value` is read only on a refusal. The options without a value never refuse, so it is
        // set by then; a new one that could refuse would need its own message.
        if (auto problem = rule->apply(options, value.value_or(""))) {
            return shown + ": " + *problem + ", got " + Quoted(*value);
        }
    }
    return options;
}

// Skips the program's name. The views point into `argv`, but the options keep copies as strings,
// paths and numbers, so they may outlive it.
std::variant<AppOptions, std::string> ParseAppOptions(int argc, const char* const* argv) {
    std::vector<std::string_view> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return ParseAppOptions(arguments);
}

std::string AppUsage() {
    // The text starts right after the bracket and ends with a line break of its own, so RunApp
    // prints it as it is.
    return R"(Usage: turnshard [options] [PICTURE | FILE.turnshard]

Turnshard, a picture puzzle: turn the body of shards until its picture lines up.

  --data DIR           folder of the saved game (default: the user's data folder)
  --assets DIR         folder of the game's assets (default: the build's assets folder)
  --size WxH           window size, or screen pixels when headless (e.g. 1080x1920)
  --dpi N              screen density in dots per inch, instead of what the display reports
  --lang en|ru         language of the texts, instead of the device's
  --seed N             seed of the game's randomness (default: 1 headless, else from the clock)
  --fixed-dt S         advance every frame by S seconds (0.0001 to 1) instead of the real time
  --text-scale F       text size, 1 to 1.5 (default: TURNSHARD_TEXT_SCALE, or the desktop's)
  --puzzle N           open puzzle N right after the first frame
  --show-puzzle N      puzzle N on screen from the first frame, with no menu and no curtain before it
  --pieces N           pieces of a picture added as a puzzle, 4 to 200 (default 40)
  --day                open the puzzle of the day right after the first frame
  --date YYYY-MM-DD    the day of the puzzle of the day, instead of today
  --scene NAME         scene to play, assets/Scenes/NAME.json (default: main)
  --replay FILE        feed the touches, keys and notices of a replay file
  --record FILE        write what the player does as a replay file
  --screenshot T:FILE  write the first frame at or after T seconds as a PNG file (repeatable)
  --dump-scene T:FILE  write the scene at the first frame at or after T seconds as a JSON file:
                       objects, flags, places, rectangles, texts, colours (repeatable)
  --quit-at T          end the run after T seconds of game time (at most 86400, a day)
  --headless           no window: with --quit-at or --replay run the scene without one,
                       otherwise print the saved game and exit
  --help               print this and exit

A PICTURE (PNG or JPEG) becomes a puzzle of your own, kept in the data folder, and opens;
so does a puzzle shared as a .turnshard file.

Exit codes: 0 done, 1 the run could not be carried out (no window, a file could not be
written), 2 a fault in the command line, a scene file or a replay file.
)";
}

}  // namespace ts
