#pragma once
// The player's own puzzles and the puzzle of the day, in the running game.
//
// A file dropped onto the window (or named on the command line, or a replay's "drop") becomes a
// puzzle: a picture (PNG or JPEG) is cut into the pieces the player picks on a card (16, 40, 80 or
// 120; the command line's --pieces skips the card), a .turnshard file gives its own puzzle;
// the maker runs on a worker thread while frames go on, and once it is done the puzzle is kept in the
// data folder and opens behind the curtain, as from a tile. A file refused says why in one line (the
// pop alert, and the error stream). Pictures put in the pictures folder are added at start, without
// opening. The day's puzzle is cut from the date (DayPuzzle) when it is asked for.
//
// Numbers: the day's puzzle is kDayPuzzleNumber, own puzzle k (in the order added) is
// kFirstOwnPuzzle + k. Solved own puzzles are kept under "OwnSolved_<hash>" (1), beside the shipped
// puzzles' keys, which do not change.
//
// Runs that must play the same every time (Resources::LoadsAtOnce) wait for the maker in the frame of
// the drop, so the puzzle opens in the same frame on every run.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "own/DayPuzzle.h"
#include "own/OwnLibrary.h"
#include "own/OwnMaker.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "puzzle/ExtraPuzzles.h"

namespace ts {

class UIManager;

inline constexpr int kPlusTile = 998;  // the "+" of My pictures: says how to add a picture
inline constexpr int kDayPuzzleNumber = 999;
inline constexpr int kFirstOwnPuzzle = 1000;

// What the command line tells the own puzzles; set before the scene starts.
struct OwnSettings {
    static OwnSettings& Shared();
    std::optional<std::filesystem::path> dataFolder;      // none: nothing is kept
    std::optional<std::filesystem::path> picturesFolder;  // none: no folder is watched
    std::optional<CivilDate> date;                        // none: today on this machine
    std::optional<int> pieces;                            // --pieces for added pictures
    std::function<void()> pickFile;  // the platform's own file picker (a browser's); none: the "+" explains
};

class OwnPuzzles : public Component {
public:
    // Designer settings.
    Ref<UIManager> uiManager;
    int Pieces = 40;  // pieces of an added picture when none is chosen (the command line's, a folder's)
    std::string ChoiceTemplate = "UI/OwnChoice";  // the card of a choice: Card/Title, Card/Choice0..3

    static OwnPuzzles* Current();

    // Opens the data folder's puzzles and puts in the hooks the menu and the puzzle screen ask;
    // Awake does it, unless done before (InstallOwnPuzzles does, before the menu's first build).
    void Setup();
    // The menu's extra stages, from the first start: the day's puzzle and My pictures ("+" first,
    // then the own puzzles in the order added), above the shipped stages, which keep theirs.
    std::vector<ExtraPuzzleHooks::Stage> MenuStages() const;

    // Starts making a puzzle from a file; it opens once made (when `open`).
    void AddFile(const std::filesystem::path& file, bool open = true);
    // Cuts the day's puzzle (a shipped picture, on the maker's worker) and opens it once cut.
    void OpenDayPuzzle();
    // Opens own puzzle `index` (in List order), making it on the worker first.
    void OpenOwn(int index);
    // An own tile's press: Play, Remove (which asks again before it removes) or Cancel.
    void PressOwn(int index);
    bool RemoveOwn(int index);

    const std::vector<OwnEntry>& Entries() const { return entries; }
    bool OwnSolved(int index) const;
    const DayPlan& Day() const { return day; }
    bool Working() const { return !jobs.empty() || !keeps.empty() || !imports.empty(); }
    // The message of the last file refused, for tests.
    const std::string& LastRefusal() const { return lastRefusal; }
    // Waits for the maker's jobs (tests; where nothing can wait, a browser's page, it returns).
    void WaitForJobs();

    void Describe(Fields& fields) override;
    std::string_view KindName() const override { return "OwnPuzzles"; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Job {
        std::unique_ptr<OwnMakeJob> job;
        bool open = true;
        std::optional<int> index;  // an entry already kept, being made to be played
        bool day = false;          // the day's puzzle
        std::string label;
    };
    void Finish(Job& job);
    void Refuse(const std::string& label, const std::string& why);
    void Mount(int number, const MadePuzzle& made);
    void Reload();
    void ExplainAdding();
    // A card over the screen with `title` and up to four buttons; a press takes the card away and
    // calls `chosen` with the button's index. A card still showing is replaced.
    void ShowChoice(const std::string& title, const std::vector<std::string>& labels,
                    std::function<void(int)> chosen);
    void CloseChoice();
    void StartPicture(std::vector<std::uint8_t> bytes, int pieces, const std::filesystem::path& file,
                      bool open);
    void AskRemove(int index);
    Ref<SceneObject> choice;  // the card showing, if any
    bool setUp = false;
    bool menuStale = false;  // the menu's extra stages changed since it was built
    std::optional<OwnLibrary> library;
    std::vector<OwnEntry> entries;
    std::vector<std::string> hashes;  // per entry: the hash part of its id
    std::vector<Job> jobs;
    std::vector<std::unique_ptr<OwnMakeJob>> keeps;
    std::vector<std::filesystem::path> imports;  // the pictures folder's new files, still to take  // made
                                                 // puzzles being encoded to be kept, oldest first
    std::vector<int> mounted;
    DayPlan day;
    std::string lastRefusal;
    bool closing = false;  // the scene is ending: jobs finish and are kept, nothing opens
};

}  // namespace ts

namespace ts {

class Scene;

// Puts the own puzzles into a loaded game scene, on an object of their own ("Own puzzles"), wired
// to its flow; nullptr for a scene without one. The desktop's run calls it after loading the scene.
OwnPuzzles* InstallOwnPuzzles(Scene& scene);

}  // namespace ts
