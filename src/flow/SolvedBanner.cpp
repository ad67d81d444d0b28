/*
 * Watches the puzzle controller each frame and runs one timer from the moment the body counts as
 * solved. Update takes that timer through the wait for the roll, the pop, the hold and the fade,
 * calling Show once to fill in the texts and Place each frame to set opacity and size. A change of
 * body resets the timer and the shown flag, which readies the banner for the next solve.
 */
#include "flow/SolvedBanner.h"

#include <algorithm>
#include <cmath>

#include "look/LocalizationManager.h"
#include "menu/MainScrollView.h"
#include "platform/core/Fields.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "puzzle/PuzzleController.h"
#include "puzzle/PuzzleObject.h"
#include "save/SavedGame.h"

namespace ts {

namespace {

// An overshooting ease: from 0 past 1 and back, for the banner's pop.
float Pop(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    constexpr float kOvershoot = 1.7f;
    const float u = t - 1;
    // Gives 0 at t = 0 and 1 at t = 1, with a peak of about 1.10 near t = 0.58. The clamp above
    // holds it at 1 afterwards, while the banner stays.
    return 1 + (kOvershoot + 1) * u * u * u + kOvershoot * u * u;
}

}  // namespace

void SolvedBanner::Describe(Fields& fields) {
    fields.Field("Controller", Controller);
    fields.Field("Menu", Menu);
    fields.Field("Banner", Banner);
    fields.Field("Title", Title);
    fields.Field("Caption", Caption);
    fields.Field("ShowSeconds", ShowSeconds);
    fields.Field("PopSeconds", PopSeconds);
    fields.Field("FadeSeconds", FadeSeconds);
}

std::string SolvedBanner::CaptionText(int num, int solved, int total) {
    const LocalizationManager& words = LocalizationManager::Shared();
    std::string caption = words.GetText("Picture" + std::to_string(num));
    if (total <= 0) return caption;
    if (caption == " ") caption.clear();  // a name the table lacks: the progress alone
    const std::string progress =
        std::to_string(solved) + " " + words.GetText("OfPuzzles") + " " + std::to_string(total);
    // The two escaped bytes are the middle dot in UTF-8.
    return caption.empty() ? progress : caption + " \xC2\xB7 " + progress;
}

void SolvedBanner::Awake() {
    if (Banner) Banner->SetActive(false);
}

void SolvedBanner::Update() {
    PuzzleController* controller = Controller.Get();
    PuzzleObject* body = controller ? controller->Body() : nullptr;
    // Also true when the body goes away, so a banner still showing is hidden then too.
    if (body != watched.Get()) {
        watched = body;
        timer = -1;
        shown = false;
        if (Banner) Banner->SetActive(false);
    }
    if (!body || !controller->Solved()) {
        // Left behind the curtain: the body has gone, and the word goes with it.
        if (shown && Banner && Banner->ActiveSelf()) Banner->SetActive(false);
        return;
    }
    if (timer < 0) {
        timer = 0;
        // Asked for once, for the whole run; the extra 0.1 leaves room for the frame that hides
        // the banner at the end.
        GetScene().KeepAwake(controller->TimeCompleteRotate + ShowSeconds + FadeSeconds + 0.1f);
    } else {
        timer += Time().deltaTime;
    }
    // It comes when the roll is over, with the completion effect and sound.
    const float t = timer - controller->TimeCompleteRotate;
    if (t < 0) return;
    if (!shown) Show();
    if (t >= ShowSeconds + FadeSeconds) {
        if (Banner && Banner->ActiveSelf()) Banner->SetActive(false);
        return;
    }
    const float in = PopSeconds > 0 ? t / PopSeconds : 1.0f;
    // With the default times the words are fully opaque after 0.175 s, half the pop, and at t =
    // 3.4 the fade stands at 1 - 0.2 / 0.4 = 0.5. The floor of 0.01 keeps the divisor above 0.
    const float alpha =
        t < ShowSeconds ? std::min(in * 2, 1.0f) : 1 - (t - ShowSeconds) / std::max(FadeSeconds, 0.01f);
    // The scale starts at 0.6, peaks at about 1.04 and settles at 1.
    Place(alpha, 0.6f + 0.4f * Pop(in));
}

void SolvedBanner::Show() {
    shown = true;
    const int total = Menu ? Menu->CountItems : 0;
    if (Title) Title->text = LocalizationManager::Shared().GetText("Solved");
    // Controller is used without a test because Update calls this only after it has found a body
    // through it. The solved count is read once, as the banner comes.
    if (Caption)
        Caption->text =
            CaptionText(Controller->GetPuzzleNum(), SavedGame::Shared().GetCountCompletePuzzle(), total);
    if (Banner) Banner->SetActive(true);
}

void SolvedBanner::Place(float alpha, float scale) {
    for (Text* text : {Title.Get(), Caption.Get()})
        if (text) text->color.a = std::clamp(alpha, 0.0f, 1.0f);
    if (Banner) Banner->GetTransform().SetLocalScale({scale, scale, 1});
}

}  // namespace ts
