#include "puzzle/PuzzleController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/assets/ObjectTemplate.h"
#include "platform/assets/Resources.h"
#include "platform/core/Fields.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/Texture.h"
#include "puzzle/ExtraPuzzles.h"
#include "puzzle/PuzzleNotices.h"
#include "puzzle/PuzzleObject.h"
#include "save/SavedGame.h"

namespace ts {

namespace {

constexpr std::size_t kRecordedMoves = 3;  // the glide starts from the last three finger moves
constexpr float kGlideStrength = 0.4f;     // share of their sum that the glide moves per 1/60 s frame
constexpr float kGlideSeconds = 0.45f;     // per unit of the glide's larger component, and at most
// The glide's figures are for frames of 1/60 s: finger moves recorded over other frame times are scaled
// to such a frame at the release, and each glide frame turns by its share of one. At exactly this frame
// time both factors are exactly 1, so a game at 60 frames a second glides as it always has.
constexpr float kGlideFrame = 1.0f / 60;
// Only the finger's last tenth of a second before it lifts carries into the glide: a finger that came
// to rest on the body lifts without flinging it on. At the lift a moving finger's last three moves are
// at most three frames old: 0.05 s at 60 frames a second, and at 30 exactly 0.1 s, which the half
// millisecond of slack keeps whatever the rounding of the frame times.
constexpr double kGlideWindow = 0.1 + 0.0005;

}  // namespace

PuzzleController::PuzzleController() = default;

PuzzleController::~PuzzleController() = default;

void PuzzleController::Describe(Fields& fields) {
    fields.Field("_UIManager", uiManager);
    fields.Field("Effects", Effects);
    fields.Field("ObjectsMaterial", ObjectsMaterial);
    fields.Field("TimeCreate", TimeCreate);
    fields.Field("TimeCompleteRotate", TimeCompleteRotate);
    fields.Field("TimeHelp", TimeHelp);
    fields.Field("SphereCurve", SphereCurve);
    fields.Field("PictureWithFirstPiece", PictureWithFirstPiece);
}

void PuzzleController::CreatePuzzleObject(int num) {
    puzzleNum = num;
    solved = false;
    const std::string number = std::to_string(num);
    Resources& resources = Resources::Shared();
    // The picture decodes (and makes its mip chain) on a worker while this thread reads the model and
    // builds the body; the load below takes it over, or waits for it, or (PictureWithFirstPiece) joins it
    // to be taken once it is done.
    const auto decoding = resources.PrefetchSprite(PicturePath(num));
    pictureOnItsWay.reset();

    if (const auto model = resources.LoadTemplate("Objects/" + number)) {
        SceneObject& root = model->Instantiate(GetScene(), nullptr);
        root.GetTransform().SetPosition(GetTransform().Position());
        auto& body = root.AddComponent<PuzzleObject>();
        puzzleObject = &body;
        body.Controller = this;
        body.SnapDistance = SnapDegrees;
    } else {
        // No model, no body: a body still current goes rather than being started a second time.
        RemovePuzzleObject();
    }

    // A missing or undecodable picture leaves the material without one.
    if (ObjectsMaterial && PictureWithFirstPiece) {
        // Not the last puzzle's picture meanwhile: nothing draws the material until the new one is set.
        ObjectsMaterial->SetTexture("_MainTex", nullptr);
        pictureOnItsWay = resources.LoadSpriteAsync(PicturePath(num));
        TakePicture(false);
    } else if (ObjectsMaterial) {
        ObjectsMaterial->SetTexture("_MainTex", resources.LoadDrawableTexture(PicturePath(num)));
    }

    if (puzzleObject) puzzleObject->StartObjct(ObjectsMaterial, TimeCreate, SphereCurve);
    if (Effects) Effects->SetTextureEffectComplete(puzzleNum);
    animCreate = true;
    timerAnimCreate = 0;
    GetScene().KeepAwake(TimeCreate + Scene::kFrameSumMargin);  // the creation timer sums frame times
}

std::string PuzzleController::PicturePath(int num) {
    return "Textures/" + std::to_string(num);
}

void PuzzleController::RemovePuzzleObject() {
    if (!puzzleObject) return;
    puzzleObject->Object().Destroy();
    puzzleObject.Reset();
    solved = false;
}

void PuzzleController::Update() {
    if (pictureOnItsWay) TakePicture(ShowsAPiece());
    AnimationCreatePuzzle();
    AnimationEndTouchPuzzle();
}

void PuzzleController::TakePicture(bool wait) {
    const auto picture = TakeDecoded(pictureOnItsWay, wait);
    if (picture && ObjectsMaterial) ObjectsMaterial->SetTexture("_MainTex", *picture ? (*picture)->texture : nullptr);
}

bool PuzzleController::ShowsAPiece() const {
    if (!puzzleObject) return false;
    // Any renderer under the body that is switched on, whatever the model's tree: the drawing shows
    // those that have woken, and a piece switched on now wakes before the next frame's Update.
    const auto shows = [](const auto& self, const SceneObject& object) -> bool {
        if (!object.ActiveSelf()) return false;
        if (object.GetComponent<MeshRenderer>()) return true;
        for (std::size_t i = 0; i < object.ChildCount(); ++i)
            if (self(self, object.Child(i))) return true;
        return false;
    };
    return shows(shows, puzzleObject->Object());
}

void PuzzleController::AnimationCreatePuzzle() {
    if (!animCreate) return;
    if (timerAnimCreate < TimeCreate) timerAnimCreate += Time().deltaTime;
    // Also reached at once for a creation time of 0 or less: the pieces appear in the next frame and
    // touch opens in the first frame after creation.
    if (timerAnimCreate >= TimeCreate) {
        EnableTouch = true;
        animCreate = false;
    }
}

void PuzzleController::TouchMove(Vec2 move) {
    if (!EnableTouch) return;
    animEndTouch = false;
    // The move's frame time. Where frames come faster than the finger reports (above 60 frames a
    // second), a move's travel spans the frames since the previous move of the gesture, and they count
    // with it up to one 1/60 s frame. At 60 frames a second and below the frame time stands as it is:
    // there a finger that rests a while counts as resting one frame, as it always has.
    const FrameTime& clock = Time();
    float seconds = clock.deltaTime;
    if (!lastMoveTimings.empty() && clock.frameCount > lastMoveTimings.back().frame + 1) {
        const auto since = static_cast<float>(clock.time - lastMoveTimings.back().at);
        seconds = std::max(seconds, std::min(since, kGlideFrame));
    }
    // The gesture's opening move (a touch-down's zero move) counts at most as long as the move after
    // it: its frame may be a long one only because the window slept until the touch came. The moves
    // are only ever cleared, added one by one and kept to the last few, so one move on record is the
    // opening one.
    static_assert(kRecordedMoves >= 2);
    if (lastMoveTouches.size() == 1)
        lastMoveTimings.front().seconds = std::min(lastMoveTimings.front().seconds, seconds);
    lastMoveTouches.push_back(move);
    lastMoveTimings.push_back({seconds, clock.time, clock.frameCount});
    while (lastMoveTouches.size() > kRecordedMoves) {
        lastMoveTouches.erase(lastMoveTouches.begin());
        lastMoveTimings.erase(lastMoveTimings.begin());
    }
    RotateObject(move, true);
}

void PuzzleController::RotateObject(Vec2 move, bool completeCheck) {
    if (puzzleObject) puzzleObject->TouchMove(move, completeCheck);
}

void PuzzleController::EndTouch() {
    if (!EnableTouch) return;
    // The moves of the finger's last tenth of a second, and the mean of their frame times (summed in
    // double, so that equal times give back their value exactly).
    const double now = Time().time;
    lastMovePuzzle = {0, 0};
    double frameSum = 0;
    int counted = 0;
    for (std::size_t i = 0; i < lastMoveTouches.size(); ++i) {
        if (now - lastMoveTimings[i].at > kGlideWindow) continue;
        lastMovePuzzle += lastMoveTouches[i];
        frameSum += lastMoveTimings[i].seconds;
        ++counted;
    }
    // Fewer moves left in that time glide as fast as the three would: it is the finger's speed that
    // carries on, not how often it was reported.
    lastMovePuzzle *= kGlideStrength;
    if (counted > 0 && counted < static_cast<int>(lastMoveTouches.size()))
        lastMovePuzzle *= static_cast<float>(lastMoveTouches.size()) / static_cast<float>(counted);
    // The same finger speed makes the same glide at any frame rate: moves over shorter frames are
    // smaller and count for more. Moves over frames of no time (or none at all) stand as they are.
    if (counted > 0) {
        const auto meanFrame = static_cast<float>(frameSum / counted);
        if (meanFrame > 0) lastMovePuzzle *= kGlideFrame / meanFrame;
    }
    if (!GlideAfterLift) lastMovePuzzle = {0, 0};
    lastMoveTouches.clear();
    lastMoveTimings.clear();
    timerAnimEndTouch = 0;
    animEndTouch = true;
    const float larger = std::max(std::abs(lastMovePuzzle.x), std::abs(lastMovePuzzle.y));
    timeAnimEndTouch = std::min(kGlideSeconds * larger, kGlideSeconds);
    GetScene().KeepAwake(timeAnimEndTouch);
}

void PuzzleController::AnimationEndTouchPuzzle() {
    if (!animEndTouch) return;
    if (!(timerAnimEndTouch < timeAnimEndTouch)) {
        animEndTouch = false;
        return;
    }
    const float frame = Time().deltaTime;
    const float t = timerAnimEndTouch + frame;
    timerAnimEndTouch = t;
    float f = 0;
    if (t <= timeAnimEndTouch)
        f = 1 - t / timeAnimEndTouch;
    else
        animEndTouch = false;
    // Each frame turns by its share of a 1/60 s frame, so the glide's turn per second does not depend
    // on the frame rate. Outside the tutorial only a finger move solves: a glide may carry the body
    // through the solution.
    RotateObject(lastMovePuzzle * (f * (frame / kGlideFrame)), SavedGame::Shared().GetTutorial());
}

void PuzzleController::CompletePuzzle() {
    if (!puzzleObject) return;
    animEndTouch = false;
    EnableTouch = false;
    solved = true;
    const bool extra = IsExtraPuzzle(puzzleNum);
    if (!extra) {
        SavedGame::Shared().SetCompletePuzzle(puzzleNum);
    } else if (const auto& onSolved = ExtraPuzzleHooks::Shared().solved) {
        onSolved(puzzleNum);
    }
    if (uiManager) uiManager->CompletePuzzleBeforeAnim();
    puzzleObject->ShowAnimationCompleteRotate(TimeCompleteRotate);
    StartRoutine(SendUIManagerPuzzleComplete());
    // The progress event counts the shipped puzzles only.
    if (SolveReports* reports = SolveReports::Shared(); reports && !extra) reports->ReportSolve(puzzleNum);
}

Routine PuzzleController::SendUIManagerPuzzleComplete() {
    co_await Seconds(TimeCompleteRotate);
    if (Effects) Effects->ShowCompletePuzzle();
    if (uiManager) uiManager->CompletePuzzleAfterAnim();
}

void PuzzleController::HelpPuzzle() {
    if (!puzzleObject) return;
    animEndTouch = false;
    EnableTouch = false;
    puzzleObject->ShowAnimationHelp(TimeHelp);
    StartRoutine(DelayHelpPuzzle());
}

Routine PuzzleController::DelayHelpPuzzle() {
    co_await Seconds(TimeHelp);
    EnableTouch = true;
}

void PuzzleController::ShowRotate(Vec3 mainAngle, Vec3 itemsAngle) {
    if (uiManager) uiManager->ShowRotate(mainAngle, itemsAngle);
}

}  // namespace ts
