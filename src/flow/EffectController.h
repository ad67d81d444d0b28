#pragma once
// The celebration after a puzzle is solved: a designer effect object switched on for TimeFX seconds,
// and at the same time the finished picture, which grows and fades over the puzzle along two curves.
//
// The picture's object is on only while it animates: from ShowCompletePuzzle until both curves have
// run to their last key. Each curve stops on its own, in the frame that carries its timer to or past
// its length (up to one frame past its last key); a stopped curve's last value stays until the other
// has stopped too. Leaving the puzzle does not stop the effect.
//
// A picture still decoding on a worker when the body is built (the controller's, when it lets its
// picture arrive with the first piece) is not waited for: the image takes it in the first Update that
// finds it decoded, or at the latest (waiting for it) when the effect shows.
#include <memory>
#include <string_view>

#include "platform/core/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "puzzle/PuzzleNotices.h"

namespace ts {

class Image;
class SpriteRequest;

class EffectController : public Component, public CompletionEffect {
public:
    // Designer settings; read, never written.
    Ref<Image> CompleteEffectImage;                                       // the picture that grows and fades
    AnimationCurve CurveImageScale = AnimationCurve::Linear(0, 0, 1, 1);  // uniform scale over seconds
    AnimationCurve CurveImageFade = AnimationCurve::Linear(0, 1, 1, 0);   // the picture's alpha over seconds
    float TimeFX = 0;                   // seconds the effect object stays on
    Ref<SceneObject> CompletePuzzleFX;  // the effect object
    // Whether the effect object (the sparks) shows at a solve (off where the player asks for less
    // motion; the picture's echo still shows).
    bool ShowParticles = true;

    // Gets the picture of puzzle `puzzleNum` ready and hides it; called each time that puzzle's body is
    // built. A missing picture leaves the image without one; the effect plays all the same.
    void SetTextureEffectComplete(int puzzleNum) override;
    // Plays the effect; called once the final roll of a solved puzzle is over. The picture shows the
    // curves' values at time 0 at once.
    void ShowCompletePuzzle() override;

    void Describe(Fields& fields) override;
    std::string_view KindName() const override { return "EffectController"; }

    EffectController();
    ~EffectController() override;

protected:
    void Update() override;

private:
    // Gives the image the picture on its way once it is decoded; with `wait`, waits for it.
    void TakePicture(bool wait);
    // Advances the picture by `delta` seconds; nothing while its object is off.
    void AnimationImageComplete(float delta);
    // Switches the effect object off after TimeFX seconds. Not kept: a second showing within TimeFX
    // runs a second one, and the first to end switches the object off.
    Routine DelayCompletFX();

    float timerCompleteScale = 0;  // seconds run on the scale curve
    float timeCompleteScale = 0;   // its length
    float timerCompleteFade = 0;   // seconds run on the fade curve
    float timeCompleteFade = 0;    // its length
    std::unique_ptr<SpriteRequest> pictureOnItsWay;  // the image's picture while it decodes; null: none
};

}  // namespace ts
