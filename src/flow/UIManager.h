#pragma once
// The game's screens: launch panel, first-run tutorial, picture menu and puzzle screen, and the moves
// between them behind a fading curtain. It reveals the puzzle screen's Hint and Help buttons after
// their delays, takes the puzzle controller's two completion notices and shows Next and Share, turns
// the device back key into Back on the puzzle screen and into a two-press quit elsewhere, saves the
// game when the application goes to the background, and shows the message of a closed menu stage.
//
// It keeps no screen state of its own: which screen shows is which objects are on and which of its
// routines are pending. Only the Hint and Help reveals keep handles, so that Back, Next and a solution
// can stop them. Times are seconds of frame time; the back key's window is counted in frames.
#include <functional>
#include <optional>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "menu/MenuNotices.h"
#include "puzzle/PuzzleNotices.h"

namespace ts {

class Button;
class FadeAnimation;
class HintController;
class MainScrollView;
class PopAlert;
class PuzzleController;
class SceneObject;
struct FlowTestPeer;

class UIManager : public Component, public PuzzleNotices, public MenuNotices {
public:
    static constexpr int kTutorialPuzzle = 0;  // the first run's puzzle

    // Designer settings; read, never written.
    Ref<Button> Back;
    Ref<Button> Next;  // does what Back does; shown once a puzzle is solved
    Ref<Button> Share;
    Ref<Button> Hint;
    Ref<Button> Help;
    Ref<FadeAnimation> StartAppPanel;    // covers the screen at launch, then fades away
    Ref<FadeAnimation> MenuToGamePanel;  // the curtain between menu and puzzle screen
    Ref<MainScrollView> ScrollView;      // the picture menu, shown and hidden by its object
    Ref<PuzzleController> Controller;
    Ref<PopAlert> PopAlertView;
    float DelayHelpButton = 10;    // seconds from the hint (or from the turn after help) to Help
    Ref<SceneObject> _360Object;   // the swipe prompt of a freshly built puzzle
    Ref<SceneObject> HelpObject;   // the "one more swing" prompt after help, and in the tutorial
    float DelayHintButton = 7;     // seconds from the build of a puzzle to Hint
    Ref<HintController> hintController;
    Color ShareColorDay{1, 1, 1, 1};    // background of a shared picture in day style
    Color ShareColorNight{0, 0, 0, 1};  // and in night style
    // A panel shown over the menu (the settings) takes the device back key first: true when it
    // took the press (and closed), so that the flow does nothing with it. Unset: nothing does.
    std::function<bool()> BackTaker;

    // Opens the first-run tutorial, puzzle 0, without the curtain.
    void StartPuzzleTutorial();
    // Opens puzzle `num` behind the curtain (a menu tile has played the click).
    void StartPuzzle(int num) override;
    // The command line's --puzzle: whatever shows (the tutorial, a puzzle) goes, and puzzle `num`
    // opens behind the curtain as from its tile.
    void OpenPuzzleNow(int num);
    // The command line's --show-puzzle, asked before the flow starts: its start shows puzzle `num` in
    // place of the menu or the tutorial, in the first frame, with no curtain before it.
    void ShowAtStart(int num) { startPuzzle = num; }
    // Back and Next, and the device back key on the puzzle screen: to the menu behind the curtain.
    void PressBack();
    void PressHint();
    void ShowHint();
    void PressHelp();
    void PuzzleControllerSendHelp();
    // Shares the solved picture through the share sheet; where that is the desktop's, the pop alert
    // says where the picture was saved.
    void PressShare();
    // The puzzle controller's notices. The body has turned (the angles are not used):
    void ShowRotate(Vec3 mainAngle, Vec3 itemsAngle) override;
    // the puzzle was solved, before the final roll:
    void CompletePuzzleBeforeAnim() override;
    // the final roll is over and the completion effect has started:
    void CompletePuzzleAfterAnim() override;
    // Hides the help object; with `delayHelpButtonAgain` brings Help back later, else cancels it.
    void DisableShowHelpObject(bool delayHelpButtonAgain);
    // A tile of a closed stage: `need` more puzzles open it.
    void ShowPopAlertNeedCompletePuzzles(int need) override;
    // Focus lost or paused: the game is saved.
    void OnAppInBackgroud();
    // One press of the device back key.
    void AndroidNavigationBack();

    void Describe(Fields& fields) override;
    std::string_view KindName() const override { return "UIManager"; }

protected:
    void Start() override;
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;

private:
    friend struct FlowTestPeer;

    // Puts the pop alert back where the scene has it; with `keepOff`, lifts it clear of the puzzle
    // screen's buttons where it would cover one of them.
    void KeepAlertOffButtons(bool keepOff);
    Routine StartPuzzleDelay(int num);
    // The puzzle screen with puzzle `num` built: what the curtain opens on.
    void ShowPuzzle(int num);
    Routine DelayBack();
    Routine DelayShowHintButton(float delay);
    Routine DelayShowHelpButton(float delay);
    Routine DelayShowHelpObject();

    RoutineHandle enumeratorDelayShowHelpButton;
    RoutineHandle enumeratorDelayShowHintButton;
    RoutineHandle delayShowHelpObject;  // kept only so that Back can cancel a reveal still pending
    int counterPressAndroidBack = 0;    // 0 or 1
    int timerPressAndroidBack = 0;      // frames left for a second press: 0 to 60
    std::optional<float> alertRestY;    // the alert's own height, once it has been lifted
    bool quitNoticeShowing = false;     // the pop alert shows "press back again" for that window
    std::optional<int> startPuzzle;     // ShowAtStart's, until Start takes it
};

}  // namespace ts
