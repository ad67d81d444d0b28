#pragma once
// The rating plug-in where there is no store to rate in (the desktop, the browser): the request is
// noted as a "rate_prompt" event (parameter "", value 0) through the installed analytics sink, and the
// game's own rating card, when the running scene offers one (RatingCard.h), shows over the game. The
// card notes the player's answer itself.
#include "platform/services/RatingPrompt.h"

namespace ts {

class CardRatingPrompt final : public RatingPrompt {
public:
    void ShowRate() override;
};

}  // namespace ts
