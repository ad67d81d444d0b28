/*
 * Shows a card over the scene that asks for a star rating and takes the answer. A request comes in
 * through ShowCard, which shows the card at once or after a delay; a star button then leads
 * through Answer to a timed thank-you and Close, while NotNow closes directly. The flags pending,
 * showing and thanking hold the stage reached, and each step checks or resets them so that
 * requests and taps cannot overlap. Close restores the title and buttons, so the same card can be
 * shown again.
 */
#include "services/RateCard.h"

#include <cstddef>

#include "look/LocalizationManager.h"
#include "look/SoundController.h"
#include "platform/core/Fields.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/services/CardRatingPrompt.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "puzzle/PuzzleController.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "save/SavedGame.h"

namespace ts {

void RateCard::Describe(Fields& fields) {
    fields.Field("Card", Card);
    fields.Field("Stars", Stars);
    fields.Field("NotNow", NotNow);
    fields.Field("Back", Back);
    fields.Field("StyleButton", StyleButton);
    fields.Field("DayBack", DayBack);
    fields.Field("NightBack", NightBack);
    fields.Field("Puzzle", Puzzle);
    fields.Field("ShowDelay", ShowDelay);
    fields.Field("Title", Title);
    fields.Field("ThanksText", ThanksText);
    fields.Field("ThanksKey", ThanksKey);
    fields.Field("ThanksSeconds", ThanksSeconds);
    fields.Field("List", List);
}

void RateCard::Awake() {
    // Offered from the first frame on: the flow may ask for the prompt as soon as it starts.
    RatingCard::Offer(this);
    // A card already showing by now stays up.
    if (Card && !showing) Card->SetActive(false);
}

void RateCard::Start() {
    // The handlers hold a Ref: a button that outlives the card calls nothing.
    const auto bind = [self = Ref<RateCard>(this)](const Ref<Button>& button, int stars) {
        if (!button) return;
        button->onClick.AddListener([self, stars] {
            if (RateCard* card = self.Get()) card->Answer(stars);
        });
    };
    // Index 0 sends 1 star, index 4 sends 5; 0 is left for NotNow, which Answer takes as a
    // refusal.
    for (std::size_t i = 0; i < Stars.size(); ++i) bind(Stars[i], static_cast<int>(i) + 1);
    bind(NotNow, 0);
    if (StyleButton) {
        // Read in the next update: the style button's own handler may come after this one.
        StyleButton->onClick.AddListener([self = Ref<RateCard>(this)] {
            if (RateCard* card = self.Get()) card->restyle = true;
        });
    }
    ApplyStyle();
}

void RateCard::Update() {
    if (restyle) {
        restyle = false;
        ApplyStyle();
    }
    // The wheel over the card: the event system found the card, which scrolls nothing; the list
    // beneath takes the turn.
    const Input& input = InputOf(GetScene());
    if (!showing || input.WheelDelta() == 0 || !Card || !Card->ActiveInHierarchy()) return;
    RectTransform* rect = Card->GetComponent<RectTransform>();
    ScrollRect* list = List.Get();
    if (!rect || !list || !list->IsActiveAndEnabled() || !rect->ScreenRect().Contains(input.WheelPosition()))
        return;
    list->ScrollBy(input.WheelDelta() * list->scrollSensitivity);
}

void RateCard::OnDestroy() {
    RatingCard::Withdraw(this);
}

void RateCard::ShowCard() {
    // During the delay showing is still false, so pending is what keeps a second request from
    // starting a second routine.
    if (showing || pending) return;
    if (ShowDelay > 0 && Puzzle && Puzzle->Solved()) {
        pending = true;
        StartRoutine(DelayShow());
        return;
    }
    Show();
}

Routine RateCard::DelayShow() {
    co_await Seconds(ShowDelay);
    pending = false;
    Show();
}

void RateCard::Show() {
    showing = true;
    // Coloured before it is activated, so the card does not appear in an outdated style.
    ApplyStyle();
    if (Card) Card->SetActive(true);
}

void RateCard::Answer(int stars) {
    // One answer per showing: taps during the thanks or after closing are neither logged nor acted
    // on.
    if (!showing || thanking) return;
    SoundController::Shared().Click();
    Services::Analytics().LogEvent("rate_answer", "stars", stars);
    if (stars <= 0) {
        Close();
        return;
    }
    // Reached with one star or more; a refusal is logged as 0 but not noted here.
    CardRatingPrompt::NoteStarsGiven();
    thanking = true;
    ShowChoices(false);
    if (Title) {
        // Kept for Close to put back, as the thanks take over the same text.
        question = Title->text;
        Title->text = ThanksKey.empty() ? ThanksText : LocalizationManager::Shared().GetText(ThanksKey);
    }
    thanks = StartRoutine(ThankThenClose());
}

Routine RateCard::ThankThenClose() {
    GetScene().KeepAwake(ThanksSeconds + Scene::kFrameSumMargin);
    co_await Seconds(ThanksSeconds);
    Close();
}

void RateCard::Close() {
    // Also reached from the end of ThankThenClose, so this may be the routine now running.
    StopRoutine(thanks);
    // Tested before thanking is cleared: after a refusal question holds no current title, and
    // copying it would overwrite the real one.
    if (thanking && Title) Title->text = question;
    thanking = false;
    showing = false;
    ShowChoices(true);  // ready for a later showing; the card itself goes
    if (Card) Card->SetActive(false);
}

void RateCard::ShowChoices(bool shown) {
    for (const Ref<Button>& star : Stars)
        if (star) star->Object().SetActive(shown);
    if (NotNow) NotNow->Object().SetActive(shown);
}

void RateCard::ApplyStyle() {
    if (Back) Back->color = SavedGame::Shared().GetStyle() != 0 ? NightBack : DayBack;
}

}  // namespace ts
