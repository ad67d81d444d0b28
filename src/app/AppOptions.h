#pragma once
// The command line of `turnshard`, the same on every backend. ParseAppOptions turns the arguments
// into AppOptions or a one-line message; nothing here touches files or the screen.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ts {

enum class DeviceLanguage : std::uint8_t { English, Russian };

struct ScreenSize {
    int width = 0;  // pixels
    int height = 0;
    friend bool operator==(const ScreenSize&, const ScreenSize&) = default;
};

// A file to write at the first frame whose scene time has reached `time` seconds.
struct TimedFile {
    double time = 0;
    std::filesystem::path file{};
    friend bool operator==(const TimedFile&, const TimedFile&) = default;
};
using ScreenshotRequest = TimedFile;  // the frame as a PNG file
using SceneDumpRequest = TimedFile;   // the scene as JSON

struct AppOptions {
    // The preference store's folder (--data); none: the user's data folder.
    std::optional<std::filesystem::path> dataFolder{};
    // The game's assets (--assets); none: the build's assets folder.
    std::optional<std::filesystem::path> assetsFolder{};
    // --size WxH: window units with a window, screen pixels headless; none: the backend's default
    // (540x960 window units or less, fitted to the display, 1080x1920 pixels headless).
    std::optional<ScreenSize> size{};
    // --dpi: the density the screen reports instead of the display's or a replay's (0: unknown).
    std::optional<float> dpi{};
    // --lang en|ru: read instead of the device's language.
    std::optional<DeviceLanguage> language{};
    // --seed of the game's randomness; none: 1 headless or replaying, from the clock otherwise.
    std::optional<std::uint64_t> seed{};
    // --text-scale: the labels' text size, 1 to 1.5, instead of the desktop's.
    std::optional<float> textScale{};
    // --fixed-dt: seconds per frame instead of the real frame time (headless default 1/60).
    std::optional<float> fixedDt{};
    // --puzzle: opened right after the first frame.
    std::optional<int> puzzle{};
    // --show-puzzle: the puzzle is on screen from the first frame instead (the flow's start shows it).
    bool puzzleAtStart = false;
    // --scene: assets/Scenes/NAME.json.
    std::string scene = "main";
    // --replay: events to feed, each in the first frame that reaches its time.
    std::optional<std::filesystem::path> replay{};
    // --record: where to write what reaches the scene.
    std::optional<std::filesystem::path> record{};
    // --screenshot T:FILE, any number.
    std::vector<ScreenshotRequest> screenshots{};
    // --dump-scene T:FILE, any number.
    std::vector<SceneDumpRequest> sceneDumps{};
    // --quit-at: the run ends with the first frame whose scene time reaches it.
    std::optional<double> quitAt{};
    // A picture (.png, .jpg, .jpeg) or a .turnshard file named on its own: added as an own puzzle
    // and opened.
    std::optional<std::filesystem::path> file{};
    std::optional<int> pieces{};      // --pieces: of an added picture
    bool day = false;                 // --day: the puzzle of the day opens after the first frame
    std::optional<std::string> date{};  // --date YYYY-MM-DD: the day of the puzzle of the day
    bool headless = false;  // --headless: no window
    bool help = false;      // --help

    friend bool operator==(const AppOptions&, const AppOptions&) = default;
};

// The options, or a one-line message naming the argument at fault. `arguments` excludes the
// program's name. "--name value" and "--name=value" are the same.
std::variant<AppOptions, std::string> ParseAppOptions(std::span<const std::string_view> arguments);
std::variant<AppOptions, std::string> ParseAppOptions(int argc, const char* const* argv);

// Whether a lone argument names a file the game opens as a puzzle (by its ending).
bool OpensAsPuzzle(std::string_view argument);

// What --help prints.
std::string AppUsage();

}  // namespace ts
