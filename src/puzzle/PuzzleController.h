#pragma once
// Runs one puzzle at a time. CreatePuzzleObject loads the model "Objects/<n>" and the picture
// "Textures/<n>" (n in decimal), makes the body at the controller's own position and lets its pieces
// pop in during TimeCreate seconds, after which finger moves are accepted. Moves from the swipe input
// turn the body; when the finger lifts the turn glides on for at most 0.45 s. When the body reports the
// solution the controller records it, tells the flow, rolls the body upright and, TimeCompleteRotate
// seconds later, plays the completion effect. Help turns the body close to the solution by itself.
//
// Angles are degrees, times seconds, a move vector one degree per unit. The delayed routines belong to
// the controller: removing the body does not stop them.
//
// With PictureWithFirstPiece on, the picture need not be there when CreatePuzzleObject returns: its
// decode goes on on a worker while the body is made and its first pieces wait to pop in, and the
// material takes it in the first Update that finds it decoded, at the latest (waiting for it then) in
// the Update of the frame that first draws a piece. Pieces switched on in a frame's routines are woken,
// and drawn, from the next frame on, whose Update comes before its drawing, so no piece is drawn
// without its picture as long as the controller's object is active while the body is shown.
//
// Without a model (missing or broken file) there is no body: puzzleNum is still taken, the picture,
// the effect and the creation timer go on as usual, and turns, releases, help, completion and removal
// then do nothing to a body.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ts {

class CompletionEffect;
class Fields;
class Material;
class PuzzleNotices;
class PuzzleObject;
class SpriteRequest;
struct PuzzleTestPeer;

class PuzzleController : public Component {
public:
    // Designer settings; read, never written.
    Ref<PuzzleNotices> uiManager;  // the screens (the flow's UIManager)
    Ref<CompletionEffect> Effects;
    // Given to every piece; its "_MainTex" becomes the picture of each puzzle created, in place.
    std::shared_ptr<Material> ObjectsMaterial;
    float TimeCreate = 1;          // seconds until every piece has appeared and touch opens; above 0
    float TimeCompleteRotate = 1;  // seconds of the final roll, and from the solution to the effect
    float TimeHelp = 1;            // seconds of the help turn, and of touch disabled by help
    AnimationCurve SphereCurve = AnimationCurve::Linear(0, 0, 1, 1);  // depth spread over [0, 1]
    // Given to each body made from now on: the snap's reach in degrees (the player's settings may
    // widen it; 3 otherwise).
    float SnapDegrees = 3;
    // Whether a turn glides on after the finger lifts (off where the player asks for less motion).
    bool GlideAfterLift = true;
    // Off: CreatePuzzleObject sets the material's picture, waiting for its decode. On: the material is
    // left without one and takes it once it is decoded, by the first frame that draws a piece (see the
    // top of this file); the game's scene turns it on.
    bool PictureWithFirstPiece = false;

    // Loads and creates the body of puzzle `num`; the caller has removed the previous body.
    void CreatePuzzleObject(int num);
    // The asset path of puzzle `num`'s picture, "Textures/<num>".
    static std::string PicturePath(int num);
    // The number of the puzzle created last (0 before any), also after its body has gone.
    int GetPuzzleNum() const { return puzzleNum; }
    // Destroys the body (at the end of the frame), its holders and pieces with it. Nothing else
    // changes: the number, touch, the recorded moves, the glide and the routines stay.
    void RemovePuzzleObject();

    // One finger move, in units of 1/80 inch (one degree each). Ignored while touch is disabled.
    // Virtual so that tests can follow what the swipe input sends.
    virtual void TouchMove(Vec2 move);
    // The finger has lifted: the glide starts from the last three moves, scaled to frames of 1/60 s by
    // their frame times, and turns each frame by its share of such a frame, so that the same flick
    // glides alike at any frame rate. Only moves made in the last tenth of a second count: a finger
    // held still that long before it lifts leaves the body where it is. Ignored while touch is disabled.
    virtual void EndTouch();
    // Called by the body after a solving turn: records the puzzle, tells the flow, starts the final
    // roll and the routine that plays the effect after it, and sends the analytics event.
    void CompletePuzzle();
    // The body turns itself to within one horizontal swing of the solution; touch is off meanwhile.
    void HelpPuzzle();
    // Passes a turn of the body on to the flow.
    void ShowRotate(Vec3 mainAngle, Vec3 itemsAngle);

    // For the cues that watch the play and change none of it: the current body (none when no puzzle
    // is shown), and whether it has been solved since it was created.
    PuzzleObject* Body() const { return puzzleObject.Get(); }
    bool Solved() const { return solved; }

    void Describe(Fields& fields) override;
    std::string_view KindName() const override { return "PuzzleController"; }

    PuzzleController();
    ~PuzzleController() override;

protected:
    // The picture still on its way, the creation timer, then the glide.
    void Update() override;

private:
    friend struct PuzzleTestPeer;

    // Gives the material the picture on its way once it is decoded; with `wait`, waits for it.
    void TakePicture(bool wait);
    // Whether a piece of the body is switched on: drawn in this frame once its Update is over.
    bool ShowsAPiece() const;
    void RotateObject(Vec2 move, bool completeCheck);
    void AnimationCreatePuzzle();
    void AnimationEndTouchPuzzle();
    Routine SendUIManagerPuzzleComplete();
    Routine DelayHelpPuzzle();

    Ref<PuzzleObject> puzzleObject;
    std::unique_ptr<SpriteRequest> pictureOnItsWay;  // the picture the material waits for; null: none
    bool EnableTouch = false;
    bool animCreate = false;
    float timerAnimCreate = 0;
    bool animEndTouch = false;
    float timerAnimEndTouch = 0;
    float timeAnimEndTouch = 0;
    // When a recorded move came and how long its travel took.
    struct MoveTiming {
        float seconds;        // the travel's frame time
        double at;            // scene time of the move
        std::uint64_t frame;  // its frame
    };
    std::vector<Vec2> lastMoveTouches;        // oldest first, at most 3 after every addition
    std::vector<MoveTiming> lastMoveTimings;  // the same moves' timings, in the same order
    Vec2 lastMovePuzzle{0, 0};              // the glide's move per 1/60 s frame at full strength
    int puzzleNum = 0;
    bool solved = false;  // the current body was solved; watched only, never decides anything
};

}  // namespace ts
