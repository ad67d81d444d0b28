#include "app/ScreenReader.h"

#include <string_view>

#include "look/LocalizationManager.h"
#include "menu/ItemScrollView.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/KeyboardFocus.h"
#include "puzzle/PuzzleController.h"
#include "puzzle/PuzzleObject.h"
#include "save/SavedGame.h"

namespace ts {
namespace {

// Buttons that show an icon only, by their object's name, and the text key that names them.
struct IconName {
    std::string_view object;
    std::string_view key;
};
constexpr IconName kIconNames[] = {
    {"Back", "Back"},
    {"Next", "Next"},
    {"Share", "Share"},
    {"Hint", "Hint"},
    {"Help", "Help"},
    {"SoundButton", "NameSound"},
    {"StyleButton", "NameStyle"},
    {"SettingsButton", "Settings"},
    {"Close", "Back"},
};

std::string Text(std::string_view key) {
    return LocalizationManager::Shared().GetText(key);
}

std::string PuzzleName(int num) {
    return Text("NamePuzzle") + " " + std::to_string(num);
}

}  // namespace

void ScreenReader::Install() {
    KeyboardFocus::SetNamer([](Button& button) { return ButtonName(button); });
}

std::string ScreenReader::ButtonName(Button& button) {
    SceneObject& object = button.Object();
    if (const ItemScrollView* tile = object.GetComponent<ItemScrollView>()) {
        const Image* lock = tile->imageLock.Get();
        if (lock && lock->Object().ActiveInHierarchy()) return Text("NameLocked");
        // The first run's puzzle keeps its tile at the head of the menu, under its own name.
        if (tile->Number() == 0) return Text("TutorialTitle");
        // A solved one shows its picture, and says what it is.
        if (SavedGame::Shared().GetCompletePuzzle(tile->Number()))
            return PuzzleName(tile->Number()) + ": " + Text("Picture" + std::to_string(tile->Number()));
        return PuzzleName(tile->Number());
    }
    const std::string& name = object.Name();
    for (const IconName& icon : kIconNames)
        if (name == icon.object) return Text(icon.key);
    // A settings row's value says what it sets: its row's label beside the value, "Music 75 %".
    if (SceneObject* row = object.Parent(); name == "Value" && row && row->Parent() && row->Parent()->Name() == "Rows")
        return KeyboardFocus::LabelsUnder(*row);
    // The rating card's stars, "Star1" to "Star5".
    if (name.size() == 5 && name.starts_with("Star") && name[4] >= '1' && name[4] <= '5')
        return Text("NameStars") + " " + name.substr(4);
    return {};
}

std::string ScreenReader::ScreenName(Scene& scene) {
    if (const SceneObject* menu = scene.Find("Canvas/Menu"); menu && menu->ActiveInHierarchy())
        return Text("NameMenu");
    const PuzzleController* puzzle = scene.FindComponent<PuzzleController>();
    if (!puzzle || !scene.FindComponent<PuzzleObject>()) return {};
    if (puzzle->Solved()) return Text("Solved");
    if (puzzle->GetPuzzleNum() == 0) return Text("TutorialTitle");
    return PuzzleName(puzzle->GetPuzzleNum());
}

std::string ScreenReader::LanguageTag() {
    return LocalizationManager::Shared().GetLanguage() == SystemLanguage::Russian ? "ru" : "en";
}

}  // namespace ts
