#pragma once
// The settings panel and what its choices do. InstallSettings puts a settings button in the menu's top
// bar beside the style and sound buttons and the panel (the template "UI/Settings") over the whole
// screen; a press on the button opens the panel, its Close button or the device back key closes it.
//
// Each row is a label and a pill that goes to the next choice when pressed: the music's and the
// effects' volumes (0 to 100 %), the turning sensitivity (50 to 200 % of the usual degree per 1/80
// inch), the relaxed snap, the closeness cue, reduced motion (following the system, calm or full),
// the language (the system's, English, Russian) and the reset of all progress, which asks for a
// second press before it forgets. Below them the progress code and its QR code, to move the progress
// to another device.
//
// The choices reach the game through the settings the lower parts keep for them (SwipeManager's
// Sensitivity, PuzzleController's SnapDegrees, the closeness cue switched off, the mixer groups'
// volumes, the word table's language, CalmMotion); left at their defaults they change nothing.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include "settings/GameSettings.h"

namespace ts {

class Button;
class ClosenessCue;
class EffectController;
class MainScrollView;
class PuzzleController;
class Scene;
class SceneObject;
class SoundManager;
class SwipeManager;
class Text;
class UIManager;

class SettingsPanel final : public Component {
public:
    // The rows, in the panel's order.
    enum class Row { Music, Effects, Turning, RelaxedSnap, Cue, Motion, Language, Reset };
    static constexpr int kRows = 8;

    // Found in the scene by InstallSettings; any may be missing.
    Ref<UIManager> flow;
    Ref<SwipeManager> swipe;
    Ref<PuzzleController> controller;
    Ref<ClosenessCue> cue;
    Ref<SoundManager> sound;
    Ref<MainScrollView> menu;
    Ref<EffectController> effects;
    Ref<SceneObject> panel;         // the panel, shown while open
    Ref<Button> openButton;         // the top bar's settings button
    // Whether the command line chose the language (--lang), which then wins over the stored one.
    bool languageFromCommandLine = false;

    // The settings now in force.
    const GameSettings& Settings() const { return settings; }
    // Whether motion is calmed now: the player's choice, or the system's wish when following it.
    bool MotionCalmed() const;

    void Open();
    void Close();
    bool IsOpen() const;
    // What a press on a row's pill does.
    void Press(Row row);
    // Whether the reset waits for its second press.
    bool ResetArmed() const { return resetArmed; }

    // The code of the progress kept now (the puzzles solved so far are saved first).
    std::string CurrentCode();
    // Merges a progress code as the other device wrote it: the puzzles solved on either side, the
    // code's settings. Empty when it was taken, else the reason (in the player's words) why not;
    // nothing changes then.
    std::string TakeCode(std::string_view code);

    // The "Paste a code" button: takes the code on the clipboard and says what became of it.
    void PasteCode();

    // Puts a line under the code (what became of a code taken, the reset).
    void Say(const std::string& line);

    // The row's pill and label (for tests and the keyboard).
    Button* RowButton(Row row) const;
    Text* RowLabel(Row row) const;
    Text* RowValue(Row row) const;
    Text* CodeText() const;
    Text* StatusText() const;

    std::string_view KindName() const override { return "SettingsPanel"; }

    // Reads the stored settings and puts them into the game (at install, and after a code is taken).
    void ApplyAll();

protected:
    void Update() override;

private:
    void ApplyPlay();
    void ApplyVolumes();
    void ApplyLanguage();
    void ApplyMotion();
    void Relabel();
    void ShowValues();
    void ShowCode();
    void ColourForStyle();
    void Changed();
    void Reset();

    GameSettings settings;
    bool resetArmed = false;
    unsigned audioGeneration = ~0u;
    std::string qrText;  // what the QR code shown holds
};

// Adds the settings to a scene that has the game's flow and top bar: the panel's component on an
// object of its own, the settings button, the panel. Null when the scene has no flow or no top bar.
SettingsPanel* InstallSettings(Scene& scene, bool languageFromCommandLine);
// The panel's and its button's templates, read now (on any thread) and kept while the result is
// held, so that InstallSettings finds them read.
std::shared_ptr<const void> PreloadSettings();

// Whether the system asks for less motion (the browser's prefers-reduced-motion, the desktop's
// animation setting); false where it cannot be told. Set by the application layer.
void SetSystemReducedMotion(bool calm);
bool SystemReducedMotion();

// The game's address in a browser, which the panel's QR code leads to with the code after it
// (QrTextOfCode): the build's TURNSHARD_PLAY_ADDRESS, or the page's own address in the browser.
std::string& PlayAddress();

// Where the system has a clipboard the panel can read (the desktop's), the text on it, for its
// "Paste a code" button; unset (the browser, headless runs), the button stays hidden. Set by the
// application layer.
using ClipboardReader = std::function<std::optional<std::string>()>;
ClipboardReader& PanelClipboard();

}  // namespace ts
