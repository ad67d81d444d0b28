#include "services/RateCard.h"

#include <cstddef>

#include "look/SoundController.h"
#include "platform/core/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "puzzle/PuzzleController.h"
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
}

void RateCard::Awake() {
    // Offered from the first frame on: the flow may ask for the prompt as soon as it starts.
    RatingCard::Offer(this);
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
    if (!restyle) return;
    restyle = false;
    ApplyStyle();
}

void RateCard::OnDestroy() {
    RatingCard::Withdraw(this);
}

void RateCard::ShowCard() {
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
    ApplyStyle();
    if (Card) Card->SetActive(true);
}

void RateCard::Answer(int stars) {
    if (!showing) return;
    showing = false;
    if (Card) Card->SetActive(false);
    SoundController::Shared().Click();
    Services::Analytics().LogEvent("rate_answer", "stars", stars);
}

void RateCard::ApplyStyle() {
    if (Back) Back->color = SavedGame::Shared().GetStyle() != 0 ? NightBack : DayBack;
}

}  // namespace ts
