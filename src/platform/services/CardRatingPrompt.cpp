/*
 * Logs each rating request, then offers the scene's card unless the preference store holds the
 * note that stars were given.
 */
#include "platform/services/CardRatingPrompt.h"

#include "platform/services/AnalyticsSink.h"
#include "platform/services/RatingCard.h"
#include "platform/services/Services.h"
#include "platform/store/PreferencePlatform.h"

namespace ts {

void CardRatingPrompt::ShowRate() {
    Services::Analytics().LogEvent("rate_prompt", "", 0);
    if (StarsGiven()) return;  // declined, as a store's review dialog declines after a review
    if (RatingCard* card = RatingCard::Offered()) card->ShowCard();
}

// Only the exact text "1", as NoteStarsGiven writes it, counts as given.
bool CardRatingPrompt::StarsGiven() {
    return PreferencePlatform::Store().GetText(kStarsGivenName) == "1";
}

void CardRatingPrompt::NoteStarsGiven() {
    PreferencePlatform::Store().SetText(kStarsGivenName, "1");
}

}  // namespace ts
