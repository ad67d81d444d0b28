/*
 * Plays a solved puzzle's celebration in two phases. Building a body loads that puzzle's picture
 * and hides it; the solve switches on the effect object and the picture, and rewinds two timers.
 * From then on each frame's time advances those timers along their curves until both reach their
 * lengths. The preparing call has to come first, since it alone stores the curve lengths.
 */
#include "flow/EffectController.h"

#include <algorithm>
#include <string>

#include "platform/assets/Resources.h"
#include "platform/core/Fields.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "puzzle/PuzzleController.h"

namespace ts {

EffectController::EffectController() = default;

// Defined here because the header only forward-declares SpriteRequest, and destroying the
// unique_ptr needs the complete type.
EffectController::~EffectController() = default;

void EffectController::Describe(Fields& fields) {
    fields.Field("CompleteEffectImage", CompleteEffectImage);
    fields.Field("CurveImageScale", CurveImageScale);
    fields.Field("CurveImageFade", CurveImageFade);
    fields.Field("TimeFX", TimeFX);
    fields.Field("CompletePuzzleFX", CompletePuzzleFX);
}

void EffectController::SetTextureEffectComplete(int puzzleNum) {
    timeCompleteScale = CurveImageScale.Length();
    timeCompleteFade = CurveImageFade.Length();
    Image* image = CompleteEffectImage.Get();
    if (!image) return;
    Resources& resources = Resources::Shared();
    const std::string path = PuzzleController::PicturePath(puzzleNum);
    // Dropped before either branch, so a request for the previous puzzle cannot later replace this
    // one's sprite.
    pictureOnItsWay.reset();
    if (resources.Decoding(path)) {
        image->sprite = nullptr;
        pictureOnItsWay = resources.LoadSpriteAsync(path);
        TakePicture(false);
    } else {
        image->sprite = resources.LoadSprite(path);
    }
    image->preserveAspect = true;
    image->Object().SetActive(false);
}

void EffectController::TakePicture(bool wait) {
    if (const auto picture = TakeDecoded(pictureOnItsWay, wait))
        if (Image* image = CompleteEffectImage.Get()) image->sprite = *picture;
}

void EffectController::ShowCompletePuzzle() {
    // Comes before the image is switched on, so a picture still decoding is in place for the first
    // frame.
    TakePicture(true);
    if (CompletePuzzleFX && ShowParticles) CompletePuzzleFX->SetActive(true);
    StartRoutine(DelayCompletFX());
    if (CompleteEffectImage) CompleteEffectImage->Object().SetActive(true);
    timerCompleteFade = 0;
    timerCompleteScale = 0;
    GetScene().KeepAwake(std::max(timeCompleteScale, timeCompleteFade) + Scene::kFrameSumMargin);
    // A step of zero writes the starting scale and alpha over those left by an earlier run.
    AnimationImageComplete(0);
}

void EffectController::Update() {
    TakePicture(false);
    AnimationImageComplete(Time().deltaTime);
}

void EffectController::AnimationImageComplete(float delta) {
    Image* image = CompleteEffectImage.Get();
    if (!image || !image->Object().ActiveSelf()) return;
    if (timerCompleteScale < timeCompleteScale) {
        timerCompleteScale += delta;
        const float s = CurveImageScale.Evaluate(timerCompleteScale);
        image->GetTransform().SetLocalScale({s, s, s});
    }
    if (timerCompleteFade < timeCompleteFade) {
        timerCompleteFade += delta;
        image->color.a = CurveImageFade.Evaluate(timerCompleteFade);
    }
    // With a scale length of 1 and a fade length of 0.5, the object stays on until the scale timer
    // reaches 1.
    if (timerCompleteScale >= timeCompleteScale && timerCompleteFade >= timeCompleteFade)
        image->Object().SetActive(false);
}

Routine EffectController::DelayCompletFX() {
    co_await Seconds(TimeFX);
    if (CompletePuzzleFX) CompletePuzzleFX->SetActive(false);
}

}  // namespace ts
