/*
 * Logs the rating request before looking for a card, so it is counted even when no scene offers
 * one.
 */
#include "platform/services/CardRatingPrompt.h"

#include "platform/services/AnalyticsSink.h"
#include "platform/services/RatingCard.h"
#include "platform/services/Services.h"

namespace ts {

void CardRatingPrompt::ShowRate() {
    Services::Analytics().LogEvent("rate_prompt", "", 0);
    if (RatingCard* card = RatingCard::Offered()) card->ShowCard();
}

}  // namespace ts
