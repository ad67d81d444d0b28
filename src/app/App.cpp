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
#include "own/OwnPuzzles.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/UserFolders.h"
#include "platform/input/DroppedFiles.h"
#include "platform/core/QuotedText.h"
#include "platform/core/ReplacedFile.h"
#include "platform/core/Scene.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/JsonTemplateLoader.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/DesktopCacheFolder.h"
#include "platform/services/DesktopServices.h"
#include "platform/store/PreferencePlatform.h"
#include "platform/ui/FontLibrary.h"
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
        out << "days solved: " << days << ", in a row: " << DayRecord::Streak(DayNumber(LocalToday())) << '\n';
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

    // A window first: without one (no display) the run goes on headless, as if asked for.
    AppOptions options = given;
    const bool deterministic = options.fixedDt || options.replay;
    resources.SetLoadsAtOnce(deterministic);
    std::unique_ptr<DesktopLoop> desktop;
    // While the window opens (on a software renderer the largest part of a start), a helper thread
    // opens the saved game and builds the scene; the scene wakes only later, here, once the window
    // has given the screen its size, exactly as if it had been loaded then. The two sides share
    // nothing they change meanwhile: the window is SDL and GL, and reads only the game icon's path
    // from Resources (its folder, set above and left alone); the helper has the store, Resources'
    // caches, the fonts and the scene, which nothing on this thread touches until it is joined.
    // Without a window (or when it cannot be had) everything runs on this thread, in the order below.
    auto registry = std::make_shared<ComponentRegistry>();
    bool registered = false;
    std::unique_ptr<Scene> early;  // built while the window opened, not yet woken
    std::optional<std::uint64_t> earlySeed;
    std::optional<PreferencePlatform::UserStore> earlyStore;
    std::optional<SceneError> earlyFault;
    std::shared_ptr<const void> puzzlePicture;  // --puzzle's picture, decoding until the puzzle opens
    std::shared_ptr<const void> preloaded;      // what the first frame needs, read while the window opened
    if (!options.headless) {
        // The menu tiles' pictures decode once the first frame is shown (the window loop lets them go).
        if (!deterministic) resources.HoldAsyncLoads();
        earlySeed = options.seed.value_or(options.replay ? 1 : ClockSeed());
        early = std::make_unique<Scene>(*earlySeed);
        std::thread helper([&] {
            if (options.puzzle) puzzlePicture = PrefetchPuzzle(*options.puzzle);
            earlyStore = PreferencePlatform::InstallUserStore(options.dataFolder);
            RegisterGameComponents(*registry);
            RegisterJsonTemplates(resources, registry);
            early->BeginLoading();  // the load leaves the waking to EndLoading below
            earlyFault = LoadScene(*early, options.scene, *registry, SceneAssets::FromResources());
            if (earlyFault) return;
            // What the first frame would otherwise read from files: the labels' fonts and the glyph
            // atlas they draw from, the menu's templates.
            for (std::size_t i = 0; i < early->RootCount(); ++i)
                FontLibrary::Shared().LoadFontsOf(early->Root(i));
            FontLibrary::Shared().Atlas();
            preloaded = PreloadFirstFrame(*early);
        });
        std::string why;
        desktop = DesktopLoop::Open({.size = options.size,
                                     .idleWaits = !deterministic,
                                     .sound = true,
                                     .programFolder = ProgramFolder()},
                                    &why);
        helper.join();
        registered = true;
        if (!desktop) {
            // The reason can name what the environment asked for (SDL_VIDEODRIVER): escaped.
            err << "turnshard: cannot open a window (" << EscapedText(why) << "); running headless\n";
            options.headless = true;
            resources.ReleaseAsyncLoads();
            // A headless run has a seed of its own: its scene is built again below.
            early.reset();
            earlyFault.reset();
        }
    }

    const bool runsScene = !options.headless || options.quitAt || options.replay;
    // Options that need a run are a fault of the command line only when headless was asked for;
    // a window that could not be had leaves them nothing to do, and the saved game is shown.
    if (!runsScene && given.headless) {
        const char* needsRun = options.puzzle                 ? "--puzzle"
                               : options.record               ? "--record"
                               : !options.screenshots.empty() ? "--screenshot"
                               : !options.sceneDumps.empty()  ? "--dump-scene"
                               : options.fixedDt              ? "--fixed-dt"
                                                              : nullptr;
        if (needsRun)
            return Fail(err, std::string(needsRun) + " needs --quit-at or --replay with --headless", 2);
    }

    const PreferencePlatform::UserStore store =
        earlyStore ? *earlyStore : PreferencePlatform::InstallUserStore(options.dataFolder);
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
    std::optional<StoreFailureNotice> storeFailureNotice;
    if (!store.readOnly) storeFailureNotice.emplace(err);
    UseDeviceLanguage(options.language);

    if (!runsScene) {
        PrintSavedGame(out, store.folder);
        return 0;
    }

    std::unique_ptr<ReplayPlayer> player;
    ReplayScreen replayScreen;
    if (options.replay) {
        std::string text;
        if (auto fault = ReadReplayFile(*options.replay, text)) return Fail(err, *fault, 2);
        std::vector<ReplayEvent> events;
        if (auto fault = ParseReplay(text, options.replay->string(), events, &replayScreen))
            return Fail(err, fault->Text(), 2);
        player = std::make_unique<ReplayPlayer>(std::move(events));
    }
    // The recording goes to a file beside its name and takes the name only once it is whole.
    std::optional<ReplacedFile> recordTarget;
    std::ofstream recordFile;
    if (options.record) {
        std::string why;
        recordTarget = ReplacedFile::Begin(*options.record, &why);
        if (recordTarget) {
            recordFile.open(recordTarget->Temporary(), std::ios::binary | std::ios::trunc);
            if (!recordFile) why = "it could not be opened";
        }
        if (!recordTarget || !recordFile)
            return Fail(err, "cannot write the replay file " + Quoted(*options.record) + " (" + why + ")", 2);
    }

    // Screenshots of a headless run draw in an offscreen window: the same renderer, no display.
    if (options.headless && !options.screenshots.empty()) {
        std::string why;
        desktop = DesktopLoop::Open({.size = options.size,
                                     .offscreen = true,
                                     .vsync = false,
                                     .idleWaits = false,
                                     .programFolder = ProgramFolder()},
                                    &why);
        if (!desktop)
            return Fail(
                err,
                "screenshots need a GL ES 3.0 renderer, and none could be had offscreen (" + EscapedText(why) + ")",
                1);
    }

    const std::uint64_t seed =
        early ? *earlySeed : options.seed.value_or(options.headless || options.replay ? 1 : ClockSeed());
    const std::unique_ptr<Scene> ownScene = early ? std::move(early) : std::make_unique<Scene>(seed);
    Scene& scene = *ownScene;
    const ScreenSize screen = desktop ? desktop->DrawableSize() : options.size.value_or(kHeadlessScreen);
    const float dpi = ScreenDensity(options, replayScreen, desktop.get());
    scene.GetInput().SetScreen(screen.width, screen.height, dpi);

    std::unique_ptr<ReplayRecorder> recorder;
    if (options.record) {
        recorder = std::make_unique<ReplayRecorder>(
            recordFile,
            std::vector<std::string>{
                "turnshard replay: one event a line, seconds of scene time first",
                "recorded with --scene " + options.scene + " --seed " + std::to_string(seed) + " --size " +
                    std::to_string(screen.width) + "x" + std::to_string(screen.height) + " --dpi " +
                    SecondsText(dpi) +
                    (options.fixedDt ? " --fixed-dt " + SecondsText(*options.fixedDt) : std::string()),
            },
            dpi);
    }

    // Sound only with a window, which opens the device after its first frame: a headless run stays
    // silent and never touches the audio device (clip files give silent clips).
    struct SilenceAtEnd {
        ~SilenceAtEnd() { AudioSystem::Shared().Use(nullptr); }  // before the window takes SDL down
    } silenceAtEnd;

    if (!registered) {
        RegisterGameComponents(*registry);
        RegisterJsonTemplates(resources, registry);
    }
    if (scene.Loading()) {  // built while the window opened: it wakes now
        if (earlyFault) return Fail(err, earlyFault->Text(), 2);
        scene.EndLoading();
    } else if (auto fault = LoadScene(scene, options.scene, *registry, SceneAssets::FromResources())) {
        return Fail(err, fault->Text(), 2);
    }

    // A puzzle the scene's menu does not offer would open on an empty puzzle screen.
    if (const auto count = ScenePuzzleCount(scene); options.puzzle && count && *options.puzzle >= *count)
        return Fail(err,
                    "--puzzle: the scene has " +
                        (*count > 0 ? "puzzles 0 to " + std::to_string(*count - 1) : std::string("no puzzles")) +
                        ", not " + std::to_string(*options.puzzle),
                    2);
    // Own puzzles: kept beside the saved game; the pictures folder is the user's, except for a run
    // with a data folder of its own (tests), where it is that folder's "pictures".
    OwnSettings& own = OwnSettings::Shared();
    if (!store.folder.empty()) own.dataFolder = store.folder;
    own.picturesFolder = options.dataFolder ? std::optional(*options.dataFolder / "pictures") : OwnPicturesFolder();
    own.pieces = options.pieces;
    if (options.date) {
        CivilDate date;
        if (!ParseDate(*options.date, date)) return Fail(err, "--date: no such day, got " + Quoted(*options.date), 2);
        own.date = date;
    }
    OwnPuzzles* ownPuzzles = InstallOwnPuzzles(scene);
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
                                    .replay = player.get(),
                                    .recorder = recorder.get(),
                                    .openPuzzle = [&puzzlePicture, ownPuzzles](Scene& opened, int puzzle) {
                                        if (puzzle == kDayPuzzleNumber && ownPuzzles) {
                                            ownPuzzles->OpenDayPuzzle();
                                            return true;
                                        }
                                        const bool found = OpenPuzzle(opened, puzzle);
                                        puzzlePicture.reset();  // the puzzle holds its picture now
                                        return found;
                                    }});
    int code = 0;
    if (desktop) {
        code = desktop->Run(scene, loop, options.fixedDt, err);
    } else {
        const float step = options.fixedDt.value_or(kDefaultStep);
        while (!loop.Finished()) loop.RunFrame(step, {});
    }
    scene.Shutdown();

    if (loop.Failure()) return Fail(err, *loop.Failure(), 2);
    // A screenshot that could not be written ended the run, and has been said: the later ones were
    // not missed for want of time.
    const bool screenshotFailed = code != 0;
    for (const auto& missed :
         screenshotFailed ? std::vector<ScreenshotRequest>() : loop.MissedScreenshots()) {
        err << "turnshard: the screenshot " << Quoted(missed.file) << " was not taken: the run ended at "
            << SecondsText(scene.Time().time) << " s, before " << SecondsText(missed.time) << " s\n";
        code = 1;
    }
    for (const auto& file : loop.UnwrittenSceneDumps()) {
        err << "turnshard: cannot write the scene dump " << Quoted(file) << '\n';
        code = 1;
    }
    for (const auto& missed : loop.MissedSceneDumps()) {
        err << "turnshard: the scene dump " << Quoted(missed.file) << " was not written: the run ended at "
            << SecondsText(scene.Time().time) << " s, before " << SecondsText(missed.time) << " s\n";
        code = 1;
    }
    if (recorder) {
        recordFile.close();
        std::string why = "a write failed";
        if (recorder->Failed() || recordFile.fail() || !recordTarget->Commit(&why)) {
            err << "turnshard: the replay file " << Quoted(*options.record) << " could not be written whole ("
                << why << ")\n";
            code = 1;
        }
    }
    return code;
}

}  // namespace ts
