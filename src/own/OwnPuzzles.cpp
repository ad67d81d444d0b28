/*
 * Joins the player's own puzzles and the day's puzzle to the menu and the game through the hooks
 * in ExtraPuzzleHooks. Files to add and puzzles to open become entries in `jobs`; Update polls
 * these and hands each finished one to Finish, which mounts the puzzle under its number and queues
 * a new one in `keeps` to be encoded and then stored by the library. `entries` and `hashes` run in
 * step, and a puzzle's number is kFirstOwnPuzzle plus its index there, so numbers shift when the
 * list does. Setup must run before the menu asks for its stages, and OnDestroy finishes pending
 * work before it unmounts.
 */
#include "own/OwnPuzzles.h"

#include <algorithm>
#include <iostream>

#include "flow/PopAlert.h"
#include "flow/UIManager.h"
#include "look/LocalizationManager.h"
#include "look/SoundController.h"
#include "menu/MainScrollView.h"
#include "own/OwnPicture.h"
#include "platform/assets/ModelTemplate.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/assets/Resources.h"
#include "platform/core/Fields.h"
#include "platform/core/Scene.h"
#include "platform/core/Shared.h"
#include "platform/graphics/Texture.h"
#include "platform/input/DroppedFiles.h"
#include "platform/services/OutsidePicture.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "puzzle/ExtraPuzzles.h"
#include "puzzle/PuzzleController.h"
#include "save/SPlayerPrefs.h"

namespace ts {

namespace {

// Set by Setup; OnDestroy clears it only while it still points to the object being destroyed, so a
// newer one keeps its place.
OwnPuzzles* current = nullptr;

// Solved marks go by the hash and not by the number, because numbers shift when a puzzle is
// removed.
std::string SolvedKey(const std::string& hash) {
    return "OwnSolved_" + hash;
}

std::string ModelPath(int number) {
    return "Objects/" + std::to_string(number);
}

}  // namespace

OwnSettings& OwnSettings::Shared() {
    return Singletons::Get<OwnSettings>();
}

OwnPuzzles* OwnPuzzles::Current() {
    return current;
}

void OwnPuzzles::Describe(Fields& fields) {
    fields.Field("_UIManager", uiManager);
    fields.Field("Pieces", Pieces);
    fields.Require("Pieces", Pieces >= kMinPieces && Pieces <= kMaxPieces,
                   "must be from " + std::to_string(kMinPieces) + " to " + std::to_string(kMaxPieces));
}

void OwnPuzzles::Awake() {
    Setup();
}

void OwnPuzzles::Setup() {
    // InstallOwnPuzzles calls Setup directly and Awake calls it too; only the first call does the
    // work.
    if (setUp) return;
    setUp = true;
    current = this;
    const OwnSettings& settings = OwnSettings::Shared();
    // Without a data folder there is no library: the list stays empty and Finish refuses new
    // pictures.
    if (settings.dataFolder) library.emplace(*settings.dataFolder);
    day = PlanDay(settings.date.value_or(LocalToday()));
    Resources& resources = Resources::Shared();
    resources.MountFile(PuzzleController::PicturePath(kPlusTile), resources.Root() / "UI/Icons/plus.png");
    resources.MountFile(PuzzleController::PicturePath(kDayPuzzleNumber),
                        resources.Root() / ("Textures/" + std::to_string(day.picture) + ".png"));
    Reload();
    // The hooks capture `this`, which is why OnDestroy resets them all.
    ExtraPuzzleHooks& hooks = ExtraPuzzleHooks::Shared();
    hooks.menuStages = [this] { return MenuStages(); };
    hooks.showsPicture = [this](int number) {
        if (number == kDayPuzzleNumber) return DayRecord::Solved(day.day);
        return true;  // the "+" and the own pictures
    };
    // The two special tiles are told apart first; any other number is taken as an own puzzle's and
    // turned into an index.
    hooks.press = [this](int number) {
        if (number == kPlusTile) return ExplainAdding();
        if (number == kDayPuzzleNumber) return OpenDayPuzzle();
        PressOwn(number - kFirstOwnPuzzle);
    };
    hooks.solved = [this](int number) {
        if (number == kDayPuzzleNumber) {
            DayRecord::Solve(day.day);
            return;
        }
        // The range check drops numbers that belong to no own puzzle, since not every number
        // stands for an entry.
        const int index = number - kFirstOwnPuzzle;
        if (index < 0 || index >= static_cast<int>(hashes.size())) return;
        SPlayerPrefs::SetInt(SolvedKey(hashes[static_cast<std::size_t>(index)]), 1);
        SPlayerPrefs::Save();
    };
    // Sends the stored file and not the puzzle in memory. A puzzle still on its way to being kept
    // has an entry with empty paths, so reading it fails and nothing is shared yet.
    hooks.shareFile = [this](int number) -> std::optional<std::pair<std::string, std::vector<std::uint8_t>>> {
        const int index = number - kFirstOwnPuzzle;
        if (!library || index < 0 || index >= static_cast<int>(entries.size())) return std::nullopt;
        auto bytes = library->Read(entries[static_cast<std::size_t>(index)]);
        if (!bytes) return std::nullopt;
        return std::make_pair(std::string("puzzle.turnshard"), std::move(*bytes));
    };
}

// Only queues the new pictures; Update starts them one by one.
void OwnPuzzles::Start() {
    const OwnSettings& settings = OwnSettings::Shared();
    if (library && settings.picturesFolder)
        for (const auto& file : library->NewPictures(*settings.picturesFolder)) imports.push_back(file);
}

void OwnPuzzles::OnDestroy() {
    // What is still on its way is kept before the scene ends; nothing opens any more.
    closing = true;
    // Comes before the unmounting, as jobs that finish here may still mount something. With
    // `closing` already set, Finish sends new puzzles straight to be kept.
    WaitForJobs();
    for (const int number : mounted) {
        Resources::Shared().Unmount(ModelPath(number));
        Resources::Shared().Unmount(PuzzleController::PicturePath(number));
    }
    ExtraPuzzleHooks::Shared() = {};
    Resources::Shared().Unmount(PuzzleController::PicturePath(kPlusTile));
    Resources::Shared().Unmount(PuzzleController::PicturePath(kDayPuzzleNumber));
    for (std::size_t i = 0; i < entries.size(); ++i)
        Resources::Shared().Unmount(PuzzleController::PicturePath(kFirstOwnPuzzle + static_cast<int>(i)));
    if (current == this) current = nullptr;
}

// Makes `entries` and `hashes` anew from the folder, so entries that Finish added for puzzles
// still on their way are dropped or replaced by the stored ones. It only marks the menu as stale;
// Update or AskRemove does the rebuild.
void OwnPuzzles::Reload() {
    const std::size_t before = entries.size();
    entries = library ? library->List() : std::vector<OwnEntry>{};
    hashes.clear();
    for (const OwnEntry& entry : entries) hashes.push_back(entry.id.substr(7));
    // Each tile shows its puzzle's small picture; numbers past the list show nothing.
    Resources& resources = Resources::Shared();
    // Runs to the longer of the old and new lists: when 5 puzzles become 4, index 4 is visited
    // once more and its picture unmounted.
    for (std::size_t i = 0; i < std::max(before, entries.size()); ++i) {
        const std::string path = PuzzleController::PicturePath(kFirstOwnPuzzle + static_cast<int>(i));
        if (i < entries.size())
            resources.MountFile(path, entries[i].thumbnail);
        else
            resources.Unmount(path);
    }
    menuStale = true;
}

// The tiles are listed in index order after the "+", so each tile's number leads back to its
// entry.
std::vector<ExtraPuzzleHooks::Stage> OwnPuzzles::MenuStages() const {
    const LocalizationManager& texts = LocalizationManager::Shared();
    ExtraPuzzleHooks::Stage today{texts.GetText("DayPuzzle"),
                                  texts.GetText("Streak") + " " + std::to_string(DayRecord::Streak(day.day)),
                                  {kDayPuzzleNumber}};
    ExtraPuzzleHooks::Stage own{texts.GetText("MyPictures"), std::to_string(entries.size()), {kPlusTile}};
    for (std::size_t i = 0; i < entries.size(); ++i)
        own.tiles.push_back(kFirstOwnPuzzle + static_cast<int>(i));
    return {today, own};
}

// Where the platform offers a file picker, that is opened; otherwise a message names the pictures
// folder, when there is one.
void OwnPuzzles::ExplainAdding() {
    const OwnSettings& settings = OwnSettings::Shared();
    if (settings.pickFile) return settings.pickFile();
    std::string text = LocalizationManager::Shared().GetText("AddPicture");
    if (settings.picturesFolder) text += " " + settings.picturesFolder->string();
    if (uiManager && uiManager->PopAlertView) uiManager->PopAlertView->ShowPop(text);
}

bool OwnPuzzles::OwnSolved(int index) const {
    if (index < 0 || index >= static_cast<int>(hashes.size())) return false;
    return SPlayerPrefs::GetInt(SolvedKey(hashes[static_cast<std::size_t>(index)]), 0) == 1;
}

// `open` is true for a file the player brings and false for one from the pictures folder, which
// must neither ask a question nor start a game.
void OwnPuzzles::AddFile(const std::filesystem::path& file, bool open) {
    const std::string label = file.filename().string();
    std::string why;
    // What kind of file it is shows only in its bytes, so the larger of the two caps applies to
    // the read.
    auto bytes = ReadOutsideFile(file, std::max(kMaxOutsideFileBytes, kMaxTurnshardBytes), &why);
    if (!bytes) return Refuse(label, why);
    // A shared file carries its own number of pieces, so no question is asked.
    if (HasTurnshardMark(*bytes)) {
        Job job;
        job.open = open;
        job.label = label;
        job.job = OwnMakeJob::FromShared(std::move(*bytes));
        jobs.push_back(std::move(job));
        // When resources load at once, this Update waits for the job, and the puzzle is finished
        // before AddFile returns.
        if (Resources::Shared().LoadsAtOnce()) Update();
        return;
    }
    // A file that is surely no picture is refused before anything is asked.
    if (const std::string refusal = OutsidePictureRefusal(*bytes); !refusal.empty())
        return Refuse(label, refusal);
    // A picture from the folder takes the default; one the player brings asks how hard it should be.
    if (const auto pieces = OwnSettings::Shared().pieces; pieces || !open)
        return StartPicture(std::move(*bytes), pieces.value_or(Pieces), file, open);
    std::vector<std::string> labels;
    for (const int pieces : kOwnDifficulties) labels.push_back(std::to_string(pieces));
    // The bytes are held through a shared pointer because a std::function must be copyable; copies
    // of the callback then share one buffer instead of copying the picture.
    auto held = std::make_shared<std::vector<std::uint8_t>>(std::move(*bytes));
    ShowChoice(LocalizationManager::Shared().GetText("HowManyPieces"), labels,
               [this, held, file](int chosen) {
                   // The labels were made from kOwnDifficulties in order, so the button's index
                   // picks the same entry: button 2 is 80 pieces.
                   StartPicture(std::move(*held), kOwnDifficulties[chosen], file, true);
               });
}

void OwnPuzzles::StartPicture(std::vector<std::uint8_t> bytes, int pieces, const std::filesystem::path& file,
                              bool open) {
    Job job;
    job.open = open;
    job.label = file.filename().string();
    // The stem becomes the puzzle's name, while the full file name serves as the label in a
    // refusal.
    job.job = OwnMakeJob::FromPicture(std::move(bytes), pieces, file.stem().string());
    jobs.push_back(std::move(job));
    if (Resources::Shared().LoadsAtOnce()) Update();
}

// Shows one card at a time: an open one is closed first. A card has four buttons, so labels past
// the fourth are not shown. `chosen` gets the label's index, and may run before this returns when
// there is no card.
void OwnPuzzles::ShowChoice(const std::string& title, const std::vector<std::string>& labels,
                            std::function<void(int)> chosen) {
    CloseChoice();
    SceneObject* canvas =
        uiManager && uiManager->PopAlertView ? uiManager->PopAlertView->Object().Parent() : nullptr;
    const auto made = canvas ? Resources::Shared().LoadTemplate(ChoiceTemplate) : nullptr;
    if (!made) {
        // No card to show: the first choice is taken.
        if (!labels.empty()) chosen(0);
        return;
    }
    SceneObject& card = made->Instantiate(GetScene(), canvas);
    choice = &card;
    if (SceneObject* titleObject = card.Find("Card/Title"))
        if (Text* text = titleObject->GetComponent<Text>()) text->text = title;
    // One callback shared by the listeners of all the buttons, each of which adds its own index.
    auto shared = std::make_shared<std::function<void(int)>>(std::move(chosen));
    const int count = static_cast<int>(std::min<std::size_t>(labels.size(), 4));
    for (int i = 0; i < 4; ++i) {
        SceneObject* button = card.Find("Card/Choice" + std::to_string(i));
        if (!button) continue;
        // The template has four buttons; those without a label are hidden.
        if (i >= count) {
            button->SetActive(false);
            continue;
        }
        if (SceneObject* label = button->Find("Label"))
            if (Text* text = label->GetComponent<Text>()) text->text = labels[static_cast<std::size_t>(i)];
        if (RectTransform* rect = button->GetComponent<RectTransform>()) {
            const Vec2 at = rect->AnchoredPosition();
            // Spreads the shown buttons evenly about the middle, 220 apart: three stand at -220, 0
            // and 220, two at -110 and 110. The height stays as the template has it.
            rect->SetAnchoredPosition(
                {(static_cast<float>(i) - static_cast<float>(count - 1) * 0.5f) * 220.0f, at.y});
        }
        if (Button* press = button->GetComponent<Button>()) {
            // The listener holds a Ref and looks it up at the press, so a press after this object
            // has gone does nothing.
            Ref<OwnPuzzles> self(this);
            press->onClick.AddListener([self, shared, i] {
                OwnPuzzles* own = self.Get();
                if (!own) return;
                SoundController::Shared().Click();
                // Closed before the callback runs, because the callback may show the next card, as
                // PressOwn does through AskRemove; closing afterwards would take that new card
                // away.
                own->CloseChoice();
                (*shared)(i);
            });
        }
    }
}

// The card may already be gone, so the reference is looked up first and reset either way.
void OwnPuzzles::CloseChoice() {
    if (SceneObject* card = choice.Get()) card->Destroy();
    choice.Reset();
}

// The branches follow the order of the labels: 0 plays, 1 asks about removing, and 2, the cancel
// button, does nothing.
void OwnPuzzles::PressOwn(int index) {
    const LocalizationManager& texts = LocalizationManager::Shared();
    ShowChoice(texts.GetText("OwnPicture"),
               {texts.GetText("Play"), texts.GetText("Remove"), texts.GetText("Cancel")},
               [this, index](int chosen) {
                   if (chosen == 0) OpenOwn(index);
                   if (chosen == 1) AskRemove(index);
               });
}

void OwnPuzzles::AskRemove(int index) {
    const LocalizationManager& texts = LocalizationManager::Shared();
    ShowChoice(texts.GetText("RemoveQuestion"), {texts.GetText("Remove"), texts.GetText("Keep")},
               [this, index](int chosen) {
                   if (chosen == 0 && RemoveOwn(index) && uiManager)
                       if (MainScrollView* menu = uiManager->ScrollView.Get()) {
                           // RemoveOwn has just marked the menu stale through Reload. Clearing the
                           // mark here keeps Update from building the menu a second time.
                           menuStale = false;
                           menu->Rebuild();
                       }
               });
}

// A puzzle that is mounted already opens without delay. Any other is made again from its stored
// file, since models and whole pictures are held for one puzzle at a time.
void OwnPuzzles::OpenOwn(int index) {
    if (!library || index < 0 || index >= static_cast<int>(entries.size())) return;
    const OwnEntry& entry = entries[static_cast<std::size_t>(index)];
    const int number = kFirstOwnPuzzle + index;
    if (std::find(mounted.begin(), mounted.end(), number) != mounted.end()) {
        if (uiManager) uiManager->OpenPuzzleNow(number);
        return;
    }
    std::string why;
    auto bytes = ReadOutsideFile(entry.file, kMaxTurnshardBytes, &why);
    if (!bytes) return Refuse(entry.id, why);
    Job job;
    job.job = OwnMakeJob::FromShared(std::move(*bytes));
    // The index marks this as a puzzle from the list, so Finish neither looks for a duplicate nor
    // keeps it again.
    job.index = index;
    job.label = entry.id;
    jobs.push_back(std::move(job));
    if (Resources::Shared().LoadsAtOnce()) Update();
}

bool OwnPuzzles::RemoveOwn(int index) {
    if (!library || index < 0 || index >= static_cast<int>(entries.size())) return false;
    const bool removed = library->Remove(entries[static_cast<std::size_t>(index)].id);
    // Numbers follow the list: every mount from this one on would now name another puzzle.
    for (const int number : mounted) {
        Resources::Shared().Mount(ModelPath(number), nullptr, nullptr);
        Resources::Shared().Mount(PuzzleController::PicturePath(number), nullptr, nullptr);
    }
    // Nothing counts as mounted any more, the day's puzzle included, so the next press on any of
    // them makes it anew.
    mounted.clear();
    // Comes after the files are removed and the old mounts emptied: it mounts the tile pictures
    // under the new numbers. When index 1 of 0, 1 and 2 is removed, the old 2 becomes 1.
    Reload();
    return removed;
}

void OwnPuzzles::OpenDayPuzzle() {
    const int number = kDayPuzzleNumber;
    if (std::find(mounted.begin(), mounted.end(), number) != mounted.end()) {
        if (uiManager) uiManager->OpenPuzzleNow(number);
        return;
    }
    if (std::any_of(jobs.begin(), jobs.end(), [](const Job& job) { return job.day; })) return;  // on its way
    const auto picture = Resources::Shared().LoadTexture(PuzzleController::PicturePath(day.picture));
    if (!picture || !picture->HasPixels()) return Refuse("the day's puzzle", "its picture is missing");
    DecodedPicture pixels{picture->Width(), picture->Height(),
                          std::vector<std::uint8_t>(picture->Pixels().begin(), picture->Pixels().end())};
    // Passing false takes the path for transparent pictures, so the picture keeps its outline and
    // gets no rounded corners.
    maker::Picture prepared = PrepareOwnPicture(pixels, false);
    // Pieces and seed come from the day's plan and not from the pixels. The PNG stays empty, since
    // Finish never queues the day's puzzle to be kept.
    TurnshardPuzzle file;
    file.pieces = day.pieces;
    file.seed = day.seed;
    file.name = "day " + std::to_string(day.day);
    Job job;
    job.job = OwnMakeJob::FromPlan(std::move(file), std::move(prepared.rgba));
    job.day = true;
    job.label = "the day's puzzle";
    jobs.push_back(std::move(job));
    if (Resources::Shared().LoadsAtOnce()) Update();
}

// Repeats until nothing is left, because finishing one step can queue another: a job may add to
// `keeps`, and an import starts a job. Each pass waits for the first of each list and lets Update
// collect them. Where the platform cannot block it returns at once, with the work still pending.
void OwnPuzzles::WaitForJobs() {
    if (!OwnMakeJob::CanWait()) return;
    // Closing, the folder's pictures not started yet wait for the next start.
    while (!jobs.empty() || !keeps.empty() || (!closing && !imports.empty())) {
        if (!jobs.empty()) jobs.front().job->Wait();
        if (!keeps.empty()) keeps.front()->Wait();
        Update();
    }
}

// Runs in a fixed order: dropped files, one import, the menu, finished jobs, then finished keeps.
// A job that finishes here can thus have its puzzle queued and, when loading at once, stored in
// the same call.
void OwnPuzzles::Update() {
    for (const auto& file : DroppedFiles::Shared().TakeAll()) AddFile(file, true);
    // The pictures folder's new files, one at a time while nothing else is being made, so that a
    // folder of a hundred pictures never runs a hundred makers at once; one left when the game ends
    // is taken at the next start.
    if (!closing && !imports.empty() && jobs.empty() && keeps.empty() && library) {
        const std::filesystem::path next = imports.front();
        // Taken off the list before AddFile, which may itself call Update; that inner call would
        // otherwise start the same file again.
        imports.erase(imports.begin());
        // Marked before it is tried, so the next start passes it by whatever AddFile makes of it.
        library->MarkTaken(next);
        AddFile(next, false);
    }
    // The menu takes its new tiles when it next shows (a rebuild under a hidden menu would lay out
    // nothing).
    if (menuStale && !closing && uiManager)
        if (MainScrollView* menu = uiManager->ScrollView.Get(); menu && menu->IsActiveAndEnabled()) {
            menuStale = false;
            menu->Rebuild();
        }
    const bool atOnce = Resources::Shared().LoadsAtOnce();
    // The index moves on only past unfinished jobs. After an erase the next job has slid into the
    // same place: with job 1 of 0, 1 and 2 done, the old 2 now stands at 1.
    for (std::size_t i = 0; i < jobs.size();) {
        if (atOnce) jobs[i].job->Wait();
        if (!jobs[i].job->Done()) {
            ++i;
            continue;
        }
        Job job = std::move(jobs[i]);
        jobs.erase(jobs.begin() + static_cast<std::ptrdiff_t>(i));
        Finish(job);
    }
    // Kept in the order made, so that the order numbers follow the puzzles' numbers.
    while (!keeps.empty() && (atOnce || keeps.front()->Done())) {
        keeps.front()->Wait();
        MadePuzzle made = keeps.front()->Take();
        keeps.erase(keeps.begin());
        // The encoder's error counts before the library's reason, and Add is not tried after one.
        // A puzzle refused here still has its place in `entries` until the Reload below reads the
        // folder again.
        std::string why;
        if (!made.error.empty() || !library || !library->Add(made, &why))
            Refuse(made.file.name, made.error.empty() ? why : made.error);
        // The list is read again once nothing is on its way: until then the puzzles being kept
        // stand at its end as they were made.
        if (keeps.empty()) Reload();
    }
}

// Sorts a finished job into one of three ways: the day's puzzle is mounted but not stored, one
// with an index is from the list and only mounted, and any other is new, to be matched against the
// list and kept.
void OwnPuzzles::Finish(Job& job) {
    MadePuzzle made = job.job->Take();
    if (!made.Made()) return Refuse(job.label, made.error);
    if (job.day) {
        if (closing) return;
        Mount(kDayPuzzleNumber, made);
        if (job.open && uiManager) uiManager->OpenPuzzleNow(kDayPuzzleNumber);
        return;
    }
    // At the end of the scene a new puzzle gets no entry and no mount. Duplicates need no check
    // here, as Add finds them by their hash.
    if (closing && !job.index) {
        if (library) keeps.push_back(OwnMakeJob::ToKeep(std::move(made)));
        return;
    }
    int index = job.index.value_or(-1);
    if (!job.index) {
        if (!library) return Refuse(job.label, "no data folder to keep it in");
        // The same puzzle kept already is played as it is; a new one plays at once, as the last of
        // the list, and is kept once its picture has been encoded on the worker.
        const std::string hash = OwnHash(made.identity);
        const auto same = std::find(hashes.begin(), hashes.end(), hash);
        // When the hash is not found this equals the size of the list, which is just the index the
        // new entry gets below: with three puzzles kept, the fourth has index 3.
        index = static_cast<int>(same - hashes.begin());
        if (same == hashes.end()) {
            if (static_cast<int>(entries.size()) >= OwnLibrary::kMaxOwnPuzzles)
                return Refuse(job.label, "there are " + std::to_string(OwnLibrary::kMaxOwnPuzzles) +
                                             " own puzzles already");
            // Stands in until Reload: only the hash part is real. The order and the paths are
            // settled by Add.
            entries.push_back(OwnEntry{"000000-" + hash, {}, {}});
            hashes.push_back(hash);
            // A copy and not a move, because `made` is still mounted below; the model and the
            // picture are shared between the two.
            keeps.push_back(OwnMakeJob::ToKeep(made));
        }
    }
    const int number = kFirstOwnPuzzle + index;
    Mount(number, made);
    if (job.open && !closing && uiManager) uiManager->OpenPuzzleNow(number);
}

// Empties the earlier mounts before it sets the new pair, so `mounted` holds one number at most.
// The model and the picture go under separate paths with the same number.
void OwnPuzzles::Mount(int number, const MadePuzzle& made) {
    // One made puzzle at a time holds its model and whole picture; the tiles keep their small ones.
    Resources& resources = Resources::Shared();
    for (const int other : mounted) {
        resources.Mount(ModelPath(other), nullptr, nullptr);
        resources.Mount(PuzzleController::PicturePath(other), nullptr, nullptr);
    }
    mounted.clear();
    resources.Mount(ModelPath(number), made.model, nullptr);
    resources.Mount(PuzzleController::PicturePath(number), nullptr, made.picture);
    mounted.push_back(number);
}

// The reason is stored and logged even while closing or without a menu; only the pop-up needs both
// an open scene and an alert view.
void OwnPuzzles::Refuse(const std::string& label, const std::string& why) {
    lastRefusal = label + ": " + why;
    std::cerr << "turnshard: " << lastRefusal << '\n';
    if (!closing && uiManager && uiManager->PopAlertView) uiManager->PopAlertView->ShowPop(lastRefusal);
}

}  // namespace ts

namespace ts {

// Returns null and creates nothing in a scene without a UIManager. The manager is set before Setup
// because opening puzzles and showing cards go through it.
OwnPuzzles* InstallOwnPuzzles(Scene& scene) {
    UIManager* flow = scene.FindComponent<UIManager>();
    if (!flow) return nullptr;
    OwnPuzzles& own = scene.CreateObject("Own puzzles").AddComponent<OwnPuzzles>();
    own.uiManager = flow;
    own.Setup();  // before the menu's first build, which asks for its stages
    return &own;
}

}  // namespace ts
