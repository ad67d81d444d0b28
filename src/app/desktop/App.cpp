#include "app/App.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <random>
#include <system_error>
#include <thread>

#include "app/DesktopLoop.h"
#include "app/FrameLoop.h"
#include "app/GameComponents.h"
#include "app/GameHooks.h"
#include "app/Replay.h"
#include "app/SystemTextScale.h"
#include "own/OwnPuzzles.h"
#include "platform/backend/desktop/window/DesktopMotion.h"
#include "platform/backend/desktop/window/SdlClipboard.h"
#include "settings/panel/SettingsPanel.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/QuotedText.h"
#include "platform/core/ReplacedFile.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/core/UserFolders.h"
#include "platform/input/DroppedFiles.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/JsonTemplateLoader.h"
#include "platform/scene/SceneLoader.h"
#include "platform/backend/desktop/services/DesktopCacheFolder.h"
#include "platform/backend/desktop/services/DesktopServices.h"
#include "platform/store/PreferencePlatform.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/TextGraphic.h"
#include "save/SavedGame.h"

namespace ts {
namespace {

constexpr float kDefaultStep = 1.0f / 60.0f;
constexpr ScreenSize kHeadlessScreen{1080, 1920};  // a phone held upright

std::string Quoted(const std::filesystem::path& path) {
    return QuotedText(path.string());
}

int Fail(std::ostream& err, const std::string& message, int code) {
    err << "turnshard: " << message << '\n';
    return code;
}

void PrintSavedGame(std::ostream& out, const std::filesystem::path& dataFolder) {
    SavedGame& saved = SavedGame::Shared();
    saved.LoadGame(kPuzzleCount);
    out << "solved puzzles: " << saved.GetCountCompletePuzzle() << '\n';
    out << "tutorial: " << (saved.GetTutorial() ? "still to play" : "played") << '\n';
    out << "style: " << (saved.GetStyle() == 0 ? "day" : "night") << '\n';
    // Own puzzles and the days, once there are any.
    const std::size_t own = dataFolder.empty() ? 0 : OwnLibrary(dataFolder).List().size();
    if (own > 0) out << "own puzzles: " << own << '\n';
    if (const int days = DayRecord::SolvedCount(); days > 0)
        out << "days solved: " << days << ", in a row: " << DayRecord::Streak(DayNumber(LocalToday()))
            << '\n';
}

std::uint64_t ClockSeed() {
    std::random_device device;
    const auto ticks =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return (static_cast<std::uint64_t>(device()) << 32) ^ ticks;
}

// The user's cache folder for the renderer's linked shader programs, made if missing; empty when
// there is none to be had (the programs are then compiled on every start).
std::filesystem::path ProgramFolder() {
    const auto cache = DesktopCacheFolder().Path();
    if (!cache) return {};
    std::filesystem::path folder = *cache / "programs";
    return CreatePrivateFolder(folder) ? folder : std::filesystem::path();
}

std::string SecondsText(double seconds) {
    std::string text = std::to_string(seconds);
    while (text.size() > 1 && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

// A phase that ends the run early: the line it says and the exit code.
struct Stop {
    std::string message;
    int code = 2;
};

int Fail(std::ostream& err, const Stop& stop) {
    return Fail(err, stop.message, stop.code);
}

// ---- open the window while loading ----------------------------------------------------------------

// What opening the window leaves: the window (none headless, or when none could be had) and what a
// helper thread readied meanwhile.
struct Start {
    std::unique_ptr<DesktopLoop> desktop;  // first: the last to go, after everything drawn with it
    bool registered = false;               // the game's component kinds and templates are known
    std::unique_ptr<Scene> early;          // built while the window opened, not yet woken
    std::optional<std::uint64_t> earlySeed;
    std::optional<PreferencePlatform::UserStore> earlyStore;
    std::optional<SceneError> earlyFault;
    std::shared_ptr<const void> puzzlePicture;  // --puzzle's picture, decoding until the puzzle opens
    std::shared_ptr<const void> preloaded;      // what the first frame needs, read while the window opened
    std::shared_ptr<const void> settings;       // the settings panel's templates, read then too
    bool desktopAsksLessMotion = false;         // asked of the desktop then too
};

// A window first: without one (no display) the run goes on headless, as if asked for (`options`
// then says so).
//
// While the window opens (on a software renderer the largest part of a start), a helper thread opens
// the saved game and builds the scene; the scene wakes only later, once the window has given the
// screen its size, exactly as if it had been loaded then. The two sides share nothing they change
// meanwhile: the window is SDL and GL, and reads only the game icon's path from Resources (its
// folder, set before and left alone); the helper has the store, Resources' caches, the fonts and the
// scene, which nothing on this thread touches until it is joined, and asks the desktop (GLib, over
// D-Bus) whether it wants less motion. Without a window (or when it cannot
// be had) everything runs on this thread, in the order of RunApp.
Start OpenWindowWhileLoading(AppOptions& options, bool deterministic,
                             const std::shared_ptr<ComponentRegistry>& registry, std::ostream& err) {
    Start start;
    if (options.headless) return start;
    Resources& resources = Resources::Shared();
    // The menu tiles' pictures decode once the first frame is shown (the window loop lets them go).
    if (!deterministic) resources.HoldAsyncLoads();
    start.earlySeed = options.seed.value_or(options.replay ? 1 : ClockSeed());
    start.early = std::make_unique<Scene>(*start.earlySeed);
    const auto load = [&] {
        if (options.puzzle) start.puzzlePicture = PrefetchPuzzle(*options.puzzle);
        start.earlyStore = PreferencePlatform::InstallUserStore(options.dataFolder);
        RegisterGameComponents(*registry);
        RegisterJsonTemplates(resources, registry);
        start.early->BeginLoading();  // the load leaves the waking to ReadyScene
        start.earlyFault = LoadScene(*start.early, options.scene, *registry, SceneAssets::FromResources());
        if (start.earlyFault) return;
        // What the first frame would otherwise read from files: the labels' fonts and the glyph
        // atlas they draw from, the menu's templates.
        for (std::size_t i = 0; i < start.early->RootCount(); ++i)
            FontLibrary::Shared().LoadFontsOf(start.early->Root(i));
        FontLibrary::Shared().Atlas();
        start.preloaded = PreloadFirstFrame(*start.early);
        start.settings = PreloadSettings();
    };
    std::thread helper([&] {
        load();
        // Last: by now the window has loaded its driver, whose loading a library loaded beside it
        // would hold up.
        start.desktopAsksLessMotion = DesktopAsksLessMotion();
    });
    std::string why;
    start.desktop = DesktopLoop::Open(
        {.size = options.size, .idleWaits = !deterministic, .sound = true, .programFolder = ProgramFolder()},
        &why);
    helper.join();
    start.registered = true;
    if (!start.desktop) {
        // The reason can name what the environment asked for (SDL_VIDEODRIVER): escaped.
        err << "turnshard: cannot open a window (" << EscapedText(why) << "); running headless\n";
        options.headless = true;
        resources.ReleaseAsyncLoads();
        // A headless run has a seed of its own: its scene is built again later.
        start.early.reset();
        start.earlyFault.reset();
    }
    return start;
}

// Options that need a run are a fault of the command line only when headless was asked for; a
// window that could not be had leaves them nothing to do, and the saved game is shown.
std::optional<Stop> NeedsRun(const AppOptions& options) {
    const char* needsRun = options.puzzle                 ? "--puzzle"
                           : options.record               ? "--record"
                           : !options.screenshots.empty() ? "--screenshot"
                           : !options.sceneDumps.empty()  ? "--dump-scene"
                           : options.fixedDt              ? "--fixed-dt"
                                                          : nullptr;
    if (!needsRun) return std::nullopt;
    return Stop{std::string(needsRun) + " needs --quit-at or --replay with --headless"};
}

// ---- the store ------------------------------------------------------------------------------------

// The saved game (the one the helper opened, or one opened now) with the desktop services beside it;
// what the player should know about it is said on `err`. `notice` is set while the store can be
// written, to say its first failure.
PreferencePlatform::UserStore OpenStore(const AppOptions& options,
                                        const std::optional<PreferencePlatform::UserStore>& early,
                                        std::optional<StoreFailureNotice>& notice, std::ostream& err) {
    const PreferencePlatform::UserStore store =
        early ? *early : PreferencePlatform::InstallUserStore(options.dataFolder);
    InstallDesktopServices({.dataFolder = store.folder, .openFiles = !options.headless});
    if (!store.lasting) {
        err << "turnshard: no saved game can be kept"
            << (store.folder.empty() ? std::string() : " in " + Quoted(store.folder))
            << "; playing on defaults\n";
    }
    if (!store.movedAside.empty())
        err << "turnshard: the unreadable saved game was moved aside to " << Quoted(store.movedAside) << '\n';
    // Opened with a long wait for another program's lock, off the frames; the first frame counts the
    // run with a shorter one, and the frames after it (FrameLoop) with one under a frame.
    PreferencePlatform::Store().SetBusyWait(PreferenceStore::kStartBusyWait);
    // A saved game that can be read and not written: said once here, and its failed writes say nothing.
    if (store.readOnly)
        err << "turnshard: the saved game in " << Quoted(store.folder)
            << " can be read but not written; playing on, but progress will not be kept\n";
    if (!store.readOnly) notice.emplace(err);
    return store;
}

// ---- replay and record ----------------------------------------------------------------------------

struct ReplayFiles {
    std::unique_ptr<ReplayPlayer> player;
    ReplayScreen screen;  // what the replay says of the screen it was recorded on
    // The recording goes to a file beside its name and takes the name only once it is whole.
    std::optional<ReplacedFile> recordTarget;
    std::ofstream recordFile;
    std::unique_ptr<ReplayRecorder> recorder;  // once the screen is known (StartRecording)
};

// Reads --replay and opens --record's file, before anything runs.
std::optional<Stop> OpenReplayFiles(const AppOptions& options, ReplayFiles& files) {
    if (options.replay) {
        std::string text;
        if (auto fault = ReadReplayFile(*options.replay, text)) return Stop{*fault};
        std::vector<ReplayEvent> events;
        if (auto fault = ParseReplay(text, options.replay->string(), events, &files.screen))
            return Stop{fault->Text()};
        files.player = std::make_unique<ReplayPlayer>(std::move(events));
    }
    if (options.record) {
        std::string why;
        files.recordTarget = ReplacedFile::Begin(*options.record, &why);
        if (files.recordTarget) {
            files.recordFile.open(files.recordTarget->Temporary(), std::ios::binary | std::ios::trunc);
            if (!files.recordFile) why = "it could not be opened";
        }
        if (!files.recordTarget || !files.recordFile)
            return Stop{"cannot write the replay file " + Quoted(*options.record) + " (" + why + ")"};
    }
    return std::nullopt;
}

// The recording's header says how to play it back as it was recorded.
void StartRecording(const AppOptions& options, std::uint64_t seed, ScreenSize screen, float dpi,
                    ReplayFiles& files) {
    if (!options.record) return;
    files.recorder = std::make_unique<ReplayRecorder>(
        files.recordFile,
        std::vector<std::string>{
            "turnshard replay: one event a line, seconds of scene time first",
            "recorded with --scene " + options.scene + " --seed " + std::to_string(seed) + " --size " +
                std::to_string(screen.width) + "x" + std::to_string(screen.height) + " --dpi " +
                SecondsText(dpi) +
                (options.fixedDt ? " --fixed-dt " + SecondsText(*options.fixedDt) : std::string()),
        },
        dpi);
}

// Closes the recording and gives it its name; what went wrong, when something did.
std::optional<std::string> FinishRecording(const AppOptions& options, ReplayFiles& files) {
    if (!files.recorder) return std::nullopt;
    files.recordFile.close();
    std::string why = "a write failed";
    if (!files.recorder->Failed() && !files.recordFile.fail() && files.recordTarget->Commit(&why))
        return std::nullopt;
    return "the replay file " + Quoted(*options.record) + " could not be written whole (" + why + ")";
}

// ---- run ------------------------------------------------------------------------------------------

// Screenshots of a headless run draw in an offscreen window: the same renderer, no display.
std::optional<Stop> OpenOffscreenWindow(const AppOptions& options, std::unique_ptr<DesktopLoop>& desktop) {
    if (!options.headless || options.screenshots.empty()) return std::nullopt;
    std::string why;
    desktop = DesktopLoop::Open({.size = options.size,
                                 .offscreen = true,
                                 .vsync = false,
                                 .idleWaits = false,
                                 .programFolder = ProgramFolder()},
                                &why);
    if (desktop) return std::nullopt;
    return Stop{
        "screenshots need a GL ES 3.0 renderer, and none could be had offscreen (" + EscapedText(why) + ")",
        1};
}

// The scene woken (when it was built while the window opened) or loaded now, the puzzle asked for
// checked against its menu, and the own puzzles' settings.
std::optional<Stop> ReadyScene(Scene& scene, const AppOptions& options, const Start& start,
                               const std::shared_ptr<ComponentRegistry>& registry,
                               const PreferencePlatform::UserStore& store) {
    if (!start.registered) {
        RegisterGameComponents(*registry);
        RegisterJsonTemplates(Resources::Shared(), registry);
    }
    if (scene.Loading()) {  // built while the window opened: it wakes now
        if (start.earlyFault) return Stop{start.earlyFault->Text()};
        scene.EndLoading();
    } else if (auto fault = LoadScene(scene, options.scene, *registry, SceneAssets::FromResources())) {
        return Stop{fault->Text()};
    }

    // A puzzle the scene's menu does not offer would open on an empty puzzle screen.
    if (const auto count = ScenePuzzleCount(scene); options.puzzle && count && *options.puzzle >= *count)
        return Stop{"--puzzle: the scene has " +
                    (*count > 0 ? "puzzles 0 to " + std::to_string(*count - 1) : std::string("no puzzles")) +
                    ", not " + std::to_string(*options.puzzle)};
    // Own puzzles: kept beside the saved game; the pictures folder is the user's, except for a run
    // with a data folder of its own (tests), where it is that folder's "pictures".
    OwnSettings& own = OwnSettings::Shared();
    if (!store.folder.empty()) own.dataFolder = store.folder;
    own.picturesFolder =
        options.dataFolder ? std::optional(*options.dataFolder / "pictures") : OwnPicturesFolder();
    own.pieces = options.pieces;
    if (options.date) {
        CivilDate date;
        if (!ParseDate(*options.date, date)) return Stop{"--date: no such day, got " + Quoted(*options.date)};
        own.date = date;
    }
    return std::nullopt;
}

// Runs the loop to its end, in the window or headless; the window's exit code (1 when a screenshot
// could not be written), else 0.
int Run(Scene& scene, FrameLoop& loop, DesktopLoop* desktop, const AppOptions& options, std::ostream& err) {
    if (desktop) return desktop->Run(scene, loop, options.fixedDt, err);
    const float step = options.fixedDt.value_or(kDefaultStep);
    while (!loop.Finished()) loop.RunFrame(step, {});
    return 0;
}

// ---- report ---------------------------------------------------------------------------------------

// What the run was asked for and did not do, one line each: screenshots whose time never came, scene
// dumps that could not be written or whose time never came, a recording not written whole. A
// screenshot that could not be written ended the run, and has been said: the later ones were not
// missed for want of time.
std::vector<std::string> Shortfalls(const FrameLoop& loop, double endTime, bool screenshotFailed,
                                    const AppOptions& options, ReplayFiles& files) {
    std::vector<std::string> lines;
    const auto notReached = [&](const char* what, const char* done, const TimedFile& missed) {
        lines.push_back(std::string(what) + " " + Quoted(missed.file) + " was not " + done +
                        ": the run ended at " + SecondsText(endTime) + " s, before " +
                        SecondsText(missed.time) + " s");
    };
    if (!screenshotFailed)
        for (const auto& missed : loop.MissedScreenshots()) notReached("the screenshot", "taken", missed);
    for (const auto& file : loop.UnwrittenSceneDumps())
        lines.push_back("cannot write the scene dump " + Quoted(file));
    for (const auto& missed : loop.MissedSceneDumps()) notReached("the scene dump", "written", missed);
    if (auto fault = FinishRecording(options, files)) lines.push_back(std::move(*fault));
    return lines;
}

}  // namespace

float ScreenDensity(const AppOptions& options, const ReplayScreen& replay, const DesktopLoop* desktop) {
    if (options.dpi) return *options.dpi;
    // A replay plays at its own screen's density, whatever this display's, so that its drags turn
    // the body as they did when it was recorded.
    if (options.replay) return replay.density.value_or(0);
    return desktop ? desktop->DisplayDpi() : 0;
}

int RunApp(const AppOptions& given, std::ostream& out, std::ostream& err) {
    if (given.help) {
        out << AppUsage();
        return 0;
    }

    Resources& resources = Resources::Shared();
    if (given.assetsFolder) resources.SetRoot(*given.assetsFolder);
    std::error_code error;
    if (!std::filesystem::is_directory(resources.Root(), error))
        return Fail(err, "the assets folder " + Quoted(resources.Root()) + " does not exist", 2);

    AppOptions options = given;
    const bool deterministic = options.fixedDt || options.replay;
    resources.SetLoadsAtOnce(deterministic);
    auto registry = std::make_shared<ComponentRegistry>();
    Start start = OpenWindowWhileLoading(options, deterministic, registry, err);
    const bool runsScene = !options.headless || options.quitAt || options.replay;
    if (!runsScene && given.headless)
        if (auto stop = NeedsRun(options)) return Fail(err, *stop);

    std::optional<StoreFailureNotice> storeFailureNotice;
    const PreferencePlatform::UserStore store = OpenStore(options, start.earlyStore, storeFailureNotice, err);
    UseDeviceLanguage(options.language);
    if (!runsScene) {
        PrintSavedGame(out, store.folder);
        return 0;
    }

    ReplayFiles files;
    if (auto stop = OpenReplayFiles(options, files)) return Fail(err, *stop);
    if (auto stop = OpenOffscreenWindow(options, start.desktop)) return Fail(err, *stop);

    const std::uint64_t seed =
        start.early ? *start.earlySeed
                    : options.seed.value_or(options.headless || options.replay ? 1 : ClockSeed());
    const std::unique_ptr<Scene> ownScene =
        start.early ? std::move(start.early) : std::make_unique<Scene>(seed);
    Scene& scene = *ownScene;
    DesktopLoop* desktop = start.desktop.get();
    const ScreenSize screen = desktop ? desktop->DrawableSize() : options.size.value_or(kHeadlessScreen);
    const float dpi = ScreenDensity(options, files.screen, desktop);
    InputOf(scene).SetScreen(screen.width, screen.height, dpi);
    TextGraphic::SetTextScale(SystemTextScale(options.textScale, desktop && !options.headless));
    StartRecording(options, seed, screen, dpi, files);

    // Sound only with a window, which opens the device after its first frame: a headless run stays
    // silent and never touches the audio device (clip files give silent clips).
    struct SilenceAtEnd {
        ~SilenceAtEnd() { AudioSystem::Shared().Use(nullptr); }  // before the window takes SDL down
    } silenceAtEnd;

    if (auto stop = ReadyScene(scene, options, start, registry, store)) return Fail(err, *stop);
    OwnPuzzles* ownPuzzles = InstallOwnPuzzles(scene);
    // Headless runs (the tests, replays) keep to the game as set: the desktop's wish is a window's.
    if (!options.headless) {
        SetSystemReducedMotion(start.desktopAsksLessMotion);
        PanelClipboard() = [] { return ClipboardText(); };
    }
    InstallSettings(scene, options.language.has_value());
    if (options.file) DroppedFiles::Shared().Push(*options.file);
    std::optional<int> openFirst = options.puzzle;
    if (options.day && !openFirst) openFirst = kDayPuzzleNumber;
    // --show-puzzle: the flow's start shows it in the first frame; nothing opens after it.
    if (options.puzzleAtStart && options.puzzle && ShowPuzzleAtStart(scene, *options.puzzle))
        openFirst.reset();

    FrameLoop loop(scene, FramePlan{.quitAt = options.quitAt,
                                    .puzzle = openFirst,
                                    .screenshots = options.screenshots,
                                    .sceneDumps = options.sceneDumps,
                                    .replay = files.player.get(),
                                    .recorder = files.recorder.get(),
                                    .openPuzzle = [&start, ownPuzzles](Scene& opened, int puzzle) {
                                        if (puzzle == kDayPuzzleNumber && ownPuzzles) {
                                            ownPuzzles->OpenDayPuzzle();
                                            return true;
                                        }
                                        const bool found = OpenPuzzle(opened, puzzle);
                                        start.puzzlePicture.reset();  // the puzzle holds its picture now
                                        return found;
                                    }});
    int code = Run(scene, loop, desktop, options, err);
    scene.Shutdown();

    if (loop.Failure()) return Fail(err, *loop.Failure(), 2);
    for (const std::string& line : Shortfalls(loop, scene.Time().time, code != 0, options, files)) {
        err << "turnshard: " << line << '\n';
        code = 1;
    }
    return code;
}

}  // namespace ts
